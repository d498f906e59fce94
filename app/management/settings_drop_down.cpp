#include "settings_drop_down.h"

#include "settings_style.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// What a screen reader hears for the drop-down's list: its label as the name and the shown entry as
// the value (Qt's own combo box gives the entry as the name on this platform).
class DropDownAccessible : public QAccessibleWidget
{
public:
    explicit DropDownAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

// The list with a cyan chevron at its right end (style sheets draw no arrow of their own).
class ChevronComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor colour = SettingsStyle::accent();
        if (!isEnabled())
            colour = SettingsStyle::mutedText();
        p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF centre(width() - 20.0, height() / 2.0);
        const QPolygonF chevron{centre + QPointF(-5, -2.5), centre + QPointF(0, 2.5), centre + QPointF(5, -2.5)};
        p.drawPolyline(chevron);
    }
};

QAccessibleInterface *dropDownAccessibleFactory(const QString &, QObject *object)
{
    auto *combo = qobject_cast<QComboBox *>(object);
    if (combo && qobject_cast<SettingsDropDown *>(combo->parentWidget()))
        return new DropDownAccessible(combo);
    return nullptr;
}

} // namespace

SettingsDropDown::SettingsDropDown(const QString &label, const QStringList &entries, QWidget *parent)
    : QWidget(parent)
    , m_labelText(label)
{
    setObjectName(QStringLiteral("SettingsDropDown"));
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(dropDownAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    m_label = new QLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(SettingsStyle::font(13, 600));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, SettingsStyle::text());
    m_label->setPalette(pal);

    m_combo = new ChevronComboBox(this);
    m_combo->setObjectName(QStringLiteral("settingsDropDown"));
    m_combo->addItems(entries);
    m_combo->setAccessibleName(label);
    m_combo->setFocusPolicy(Qt::StrongFocus);
    m_combo->setMinimumHeight(42);
    m_combo->setFont(SettingsStyle::font(15, 500));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(6);
    m_combo->setStyleSheet(
        QStringLiteral(
            "QComboBox { background: %1; color: %2; border: 1px solid rgba(92, 255, 240, 70); border-radius: 10px;"
            " padding: 6px 12px; }"
            "QComboBox:focus { border: 2px solid %3; padding: 5px 11px; }"
            "QComboBox:disabled { color: %4; border: 1px solid rgba(255, 255, 255, 30); }"
            "QComboBox::drop-down { border: none; width: 28px; }"
            "QComboBox::down-arrow { image: none; width: 0; height: 0; border: none; }"
            "QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid %3;"
            " selection-background-color: %5; selection-color: %2; outline: none; }")
            .arg(SettingsStyle::css(SettingsStyle::fieldFill()), SettingsStyle::css(SettingsStyle::text()),
                 SettingsStyle::css(SettingsStyle::accent()), SettingsStyle::css(SettingsStyle::mutedText()),
                 SettingsStyle::css(SettingsStyle::teal())));
    m_label->setBuddy(m_combo);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(5);
    column->addWidget(m_label);
    column->addWidget(m_combo);

    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit chosen(index, m_combo->itemText(index));
    });
}

void SettingsDropDown::showIndex(int index)
{
    const QSignalBlocker quiet(m_combo);
    m_combo->setCurrentIndex(index >= 0 && index < m_combo->count() ? index : -1);
}

QString SettingsDropDown::currentText() const
{
    return m_combo->currentText();
}

int SettingsDropDown::currentIndex() const
{
    return m_combo->currentIndex();
}
