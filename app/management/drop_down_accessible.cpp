/*
 * Gives marked combo boxes their own accessible tree. attach() installs a factory once, marks the
 * combo with a property and deletes any interface Qt already made for it, so the factory's
 * DropDownListAccessible is built on the next query. That list interface reports the shown entry
 * as its value and description, exposes each entry as a child and opens the popup on request.
 * Entry interfaces are made on demand and registered with QAccessible, and their ids are kept in a
 * helper object parented to the combo, whose destructor deletes them along with the combo.
 */
#include "management/drop_down_accessible.h"

#include "ui/item_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

// The factory checks this property; only combos where it is true get the custom interface, and
// every other object falls through to Qt's defaults.
const char *kDropDownMark = "managerDropDown";
// Object name of the DropDownEntryIds child, used to find the id store again among the combo's
// direct children.
const char *kEntryIdsName = "managerDropDownEntries";

bool isMarkedDropDown(const QObject *object)
{
    return object && object->property(kDropDownMark).toBool();
}

// What the list shows: the entry, or its placeholder while it shows none.
QString shownEntry(const QComboBox *combo)
{
    // currentIndex is -1 while nothing is chosen, for instance on an empty list, and then the
    // placeholder is given instead.
    return combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText();
}

// Chooses the entry as a click in the open list does.
void chooseEntry(QComboBox *combo, int index)
{
    if (!combo->isEnabled() || index < 0 || index >= combo->count())
        return;
    // Closes an open popup first, so choosing through the screen reader does not leave the list
    // showing.
    if (combo->view()->isVisible())
        combo->hidePopup();
    combo->setCurrentIndex(index);
    // setCurrentIndex alone emits only currentIndexChanged, and only on a change; emitting both
    // signals here reports what a user's click would.
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
}

// The accessible entries of one list, made when first asked for and let go with the list.
class DropDownEntryIds : public QObject
{
public:
    using QObject::QObject;
    ~DropDownEntryIds() override
    {
        // Deletes every entry interface made for this list, so none outlives the combo it refers
        // to.
        for (QAccessible::Id id : std::as_const(ids))
            QAccessible::deleteAccessibleInterface(id);
    }
    QList<QAccessible::Id> ids;
};

class DropDownEntryAccessible : public ItemAccessible, public QAccessibleActionInterface
{
public:
    DropDownEntryAccessible(QComboBox *combo, int index)
        : ItemAccessible(combo, index)
    {}

    // Entries made before the list shrank stay registered, so an index at or past count reports
    // itself invalid.
    bool isValid() const override { return combo() && index() < combo()->count(); }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Each entry reports the combo's own on-screen rectangle, not a row of the popup.
        return QRect(combo()->mapToGlobal(QPoint(0, 0)), combo()->size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        // Only the entry at currentIndex is selected; with index -1 none is.
        s.selected = combo()->currentIndex() == index();
        s.disabled = !combo()->isEnabled();
        s.invisible = !combo()->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; any other interface type gives null.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        // An invalid entry or a disabled list offers no action, which matches doAction ignoring
        // them.
        if (!isValid() || !combo()->isEnabled())
            return {};
        return {pressAction()};
    }
    void doAction(const QString &actionName) override
    {
        if (isValid() && combo()->isEnabled() && actionName == pressAction())
            chooseEntry(combo(), index());
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    QString name() const override { return combo()->itemText(index()); }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(owner()); }
};

class DropDownListAccessible : public QAccessibleWidget
{
public:
    explicit DropDownListAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {}

    QString text(QAccessible::Text t) const override
    {
        // Value and description both carry the shown entry; attach() announces DescriptionChanged
        // on each index change so the new text is heard.
        if (t == QAccessible::Value || t == QAccessible::Description)
            return shownEntry(combo());
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return combo()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= combo()->count())
            return nullptr;
        // Looks only among direct children, so a nested object with the same name is never taken
        // for the store.
        auto *entries = dynamic_cast<DropDownEntryIds *>(
            combo()->findChild<QObject *>(QLatin1String(kEntryIdsName), Qt::FindDirectChildrenOnly));
        if (!entries) {
            // Parenting the store to the combo ties the lifetime of the entry interfaces to the
            // list.
            entries = new DropDownEntryIds(combo());
            entries->setObjectName(QLatin1String(kEntryIdsName));
        }
        // Entries are made in order up to the asked index, so ids.at(i) always belongs to entry i;
        // asking first for child 4 makes entries 0 to 4.
        while (entries->ids.size() <= index) {
            const int next = int(entries->ids.size());
            entries->ids.append(QAccessible::registerAccessibleInterface(new DropDownEntryAccessible(combo(), next)));
        }
        return QAccessible::accessibleInterface(entries->ids.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A linear search through child(), which creates any missing entries on the way.
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }
    // No hit testing: childAt always gives null.
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // While the list is enabled, ShowMenu comes first among its actions.
        if (combo()->isEnabled())
            names.prepend(showMenuAction());
        return names;
    }
    void doAction(const QString &actionName) override
    {
        // Press on the list opens the popup just as ShowMenu does; any other action goes to the
        // base class.
        if (combo()->isEnabled() && (actionName == showMenuAction() || actionName == pressAction()))
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *dropDownListFactory(const QString &, QObject *object)
{
    // Only a marked object that is a combo gets this interface; null leaves every other object to
    // Qt's own interfaces.
    if (isMarkedDropDown(object)) {
        if (auto *combo = qobject_cast<QComboBox *>(object))
            return new DropDownListAccessible(combo);
    }
    return nullptr;
}

} // namespace

namespace DropDownAccessible {

void attach(QComboBox *combo)
{
    // A function-local static is initialised once, so the factory is installed a single time
    // however many combos are attached.
    static const bool installed = [] {
        QAccessible::installFactory(dropDownListFactory);
        return true;
    }();
    Q_UNUSED(installed);
    combo->setProperty(kDropDownMark, true);
    // Qt keeps the first interface made for a widget (one is made as soon as its name is set while
    // a screen reader listens): one of Qt's own makes way for this one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(combo);
    // Only an interface of another kind is deleted; one of this kind made earlier is kept.
    if (made && !dynamic_cast<DropDownListAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    // A screen reader hears the new entry with the list (Qt tells it the value changed).
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] {
        // Sent on every index change, including a change to -1.
        QAccessibleEvent changed(combo, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

} // namespace DropDownAccessible
