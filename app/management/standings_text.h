#pragma once

#include "management/game_status.h"

#include <QList>
#include <QString>

// How the results page and the game report write their figures and pick their detail entries. Both
// read the same detached seats (StandingsSeat), so the page and the report always agree.
namespace StandingsText {

// A chip figure in its shortest exact decimal form, always with a decimal point: 500 gives "500.0",
// 487.5 gives "487.5". A figure that is not a finite number gives "—".
QString printedChips(double chips);

// A figure rounded to a whole number, halves away from zero (1234.5 gives "1235", -2.5 gives "-3").
// A figure that is not a finite number gives "—".
QString roundedWhole(double value);

// Three significant digits without trailing zeros, with K, M, B or T for thousands, millions,
// billions and trillions: 1500 gives "1.5K", 12345 gives "12.3K", 2000000 gives "2M", 999 gives
// "999". Not a finite number: "—".
// Exported from app.so for the chart module, which labels its axis with it.
Q_DECL_EXPORT QString compactNumber(double value);

// The blinds: the small blind, " / " and twice the small blind ("25 / 50").
QString blindsText(qint64 smallBlind);
// The mode: "Corvane cash game" at a public table, else "Cash game" or "Tournament".
QString modeText(bool publicMode, bool cashGame);
// The heading of the results page: at a public table "Corvane cash game results · 25 / 50", else
// "Cash game results" or "Tournament results".
QString resultsHeading(bool publicMode, bool cashGame, qint64 smallBlind);

// Whether a standings seat is listed under "Individual buy-ins": a seat with a player or a departed
// player whose stack differs from the standard buy-in chips, or whose buy-in money differs from the
// standard buy-in money (chips with chips, money with money). A stack changed through play counts;
// a seat without a player has no buy-in to list.
bool hasIndividualBuyIn(const StandingsSeat &seat, double standardChips, double standardMoney);
// The seats listed under "Individual buy-ins", in seat-list order.
QList<StandingsSeat> individualBuyIns(const QList<StandingsSeat> &seatList, double standardChips, double standardMoney);
// The seats with at least one rebuy or add-on, in seat-list order.
QList<StandingsSeat> withRebuys(const QList<StandingsSeat> &seatList);
// The seats that borrowed money, in seat-list order.
QList<StandingsSeat> withBorrowing(const QList<StandingsSeat> &seatList);
// The initial buy-in plus every rebuy and add-on, in chips.
double totalBuyInChips(const StandingsSeat &seat);

// The name line of a detail entry: the text of the seat's name field, or, when that is blank, the
// player name.
QString seatName(const StandingsSeat &seat);

// The borrower's label: the player name (or, when it is blank, the name field), trimmed, then
// " (Seat 3)"; with neither, "Seat 3".
QString playerSeatLabel(const StandingsSeat &seat);
// The name in the borrower's label: the player name (or, when it is blank, the name field), trimmed.
QString borrowerName(const StandingsSeat &seat);
// The lender's label: the lender's name as stored, then " (Seat 6)" for the first seat-list entry
// whose player name equals it or whose trimmed name field equals it; the name alone when no entry
// matches.
QString lenderSeatLabel(const QString &lender, const QList<StandingsSeat> &seatList);
// The seat number in the lender's label; 0 when no entry matches.
int lenderSeat(const QString &lender, const QList<StandingsSeat> &seatList);

} // namespace StandingsText
