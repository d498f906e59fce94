#include "management/game_report_document.h"

#include "management/standings_text.h"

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
constexpr double kDotsPerPoint = kResolution / 72.0;

const QColor kGrey(0x80, 0x80, 0x80);
const QColor kDarkGrey(0x42, 0x42, 0x42);

const char *const kDisclaimer =
    "Disclaimer: This document is generated automatically by the application. Minor calculation deviations (up to "
    "approximately 1% per round) may occur due to system rounding, syncing delays, or software limitations.";

QMutex &fontMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &loadedFamily()
{
    static QString family;
    return family;
}

// One column of content down the page, in points; whatever passes the bottom margin is cut.
class PageColumn
{
public:
    PageColumn(QPainter &painter, double widthPt, double heightPt)
        : m_painter(painter)
        , m_width(widthPt)
        , m_height(heightPt)
    {
        // Nothing is drawn past the margins, whatever a long name or code holds.
        m_painter.setClipRect(QRectF(-dots(1), -dots(1), dots(widthPt + 2), dots(heightPt + 2)));
    }

    static double dots(double points) { return points * kDotsPerPoint; }

    QFont font(double sizePt, bool bold = false) const
    {
        QFont f(GameReportDocument::fontFamily());
        f.setPixelSize(std::max(1, int(dots(sizePt) + 0.5)));
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

    bool full() const { return m_y >= m_height; }
    double y() const { return m_y; }
    double width() const { return m_width; }

    void gap(double points) { m_y += points; }

    // A paragraph that wraps at the column's width.
    void text(const QString &text, double sizePt = 12, bool bold = false, QColor colour = Qt::black)
    {
        if (full())
            return;
        m_painter.setFont(font(sizePt, bold));
        m_painter.setPen(colour);
        QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const QRectF area(0, dots(m_y), dots(m_width), 1e7);
        const double height = m_painter.boundingRect(area, text, wrap).height() / kDotsPerPoint;
        if (m_y + height > m_height) {
            m_y = m_height; // what does not fit whole is left out: the page is full
            return;
        }
        m_painter.drawText(area, text, wrap);
        m_y += height;
    }

    // A thin black line across the column.
    void divider()
    {
        if (full() || m_y + 7 > m_height)
            return;
        m_y += 3;
        m_painter.setPen(QPen(Qt::black, dots(0.5)));
        m_painter.drawLine(QPointF(0, dots(m_y)), QPointF(dots(m_width), dots(m_y)));
        m_y += 4;
    }

    // A table with a black frame of 1 point around every cell and 4 points of room inside. The first
    // row is the header, in bold. Rows that do not fit above the bottom margin are left out whole.
    void table(const QList<QStringList> &rows, const QList<double> &columnShares, double sizePt = 12)
    {
        const double pad = 4;
        QList<double> edges{0};
        for (const double share : columnShares)
            edges.append(edges.last() + m_width * share);
        QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QList<double> rowEdges{m_y};
        for (int r = 0; r < rows.size(); ++r) {
            m_painter.setFont(font(sizePt, r == 0));
            double textHeight = 0;
            for (int c = 0; c < rows[r].size() && c + 1 < edges.size(); ++c) {
                const QRectF room(0, 0, dots(edges[c + 1] - edges[c] - 2 * pad), 1e7);
                textHeight = std::max(textHeight, m_painter.boundingRect(room, rows[r][c], wrap).height());
            }
            const double top = rowEdges.last();
            const double bottom = top + textHeight / kDotsPerPoint + 2 * pad;
            if (bottom > m_height) {
                m_y = m_height; // the page is full
                break;
            }
            m_painter.setPen(Qt::black);
            for (int c = 0; c < rows[r].size() && c + 1 < edges.size(); ++c) {
                const QRectF cell(dots(edges[c] + pad), dots(top + pad), dots(edges[c + 1] - edges[c] - 2 * pad),
                                  dots(bottom - top - 2 * pad));
                m_painter.drawText(cell, rows[r][c], wrap);
            }
            rowEdges.append(bottom);
        }
        if (rowEdges.size() < 2)
            return;
        // Every line once, so shared edges are as thin as the outer ones.
        m_painter.setPen(QPen(Qt::black, dots(1), Qt::SolidLine, Qt::SquareCap));
        for (const double y : rowEdges)
            m_painter.drawLine(QPointF(0, dots(y)), QPointF(dots(edges.last()), dots(y)));
        for (const double x : edges)
            m_painter.drawLine(QPointF(dots(x), dots(rowEdges.first())), QPointF(dots(x), dots(rowEdges.last())));
        if (!full())
            m_y = rowEdges.last();
    }

private:
    QPainter &m_painter;
    double m_width;
    double m_height;
    double m_y = 0;
};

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
    return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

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
        QStringList row{QString::number(it.key()), QStringLiteral("Player %1\n").arg(s.seatNrInt) + s.playerName};
        if (!figures.publicMode)
            row.append(QString::number(s.rebuyChips.size()));
        row.append(StandingsText::printedChips(s.stack));
        rows.append(row);
    }
    return rows;
}

void detailSections(PageColumn &page, const GameReportFigures &figures)
{
    auto heading = [&page](const QString &title) {
        page.gap(16);
        page.text(title, 18);
        page.gap(6);
    };

    heading(QStringLiteral("Individual buy-ins"));
    for (const StandingsSeat &s :
         StandingsText::individualBuyIns(figures.seatList, figures.standardBuyInChips, figures.standardBuyInMoney)) {
        page.text(QStringLiteral("Player %1\n").arg(s.seatNrInt) + s.nameFieldText);
        page.text(QStringLiteral("Buy-in: %1").arg(s.initialBuyIn));
        page.divider();
    }

    heading(QStringLiteral("Rebuys and add-ons"));
    for (const StandingsSeat &s : StandingsText::withRebuys(figures.seatList)) {
        page.text(QStringLiteral("Player %1\n").arg(s.seatNrInt) + s.nameFieldText);
        page.text(QStringLiteral("Number of rebuys and add-ons: %1").arg(s.rebuyChips.size()));
        page.text(QStringLiteral("Total buyin amount chips: ")
                  + StandingsText::printedChips(StandingsText::totalBuyInChips(s)));
        page.divider();
    }

    heading(QStringLiteral("Borrowed money"));
    for (const StandingsSeat &s : StandingsText::withBorrowing(figures.seatList)) {
        page.text(QStringLiteral("Player %1 ").arg(s.seatNrInt) + s.nameFieldText);
        for (auto it = s.borrowList.cbegin(); it != s.borrowList.cend(); ++it)
            page.text(QStringLiteral("borrowed from player ") + it.key() + QStringLiteral(": ")
                      + StandingsText::printedChips(it.value()));
        page.divider();
    }
}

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
    if (figures.publicMode)
        page.table(rankingRows(figures), {0.2, 0.5, 0.3});
    else
        page.table(rankingRows(figures), {0.14, 0.42, 0.24, 0.2});
    if (!figures.publicMode)
        detailSections(page, figures);
}

} // namespace

namespace GameReportDocument {

void loadFonts()
{
    QMutexLocker lock(&fontMutex());
    if (!loadedFamily().isEmpty())
        return;
    const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    loadedFamily() = families.isEmpty() ? QStringLiteral("Helvetica") : families.first();
}

QString fontFamily()
{
    QMutexLocker lock(&fontMutex());
    return loadedFamily().isEmpty() ? QStringLiteral("Helvetica") : loadedFamily();
}

QByteArray render(const GameReportFigures &figures, const GameReportStamp &stamp)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            throw RenderError("cannot open the document buffer");
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(QString());
        writer.setTitle(QString());
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
        if (!writer.setPageLayout(layout))
            throw RenderError("cannot set up an A4 page");
        QPainter painter;
        if (!painter.begin(&writer))
            throw RenderError("cannot draw the document");
        painter.setRenderHint(QPainter::Antialiasing);
        PageColumn page(painter, kPageWidth - 2 * kMargin, kPageHeight - 2 * kMargin);
        drawReport(page, figures, stamp);
        if (!painter.end())
            throw RenderError("cannot finish the document");
    }
    if (bytes.isEmpty())
        throw RenderError("the document came out empty");
    return bytes;
}

} // namespace GameReportDocument
