#pragma once

#include "management/game_report_figures.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

class QWidget;

// The game report: builds the one-page PDF of the standings, writes it to the downloads folder (the
// documents folder when there is none, see ReportFile) and announces the outcome in the bottom
// notice bar of the window of `context`: "PDF saved to " and the path on green for 3 seconds, or
// "Failed to save PDF: " and the reason on red for 5 seconds. The figures are copied at once; the
// document is built and written on a worker thread, so the window never waits for it. Completes when
// the notice is shown. A context that is gone by then shows no notice; the file stays.
QCoro::Task<> generateGameReportPdf(bool cashGame, QWidget *context, QString gameCode, QMap<int, StandingsSeat> ranking,
                                    bool publicMode, QList<StandingsSeat> seatList, double standardBuyInMoney,
                                    double chipsPool, double standardBuyInChips, qint64 smallBlind);

// The same with the figures already gathered.
QCoro::Task<> generateGameReportPdf(QWidget *context, GameReportFigures figures);

namespace GameReportPdf {

// The site name on the report's first line (a built-in setting).
QString siteName();

// How a report ended: the path written, or the reason it was not.
struct Outcome
{
    QString path;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
// The last outcome, for tests and the developer log.
Outcome lastOutcome();

} // namespace GameReportPdf
