/*
 * Tests the wide-table geometry, theme choice and pictures, the action bar's collapse state and
 * the resume-sync throttle. The WideTable functions are pure. tableHeight gives T from the screen
 * size, and placeSeat turns a seatPlace into a top-left point, bottom padding and chip shift for a
 * given width and T, faces flag and occupied flag. The TableThemes calls return a mode with
 * changed and pinned flags and store nothing. ActionBarControl remembers the last turn it saw, so
 * a collapse chosen within a turn survives repeated sync calls in that turn.
 */
#include "table/table_themes.h"

#include <gtest/gtest.h>

namespace {

using namespace WideTable;

TEST(WideTableGeometry, TableHeightFollowsTheWidthWithinTheScreen)
{
    struct Case
    {
        double w, h, t;
    };
    const Case cases[] = {
        {1280, 720, 720},                    // 720.4 is held to the screen
        {2000, 1200, 2000 * 941.0 / 1672.0}, // ≈ 1125.6
        {1000, 400, 400},                    // under 480 high: the screen wins, no reversed bounds
        {850, 900, 480},                     // 478.4 is raised to 480
        {1920, 1080, 1920 * 941.0 / 1672.0}, // ≈ 1080.6 is held to 1080 ...
    };
    // The expected value is min(t, h), so each row can give t before it is held to the screen
    // height.
    for (const Case &c : cases)
        EXPECT_NEAR(tableHeight(c.w, c.h), std::min(c.t, c.h), 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(tableHeight(2000, 1200), 1125.598, 1e-3);
}

TEST(WideTableGeometry, WideFrom850)
{
    // 850 is the first wide width; anything below it, even by a fraction, is not wide.
    EXPECT_TRUE(isWide(850));
    EXPECT_FALSE(isWide(849));
    EXPECT_FALSE(isWide(849.99));
}

TEST(WideTableGeometry, ChipOffsetRunsFromPlusToMinusATenthOfT)
{
    // The offset falls linearly from +0.1 T at 0.50 to -0.1 T at 0.79 and is clamped outside that
    // range. With T = 720 it runs from +72 to -72 and is 0 at the midpoint 0.645.
    EXPECT_DOUBLE_EQ(chipsVerticalOffset(0.50, 720), 72.0);
    EXPECT_DOUBLE_EQ(chipsVerticalOffset(0.45, 720), 72.0);  // above the line: held at +0.1 T
    EXPECT_NEAR(chipsVerticalOffset(0.645, 720), 0.0, 1e-9); // half way
    EXPECT_NEAR(chipsVerticalOffset(0.79, 720), -72.0, 1e-9);
    EXPECT_NEAR(chipsVerticalOffset(0.90, 720), -72.0, 1e-9); // below: held at -0.1 T
}

TEST(WideTableGeometry, SeatPlacesWithTheirShifts)
{
    // 1280 x 720: T = 720.
    struct Case
    {
        int visual;
        bool faces;
        bool occupied;
        double x, y, bottomPad, chipDx;
    };
    // Per the rows, an occupied top seat rises: visual 10 by 28, and visual 1 with faces by 80. An
    // occupied visual 4 does not move. With faces, visuals 5 and 6 get a bottomPad of 80. chipDx
    // is -14 for visuals 1, 3, 4 and 5 and +14 for the others listed.
    const Case cases[] = {
        {10, false, false, 0.41 * 1280, 0.50 * 720 - 38, 28, 14},
        {10, false, true, 0.41 * 1280, 0.50 * 720 - 38 - 28, 28, 14},     // an occupied top seat: 28 higher
        {1, true, true, 0.50 * 1280, 0.50 * 720 - 38 - 38 - 80, 28, -14}, // faces: 80 higher
        {1, true, false, 0.50 * 1280, 0.50 * 720 - 38 - 38, 28, -14},
        {6, false, false, 0.18 * 1280 + 76, 0.79 * 720 - 38 - 88, 28, 14},
        {6, true, false, 0.18 * 1280 + 76, (0.79 + 0.035) * 720 - 38 - 88 - 76, 80, 14},
        {5, true, false, 0.45 * 1280 - 8, (0.79 + 0.035) * 720 - 38 - 88 - 76, 80, -14},
        {3, true, false, (0.78 + 0.022) * 1280, (0.57 + 0.048) * 720 - 38 - 38, 28, -14},
        {8, true, false, (0.15 - 0.022) * 1280 + 8, (0.55 + 0.048) * 720 - 38 - 76, 28, 14},
        {8, false, false, 0.15 * 1280, 0.55 * 720 - 38, 28, 14},
        {4, false, true, 0.74 * 1280, 0.79 * 720 - 38 - 88, 28, -14}, // only the top seats rise
        {7, true, false, 0.06 * 1280, 0.66 * 720 - 38 - 38, 28, 14},
    };
    for (const Case &c : cases) {
        const PlacedSeat p = placeSeat(seatPlace(c.visual), 1280, 720, c.faces, c.occupied);
        EXPECT_NEAR(p.topLeft.x(), c.x, 1e-9) << "visual " << c.visual << " faces " << c.faces;
        EXPECT_NEAR(p.topLeft.y(), c.y, 1e-9) << "visual " << c.visual << " faces " << c.faces;
        EXPECT_EQ(p.bottomPad, c.bottomPad) << "visual " << c.visual;
        EXPECT_EQ(p.chipShift.x(), c.chipDx) << "visual " << c.visual;
    }
    // The chips follow the corrected height: visual 3 in faces mode sits at 0.618.
    EXPECT_NEAR(placeSeat(seatPlace(3), 1280, 720, true, false).chipShift.y(), chipsVerticalOffset(0.618, 720), 1e-9);
}

TEST(WideTableGeometry, PlacesArePaintedInTheirOrderAndTheBoardSitsLowerWithoutFaces)
{
    std::vector<int> order;
    // seatPlaces lists the places in paint order, not in visual order.
    for (const SeatPlace &p : seatPlaces())
        order.push_back(p.visual);
    EXPECT_EQ(order, (std::vector<int>{10, 1, 9, 8, 7, 2, 3, 4, 6, 5}));
    const double t = tableHeight(2000, 1200);
    // Without faces the board's top sits at 0.7 T, and faces lift it by 76.
    EXPECT_NEAR(centreTopLeft(2000, t, false).y(), 0.7 * t, 1e-9);
    EXPECT_NEAR(centreTopLeft(2000, t, true).y(), 0.7 * t - 76, 1e-9);
    EXPECT_DOUBLE_EQ(centreTopLeft(2000, t, false).x(), 1060.0);
}

TEST(TableThemes, CycleAndSetters)
{
    using M = TableThemeMode;
    // From sunset (a public table's start) the toggle never comes back to sunset.
    M m = M::sunset;
    std::vector<M> seen;
    for (int i = 0; i < 4; ++i) {
        // No state is kept, so the returned mode is fed back in on each step.
        m = TableThemes::cycleTableTheme(m, false, false).mode;
        seen.push_back(m);
    }
    // The cycle runs through responsive, classicGreen and classicDark, and sunset never comes
    // back.
    EXPECT_EQ(seen, (std::vector<M>{M::responsive, M::classicGreen, M::classicDark, M::responsive}));

    // The same theme again: nothing, and no pin away from a bot duel.
    auto same = TableThemes::setTableThemeMode(M::classicGreen, M::classicGreen, false, false);
    EXPECT_FALSE(same.changed);
    EXPECT_FALSE(same.pinned);
    // At a bot duel any choice pins, even the current one; cycling pins too.
    EXPECT_TRUE(TableThemes::setTableThemeMode(M::sunset, M::sunset, true, false).pinned);
    EXPECT_FALSE(TableThemes::setTableThemeMode(M::sunset, M::sunset, true, false).changed);
    EXPECT_TRUE(TableThemes::cycleTableTheme(M::sunset, true, false).pinned);
    EXPECT_FALSE(TableThemes::cycleTableTheme(M::sunset, false, false).pinned);
    // A pin stays.
    EXPECT_TRUE(TableThemes::setTableThemeMode(M::sunset, M::responsive, false, true).pinned);

    // Of the four modes checked, only classicDark is not a green seat theme.
    EXPECT_TRUE(TableThemes::seatIsGreenThemeFor(M::responsive));
    EXPECT_TRUE(TableThemes::seatIsGreenThemeFor(M::classicGreen));
    EXPECT_FALSE(TableThemes::seatIsGreenThemeFor(M::classicDark));
    EXPECT_TRUE(TableThemes::seatIsGreenThemeFor(M::sunset));

    EXPECT_EQ(TableThemes::otherWideTheme(WideTableTheme::Classic), WideTableTheme::Mountain);
    EXPECT_EQ(TableThemes::otherWideTheme(WideTableTheme::Mountain), WideTableTheme::Classic);
    EXPECT_EQ(TableThemes::toggleLabel(M::classicGreen), QStringLiteral("Dark"));
    EXPECT_EQ(TableThemes::toggleLabel(M::classicDark), QStringLiteral("Light"));
    EXPECT_EQ(TableThemes::botHeadsUpTheme(true), M::responsive);
    EXPECT_EQ(TableThemes::botHeadsUpTheme(false), M::sunset);
}

TEST(TableThemes, Pictures)
{
    using M = TableThemeMode;
    struct Case
    {
        M mode;
        bool faces;
        const char *path;
    };
    // Faces change the picture for sunset but not for classicDark.
    const Case cases[] = {
        {M::classicDark, false, "assets/images/tableblack.png"},
        {M::classicDark, true, "assets/images/tableblack.png"},
        {M::classicGreen, true, "assets/images/tablegreen3.png"},
        {M::sunset, true, "assets/images/pokertable2026.png"},
        {M::sunset, false, "assets/images/bestebakgrunnsbilde.png"},
        {M::responsive, true, "assets/images/bestebakgrunnsbilde.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TableThemes::tableAssetPath(c.mode, c.faces), QString::fromLatin1(c.path));
    // The first argument chooses between the table and lobby pictures, and the theme chooses the
    // set.
    EXPECT_EQ(TableThemes::widePicture(true, WideTableTheme::Mountain),
              QStringLiteral("assets/images/mountaintable.png"));
    EXPECT_EQ(TableThemes::widePicture(true, WideTableTheme::Classic), QStringLiteral("assets/images/widescreen.png"));
    EXPECT_EQ(TableThemes::widePicture(false, WideTableTheme::Mountain),
              QStringLiteral("assets/images/mountainlobby.png"));
    EXPECT_EQ(TableThemes::widePicture(false, WideTableTheme::Classic),
              QStringLiteral("assets/images/lobbywidescreen.png"));
}

TEST(ActionBar, SyncFollowsTheTurnButKeepsTheChoiceWithinIt)
{
    // After a first sync outside the turn, the bar is marked synced and collapsed.
    ActionBarControl bar;
    bar.sync(false);
    EXPECT_TRUE(bar.actionBarCollapsed);
    EXPECT_TRUE(bar.actionBarSynced);
    EXPECT_FALSE(bar.expand(false)); // outside the turn: ignored
    EXPECT_TRUE(bar.actionBarCollapsed);

    bar.sync(true); // the turn arrives: the panel comes up
    EXPECT_FALSE(bar.actionBarCollapsed);
    // collapse returns true because it takes effect within the turn.
    EXPECT_TRUE(bar.collapse(true)); // "See table"
    bar.sync(true);                  // a second turn message of the same turn
    // The turn was already seen, so a repeated sync(true) keeps the collapse the player chose.
    EXPECT_TRUE(bar.actionBarCollapsed);
    bar.sync(false); // the turn ends
    EXPECT_TRUE(bar.actionBarCollapsed);
    bar.sync(true); // the next turn opens the panel again although it was collapsed
    EXPECT_FALSE(bar.actionBarCollapsed);

    ActionBarControl firstOnTurn;
    // When a bar's first sync is a turn, it opens at once and records that turn.
    firstOnTurn.sync(true);
    EXPECT_FALSE(firstOnTurn.actionBarCollapsed);
    EXPECT_TRUE(firstOnTurn.lastSeenMyTurn);
}

TEST(ResumeThrottle, AtMostOncePerTwoSeconds)
{
    // With no earlier sync, one is due at once.
    EXPECT_TRUE(resumeSyncDue(std::nullopt, 0));
    EXPECT_FALSE(resumeSyncDue(10'000, 11'500)); // 1.5 s later
    EXPECT_FALSE(resumeSyncDue(10'000, 11'999));
    // The limit is inclusive: 2000 ms after the last sync one is due, 1999 ms is not.
    EXPECT_TRUE(resumeSyncDue(10'000, 12'000));
}

} // namespace
