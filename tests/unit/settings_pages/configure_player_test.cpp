// The player settings page's rules: the lock, the lenders offered, and the exact "config_player"
// each save sends with the result it closes with.
#include "management/configure_player.h"

#include "wire/wire_json.h"
#include <gtest/gtest.h>

#include <vector>

namespace {

// Ava's request for seat 3: 500 chips, a whole buy-in of 500, 20 money, and Bo, Ava and Cy active.
PlayerSettingsRequest seatThree()
{
    PlayerSettingsRequest r;
    r.gameCode = QStringLiteral("AB12");
    r.playerName = QStringLiteral("Ava");
    r.seatNr = 3;
    r.seatLabel = QStringLiteral("Player 3");
    r.stack = 500.0;
    r.initialBuyIn = 500;
    r.buyInMoney = 20.0;
    r.activePlayerNames = {QStringLiteral("Bo"), QStringLiteral("Ava"), QStringLiteral("Cy")};
    return r;
}

// The arguments follow the Entries order: buy-in, rebuy, borrow amount, lender.
ConfigurePlayer::Entries entries(const char *buyIn, const char *rebuy, const char *borrow, const char *lender)
{
    return {QString::fromLatin1(buyIn), QString::fromLatin1(rebuy), QString::fromLatin1(borrow),
            QString::fromLatin1(lender)};
}

std::string text(const ConfigurePlayer::Saving &saving)
{
    // Dumping to JSON text lets each case compare the exact message, key order and number forms
    // included.
    return Wire::dump(saving.message);
}

TEST(ConfigurePlayerRules, TheBuyInIsLockedForAnEliminatedPlayerAGameWithoutIndividualSettingsAndARunningGame)
{
    struct Case
    {
        bool eliminated, individual, running, locked;
    };
    // Any of eliminated, no individual settings or a running game locks the buy-in; only the
    // all-clear first case stays open.
    for (const Case c : std::vector<Case>{{false, true, false, false},
                                          {true, true, false, true},
                                          {false, false, false, true},
                                          {false, true, true, true},
                                          {true, false, true, true}}) {
        ConfigurePlayer page;
        page.eliminated = c.eliminated;
        page.individualConfig = c.individual;
        page.gameRunning = c.running;
        EXPECT_EQ(page.buyInLocked(), c.locked) << c.eliminated << c.individual << c.running;
    }
}

TEST(ConfigurePlayerRules, TheOwnPlayerIsNeverOfferedAsALender)
{
    const ConfigurePlayer page(seatThree());
    // Ava is taken out and the others keep the request's order; with Ava alone no lender is left.
    EXPECT_EQ(page.lenders(), (QStringList{QStringLiteral("Bo"), QStringLiteral("Cy")}));
    PlayerSettingsRequest alone = seatThree();
    alone.activePlayerNames = {QStringLiteral("Ava")};
    EXPECT_TRUE(ConfigurePlayer(alone).lenders().isEmpty());
}

TEST(ConfigurePlayerRules, TheHeaderTakesTheNameFieldThenTheSeatLabel)
{
    PlayerSettingsRequest r = seatThree();
    EXPECT_EQ(ConfigurePlayer(r).headerTitle(), QStringLiteral("Player 3 settings"));
    // A name controller's text overrides the seat label in the header.
    r.nameController = std::make_shared<TextController>(QStringLiteral("Ava B"));
    EXPECT_EQ(ConfigurePlayer(r).headerTitle(), QStringLiteral("Ava B settings"));
    EXPECT_EQ(ConfigurePlayer(r).initialBuyInText(), QStringLiteral("500"));
}

TEST(ConfigurePlayerRules, ConfigPlayerText)
{
    struct Case
    {
        const char *what;
        bool running;
        bool eliminated;
        double stack;
        ConfigurePlayer::Entries entries;
        const char *message;
        const char *notice;
        double buyinChips;
    };
    // The cases show that before the start the buy-in field goes out as typed, that while running
    // the seat's stack goes out as a decimal whatever the field holds, and that the notice differs
    // while running.
    const std::vector<Case> cases = {
        {"before the start the field's text goes out as typed", false, false, 500.0, entries("750", "0", "0", "Bo"),
         R"({"seatNrInt":3,"type":"config_player","gameCode":"AB12","playerName":"Ava","borrowlist":{},"buyinchips":"750","rebuychips":"0","eliminated":false,"initialbuyin":"500"})",
         "Player configuration saved", 750.0},
        {"while the game runs the seat's chips go out, whatever the field holds", true, false, 500.0,
         entries("9999", "0", "0", "Bo"),
         R"({"seatNrInt":3,"type":"config_player","gameCode":"AB12","playerName":"Ava","borrowlist":{},"buyinchips":"500.0","rebuychips":"0","eliminated":false,"initialbuyin":"500"})",
         "Saved. Borrow recorded.", 500.0},
        {"a fractional stack keeps its fraction; an add-on while running", true, false, 487.5,
         entries("", "200", "0", "Bo"),
         R"({"seatNrInt":3,"type":"config_player","gameCode":"AB12","playerName":"Ava","borrowlist":{},"buyinchips":"487.5","rebuychips":"200","eliminated":false,"initialbuyin":"500"})",
         "Saved. Borrow recorded now; add-on applies next round.", 487.5},
        {"a borrow goes out as a float under its lender", false, false, 500.0, entries("500", "0", "50", "Cy"),
         R"({"seatNrInt":3,"type":"config_player","gameCode":"AB12","playerName":"Ava","borrowlist":{"Cy":50.0},"buyinchips":"500","rebuychips":"0","eliminated":false,"initialbuyin":"500"})",
         "Player configuration saved", 500.0},
        {"emptied fields go out as their defaults: the seat's chips, no rebuy, no borrow", false, true, 300.5,
         entries("", "", "", "Bo"),
         R"({"seatNrInt":3,"type":"config_player","gameCode":"AB12","playerName":"Ava","borrowlist":{},"buyinchips":"300.5","rebuychips":"0","eliminated":true,"initialbuyin":"500"})",
         "Player configuration saved", 300.5},
        {"a rebuy goes out as typed", false, true, 0.0, entries("0", "0250", "0", "Bo"),
         R"({"seatNrInt":3,"type":"config_player","gameCode":"AB12","playerName":"Ava","borrowlist":{},"buyinchips":"0","rebuychips":"0250","eliminated":true,"initialbuyin":"500"})",
         "Player configuration saved", 0.0},
        {"a borrow without a lender is neither recorded nor sent", false, false, 500.0, entries("500", "0", "80", ""),
         R"({"seatNrInt":3,"type":"config_player","gameCode":"AB12","playerName":"Ava","borrowlist":{},"buyinchips":"500","rebuychips":"0","eliminated":false,"initialbuyin":"500"})",
         "Player configuration saved", 500.0},
    };
    for (const Case &c : cases) {
        PlayerSettingsRequest r = seatThree();
        r.isRunning = c.running;
        r.eliminated = c.eliminated;
        r.stack = c.stack;
        const ConfigurePlayer page(r);
        const ConfigurePlayer::Saving saving = page.save(c.entries);
        EXPECT_EQ(text(saving), c.message) << c.what;
        EXPECT_EQ(saving.notice, QString::fromLatin1(c.notice)) << c.what;
        EXPECT_TRUE(saving.result.saved) << c.what;
        EXPECT_EQ(saving.result.buyinChips, c.buyinChips) << c.what;
        // The money is never entered on the page, so every case keeps the request's 20.
        EXPECT_EQ(saving.result.buyinMoney, 20.0) << c.what;
        EXPECT_EQ(saving.result.borrowList, saving.borrowlist) << c.what;
    }
}

TEST(ConfigurePlayerRules, TheInitialBuyInGoesOutWhole)
{
    PlayerSettingsRequest r = seatThree();
    r.initialBuyIn = 812;
    r.stack = 812.75;
    const auto saving = ConfigurePlayer(r).save(entries("812", "0", "0", ""));
    // The message carries the stored whole buy-in 812, while the text shown is the stack 812.75
    // rounded to 813.
    EXPECT_EQ(saving.message["initialbuyin"], "812");
    EXPECT_EQ(ConfigurePlayer(r).initialBuyInText(), QStringLiteral("813"));
}

TEST(ConfigurePlayerRules, BorrowingFiftyTwiceFromOneLenderRecordsAHundred)
{
    PlayerSettingsRequest r = seatThree();
    r.borrowList = {{QStringLiteral("Bo"), 10.0}};
    const auto first = ConfigurePlayer(r).save(entries("500", "0", "50", "Cy"));
    EXPECT_EQ(first.borrowlist.value(QStringLiteral("Cy")), 50.0);
    EXPECT_EQ(first.borrowlist.value(QStringLiteral("Bo")), 10.0);
    // The seat keeps the result; the page opens again from the seat's borrowings.
    r.borrowList = first.result.borrowList;
    const auto second = ConfigurePlayer(r).save(entries("500", "0", "50", "Cy"));
    EXPECT_EQ(second.borrowlist.value(QStringLiteral("Cy")), 100.0);
    EXPECT_EQ(second.message["borrowlist"].dump(), R"({"Bo":10.0,"Cy":100.0})");
}

TEST(ConfigurePlayerRules, SavingChangesNothingOnThePageItself)
{
    // The borrowings are kept only once the message went out (the page's own step).
    ConfigurePlayer page(seatThree());
    const auto saving = page.save(entries("500", "0", "50", "Bo"));
    // The page's own list stays empty; only the returned saving holds the 50.
    EXPECT_TRUE(page.borrowlist.isEmpty());
    EXPECT_EQ(saving.borrowlist.value(QStringLiteral("Bo")), 50.0);
}

TEST(ConfigurePlayerRules, AmountsAreWrittenAsDecimals)
{
    // Whole amounts gain ".0"; text that is not a number takes the fallback, and spaces are
    // trimmed before parsing.
    EXPECT_EQ(ConfigurePlayer::decimalText(50), QStringLiteral("50.0"));
    EXPECT_EQ(ConfigurePlayer::decimalText(487.5), QStringLiteral("487.5"));
    EXPECT_EQ(ConfigurePlayer::parseAmount(QStringLiteral("x"), 7.0), 7.0);
    EXPECT_EQ(ConfigurePlayer::parseAmount(QStringLiteral(" 12 "), 7.0), 12.0);
}

} // namespace
