#pragma once

#include "table/public_table_geometry.h"

#include <QPointF>
#include <QString>

#include <array>
#include <optional>

// The table screen's looks and the geometry of the wide-screen table, as plain functions of the
// screen's state and size, so that the screen only asks and draws.

// The table theme: the look and the layout variant of the table on narrow screens. `responsive` and
// `sunset` are the modern themes, the other two the classic ones.
enum class TableThemeMode { responsive, classicGreen, classicDark, sunset };
// The picture set of the wide-screen table.
enum class WideTableTheme { Classic, Mountain };

namespace TableThemes {

// The theme's label on the table-theme toggle ("Tropical", "Dark", "Light", "Sunset").
QString toggleLabel(TableThemeMode mode);
// The wide picture set's label ("Tropical theme", "Mountain theme").
QString wideLabel(WideTableTheme theme);
bool isModern(TableThemeMode mode);
bool isClassic(TableThemeMode mode);
// The toggle's next theme: responsive → classicGreen → classicDark → responsive; sunset → responsive.
TableThemeMode nextTableTheme(TableThemeMode mode);
WideTableTheme otherWideTheme(WideTableTheme theme);
// The seats draw their green palette with every theme but classicDark.
bool seatIsGreenThemeFor(TableThemeMode mode);
// The bot duel's theme by the time of day.
TableThemeMode botHeadsUpTheme(bool daytime);
// The table layouts' name for a theme, and back.
PublicTableGeometry::Theme geometryTheme(TableThemeMode mode);
TableThemeMode themeMode(PublicTableGeometry::Theme theme);

// The table picture on a narrow screen once a game is joined (`_tableAssetPath`); `sixSeatFaces`:
// a public table in faces mode (six-seat or face table).
QString tableAssetPath(TableThemeMode mode, bool sixSeatFaces);
// The narrow picture before a game is joined.
QString lobbyMobilePicture();
// The wide-screen section's picture: the table once a game is joined, else the lobby.
QString widePicture(bool tableActive, WideTableTheme theme);

// What one of the theme operations did.
struct ThemeChange
{
    TableThemeMode mode;
    bool pinned;  // the bot duel's day/night switch is stopped
    bool changed; // the theme is a new one: the screen redraws
};
// `_setTableThemeMode`: at a bot duel any choice pins the theme; only a new theme changes anything.
ThemeChange setTableThemeMode(TableThemeMode current, TableThemeMode chosen, bool botDuel, bool pinned);
// `_cycleTableTheme`: the next theme; at a bot duel the theme is pinned.
ThemeChange cycleTableTheme(TableThemeMode current, bool botDuel, bool pinned);

} // namespace TableThemes

// The action panel's place during the own turn. The first sync takes the turn as it is; later ones
// act only when the turn flag changed, so each own turn starts with the panel up, the end of the
// turn pushes it down, and in between the player's own choice stands.
struct ActionBarControl
{
    bool actionBarCollapsed = true;
    bool actionBarSynced = false;
    bool lastSeenMyTurn = false;

    // `_syncActionBarWithTurn`, at the start of every build.
    void sync(bool myTurnActive);
    // "See table" and "Your turn"; each acts only during the own turn and tells whether it did.
    bool collapse(bool myTurnActive);
    bool expand(bool myTurnActive);
};

// The resume handling runs its sync at most once per 2 s: due when there was none, or the last one
// started more than 1,999,999 µs ago.
bool resumeSyncDue(std::optional<qint64> lastResumeSyncAtMs, qint64 nowMs);

// The wide-screen table (a screen 850 or more wide).
namespace WideTable {

inline constexpr int kWideFrom = 850;
inline constexpr double kPictureWidth = 1672.0;
inline constexpr double kPictureHeight = 941.0;
inline constexpr double kSeatScale = 1.12;
inline constexpr int kChipGap = 20;
inline constexpr int kChipBoxWidth = 30;
// The panels over the wide table are at most this wide.
inline constexpr int kPanelMaxWidth = 400;

bool isWide(double screenWidth);
// The table height T = min(max(W × 941/1672, 480), H): on a screen under 480 high the screen's
// height wins.
double tableHeight(double screenWidth, double screenHeight);
// The faces lift L: 76 in faces mode, else 0.
double facesLift(bool facesMode);

struct SeatPlace
{
    int visual;
    double x; // fraction of W
    double y; // fraction of T
    bool chipsFirst;
};
// The ten places in painting order (10, 1, 9, 8, 7, 2, 3, 4, 6, 5).
const std::array<SeatPlace, 10> &seatPlaces();
const SeatPlace &seatPlace(int visual); // visual 1..10

// The fractions of a place with the faces-mode corrections.
QPointF correctedFractions(const SeatPlace &place, bool facesMode);
// `_wsChipsVerticalOffset`: +0.1 T on the 0.5 line, falling linearly to -0.1 T at 0.79 and below.
double chipsVerticalOffset(double yFraction, double tableHeight);

// Where one seat place goes.
struct PlacedSeat
{
    QPointF topLeft;       // of the scaled row (or seat)
    QPointF chipShift;     // of the chip box inside the row
    double bottomPad = 28; // below the row
    double rightPad = 36;
};
// `ws`: the place for a seat; `occupiedTop`: a top seat (visual 1 or 10) that is occupied, which
// sits higher.
PlacedSeat placeSeat(const SeatPlace &place, double screenWidth, double tableHeight, bool facesMode, bool occupied);
// The top-left corner of the board in the middle.
QPointF centreTopLeft(double screenWidth, double tableHeight, bool facesMode);

} // namespace WideTable
