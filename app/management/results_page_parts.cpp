/*
 * Builds the pieces the results page is made of: a wrapping flow layout for tiles, plain-text
 * labels, a divider line, painted stat tiles and section cards, a foldable list section and a
 * podium glyph. StatTile, SectionCard and ExpandableListSection make their text through
 * plainLabel, which hands the look to styleLabel, so labels made here share one way of setting
 * size, weight and colour. TileFlowLayout answers height queries and real placement with the same
 * arrange pass, so the height Qt asks for matches the positions it later gets.
 * ExpandableListSection keeps its folded state only in its header button's checked state.
 */
#include "management/results_page_parts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Colours shared by the painted cards, the tiles and muted label text. The card and tile fills
// carry an alpha below 255, so the page behind shows through slightly.
const QColor kCardColour(0x0E, 0x1A, 0x22, 238);
const QColor kCardBorder(0x2E, 0x4A, 0x55);
const QColor kTileColour(0x16, 0x26, 0x30, 245);
const QColor kMuted(0xA9, 0xB8, 0xC0);

} // namespace

namespace ResultsPage {

TileFlowLayout::TileFlowLayout(QWidget *parent)
    : QLayout(parent)
{
    // arrange works from the full rect it is given and never subtracts margins, so zero margins
    // keep the reported margins in line with what is placed.
    setContentsMargins(0, 0, 0, 0);
}

TileFlowLayout::~TileFlowLayout()
{
    // The layout owns its items. takeAt removes each from the list and the loop deletes that
    // QLayoutItem wrapper, not a widget it manages. The loop ends when takeAt returns null on the
    // empty list.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TileFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *TileFlowLayout::itemAt(int index) const
{
    // An index out of range gives null, which is how Qt's layout code knows it has walked past the
    // last item.
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *TileFlowLayout::takeAt(int index)
{
    // Hands the item and its ownership back to the caller. An index out of range gives null, which
    // also ends the destructor's loop.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int TileFlowLayout::heightForWidth(int width) const
{
    // Runs the placement pass on a zero-height rect without applying it, since rows only grow
    // downward. E.g. width 300 with three tiles 140 wide and 60 high: the first two sit at x 0 and
    // 152, the third would reach 444 > 300 and wraps, so the height is 60 + 12 + 60 = 132.
    return arrange(QRect(0, 0, width, 0), false);
}

void TileFlowLayout::setGeometry(const QRect &rect)
{
    // The base call stores the rect so geometry() reports it. The same pass then places each item
    // for real.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize TileFlowLayout::sizeHint() const
{
    // The hint is only the largest single item, so a parent may narrow the layout down to one tile
    // per row and take the height from heightForWidth.
    return minimumSize();
}

QSize TileFlowLayout::minimumSize() const
{
    QSize size;
    // Takes the maximum of each dimension over all items: the widest tile's width and the tallest
    // tile's height. With no items it stays the default invalid QSize.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

int TileFlowLayout::arrange(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        // Wraps only when the item is not first in its row, so a tile wider than the rect still
        // gets a row of its own and is placed. rect.right() + 1 is the first pixel past the rect,
        // because QRect::right() is left + width − 1.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + kSpacing;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + kSpacing;
        // A row is as tall as its tallest item. The next row starts that far down plus kSpacing.
        rowHeight = std::max(rowHeight, hint.height());
    }
    // Returns the height used, counted from the rect's top, so an empty layout gives 0. The
    // kSpacing added to x after the last item is never counted.
    return y + rowHeight - rect.y();
}

QLabel *plainLabel(const QString &text, int pixelSize, bool bold, QColor colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // names and codes come from other players and the server
    label->setText(text);
    // Word wrap lets long text make the label taller instead of wider.
    label->setWordWrap(true);
    styleLabel(label, pixelSize, bold, colour);
    return label;
}

void styleLabel(QLabel *label, int pixelSize, bool bold, QColor colour)
{
    // Changes the font and palette of the label itself, not its style sheet. It starts from the
    // label's current font and overrides only size and weight.
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    // WindowText is the palette role QLabel draws its text with.
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // The line is drawn only by its background fill. Without autoFillBackground, the Window colour
    // set below would not be painted.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, QColor(0x3A, 0x52, 0x5C));
    line->setPalette(pal);
    return line;
}

StatTile::StatTile(const QString &label, const QString &value, QWidget *parent)
    : QFrame(parent)
    , m_label(label)
    , m_value(value)
{
    setObjectName(QStringLiteral("statTile"));
    // Label and value are joined into one name, e.g. "Chips pool: 1235", so a screen reader reads
    // both at once.
    setAccessibleName(label + QStringLiteral(": ") + value);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    // A muted 12-pixel label sits above the bold 18-pixel white value.
    column->addWidget(plainLabel(label, 12, false, kMuted, this));
    column->addWidget(plainLabel(value, 18, true, Qt::white, this));
}

void StatTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kCardBorder, 1));
    p.setBrush(kTileColour);
    // The half-pixel inset puts the 1-pixel antialiased border inside the widget instead of half
    // clipped at its edges. The corner radius is 10.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

SectionCard::SectionCard(const QString &title, QWidget *content, QWidget *parent)
    : QFrame(parent)
    , m_title(title)
    , m_content(content)
{
    setObjectName(QStringLiteral("sectionCard"));
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    // An empty title adds no title label, so the content starts at the top margin. A null content
    // leaves the title alone, and m_content keeps the null.
    if (!title.isEmpty())
        column->addWidget(plainLabel(title, 17, true, QColor(0x06, 0xD7, 0xBB), this));
    if (content)
        column->addWidget(content);
}

void SectionCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kCardBorder, 1));
    p.setBrush(kCardColour);
    // Same drawing as StatTile but with the card fill and a larger 14-pixel corner radius.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

ExpandableListSection::ExpandableListSection(const QString &title, const QList<QWidget *> &entries,
                                             const QString &emptyText, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_header = new QToolButton(this);
    // Doubling each ampersand makes a title such as "Wins & losses" show as typed, instead of
    // underlining the next letter. The accessible name keeps the raw title.
    m_header->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"))); // no mnemonic
    m_header->setAccessibleName(title);
    // The checked state is the expanded state. isExpanded reads it and setExpanded sets it, so
    // there is no separate flag to keep in step.
    m_header->setCheckable(true);
    m_header->setChecked(false);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::RightArrow);
    m_header->setFocusPolicy(Qt::StrongFocus);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; font-weight: 600; font-size: 15px; text-align: left; padding: 8px 6px;"
        " border: 1px solid #2E4A55; border-radius: 8px; background: rgba(22, 38, 48, 200); }"
        "QToolButton:focus { border: 1px solid #06D7BB; }"));
    column->addWidget(m_header);

    m_body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(12, 4, 6, 6);
    bodyColumn->setSpacing(4);
    if (entries.isEmpty()) {
        bodyColumn->addWidget(plainLabel(emptyText, 13, false, kMuted, m_body));
    } else {
        for (QWidget *entry : entries) {
            // Entries move under m_body, so they are shown and hidden with it and shownTexts'
            // findChildren finds their labels.
            entry->setParent(m_body);
            bodyColumn->addWidget(entry);
        }
    }
    // Starts folded, matching the unchecked header and its right arrow.
    m_body->setVisible(false);
    column->addWidget(m_body);

    // Runs on every change of the checked state, from a click, Space or setExpanded. Body
    // visibility and the arrow are updated only here.
    connect(m_header, &QToolButton::toggled, this, [this](bool on) {
        m_body->setVisible(on);
        m_header->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
}

bool ExpandableListSection::isExpanded() const
{
    return m_header->isChecked();
}

void ExpandableListSection::setExpanded(bool expanded)
{
    // Setting the value it already has emits no toggled signal, so nothing changes.
    m_header->setChecked(expanded);
}

QStringList ExpandableListSection::shownTexts() const
{
    // Collects every QLabel under the body, nested ones included, in findChildren order. A label's
    // accessible name is used when it has one, otherwise its text. With no entries this is the
    // single empty-text label.
    QStringList out;
    // A folded section reports no texts, even though its labels exist.
    if (!isExpanded())
        return out;
    // A line that names players says them whole, whatever room the page gives it.
    for (const QLabel *label : m_body->findChildren<QLabel *>())
        out.append(label->accessibleName().isEmpty() ? label->text() : label->accessibleName());
    return out;
}

LeaderboardIcon::LeaderboardIcon(QWidget *parent)
    : QWidget(parent)
{
    // Fixed to the 36 × 36 hint, which paintEvent divides into three columns.
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Leaderboard"));
}

void LeaderboardIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC1, 0x07));
    // Each bar is one third of the width less a 2-pixel gap. Tops at 45%, 15% and 60% of the
    // height make the middle step tallest, then the left, then the right. At 36 × 36 the columns
    // are 12 wide, the bars 10 wide, and the bars about 19.8, 30.6 and 14.4 high.
    const double w = width() / 3.0;
    const double h = height();
    p.drawRoundedRect(QRectF(0, h * 0.45, w - 2, h * 0.55), 2, 2);
    p.drawRoundedRect(QRectF(w, h * 0.15, w - 2, h * 0.85), 2, 2);
    p.drawRoundedRect(QRectF(2 * w, h * 0.6, w - 2, h * 0.4), 2, 2);
}

} // namespace ResultsPage
