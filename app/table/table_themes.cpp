/*
 * Turns the table screen's theme choice and screen size into what it draws: toggle labels, the
 * theme cycle, picture paths, mapping to and from the table layouts' theme, and the wide table's
 * seat positions. Theme operations return a ThemeChange value that the caller applies.
 * ActionBarControl is the one type here with state: its three flags carry the action panel's place
 * from one build to the next. The WideTable functions compute everything from the width W, the
 * table height T and the faces flag.
 */
#include "table/table_themes.h"

#include <algorithm>

namespace TableThemes {

QString toggleLabel(TableThemeMode mode)
{
    // The labels are the toggle's own, as players know them.
    switch (mode) {
    case TableThemeMode::responsive:
        return QStringLiteral("Tropical");
    case TableThemeMode::classicGreen:
        return QStringLiteral("Dark");
    case TableThemeMode::classicDark:
        return QStringLiteral("Light");
    case TableThemeMode::sunset:
        return QStringLiteral("Sunset");
    }
    return {};
}

QString wideLabel(WideTableTheme theme)
{
    return theme == WideTableTheme::Classic ? QStringLiteral("Tropical theme") : QStringLiteral("Mountain theme");
}

bool isModern(TableThemeMode mode)
{
    return mode == TableThemeMode::responsive || mode == TableThemeMode::sunset;
}

bool isClassic(TableThemeMode mode)
{
    return !isModern(mode);
}

TableThemeMode nextTableTheme(TableThemeMode mode)
{
    switch (mode) {
    case TableThemeMode::responsive:
        return TableThemeMode::classicGreen;
    case TableThemeMode::classicGreen:
        return TableThemeMode::classicDark;
    case TableThemeMode::classicDark:
    // Sunset is outside the toggle's loop: stepping from it joins the loop at responsive.
    case TableThemeMode::sunset:
        return TableThemeMode::responsive;
    }
    return TableThemeMode::responsive;
}

WideTableTheme otherWideTheme(WideTableTheme theme)
{
    return theme == WideTableTheme::Classic ? WideTableTheme::Mountain : WideTableTheme::Classic;
}

bool seatIsGreenThemeFor(TableThemeMode mode)
{
    return mode != TableThemeMode::classicDark;
}

TableThemeMode botHeadsUpTheme(bool daytime)
{
    return daytime ? TableThemeMode::responsive : TableThemeMode::sunset;
}

// responsive and any value outside the enum map to Theme::Responsive; themeMode mirrors this, so
// the two round-trip.
PublicTableGeometry::Theme geometryTheme(TableThemeMode mode)
{
    using PublicTableGeometry::Theme;
    switch (mode) {
    case TableThemeMode::classicGreen:
        return Theme::ClassicGreen;
    case TableThemeMode::classicDark:
        return Theme::ClassicDark;
    case TableThemeMode::sunset:
        return Theme::Sunset;
    case TableThemeMode::responsive:
        break;
    }
    return Theme::Responsive;
}

TableThemeMode themeMode(PublicTableGeometry::Theme theme)
{
    using PublicTableGeometry::Theme;
    switch (theme) {
    case Theme::ClassicGreen:
        return TableThemeMode::classicGreen;
    case Theme::ClassicDark:
        return TableThemeMode::classicDark;
    case Theme::Sunset:
        return TableThemeMode::sunset;
    case Theme::Responsive:
        break;
    }
    return TableThemeMode::responsive;
}

QString tableAssetPath(TableThemeMode mode, bool sixSeatFaces)
{
    switch (mode) {
    case TableThemeMode::classicDark:
        return QStringLiteral("assets/images/tableblack.png");
    case TableThemeMode::classicGreen:
        return QStringLiteral("assets/images/tablegreen3.png");
    case TableThemeMode::sunset:
        // Sunset has a picture of its own only for a public table in faces mode; otherwise it
        // shares the responsive picture below.
        if (sixSeatFaces)
            return QStringLiteral("assets/images/pokertable2026.png");
        break;
    case TableThemeMode::responsive:
        break;
    }
    return QStringLiteral("assets/images/bestebakgrunnsbilde.png");
}

QString lobbyMobilePicture()
{
    return QStringLiteral("assets/images/lobbymobile2.png");
}

QString widePicture(bool tableActive, WideTableTheme theme)
{
    if (tableActive)
        return theme == WideTableTheme::Mountain ? QStringLiteral("assets/images/mountaintable.png")
                                                 : QStringLiteral("assets/images/widescreen.png");
    return theme == WideTableTheme::Mountain ? QStringLiteral("assets/images/mountainlobby.png")
                                             : QStringLiteral("assets/images/lobbywidescreen.png");
}

ThemeChange setTableThemeMode(TableThemeMode current, TableThemeMode chosen, bool botDuel, bool pinned)
{
    // The pin flag only turns on here: an already pinned theme stays pinned, and at a bot duel any
    // choice pins it.
    return {chosen, pinned || botDuel, chosen != current};
}

ThemeChange cycleTableTheme(TableThemeMode current, bool botDuel, bool pinned)
{
    // changed is always true, as nextTableTheme never gives back the mode it was handed.
    return {nextTableTheme(current), pinned || botDuel, true};
}

} // namespace TableThemes

void ActionBarControl::sync(bool myTurnActive)
{
    // The first call adopts the turn as it is: off turn the panel starts collapsed, on turn
    // expanded.
    if (!actionBarSynced) {
        actionBarCollapsed = !myTurnActive;
        lastSeenMyTurn = myTurnActive;
        actionBarSynced = true;
        return;
    }
    // Only a change of the turn flag moves the panel, so a collapse or expand the player made
    // mid-turn survives later syncs with the same flag.
    if (myTurnActive != lastSeenMyTurn) {
        lastSeenMyTurn = myTurnActive;
        actionBarCollapsed = !myTurnActive;
    }
}

bool ActionBarControl::collapse(bool myTurnActive)
{
    // Off turn both collapse and expand return false and leave the flag as it was.
    if (!myTurnActive)
        return false;
    actionBarCollapsed = true;
    return true;
}

bool ActionBarControl::expand(bool myTurnActive)
{
    if (!myTurnActive)
        return false;
    actionBarCollapsed = false;
    return true;
}

bool resumeSyncDue(std::optional<qint64> lastResumeSyncAtMs, qint64 nowMs)
{
    // More than 1,999,999 µs on a millisecond clock: 2000 ms or more.
    return !lastResumeSyncAtMs || (nowMs - *lastResumeSyncAtMs) * 1000 > 1999999;
}

namespace WideTable {

bool isWide(double screenWidth)
{
    return screenWidth >= kWideFrom;
}

double tableHeight(double screenWidth, double screenHeight)
{
    // W 1672 gives 941; W 850 gives about 478.4, raised to 480; the screen height H caps the
    // result last.
    return std::min(std::max(screenWidth * kPictureHeight / kPictureWidth, 480.0), screenHeight);
}

double facesLift(bool facesMode)
{
    return facesMode ? 76.0 : 0.0;
}

const std::array<SeatPlace, 10> &seatPlaces()
{
    static const std::array<SeatPlace, 10> places{{
        {10, 0.41, 0.50, false},
        {1, 0.50, 0.50, true},
        {9, 0.29, 0.53, false},
        {8, 0.15, 0.55, false},
        {7, 0.06, 0.66, false},
        {2, 0.66, 0.53, true},
        {3, 0.78, 0.57, true},
        {4, 0.74, 0.79, true},
        {6, 0.18, 0.79, false},
        {5, 0.45, 0.79, true},
    }};
    return places;
}

const SeatPlace &seatPlace(int visual)
{
    for (const SeatPlace &place : seatPlaces()) {
        if (place.visual == visual)
            return place;
    }
    // A visual number not in the list falls back to index 1, which holds visual 1.
    return seatPlaces()[1]; // visual 1
}

QPointF correctedFractions(const SeatPlace &place, bool facesMode)
{
    QPointF f(place.x, place.y);
    if (!facesMode)
        return f;
    // Only visuals 3, 5, 6 and 8 move in faces mode; 3 and 8 shift by mirrored horizontal amounts.
    switch (place.visual) {
    case 3:
        f += QPointF(0.022, 0.048);
        break;
    case 5:
    case 6:
        f += QPointF(0.0, 0.035);
        break;
    case 8:
        f += QPointF(-0.022, 0.048);
        break;
    default:
        break;
    }
    return f;
}

double chipsVerticalOffset(double yFraction, double tableHeight)
{
    // t places y between 0.5 and 0.79, clamped: y 0.645 gives t 0.5 and an offset of 0, and y 0.41
    // counts as 0.5, giving +0.1 T.
    const double t = std::clamp((yFraction - 0.5) / (0.79 - 0.5), 0.0, 1.0);
    return (0.5 - t) * 2.0 * 0.1 * tableHeight;
}

PlacedSeat placeSeat(const SeatPlace &place, double screenWidth, double tableHeight, bool facesMode, bool occupied)
{
    const int v = place.visual;
    const QPointF f = correctedFractions(place, facesMode);
    const double lift = facesLift(facesMode);

    double dx = 0;
    if (v == 6)
        dx += 76;
    if (facesMode && v == 8)
        dx += 8;
    if (facesMode && v == 5)
        dx -= 8;

    // Every seat starts 38 above its point and the bottom row (4, 5, 6) goes 88 higher still; in
    // faces mode visual 5 ends at -38 - 88 - 76 = -202, while an occupied visual 1 outside faces
    // mode ends at -38 - 28 = -66.
    double dy = -38;
    if (v == 4 || v == 5 || v == 6)
        dy -= 88;
    if (facesMode)
        dy -= (v == 5 || v == 6 || v == 8) ? lift : 38;
    if (occupied && (v == 1 || v == 10))
        dy -= facesMode ? 80 : 28;

    PlacedSeat placed;
    placed.topLeft = QPointF(f.x() * screenWidth + dx, f.y() * tableHeight + dy);
    // Places whose chips come first move the chip box left by 14, the others right by 14.
    placed.chipShift = QPointF(place.chipsFirst ? -14 : 14, chipsVerticalOffset(f.y(), tableHeight));
    placed.bottomPad = (facesMode && (v == 5 || v == 6)) ? 80 : 28;
    return placed;
}

QPointF centreTopLeft(double screenWidth, double tableHeight, bool facesMode)
{
    // The board sits at 0.53 W and 0.7 T, raised by the faces lift of 76 in faces mode.
    return QPointF(0.53 * screenWidth, 0.7 * tableHeight - facesLift(facesMode));
}

} // namespace WideTable
