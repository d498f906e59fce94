/*
 * Renders the game report into PDF bytes. render() sets up an A4 writer at 720 dots per inch over
 * an in-memory buffer. drawReport() then lays out the header lines, the ranking table and, outside
 * public mode, the detail sections through a PageColumn. PageColumn holds the only layout state: a
 * vertical position in points from the top margin, turned into device dots only when drawing. Each
 * text, table and divider measures its height, calls keepRoom() to break the page if needed, then
 * draws and advances the position. The font family is loaded once under a mutex and read by every
 * font the column builds.
 */
#include "management/game_report_document.h"

#include "management/standings_text.h"
#include "wire/outside_text.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>

namespace {

// The page is drawn at 720 dots per inch: ten dots to the point, so that text is laid out finely.
constexpr int kResolution = 720;
// Ten dots per point (720 / 72), so a 12-point size becomes 120 dots.
constexpr double kDotsPerPoint = kResolution / 72.0;

const QColor kGrey(0x80, 0x80, 0x80);
const QColor kDarkGrey(0x42, 0x42, 0x42);

const char *const kDisclaimer =
    "Disclaimer: This document is generated automatically by the application. Minor calculation deviations (up to "
    "approximately 1% per round) may occur due to system rounding, syncing delays, or software limitations.";

// Guards the loaded family name, which loadFonts() writes and fontFamily() reads, possibly from
// the thread that renders.
QMutex &fontMutex()
{
    static QMutex mutex;
    return mutex;
}

// Empty until loadFonts() has run; fontFamily() returns the fallback family meanwhile.
QString &loadedFamily()
{
    static QString family;
    return family;
}

// One column of content down the pages, in points. Content that does not fit above the bottom
// margin goes on a new page with the same margins: nothing is left out.
class PageColumn
{
public:
    // The painter must already be begun on `pages`; clipping at once bounds the first page like
    // every later one.
    PageColumn(QPainter &painter, QPagedPaintDevice &pages, double widthPt, double heightPt)
        : m_painter(painter)
        , m_pages(pages)
        , m_width(widthPt)
        , m_height(heightPt)
    {
        clip();
    }

    // Points to device dots: dots(4) is 40, dots(0.5) is 5.
    static double dots(double points) { return points * kDotsPerPoint; }

    QFont font(double sizePt, bool bold = false) const
    {
        QFont f(GameReportDocument::fontFamily());
        // Pixel size in dots, rounded to nearest and never below 1: 12 pt gives 120, 10.5 pt gives
        // 105.
        f.setPixelSize(std::max(1, int(dots(sizePt) + 0.5)));
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

    double y() const { return m_y; }
    double width() const { return m_width; }

    // Gaps stop at the bottom margin, so a gap at the foot of a page never starts a new page by
    // itself.
    void gap(double points) { m_y = std::min(m_y + points, m_height); }

    // Starts a new page unless `points` still fit on this one (a fresh page takes what it can).
    void keepRoom(double points)
    {
        // On a fresh page (m_y is 0) nothing moves, so content taller than a page is drawn there
        // instead of breaking pages without end.
        if (m_y > 0 && m_y + points > m_height)
            newPage();
    }

    // The height of a paragraph that wraps at the column's width, in points.
    double textHeight(const QString &text, double sizePt = 12, bool bold = false) const
    {
        // Leaves this font set on the painter; text() and drawRow() set the font again before they
        // draw.
        m_painter.setFont(font(sizePt, bold));
        // The height of 1e7 dots is practically unbounded, so only the column width limits the
        // wrap.
        const QRectF area(0, 0, dots(m_width), 1e7);
        return m_painter.boundingRect(area, text, wrapOption()).height() / kDotsPerPoint;
    }

    // A paragraph that wraps at the column's width; it goes whole on the next page when it does not
    // fit on this one.
    void text(const QString &text, double sizePt = 12, bool bold = false, QColor colour = Qt::black)
    {
        // Measuring before drawing lets the page break come first, so the paragraph is not split.
        const double height = textHeight(text, sizePt, bold);
        keepRoom(height);
        m_painter.setFont(font(sizePt, bold));
        m_painter.setPen(colour);
        // One extra dot of height keeps rounding from clipping the last wrapped line.
        m_painter.drawText(QRectF(0, dots(m_y), dots(m_width), dots(height) + 1), text, wrapOption());
        // Capped at the bottom margin like gap(), so an oversized paragraph leaves the position at
        // the foot.
        m_y = std::min(m_y + height, m_height);
    }

    // A thin black line across the column; at the foot of a page it is left out, as the page ends
    // there anyway.
    void divider()
    {
        // A divider takes 7 points: 3 above the line and 4 below it.
        if (m_y + 7 > m_height)
            return;
        m_y += 3;
        m_painter.setPen(QPen(Qt::black, dots(0.5)));
        m_painter.drawLine(QPointF(0, dots(m_y)), QPointF(dots(m_width), dots(m_y)));
        m_y += 4;
    }

    // A table with a black frame of 1 point around every cell and 4 points of room inside. The first
    // row is the header, in bold; it is drawn again at the top of every page the table continues on.
    void table(const QList<QStringList> &rows, const QList<double> &columnShares, double sizePt = 12)
    {
        if (rows.isEmpty())
            return;
        // Column edges in points, summed from the shares: with the public shares 0.2, 0.5, 0.3 on
        // the 481.9-point column, they come to 0, 96.38, 337.33 and 481.9.
        QList<double> edges{0};
        for (const double share : columnShares)
            edges.append(edges.last() + m_width * share);
        // A row is as tall as its tallest cell, wrapped at the cell width less the padding, plus 4
        // points above and below. Cells past the last edge are ignored.
        const auto rowHeight = [&](const QStringList &row, bool bold) {
            m_painter.setFont(font(sizePt, bold));
            double textHeight = 0;
            for (int c = 0; c < row.size() && c + 1 < edges.size(); ++c) {
                const QRectF room(0, 0, dots(edges[c + 1] - edges[c] - 2 * kCellPad), 1e7);
                textHeight = std::max(textHeight, m_painter.boundingRect(room, row[c], wrapOption()).height());
            }
            return textHeight / kDotsPerPoint + 2 * kCellPad;
        };
        const double headerHeight = rowHeight(rows[0], true);
        // The header goes with the first row at least.
        keepRoom(headerHeight + (rows.size() > 1 ? rowHeight(rows[1], false) : 0));
        // The y of each horizontal rule on the current page, starting with the top of the header.
        QList<double> rowEdges{m_y};
        drawRow(rows[0], edges, rowEdges, headerHeight, sizePt, true);
        for (int r = 1; r < rows.size(); ++r) {
            const double height = rowHeight(rows[r], false);
            // A break needs the header and at least one body row already on this page (size above
            // 2). A row that overflows right under a repeated header stays there, so the loop
            // always moves on.
            if (rowEdges.last() + height > m_height && rowEdges.size() > 2) {
                // The finished page's grid is closed before the new page, where the header is
                // drawn again.
                drawGrid(edges, rowEdges);
                newPage();
                rowEdges = {m_y};
                drawRow(rows[0], edges, rowEdges, headerHeight, sizePt, true);
            }
            drawRow(rows[r], edges, rowEdges, height, sizePt, false);
        }
        drawGrid(edges, rowEdges);
        // The position moves to the table's bottom edge, capped at the margin.
        m_y = std::min(rowEdges.last(), m_height);
    }

private:
    // Padding inside each cell in points, on all four sides.
    static constexpr double kCellPad = 4;

    static QTextOption wrapOption()
    {
        QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
        // Breaks at spaces, or inside a word wider than the box, so long names and codes still
        // wrap.
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return wrap;
    }

    // Nothing is drawn past the margins, whatever a long name or code holds.
    void clip() { m_painter.setClipRect(QRectF(-dots(1), -dots(1), dots(m_width + 2), dots(m_height + 2))); }

    void newPage()
    {
        // A writer that cannot add a page stops the whole render through RenderError instead of
        // drawing on.
        if (!m_pages.newPage())
            throw GameReportDocument::RenderError("cannot start a new page");
        m_y = 0;
        // The clip is set again on each new page.
        clip();
    }

    void drawRow(const QStringList &row, const QList<double> &edges, QList<double> &rowEdges, double height,
                 double sizePt, bool bold)
    {
        // Each row starts at the previous row's bottom edge and appends its own bottom edge for
        // drawGrid().
        const double top = rowEdges.last();
        m_painter.setFont(font(sizePt, bold));
        m_painter.setPen(Qt::black);
        for (int c = 0; c < row.size() && c + 1 < edges.size(); ++c) {
            const QRectF cell(dots(edges[c] + kCellPad), dots(top + kCellPad),
                              dots(edges[c + 1] - edges[c] - 2 * kCellPad), dots(height - 2 * kCellPad));
            m_painter.drawText(cell, row[c], wrapOption());
        }
        rowEdges.append(top + height);
    }

    // Every line once, so shared edges are as thin as the outer ones.
    void drawGrid(const QList<double> &edges, const QList<double> &rowEdges)
    {
        // A list holding only the top edge has no row to frame.
        if (rowEdges.size() < 2)
            return;
        // Square caps let the horizontal and vertical lines meet fully at the corners.
        m_painter.setPen(QPen(Qt::black, dots(1), Qt::SolidLine, Qt::SquareCap));
        for (const double y : rowEdges)
            m_painter.drawLine(QPointF(0, dots(y)), QPointF(dots(edges.last()), dots(y)));
        for (const double x : edges)
            m_painter.drawLine(QPointF(dots(x), dots(rowEdges.first())), QPointF(dots(x), dots(rowEdges.last())));
    }

    QPainter &m_painter;
    QPagedPaintDevice &m_pages;
    double m_width;
    double m_height;
    double m_y = 0;
};

// Year padded to four digits, month and day to two, joined by hyphens.
QString dateText(const QDateTime &when)
{
    const QDate d = when.date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString timeText(const QDateTime &when)
{
    const QTime t = when.time();
    // Hour and minute, each padded to two digits.
    return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

// The header decides the column count, which must match the shares drawReport() passes: three
// columns in public mode, four otherwise with the rebuy count.
QList<QStringList> rankingRows(const GameReportFigures &figures)
{
    QList<QStringList> rows;
    if (figures.publicMode)
        rows.append({QStringLiteral("Ranking"), QStringLiteral("Player"), QStringLiteral("Chip stack")});
    else
        rows.append({QStringLiteral("Ranking"), QStringLiteral("Player"), QStringLiteral("Rebuys/add-ons"),
                     QStringLiteral("Chip stack")});
    for (auto it = figures.ranking.cbegin(); it != figures.ranking.cend(); ++it) {
        const StandingsSeat &s = it.value();
        // The player cell shows "Player n" on one line and the shown name on the next.
        QStringList row{QString::number(it.key()),
                        QStringLiteral("Player %1\n").arg(s.seatNrInt) + OutsideText::shownName(s.playerName)};
        if (!figures.publicMode)
            row.append(QString::number(s.rebuyChips.size()));
        row.append(StandingsText::printedChips(s.stack));
        rows.append(row);
    }
    return rows;
}

void detailSections(PageColumn &page, const GameReportFigures &figures)
{
    // An entry's lines stay together on one page where they fit on one.
    auto entry = [&page](const QStringList &lines) {
        // Summed at the default 12 points, the size text() then draws each line in.
        double height = 0;
        for (const QString &line : lines)
            height += page.textHeight(line);
        page.keepRoom(height);
        for (const QString &line : lines)
            page.text(line);
        // Every entry ends with a divider, which is left out at the foot of a page.
        page.divider();
    };
    // A heading does not stand alone at the foot of a page.
    auto heading = [&page](const QString &title) {
        page.gap(16);
        // Room for the title, the 6-point gap and two 12-point lines, so the first entry can start
        // under its heading.
        page.keepRoom(page.textHeight(title, 18) + 6 + 2 * page.textHeight(QStringLiteral("X")));
        page.text(title, 18);
        page.gap(6);
    };

    heading(QStringLiteral("Individual buy-ins"));
    for (const StandingsSeat &s :
         StandingsText::individualBuyIns(figures.seatList, figures.standardBuyInChips, figures.standardBuyInMoney))
        entry({QStringLiteral("Player %1\n").arg(s.seatNrInt) + OutsideText::shownName(StandingsText::seatName(s)),
               QStringLiteral("Buy-in: %1").arg(s.initialBuyIn)});

    heading(QStringLiteral("Rebuys and add-ons"));
    for (const StandingsSeat &s : StandingsText::withRebuys(figures.seatList))
        entry({QStringLiteral("Player %1\n").arg(s.seatNrInt) + OutsideText::shownName(StandingsText::seatName(s)),
               QStringLiteral("Number of rebuys and add-ons: %1").arg(s.rebuyChips.size()),
               QStringLiteral("Total buyin amount chips: ")
                   + StandingsText::printedChips(StandingsText::totalBuyInChips(s))});

    heading(QStringLiteral("Borrowed money"));
    for (const StandingsSeat &s : StandingsText::withBorrowing(figures.seatList)) {
        QStringList lines{QStringLiteral("Player %1 ").arg(s.seatNrInt)
                          + OutsideText::isolatedName(StandingsText::seatName(s))};
        for (auto it = s.borrowList.cbegin(); it != s.borrowList.cend(); ++it)
            // A lender's name written right to left keeps the amount after it.
            lines.append(QStringLiteral("borrowed from player ") + OutsideText::isolatedName(it.key())
                         + QStringLiteral(": ") + StandingsText::printedChips(it.value()));
        entry(lines);
    }
}

// Lines go down the page in this order; the gaps are in points.
void drawReport(PageColumn &page, const GameReportFigures &figures, const GameReportStamp &stamp)
{
    page.text(stamp.siteName, 22, true);
    page.gap(6);
    page.text(QStringLiteral("Game result"), 16, true, kDarkGrey);
    page.gap(14);
    page.text(StandingsText::modeText(figures.publicMode, figures.cashGame), 25);
    if (figures.publicMode) {
        page.gap(4);
        page.text(QStringLiteral("Blinds: ") + StandingsText::blindsText(figures.smallBlind), 14, false, kGrey);
    }
    page.gap(10);
    page.text(QStringLiteral("Date: ") + dateText(stamp.localTime) + QStringLiteral("   Time: ")
                  + timeText(stamp.localTime),
              12, false, kGrey);
    page.gap(6);
    // Without a game code this line is left out, and the report ID below shows the milliseconds
    // alone.
    if (!figures.gameCode.isEmpty())
        page.text(QStringLiteral("Game code ") + figures.gameCode, 14);
    page.gap(4);
    page.text(QStringLiteral("App version: ") + stamp.versionText, 10, false, kGrey);
    page.text(QStringLiteral("Report ID: ") + stamp.reportId(figures.gameCode), 10, false, kGrey);
    page.text(QString::fromLatin1(kDisclaimer), 10, false, kGrey);
    page.gap(10);
    page.text(QStringLiteral("Chips pool: ") + StandingsText::roundedWhole(figures.chipsPool));
    page.text(QStringLiteral("Standard buy-in: ") + StandingsText::roundedWhole(figures.standardBuyInChips));
    page.gap(10);
    page.text(QStringLiteral("Current rankings"), 18);
    page.gap(8);
    // The shares add up to 1 in both modes, so the table spans the column.
    if (figures.publicMode)
        page.table(rankingRows(figures), {0.2, 0.5, 0.3});
    else
        page.table(rankingRows(figures), {0.14, 0.42, 0.24, 0.2});
    // Public reports end with the ranking; the others add the buy-in, rebuy and borrowing
    // sections.
    if (!figures.publicMode)
        detailSections(page, figures);
}

} // namespace

namespace GameReportDocument {

void loadFonts()
{
    // The mutex and the family check make later calls return at once.
    QMutexLocker lock(&fontMutex());
    if (!loadedFamily().isEmpty())
        return;
    const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    // When the regular face gives no family, the fallback family name is stored, so the load is
    // not tried again.
    loadedFamily() = families.isEmpty() ? QStringLiteral("Helvetica") : families.first();
}

QString fontFamily()
{
    QMutexLocker lock(&fontMutex());
    return loadedFamily().isEmpty() ? QStringLiteral("Helvetica") : loadedFamily();
}

QByteArray render(const GameReportFigures &figures, const GameReportStamp &stamp)
{
    // The inner scope ends the painter, writer and buffer before the bytes are checked and
    // returned.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            throw RenderError("cannot open the document buffer");
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        // Creator and title are set empty instead of being left at the library's defaults.
        writer.setCreator(QString());
        writer.setTitle(QString());
        // Margins are in points; 56.69 points is 2 cm.
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
        if (!writer.setPageLayout(layout))
            throw RenderError("cannot set up an A4 page");
        QPainter painter;
        if (!painter.begin(&writer))
            throw RenderError("cannot draw the document");
        painter.setRenderHint(QPainter::Antialiasing);
        // The column is the page less both margins: 481.9 by 728.51 points.
        PageColumn page(painter, writer, kPageWidth - 2 * kMargin, kPageHeight - 2 * kMargin);
        drawReport(page, figures, stamp);
        if (!painter.end())
            throw RenderError("cannot finish the document");
    }
    // An empty buffer after a successful end() is still reported as a failure.
    if (bytes.isEmpty())
        throw RenderError("the document came out empty");
    return bytes;
}

} // namespace GameReportDocument
