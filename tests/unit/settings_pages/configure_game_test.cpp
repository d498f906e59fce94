// The game settings page's rules: the choice tables, the number parsing and what saving gives.
#include "management/configure_game.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Fills the three text fields with the page's initial texts, as the page shows them before any
// edit.
ConfigureGame::Entries unchanged()
{
    ConfigureGame::Entries e;
    e.startingChips = QString::fromLatin1(ConfigureGame::kInitialStartingChips);
    e.smallBlind = QString::fromLatin1(ConfigureGame::kInitialSmallBlind);
    e.duration = QString::fromLatin1(ConfigureGame::kInitialDuration);
    return e;
}

TEST(ConfigureGameRules, ChoicesMapThroughTheirTablesAndUnknownTextsTakeTheDefaults)
{
    // Only the listed factors map; "5x", an empty text and "1.5" without its "x" all fall back to
    // 2.
    const std::vector<std::pair<const char *, double>> factors = {
        {"1.5x", 1.5}, {"2x", 2.0}, {"3x", 3.0}, {"4x", 4.0}, {"6x", 6.0}, {"5x", 2.0}, {"", 2.0}, {"1.5", 2.0}};
    for (const auto &[text, value] : factors)
        EXPECT_EQ(ConfigureGame::blindIncreaseToNum(QString::fromLatin1(text)), value) << text;
    const std::vector<std::pair<const char *, int>> intervals = {
        {"1 min", 1},   {"5 min", 5},   {"10 min", 10}, {"15 min", 15}, {"20 min", 20},
        {"30 min", 30}, {"40 min", 40}, {"45 min", 20}, {"15", 20},     {"", 20}};
    for (const auto &[text, value] : intervals)
        EXPECT_EQ(ConfigureGame::blindIncreaseIntervalToNum(QString::fromLatin1(text)), value) << text;
    // The offered lists hold exactly the mapped texts, in order.
    EXPECT_EQ(ConfigureGame::blindIncreaseChoices().join(','), QStringLiteral("1.5x,2x,3x,4x,6x"));
    EXPECT_EQ(ConfigureGame::intervalChoices().join(','),
              QStringLiteral("1 min,5 min,10 min,15 min,20 min,30 min,40 min"));
}

TEST(ConfigureGameRules, ParsingTrimsAndFallsBack)
{
    EXPECT_EQ(ConfigureGame::parseInt(QStringLiteral(" 12 "), 6), 12);
    EXPECT_EQ(ConfigureGame::parseInt(QString(), 6), 6);
    // A text that is not a whole number, or that overflows an int, gives the fallback instead of a
    // truncated value.
    EXPECT_EQ(ConfigureGame::parseInt(QStringLiteral("1.5"), 2), 2);
    EXPECT_EQ(ConfigureGame::parseInt(QStringLiteral("99999999999999999999"), 2), 2); // out of range
    EXPECT_EQ(ConfigureGame::parseDouble(QStringLiteral(" 750 ")), 750.0);
    // The double's fallback is 500, and "inf" is refused rather than parsed as infinity.
    EXPECT_EQ(ConfigureGame::parseDouble(QString()), 500.0);
    EXPECT_EQ(ConfigureGame::parseDouble(QStringLiteral("abc")), 500.0);
    EXPECT_EQ(ConfigureGame::parseDouble(QStringLiteral("inf")), 500.0);
}

TEST(ConfigureGameRules, SavingTheUnchangedPageGivesTheDefaultGame)
{
    GameSettingsRequest request;
    request.gameCode = QStringLiteral("AB12");
    request.withCards = false;
    const ConfigureGame page(request);
    ConfigureGame::Entries entries = unchanged();
    // The page takes withCards from the request, and the entries carry it on to the result.
    entries.withCards = page.withCards;
    const ConfigureGame::Saving saving = page.save(entries);
    ASSERT_TRUE(saving.result);
    const ResultData &r = *saving.result;
    EXPECT_TRUE(r.cashGame);
    // The unchanged page gives 1.5 and 15 minutes, while an unknown text falls back to 2 and 20.
    EXPECT_EQ(r.blindIncrease, 1.5);
    EXPECT_EQ(r.blindIncreaseInterval, 15);
    EXPECT_EQ(r.standardBuyIn, 500.0);
    EXPECT_EQ(r.startingChips, 500.0);
    EXPECT_EQ(r.duration, 6);
    EXPECT_EQ(r.smallBlind, 2);
    EXPECT_FALSE(r.automatically);
    EXPECT_TRUE(r.individualConfig);
    EXPECT_FALSE(r.withCards);
    EXPECT_TRUE(saving.refusal.isEmpty());
}

struct SaveCase
{
    const char *what;
    const char *startingChips;
    const char *smallBlind;
    const char *duration;
    bool automatically;
    // Expected: the refusal (empty when saved) and, when saved, the figures.
    QString refusal;
    QList<ConfigureGame::Field> faults;
    // The expected figures default to 0 and are checked only when the case saves.
    double chips = 0;
    int blind = 0;
    int hours = 0;
};

TEST(ConfigureGameRules, SaveRules)
{
    using F = ConfigureGame::Field;
    const QString blinds = QStringLiteral("Use values above 0 for standard buy-in and small blind.");
    const QString duration = QStringLiteral("Duration must be above 0 when auto-stop is enabled.");
    // The cases show that buy-in and small blind share one refusal text but each zero field is
    // listed as a fault, that a duration of 0 is refused only with auto-stop on, and that empty
    // fields save their defaults of 500, 2 and 6.
    const std::vector<SaveCase> cases = {
        {"empty buy-in saves 500", "", "2", "6", false, {}, {}, 500, 2, 6},
        {"buy-in 0 refused", "0", "2", "6", false, blinds, {F::startingChips}},
        {"buy-in 000 refused", "000", "2", "6", false, blinds, {F::startingChips}},
        {"small blind 0 refused", "500", "0", "6", false, blinds, {F::smallBlind}},
        {"both 0 refused", "0", "0", "6", false, blinds, {F::startingChips, F::smallBlind}},
        {"empty small blind saves 2", "800", "", "6", false, {}, {}, 800, 2, 6},
        {"empty duration saves 6", "800", "5", "", false, {}, {}, 800, 5, 6},
        {"empty duration with auto-stop saves 6", "800", "5", "", true, {}, {}, 800, 5, 6},
        {"auto-stop on, duration 0 refused", "500", "2", "0", true, duration, {F::duration}},
        {"auto-stop off, duration 0 saved", "500", "2", "0", false, {}, {}, 500, 2, 0},
        {"the buy-in refusal comes first", "0", "2", "0", true, blinds, {F::startingChips}},
        {"nine digits are whole figures",
         "999999999",
         "999999999",
         "999999999",
         true,
         {},
         {},
         999999999.0,
         999999999,
         999999999},
    };
    for (const SaveCase &c : cases) {
        // A new page each time keeps one case's choices from reaching the next.
        ConfigureGame page;
        page.automatically = c.automatically;
        ConfigureGame::Entries e;
        e.startingChips = QString::fromLatin1(c.startingChips);
        e.smallBlind = QString::fromLatin1(c.smallBlind);
        e.duration = QString::fromLatin1(c.duration);
        const ConfigureGame::Saving saving = page.save(e);
        EXPECT_EQ(saving.refusal, c.refusal) << c.what;
        EXPECT_EQ(saving.faults, c.faults) << c.what;
        EXPECT_EQ(saving.result.has_value(), c.refusal.isEmpty()) << c.what;
        if (!saving.result)
            continue;
        EXPECT_EQ(saving.result->startingChips, c.chips) << c.what;
        // The buy-in text sets both the starting chips and the standard buy-in.
        EXPECT_EQ(saving.result->standardBuyIn, c.chips) << c.what;
        EXPECT_EQ(saving.result->smallBlind, c.blind) << c.what;
        EXPECT_EQ(saving.result->duration, c.hours) << c.what;
        EXPECT_EQ(saving.result->automatically, c.automatically) << c.what;
    }
}

TEST(ConfigureGameRules, ACashGameStillReturnsTheChosenFactorAndInterval)
{
    ConfigureGame page;
    // Picking a factor and an interval on the page must carry through even when the entries mark a
    // cash game.
    page.selectedBlindIncrease = QStringLiteral("4x");
    page.selectedInterval = QStringLiteral("40 min");
    ConfigureGame::Entries e = unchanged();
    e.cashGame = true;
    e.individualConfig = false;
    const auto saving = page.save(e);
    ASSERT_TRUE(saving.result);
    EXPECT_TRUE(saving.result->cashGame);
    EXPECT_EQ(saving.result->blindIncrease, 4.0);
    EXPECT_EQ(saving.result->blindIncreaseInterval, 40);
    EXPECT_FALSE(saving.result->individualConfig);
}

} // namespace
