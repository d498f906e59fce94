/*
 * Tests the shared public-table layout values (the active seats, faces mode and the mobile six-max
 * HUD scale) and the mapping from visual positions to logical seats. applyPublicTableLayout sets
 * the active seats and faces mode from the seat count and two flags. resetPublicTableLayout
 * returns all three values to the ten-seat defaults. The values are process-wide, so the fixture
 * resets them in TearDown, and the first plain test relies on running before anything changes
 * them. The rotation tests call publicLogicalSeatAtVisual directly and touch no shared state.
 */
#include "table/public_table_layout.h"

#include "change_counter.h"
#include <gtest/gtest.h>

#include <vector>

using namespace PublicTableLayout;

namespace {

// Every seat of a ten-seat table: the expected active set after a reset, at a private table, and
// at a ten-seat public table without faces.
const SeatSet kAll{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// The seats used at a six-seat public table and at a ten-seat table with faces; seats 2, 4, 7 and
// 9 are left out.
const SeatSet kSix{1, 3, 5, 6, 8, 10};

// Runs first in this executable: nothing has touched the shared values yet.
TEST(PublicSeatLayout, BeforeAnyTableEverySeatIsVisibleAndFacesAreOff)
{
    // This test has no TearDown, so these checks hold only while no earlier test in the process
    // has changed the shared values.
    EXPECT_EQ(publicActiveSeats().value(), kAll);
    EXPECT_FALSE(publicFacesMode().value());
    EXPECT_DOUBLE_EQ(publicMobileSixMaxHudScale().value(), 1.0);
    for (int seat = 1; seat <= 10; ++seat)
        EXPECT_TRUE(publicSeatVisible(seat)) << seat;
}

class PublicSeatLayoutTest : public ::testing::Test
{
protected:
    // Without this reset, one test's seats, faces mode or HUD scale would carry into the next
    // test.
    void TearDown() override { resetPublicTableLayout(); }
};

struct LayoutCase
{
    int seats;
    bool publicMode;
    bool withFaces;
    SeatSet active;
    bool faces;
};

TEST_F(PublicSeatLayoutTest, LayoutFollowsTableKind)
{
    // The cases run in order on the same shared values with no reset between them, so each row
    // also checks that a layout fully replaces the one before. Per the rows, two seats take faces
    // from the flag, six seats turn faces on even when the flag is off, and ten seats with faces
    // drop to the six-seat set.
    const std::vector<LayoutCase> cases = {
        {2, true, false, {1, 2}, false}, {2, true, true, {1, 2}, true},
        {6, true, false, kSix, true},    {10, true, true, kSix, true},
        {10, true, false, kAll, false},  {7, true, false, kAll, false}, // any other count is a ten-seat table
        {2, false, true, kAll, false},                                  // a private table ignores the other arguments
        {6, false, false, kAll, false},
    };
    for (const LayoutCase &c : cases) {
        applyPublicTableLayout(c.seats, c.publicMode, c.withFaces);
        EXPECT_EQ(publicActiveSeats().value(), c.active) << c.seats << " public " << c.publicMode;
        EXPECT_EQ(publicFacesMode().value(), c.faces) << c.seats << " public " << c.publicMode;
    }
}

TEST_F(PublicSeatLayoutTest, SeatTwoIsNotVisibleAtAFacesTableAndNumbersOutsideTheTableNever)
{
    // A ten-seat table with faces uses the six-seat set, so seat 2 is hidden while seat 6 stays
    // visible.
    applyPublicTableLayout(10, true, true);
    EXPECT_FALSE(publicSeatVisible(2));
    EXPECT_TRUE(publicSeatVisible(6));
    resetPublicTableLayout();
    // Even with all ten seats active, numbers below 1 or above 10 are expected to be hidden.
    for (int seat : {0, -1, 11, 100})
        EXPECT_FALSE(publicSeatVisible(seat)) << seat;
}

TEST_F(PublicSeatLayoutTest, ResetAfterASixSeatTableRestoresTenSeatsAndNotifiesListeners)
{
    applyPublicTableLayout(6, true, false);
    publicMobileSixMaxHudScale().set(kDarkSixSeatHudScale);
    // The spies attach after the six-seat layout and the scale are set, so they count only the
    // changes that the reset makes.
    ChangeCounter seatsSpy(publicActiveSeats());
    ChangeCounter facesSpy(publicFacesMode());
    ChangeCounter scaleSpy(publicMobileSixMaxHudScale());

    resetPublicTableLayout();

    EXPECT_EQ(publicActiveSeats().value(), kAll);
    EXPECT_FALSE(publicFacesMode().value());
    EXPECT_DOUBLE_EQ(publicMobileSixMaxHudScale().value(), 1.0);
    // The reset changes all three values, and each value notifies exactly once.
    EXPECT_EQ(seatsSpy.count(), 1);
    EXPECT_EQ(facesSpy.count(), 1);
    EXPECT_EQ(scaleSpy.count(), 1);

    // Applying the same layout again changes nothing and notifies nobody.
    applyPublicTableLayout(10, false, false);
    // A private table yields the same ten seats and faces off that the reset left, so neither
    // count moves.
    EXPECT_EQ(seatsSpy.count(), 1);
    EXPECT_EQ(facesSpy.count(), 1);
}

TEST_F(PublicSeatLayoutTest, AppliedLayoutLeavesTheHudScaleAlone)
{
    // The scale is set before the layout is applied, and applying a two-seat layout must not put
    // it back to 1.0.
    publicMobileSixMaxHudScale().set(kMobileFacesHudScale);
    applyPublicTableLayout(2, true, false);
    EXPECT_DOUBLE_EQ(publicMobileSixMaxHudScale().value(), 55.0 / 53.0);
}

// Rows: hero seat, then the logical seat drawn at each visual position in `visuals`.
struct RotationTable
{
    int seats;
    bool withFaces;
    std::vector<int> visuals;
    std::vector<std::pair<int, std::vector<int>>> rows;
};

// ASSERT_EQ in this void helper returns from it on a size mismatch, skipping the remaining rows
// instead of indexing past the end of expected.
void checkRotation(const RotationTable &table)
{
    for (const auto &[hero, expected] : table.rows) {
        ASSERT_EQ(expected.size(), table.visuals.size());
        for (size_t i = 0; i < table.visuals.size(); ++i) {
            EXPECT_EQ(publicLogicalSeatAtVisual(table.seats, hero, table.visuals[i], table.withFaces), expected[i])
                << table.seats << " seats, hero " << hero << ", visual " << table.visuals[i];
        }
    }
}

TEST(PublicSeatRotation, TenSeatsTurnTheOwnSeatToVisualFive)
{
    // Hero 0 leaves the order unrotated. Hero 1 puts seat 1 at visual 5, so visual 1 shows seat 7.
    checkRotation({10,
                   false,
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                   {{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                    {1, {7, 8, 9, 10, 1, 2, 3, 4, 5, 6}},
                    {5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                    {10, {6, 7, 8, 9, 10, 1, 2, 3, 4, 5}}}});
    for (int hero = 1; hero <= 10; ++hero) {
        EXPECT_EQ(publicLogicalSeatAtVisual(10, hero, 5, false), hero);
        // Closed form: for hero 1 at visual 1, (1 + 1 - 6 + 10) % 10 + 1 = 7, as in the row above.
        // The added 10 keeps the dividend non-negative.
        for (int visual = 1; visual <= 10; ++visual)
            EXPECT_EQ(publicLogicalSeatAtVisual(10, hero, visual, false), (visual + hero - 6 + 10) % 10 + 1);
    }
}

TEST(PublicSeatRotation, SixSeatsAndFaceTablesTurnTheOwnSeatToVisualSix)
{
    // Each list gives the seats at visuals 1, 3, 5, 6, 8 and 10, with the hero at visual 6. For
    // example, hero 1 gives seat 1 in the fourth slot. Heroes outside the six-seat set (0, 2, 4,
    // 7, 9) get the unrotated order.
    const std::vector<std::pair<int, std::vector<int>>> rows = {
        {1, {6, 8, 10, 1, 3, 5}}, {3, {8, 10, 1, 3, 5, 6}},  {5, {10, 1, 3, 5, 6, 8}}, {6, {1, 3, 5, 6, 8, 10}},
        {8, {3, 5, 6, 8, 10, 1}}, {10, {5, 6, 8, 10, 1, 3}}, {0, {1, 3, 5, 6, 8, 10}}, {2, {1, 3, 5, 6, 8, 10}},
        {4, {1, 3, 5, 6, 8, 10}}, {7, {1, 3, 5, 6, 8, 10}},  {9, {1, 3, 5, 6, 8, 10}},
    };
    checkRotation({6, false, {1, 3, 5, 6, 8, 10}, rows});
    // The same rows are expected here because a ten-seat table with faces uses the six-seat set.
    checkRotation({10, true, {1, 3, 5, 6, 8, 10}, rows}); // a ten-seat table with faces
    for (int hero : {0, 1, 2, 6}) {
        // Visuals outside the six-seat set map to 0 whatever the hero.
        for (int visual : {2, 4, 7, 9})
            EXPECT_EQ(publicLogicalSeatAtVisual(6, hero, visual, false), 0) << hero << " " << visual;
    }
}

TEST(PublicSeatRotation, TwoSeatsPutTheOwnSeatAtVisualSix)
{
    // Only visuals 6 and 1 are used here. Hero 1 and hero 2 each land at visual 6.
    checkRotation({2, false, {6, 1}, {{1, {1, 2}}, {2, {2, 1}}, {0, {6, 1}}, {5, {6, 1}}}});
    // Every other visual is empty (0) at a two-seat table.
    for (int visual : {2, 3, 4, 5, 7, 8, 9, 10})
        EXPECT_EQ(publicLogicalSeatAtVisual(2, 1, visual, false), 0) << visual;
}

} // namespace
