/*
 * Builds the report ID from the game code and the milliseconds.
 */
#include "management/game_report_figures.h"

QString GameReportStamp::reportId(const QString &gameCode) const
{
    const QString ms = QString::number(epochMs);
    return gameCode.isEmpty() ? ms : gameCode + QLatin1Char('_') + ms;
}
