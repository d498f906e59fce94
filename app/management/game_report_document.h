#pragma once

#include "management/game_report_figures.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The game report as a PDF: A4 portrait pages with 2 cm margins, one left-aligned column in the
// report's font (a face metric-compatible with Helvetica, built into the library). It starts on one
// page; content that does not fit there continues on further pages with the same margins, so no
// entry is ever left out.
namespace GameReportDocument {

// Makes the report's font faces known to the application. Call on the UI thread before the first
// render; later calls do nothing.
void loadFonts();
// The family the report is written in.
QString fontFamily();

class RenderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The report as PDF bytes. May run on any thread once loadFonts() has run. Throws RenderError when
// the page cannot be drawn.
QByteArray render(const GameReportFigures &figures, const GameReportStamp &stamp);

// The page in points (A4 portrait) and its margin.
inline constexpr double kPageWidth = 595.28;
inline constexpr double kPageHeight = 841.89;
inline constexpr double kMargin = 56.69;

} // namespace GameReportDocument
