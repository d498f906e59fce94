/*
 * Shows a results page for one GameStatus: an app bar with back and download buttons, and a scroll
 * area holding five cards (header, summary tiles, chip chart, rankings table and details). The
 * cards sit in one column, or in two once the body is at least kTwoColumnWidth wide. Resize events
 * from the scroll viewport and the tile area, caught by eventFilter, call relayout(). relayout()
 * moves cards between the columns only when the column count changes, and it resizes the summary
 * tiles every time. open() either pushes the page onto the context's navigation stack or lays it
 * over the whole window. back() closes the page once: it emits closed(), then pops the page or
 * deletes it.
 */
#include "management/detailed_status.h"

#include "management/bar_default.h"
#include "management/chip_stack_chart.h"
#include "management/game_report_pdf.h"
#include "management/name_line_label.h"
#include "management/results_page_parts.h"
#include "management/standings_text.h"
#include "platform/clock.h"
#include "ui/app_constants.h"
#include "ui/literal_text.h"
#include "ui/lobby/lobby_background.h"
#include "ui/navigation_stack.h"
#include "wire/outside_text.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using ResultsPage::ExpandableListSection;
using ResultsPage::plainLabel;
using ResultsPage::SectionCard;
using ResultsPage::StatTile;

namespace {

const QColor kTeal(0x06, 0xD7, 0xBB);
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kStatusMuted(0xA9, 0xB8, 0xC0);
const QColor kText(0xEC, 0xF1, 0xF3);

// Drawn on a 48-pixel canvas and shown at 24 pixels by the app bar.
QIcon backIcon()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(12, 24), QPointF(37, 24));
    p.drawPolyline(QPolygonF({QPointF(24, 12), QPointF(12, 24), QPointF(24, 36)}));
    return QIcon(pixmap);
}

// A stem, an arrowhead and a base line, in the same teal as the button's text.
QIcon downloadIcon()
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTeal, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(20, 6), QPointF(20, 26));
    p.drawPolyline(QPolygonF({QPointF(11, 18), QPointF(20, 27), QPointF(29, 18)}));
    p.drawLine(QPointF(8, 34), QPointF(32, 34));
    return QIcon(pixmap);
}

using Line = QList<NameLineLabel::Part>;

// The first line of a detail entry: "Seat 3 • " and the seat's name.
Line seatLine(const StandingsSeat &s)
{
    // The seat number and the name are separate parts, so only the name is styled as a name.
    return {NameLineLabel::words(QStringLiteral("Seat %1 • ").arg(s.seatNrInt)),
            NameLineLabel::name(StandingsText::seatName(s))};
}

// A name and, when it is found at the table, its seat: "Ava (Seat 3)".
Line nameAndSeat(const QString &name, int seat)
{
    // A seat of 0 gives the name alone, without "(Seat …)".
    if (seat == 0)
        return {NameLineLabel::name(name)};
    return {NameLineLabel::name(name), NameLineLabel::words(QStringLiteral(" (Seat %1)").arg(seat))};
}

// "Ava (Seat 1) borrowed from Bo (Seat 2): 70.0"; a borrower without a name is "Seat 1".
Line borrowedLine(const StandingsSeat &borrower, const QString &lender, double amount,
                  const QList<StandingsSeat> &seatList)
{
    // When the borrower has no name, the line starts with "Seat N" and has no "(Seat N)" after it.
    const QString name = StandingsText::borrowerName(borrower);
    Line line = name.isEmpty() ? Line{NameLineLabel::words(QStringLiteral("Seat %1").arg(borrower.seatNrInt))}
                               : nameAndSeat(name, borrower.seatNrInt);
    line.append(NameLineLabel::words(QStringLiteral(" borrowed from ")));
    // The lender's seat is looked up by name in the seat list. When it is not found there,
    // nameAndSeat prints the name alone.
    line.append(nameAndSeat(lender, StandingsText::lenderSeat(lender, seatList)));
    line.append(NameLineLabel::words(QStringLiteral(": ") + StandingsText::printedChips(amount)));
    return line;
}

// One widget per detail entry: every line is its own label, with the first line in the main text
// colour (bold if firstBold) and the rest muted, followed by a divider.
QWidget *entry(const QList<Line> &lines, bool firstBold)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    for (int i = 0; i < lines.size(); ++i) {
        auto *label = new NameLineLabel(lines[i], box);
        ResultsPage::styleLabel(label, 13, firstBold && i == 0, i == 0 ? kText : kStatusMuted);
        column->addWidget(label);
    }
    column->addSpacing(4);
    column->addWidget(ResultsPage::divider(box));
    return box;
}

Line wordsLine(const QString &text)
{
    return {NameLineLabel::words(text)};
}

} // namespace

DetailedStatus::DetailedStatus(GameStatus status, QWidget *parent)
    : QWidget(parent)
    , m_status(std::move(status))
{
    setObjectName(QStringLiteral("DetailedStatus"));
    setAccessibleName(QStringLiteral("Results"));
    // Strong focus lets the page itself receive Escape and Back in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The app bar sits above the scroll area, so it stays in place while the cards scroll.
    column->addWidget(buildAppBar());

    m_scroll = new QScrollArea(page);
    m_scroll->setObjectName(QStringLiteral("resultsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget keeps the content as wide as the viewport, which is what bodyWidth()
    // measures.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The thumb always shows, so the reader sees at once that the page goes on.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:vertical { background: rgba(255,255,255,30); width: 12px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(6,215,187,200); min-height: 48px; border-radius: 6px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    // Viewport resizes reach eventFilter, which calls relayout().
    m_scroll->viewport()->installEventFilter(this);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(kBodyPadding, kBodyPadding, kBodyPadding, kBodyPadding);
    centre->setSpacing(0);
    m_body = new QWidget(content);
    m_body->setMaximumWidth(kMaxBodyWidth);
    // Stretches of 1 on each side of a body with stretch 100 centre the body, which never grows
    // past kMaxBodyWidth.
    centre->addStretch(1);
    centre->addWidget(m_body, 100);
    centre->addStretch(1);
    auto *columns = new QHBoxLayout(m_body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kColumnGap);
    m_left = new QWidget(m_body);
    m_right = new QWidget(m_body);
    // Both columns take equal shares and align to the top, so a short column does not spread its
    // cards apart.
    for (QWidget *side : {m_left, m_right}) {
        auto *stack = new QVBoxLayout(side);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(kColumnGap);
        columns->addWidget(side, 1, Qt::AlignTop);
    }

    // The order matters: relayout() puts indices 3 and up (rankings and details) in the right
    // column when there are two columns.
    m_cards = {buildHeaderCard(), buildSummaryCard(), buildChartCard(), buildRankingsCard(), buildDetailsCard()};
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false); // the lobby background shows through
    column->addWidget(m_scroll, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The whole page, app bar included, is wrapped in the lobby background.
    outer->addWidget(new LobbyBackground(page, AppConstants::appBarColor(), LobbyStyle::kWideBreakpoint, this));
    // m_laidOut is still false here, so this first call always places the cards.
    relayout();

    // relayout() continues the tab chain from m_download, so this links the app bar's two buttons
    // ahead of it.
    setTabOrder(m_back, m_download);
}

DetailedStatus::~DetailedStatus() = default;

QString DetailedStatus::title()
{
    return AppConstants::appName();
}

QString DetailedStatus::timeText(qint64 epochMs)
{
    // Local time with milliseconds.
    return QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QWidget *DetailedStatus::buildAppBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("resultsAppBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, AppConstants::appBarColor());
    bar->setPalette(pal);
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(8);

    m_back = new QToolButton(bar);
    m_back->setIcon(backIcon());
    m_back->setIconSize(QSize(24, 24));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAutoRaise(true);
    m_back->setFocusPolicy(Qt::StrongFocus);
    m_back->setStyleSheet(QStringLiteral("QToolButton { padding: 8px; border-radius: 20px; }"
                                         "QToolButton:focus { background: rgba(255,255,255,40); }"));
    connect(m_back, &QToolButton::clicked, this, &DetailedStatus::back);
    row->addWidget(m_back);

    // Does not wrap and has stretch 1, so the title takes the free room and pushes Download to the
    // right edge.
    auto *name = plainLabel(title(), 20, true, kTeal, bar);
    name->setObjectName(QStringLiteral("resultsTitle"));
    name->setWordWrap(false);
    row->addWidget(name, 1);

    m_download = new QPushButton(downloadIcon(), QStringLiteral("Download"), bar);
    m_download->setAccessibleName(QStringLiteral("Download"));
    m_download->setIconSize(QSize(20, 20));
    m_download->setFocusPolicy(Qt::StrongFocus);
    m_download->setStyleSheet(QStringLiteral(
        "QPushButton { color: #06D7BB; font-weight: 600; font-size: 15px; padding: 8px 12px; border: none;"
        " border-radius: 8px; background: transparent; }"
        "QPushButton:hover, QPushButton:focus { background: rgba(6,215,187,40); }"));
    // Every press writes a new report; the button never waits for the last one.
    connect(m_download, &QPushButton::clicked, this, [this] { generateAndDownloadPDF(); });
    row->addWidget(m_download);
    return bar;
}

QWidget *DetailedStatus::buildHeaderCard()
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new ResultsPage::LeaderboardIcon(content), 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    // The heading depends on the mode, cash game and small blind.
    m_heading = plainLabel(StandingsText::resultsHeading(m_status.publicMode, m_status.cashGame, m_status.smallBlind),
                           20, true, Qt::white, content);
    m_heading->setObjectName(QStringLiteral("resultsHeading"));
    lines->addWidget(m_heading);
    // The time at which the page was built, read from the app's Clock.
    m_time = plainLabel(timeText(Clock::instance().epochMs()), 13, false, kStatusMuted, content);
    m_time->setObjectName(QStringLiteral("resultsTime"));
    lines->addWidget(m_time);
    // The game-code row appears only when there is a code, leaving m_gameCode unset otherwise.
    if (!m_status.gameCode.isEmpty()) {
        auto *codeRow = new QHBoxLayout;
        codeRow->setSpacing(0);
        auto *prefix = plainLabel(QStringLiteral("Game code: "), 14, false, kText, content);
        prefix->setWordWrap(false);
        codeRow->addWidget(prefix);
        m_gameCode = plainLabel(m_status.gameCode, 14, true, kAmber, content);
        m_gameCode->setObjectName(QStringLiteral("resultsGameCode"));
        // The accessible name includes the prefix, because "Game code: " is a separate label.
        m_gameCode->setAccessibleName(QStringLiteral("Game code: ") + m_status.gameCode);
        codeRow->addWidget(m_gameCode, 1);
        lines->addLayout(codeRow);
    }
    row->addLayout(lines, 1);
    auto *card = new SectionCard(QString(), content, m_body);
    // The header card has no title of its own, so the heading names it for screen readers.
    card->setAccessibleName(m_heading->text());
    return card;
}

QWidget *DetailedStatus::buildSummaryCard()
{
    const GameStatus &s = m_status;
    // A cash game shows a dash, because its blinds do not rise.
    const QString interval =
        s.cashGame ? QStringLiteral("—") : QString::number(s.blindIncreaseInterval) + QStringLiteral(" min");
    const QList<std::pair<QString, QString>> figures = {
        {QStringLiteral("Mode"), StandingsText::modeText(s.publicMode, s.cashGame)},
        {QStringLiteral("Chips pool"), StandingsText::roundedWhole(s.chipsPool)},
        {QStringLiteral("Standard buy-in"), StandingsText::roundedWhole(s.startingChips)},
        {QStringLiteral("Avg stack"), StandingsText::roundedWhole(s.avgStackChips)},
        {QStringLiteral("Small blind"), QString::number(s.smallBlind)},
        {QStringLiteral("Blind interval"), interval},
    };
    m_tileArea = new QWidget;
    auto *flow = new ResultsPage::TileFlowLayout(m_tileArea);
    // Each tile is kept in m_tiles so relayout() can set its width.
    for (const auto &[label, value] : figures) {
        auto *tile = new StatTile(label, value, m_tileArea);
        flow->addWidget(tile);
        m_tiles.append(tile);
    }
    // A tile-area resize also triggers relayout(), because tile widths depend on that area's
    // width.
    m_tileArea->installEventFilter(this);
    return new SectionCard(QStringLiteral("Summary"), m_tileArea, m_body);
}

QWidget *DetailedStatus::buildChartCard()
{
    m_chart = makeChipStackChart(m_status.chartData);
    // makeChipStackChart may return null; an empty widget then fills the card.
    return new SectionCard(QStringLiteral("Chips over time"), m_chart ? m_chart : new QWidget, m_body);
}

BarDefault *DetailedStatus::chart() const
{
    // The chart is made in its own part of the library; only BarDefault objects are kept here.
    return static_cast<BarDefault *>(m_chart);
}

QWidget *DetailedStatus::buildRankingsCard()
{
    const QStringList columns = {QStringLiteral("Rank"), QStringLiteral("Player"), QStringLiteral("Rebuys"),
                                 QStringLiteral("Stack")};
    // One row per ranking entry, filled in the map's key order, with the key printed as the rank.
    m_rankings = new QTableWidget(int(m_status.ranking.size()), int(columns.size()));
    m_rankings->setObjectName(QStringLiteral("rankingsTable"));
    m_rankings->setAccessibleName(QStringLiteral("Current rankings"));
    m_rankings->setHorizontalHeaderLabels(columns);
    m_rankings->verticalHeader()->setVisible(false);
    m_rankings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rankings->setSelectionMode(QAbstractItemView::NoSelection);
    m_rankings->setFocusPolicy(Qt::StrongFocus);
    // A cell keeps to its column: a long name is cut with "…" (its tooltip holds it whole).
    m_rankings->setWordWrap(false);
    m_rankings->setTextElideMode(Qt::ElideRight);
    m_rankings->setTabKeyNavigation(false); // Tab moves on to the next control
    m_rankings->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_rankings->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rankings->setStyleSheet(
        QStringLiteral("QTableWidget { background: transparent; color: #ECF1F3; gridline-color: #2E4A55; border: none;"
                       " font-size: 14px; }"
                       "QTableWidget:focus { border: 1px solid #06D7BB; }"
                       "QHeaderView::section { background: rgba(22,38,48,230); color: #A9B8C0; font-weight: 600;"
                       " border: none; border-bottom: 1px solid #2E4A55; padding: 6px; }"));
    int row = 0;
    for (auto it = m_status.ranking.cbegin(); it != m_status.ranking.cend(); ++it, ++row) {
        const StandingsSeat &seat = it.value();
        // Rank, a two-line player cell ("Seat N" above the shown name), the count of rebuy entries
        // and the printed stack.
        const QStringList cells = {QString::number(it.key()),
                                   QStringLiteral("Seat %1\n").arg(seat.seatNrInt)
                                       + OutsideText::shownName(seat.playerName),
                                   QString::number(seat.rebuyChips.size()), StandingsText::printedChips(seat.stack)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Only enabled: cells can be neither selected nor edited.
            item->setFlags(Qt::ItemIsEnabled);
            m_rankings->setItem(row, c, item);
        }
        // The name stands on a line of its own; cut to the column, it shows whole in the tooltip and
        // reads whole to a screen reader (the cell's text).
        m_rankings->item(row, 1)->setToolTip(LiteralText::toolTip(OutsideText::shownName(seat.playerName)));
    }
    // The player column takes the room the figures leave; the figures always show whole.
    QHeaderView *header = m_rankings->horizontalHeader();
    header->setMinimumSectionSize(60);
    header->setStretchLastSection(false);
    for (int c = 0; c < columns.size(); ++c)
        header->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    m_rankings->resizeRowsToContents();
    // The table is given a fixed height big enough for every row, so the page scrolls instead of
    // the table. For example, a 30-pixel header, no frame and three 40-pixel rows give 30 + 0 + 18
    // + 120 = 168.
    int height = m_rankings->horizontalHeader()->sizeHint().height() + 2 * m_rankings->frameWidth() + 18;
    for (int r = 0; r < m_rankings->rowCount(); ++r)
        height += m_rankings->rowHeight(r);
    m_rankings->setFixedHeight(height);
    return new SectionCard(QStringLiteral("Current rankings"), m_rankings, m_body);
}

QWidget *DetailedStatus::buildDetailsCard()
{
    const GameStatus &s = m_status;
    QList<QWidget *> buyIns;
    // One entry per seat returned by individualBuyIns, showing the seat's own initial buy-in.
    for (const StandingsSeat &seat : StandingsText::individualBuyIns(s.seatList, s.startingChips, s.buyIn))
        buyIns.append(entry({seatLine(seat), wordsLine(QStringLiteral("Buy-in: %1").arg(seat.initialBuyIn))}, true));

    QList<QWidget *> rebuys;
    // One entry per seat with rebuys: the count of rebuy entries and the seat's total buy-in
    // chips.
    for (const StandingsSeat &seat : StandingsText::withRebuys(s.seatList))
        rebuys.append(
            entry({seatLine(seat), wordsLine(QStringLiteral("Rebuys/Add-ons: %1").arg(seat.rebuyChips.size())),
                   wordsLine(QStringLiteral("Total buy-in chips: ")
                             + StandingsText::printedChips(StandingsText::totalBuyInChips(seat)))},
                  true));

    QList<QWidget *> borrowed;
    // One entry per borrowing seat, with a line for each lender in lender-name order. None of its
    // lines is bold.
    for (const StandingsSeat &seat : StandingsText::withBorrowing(s.seatList)) {
        QList<Line> lines;
        for (auto it = seat.borrowList.cbegin(); it != seat.borrowList.cend(); ++it)
            lines.append(borrowedLine(seat, it.key(), it.value(), s.seatList));
        borrowed.append(entry(lines, false));
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Each section gets its entries and the line to show when it has none.
    m_sections = {
        new ExpandableListSection(QStringLiteral("Individual buy-ins"), buyIns,
                                  QStringLiteral("All players used the standard buy-in."), content),
        new ExpandableListSection(QStringLiteral("Rebuys & add-ons"), rebuys,
                                  QStringLiteral("No rebuys/add-ons recorded."), content),
        new ExpandableListSection(QStringLiteral("Borrowed money"), borrowed, QStringLiteral("No borrowing recorded."),
                                  content),
    };
    for (ExpandableListSection *section : m_sections)
        column->addWidget(section);
    return new SectionCard(QStringLiteral("Details"), content, m_body);
}

int DetailedStatus::bodyWidth() const
{
    // The viewport's width less the padding on both sides, clamped between 0 and kMaxBodyWidth.
    return std::min(kMaxBodyWidth, std::max(0, m_scroll->viewport()->width() - 2 * kBodyPadding));
}

void DetailedStatus::relayout()
{
    const int width = bodyWidth();
    const bool two = width >= kTwoColumnWidth;
    // The cards are only moved on the first call or when the column count changes; tile widths are
    // updated on every call.
    if (!m_laidOut || two != m_twoColumns) {
        m_laidOut = true;
        m_twoColumns = two;
        auto *left = static_cast<QVBoxLayout *>(m_left->layout());
        auto *right = static_cast<QVBoxLayout *>(m_right->layout());
        for (QWidget *card : m_cards) {
            // Removed from both layouts, because a card may sit in either one.
            left->removeWidget(card);
            right->removeWidget(card);
        }
        // With the cards taken out, only the stretches added last time remain; they are deleted so
        // stretches do not pile up.
        while (QLayoutItem *rest = left->takeAt(0))
            delete rest;
        while (QLayoutItem *rest = right->takeAt(0))
            delete rest;
        for (int i = 0; i < m_cards.size(); ++i) {
            QWidget *card = m_cards[i];
            const bool onRight = two && i >= 3;
            // Reparenting hides a widget, hence the show() after it is added.
            card->setParent(onRight ? m_right : m_left);
            (onRight ? right : left)->addWidget(card);
            card->show();
        }
        left->addStretch(1);
        right->addStretch(1);
        // In one column, the empty right column is hidden.
        m_right->setVisible(two);
        // Reading order follows the columns: the left column, then the right one.
        QWidget *previous = m_download;
        // A missing chart is skipped, so the chain then runs from Download straight to the
        // rankings table.
        for (QWidget *focusable : QList<QWidget *>{m_chart, m_rankings}) {
            if (!focusable)
                continue;
            setTabOrder(previous, focusable);
            previous = focusable;
        }
        for (ExpandableListSection *section : m_sections) {
            setTabOrder(previous, section->header());
            previous = section->header();
        }
    }
    // Tiles are 300 wide beside a second column, else half the summary's width less 16.
    const int flowWidth = m_tileArea->width() > 0 ? m_tileArea->width() : width - 32;
    const int tileWidth = two ? kWideTileWidth : std::max(120, flowWidth / 2 - 16);
    for (StatTile *tile : m_tiles)
        tile->setFixedWidth(tileWidth);
}

bool DetailedStatus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_scroll->viewport() || watched == m_tileArea)
            relayout();
        else if (watched == parentWidget() && !NavigationStack::of(this))
            setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void DetailedStatus::keyPressEvent(QKeyEvent *event)
{
    // Escape, or the platform Back key, closes the page like the back arrow.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        back();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DetailedStatus::back()
{
    // m_closed makes back() run only once, for example when Escape and a click both arrive.
    if (m_closed)
        return;
    m_closed = true;
    emit closed();
    // popPage returns true when the stack took the page; otherwise the page hides and deletes
    // itself.
    if (NavigationStack::popPage(this))
        return;
    hide();
    deleteLater();
}

QCoro::Task<> DetailedStatus::generateAndDownloadPDF()
{
    const GameStatus &s = m_status;
    // Each press starts its own report coroutine with the figures of this status.
    co_await generateGameReportPdf(s.cashGame, this, s.gameCode, s.ranking, s.publicMode, s.seatList, s.buyIn,
                                   s.chipsPool, s.startingChips, s.smallBlind);
}

DetailedStatus *DetailedStatus::open(QWidget *context, const GameStatus &status)
{
    // Without a context, nothing is shown and null is returned.
    if (!context)
        return nullptr;
    if (NavigationStack *stack = NavigationStack::of(context)) {
        auto *page = new DetailedStatus(status);
        stack->push(page);
        // Focus starts on the back arrow, so keyboard use and Escape work at once.
        page->m_back->setFocus(Qt::OtherFocusReason);
        return page;
    }
    // No page stack (a screen shown on its own): the page covers the whole window.
    QWidget *window = context->window();
    auto *page = new DetailedStatus(status, window);
    page->setGeometry(window->rect());
    // The window's resize events reach eventFilter, which keeps the page covering the window.
    window->installEventFilter(page);
    page->show();
    // Raised so it covers the window's other children.
    page->raise();
    page->m_back->setFocus(Qt::OtherFocusReason);
    return page;
}
