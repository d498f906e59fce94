// The public cashier's sheets: a title, one row per choice and a note, rising from the bottom of the
// table's window. Choosing a row closes the sheet with its index; closing it otherwise answers none.

#include "engine/table_screen_dialogs.h"
#include "ui/bottom_sheet.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace {

// A focusable, clickable row card that paints its entry's label, an optional grey subtitle beneath
// it and an optional gold trailing text at the right. It keeps its own copy of the entry.
class ChoiceRow : public QAbstractButton
{
public:
    ChoiceRow(const EngineDialogs::ChoiceSheet::Entry &entry, QWidget *parent)
        : QAbstractButton(parent)
        , m_entry(entry)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setText(entry.label);
        setAccessibleName(entry.label);
        setAccessibleDescription(entry.subtitle);
        // Two text lines need the taller row: the card is inset 3 px top and bottom, so 64 leaves
        // 58 px, which fits the label at 8..30 and the subtitle at 30..50.
        setMinimumHeight(entry.subtitle.isEmpty() ? 52 : 64);
    }
    // The width hint is fixed at 320; the height follows whichever minimum the constructor chose.
    QSize sizeHint() const override { return QSize(320, minimumHeight()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 3, -2, -3);
        // The border stands out (alpha 150 rather than 60) under focus or hover, and the fill
        // turns opaque while the row is pressed.
        p.setPen(QPen(QColor(0x00, 0xE5, 0xFF, hasFocus() || underMouse() ? 150 : 60), 1));
        p.setBrush(QColor(0x13, 0x22, 0x3A, isDown() ? 255 : 200));
        p.drawRoundedRect(r, 12, 12);
        QFont title = font();
        title.setPixelSize(15);
        title.setBold(true);
        p.setFont(title);
        p.setPen(Qt::white);
        const QRectF text = r.adjusted(16, 0, -16, 0);
        if (m_entry.subtitle.isEmpty()) {
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_entry.label);
        } else {
            p.drawText(QRectF(text.left(), r.top() + 8, text.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
                       m_entry.label);
            QFont small = font();
            small.setPixelSize(12);
            p.setFont(small);
            p.setPen(QColor(0xB0, 0xBE, 0xCC));
            p.drawText(QRectF(text.left(), r.top() + 30, text.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                       m_entry.subtitle);
        }
        // The trailing text uses the full text rectangle, so it stays vertically centred even when
        // a subtitle splits the row into two lines.
        if (!m_entry.trailing.isEmpty()) {
            p.setFont(title);
            p.setPen(QColor(0xE0, 0xB4, 0x76));
            p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, m_entry.trailing);
        }
    }

private:
    EngineDialogs::ChoiceSheet::Entry m_entry;
};

} // namespace

void TableScreenDialogs::showChoiceSheet(const ChoiceSheet &sheet,
                                         std::function<void(std::optional<int> chosen)> onChosen)
{
    // Without a table screen nothing is built and the caller is answered at once with no choice.
    if (!m_screen) {
        onChosen(std::nullopt);
        return;
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ChoiceSheet"));
    content->setAccessibleName(sheet.title);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(6);
    auto *title = new QLabel(sheet.title, content);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700;"));
    column->addWidget(title);
    // The row handlers and the sheet's callback share this slot. It stays empty unless a row was
    // clicked, so any other way of closing reports none.
    auto chosen = std::make_shared<std::optional<int>>();
    QList<ChoiceRow *> rows;
    for (int i = 0; i < sheet.entries.size(); ++i) {
        auto *row = new ChoiceRow(sheet.entries.at(i), content);
        // The rows are named by index (ChoiceRow0, ChoiceRow1, …), in the same order as the
        // sheet's entries.
        row->setObjectName(QStringLiteral("ChoiceRow%1").arg(i));
        column->addWidget(row);
        rows.append(row);
    }
    if (!sheet.note.isEmpty()) {
        auto *note = new QLabel(sheet.note, content);
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #9AA5B1; font-size: 12px;"));
        column->addWidget(note);
    }
    BottomSheet::Options options;
    BottomSheet *opened =
        BottomSheet::open(m_screen, content, options, [chosen, onChosen = std::move(onChosen)] { onChosen(*chosen); });
    // A click may arrive after the sheet has gone, so the handlers dismiss it only while this
    // pointer is still set.
    QPointer<BottomSheet> guard(opened);
    for (int i = 0; i < rows.size(); ++i) {
        // The connections use `content` as their context, so they end along with the sheet's
        // content; each handler captures its own index.
        QObject::connect(rows.at(i), &QAbstractButton::clicked, content, [guard, chosen, i] {
            *chosen = i;
            if (guard)
                guard->dismiss();
        });
    }
}
