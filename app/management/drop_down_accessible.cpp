#include "management/drop_down_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QPointer>
#include <QWindow>

namespace {

const char *kDropDownMark = "managerDropDown";
const char *kEntryIdsName = "managerDropDownEntries";

bool isMarkedDropDown(const QObject *object)
{
    return object && object->property(kDropDownMark).toBool();
}

// What the list shows: the entry, or its placeholder while it shows none.
QString shownEntry(const QComboBox *combo)
{
    return combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText();
}

// Chooses the entry as a click in the open list does.
void chooseEntry(QComboBox *combo, int index)
{
    if (!combo->isEnabled() || index < 0 || index >= combo->count())
        return;
    if (combo->view()->isVisible())
        combo->hidePopup();
    combo->setCurrentIndex(index);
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
        for (QAccessible::Id id : std::as_const(ids))
            QAccessible::deleteAccessibleInterface(id);
    }
    QList<QAccessible::Id> ids;
};

class DropDownEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    DropDownEntryAccessible(QComboBox *combo, int index)
        : m_combo(combo)
        , m_index(index)
    {}

    bool isValid() const override { return m_combo && m_index < m_combo->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_combo ? m_combo->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_combo.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return m_combo->itemText(m_index);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        return QRect(m_combo->mapToGlobal(QPoint(0, 0)), m_combo->size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = m_combo->currentIndex() == m_index;
        s.disabled = !m_combo->isEnabled();
        s.invisible = !m_combo->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !m_combo->isEnabled())
            return {};
        return {pressAction()};
    }
    void doAction(const QString &actionName) override
    {
        if (isValid() && actionName == pressAction())
            chooseEntry(m_combo, m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QComboBox> m_combo;
    int m_index;
};

class DropDownListAccessible : public QAccessibleWidget
{
public:
    explicit DropDownListAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || t == QAccessible::Description)
            return shownEntry(combo());
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return combo()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= combo()->count())
            return nullptr;
        auto *entries = dynamic_cast<DropDownEntryIds *>(
            combo()->findChild<QObject *>(QLatin1String(kEntryIdsName), Qt::FindDirectChildrenOnly));
        if (!entries) {
            entries = new DropDownEntryIds(combo());
            entries->setObjectName(QLatin1String(kEntryIdsName));
        }
        while (entries->ids.size() <= index) {
            const int next = int(entries->ids.size());
            entries->ids.append(QAccessible::registerAccessibleInterface(new DropDownEntryAccessible(combo(), next)));
        }
        return QAccessible::accessibleInterface(entries->ids.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (combo()->isEnabled())
            names.prepend(showMenuAction());
        return names;
    }
    void doAction(const QString &actionName) override
    {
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
    static const bool installed = [] {
        QAccessible::installFactory(dropDownListFactory);
        return true;
    }();
    Q_UNUSED(installed);
    combo->setProperty(kDropDownMark, true);
    // Qt keeps the first interface made for a widget (one is made as soon as its name is set while
    // a screen reader listens): one of Qt's own makes way for this one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(combo);
    if (made && !dynamic_cast<DropDownListAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    // A screen reader hears the new entry with the list (Qt tells it the value changed).
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] {
        QAccessibleEvent changed(combo, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

} // namespace DropDownAccessible
