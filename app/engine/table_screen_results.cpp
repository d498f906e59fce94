// The table screen's results: the results page the engine opens over the screen, and the game
// report the screen saves from the table's figures of the moment.

#include "engine/chips_table_state.h"
#include "engine/table_screen_pages.h"
#include "management/detailed_status.h"
#include "management/game_report_pdf.h"

void TableScreenPages::openGameStatus(const GameStatus &status)
{
    if (m_screen)
        DetailedStatus::open(m_screen, status);
}

QCoro::Task<> ChipsTableState::generateAndDownloadPDF()
{
    const ChipsTable &t = widget();
    GameReportFigures figures;
    figures.cashGame = t.cashGame;
    figures.gameCode = t.gameCode;
    // The standings count places from 0; the report prints them as ranks from 1.
    const QMap<int, const Seats *> standings = tableStandings().getSeatRank2();
    for (auto it = standings.cbegin(); it != standings.cend(); ++it)
        figures.ranking.insert(it.key() + 1, TableStandings::standingsSeatOf(*it.value(), false));
    figures.publicMode = t.publicMode;
    for (Seats *s : getSeatList())
        figures.seatList.append(TableStandings::standingsSeatOf(*s, false));
    figures.standardBuyInMoney = t.buyIn;
    figures.chipsPool = tableStandings().totalChips();
    figures.standardBuyInChips = t.startingChips;
    figures.smallBlind = t.smallBlind;
    co_await generateGameReportPdf(this, std::move(figures));
}
