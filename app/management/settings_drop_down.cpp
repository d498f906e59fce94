/*
 * Builds the settings drop-down: a plain-text label over a ChevronComboBox that paints its own
 * chevron and cuts long entries at their end. The constructor fills the list, gives each entry its
 * own text as its tooltip, styles it with SettingsStyle colours, and connects currentIndexChanged
 * so that the field's tooltip follows the shown entry and a real choice emits chosen. showIndex
 * sets the shown entry with the list's signals blocked, so a page can show a stored value without
 * hearing it back as a choice.
 */
#include "settings_drop_down.h"

#include "management/drop_down_accessible.h"
#include "management/drop_down_chevron.h"
#include "settings_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The list with a cyan chevron at its right end (style sheets draw no arrow of their own). An entry
// longer than the list is wide (a long name) is cut with "…", in the field and in the open list,
// and shows whole in its tooltip.
class ChevronComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // The base call places and sizes the popup first; the width is narrowed only after that, so
    // the base call's geometry is what gets corrected.
    void showPopup() override
    {
        QComboBox::showPopup();
        // The open list keeps to the field's width, however long an entry is.
        QWidget *popup = view()->window();
        // The window check leaves the combo's own window alone when the view is not in a separate
        // popup, and only a popup wider than the field is touched. Example: a 200-pixel field with
        // a 320-pixel popup gives a 200-pixel popup starting at the field's left edge in screen
        // coordinates, at its old y and height.
        if (popup != window() && popup->width() > width()) {
            const QPoint fieldLeft = mapToGlobal(QPoint(0, 0));
            popup->setGeometry(fieldLeft.x(), popup->y(), width(), popup->height());
        }
    }

protected:
    // Frame and label are drawn in two steps so the label can be cut in between: the complex
    // control draws the box, currentText is elided to the edit field's width and drawn as the
    // label, and the chevron goes on last, accent while enabled and muted while disabled.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // With a 120-pixel edit field, a name wider than that becomes its longest start that fits
        // followed by "…"; a name that fits is drawn whole.
        option.currentText = option.fontMetrics.elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        QPainter p(this);
        DropDownChevron::paint(p, *this, isEnabled() ? SettingsStyle::accent() : SettingsStyle::mutedText());
    }
};

} // namespace

SettingsDropDown::SettingsDropDown(const QString &label, const QStringList &entries, QWidget *parent)
    : QWidget(parent)
    , m_labelText(label)
{
    setObjectName(QStringLiteral("SettingsDropDown"));
    m_label = new QLabel(label, this);
    // Plain text, so a label that contains markup characters shows exactly as given.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(SettingsStyle::font(13, 600));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, SettingsStyle::text());
    m_label->setPalette(pal);

    m_combo = new ChevronComboBox(this);
    m_combo->setObjectName(QStringLiteral("settingsDropDown"));
    m_combo->addItems(entries);
    // Each entry's tooltip is its own text, which is how an entry cut short in the field or the
    // open list can still be read whole.
    for (int i = 0; i < entries.size(); ++i)
        m_combo->setItemData(i, entries[i], Qt::ToolTipRole);
    m_combo->setAccessibleName(label);
    DropDownAccessible::attach(m_combo);
    m_combo->setFocusPolicy(Qt::StrongFocus);
    m_combo->setMinimumHeight(42);
    m_combo->setFont(SettingsStyle::font(15, 500));
    // The size hint comes from six characters plus icon room rather than from the longest entry,
    // so a long name never widens the field; paintEvent cuts it instead.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(6);
    // The native arrow is hidden (no image, zero size) while a 28-pixel drop-down area stays free
    // at the right. On focus the border grows by one pixel and the padding shrinks by one, so the
    // text does not move.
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
    // The open list draws its entries as item views do, cut at their end (the style's menu entries
    // would cut a long name in its middle).
    m_combo->setItemDelegate(new QStyledItemDelegate(m_combo));
    m_combo->view()->setTextElideMode(Qt::ElideRight);
    // The buddy lets a mnemonic in the label move the focus to the list.
    m_label->setBuddy(m_combo);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(5);
    column->addWidget(m_label);
    column->addWidget(m_combo);

    // This fires for the user's choices and for programmatic changes alike (showIndex blocks it).
    // An index of -1 (no entry) still updates the tooltip but emits nothing.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_combo->setToolTip(m_combo->currentText());
        if (index >= 0)
            emit chosen(index, m_combo->itemText(index));
    });
    // addItems made the first entry current before the connection existed, so the tooltip for that
    // entry is set here by hand.
    m_combo->setToolTip(m_combo->currentText());
}

void SettingsDropDown::showIndex(int index)
{
    // The blocker keeps currentIndexChanged, and so chosen, from firing; because the lambda does
    // not run, the tooltip is updated by hand. An out-of-range index, such as 5 in a three-entry
    // list or -2, becomes -1, which leaves currentText empty.
    const QSignalBlocker quiet(m_combo);
    m_combo->setCurrentIndex(index >= 0 && index < m_combo->count() ? index : -1);
    m_combo->setToolTip(m_combo->currentText());
}

QString SettingsDropDown::currentText() const
{
    return m_combo->currentText();
}

int SettingsDropDown::currentIndex() const
{
    return m_combo->currentIndex();
}
