// Sitting out and rejoining: the own toggle and what it sends (or undoes when it cannot be sent),
// the server's sit-out and rejoin of any seat, and two turn time-outs in a row.

#include "engine_fixture.h"

using namespace EngineTest;

namespace {

class Sitout : public EngineTest
{
protected:
    void SetUp() override
    {
        auto t = ChipsTable::homeTable();
        t->gameCode = QStringLiteral("QX7K2P");
        t->playerName = QStringLiteral("Ava");
        makeEngine(std::move(t));
        seatUp();
    }
    void seatUp()
    {
        for (int n : {3, 5, 7})
            sit(n, QStringLiteral("P%1").arg(n), 500);
        makeOwnSeat(3);
    }
    // The "sittingOut" the table state holds in the store, or nothing while it was never saved.
    std::optional<bool> storedSittingOut() const
    {
        if (!store->values.contains("sittingOut"))
            return std::nullopt;
        return store->values.value("sittingOut").toBool();
    }
    // The sit-out control: it sets the flag, then asks the engine.
    void pressSitOut()
    {
        TestDoubles::state(*engine).ownSeat.sittingOut = true;
        TestDoubles::internals(*engine).sitout(true);
    }
    void pressRejoin()
    {
        TestDoubles::state(*engine).ownSeat.sittingOut = false;
        TestDoubles::internals(*engine).sitout(false);
    }
    QList<Wire::Json> sent(const char *subtype) const { return link->sentOfType("game_action", subtype); }
    static constexpr const char *kAutoNotice = "You timed out twice in a row and were automatically sat out.";
};

// Two timed-out folds of the own seat in a row sit it out; anything between them, other seats'
// time-outs, time-outs while sitting out and a device without a seat never count.
TEST_F(Sitout, TwoTimeOutsInARowSitThePlayerOut)
{
    struct Case
    {
        const char *what;
        std::function<void(ChipsTableStateBackend &)> between;
        int secondSeat;
        bool satOut;
    };
    for (const Case &c : {
             Case{"two in a row", {}, 3, true},
             Case{"a call between",
                  [](ChipsTableStateBackend &e) {
                      e.handFlow().callFromServer(HandFrames::call(3, 20, 480, false, false, false, false, 40.0, 20));
                  },
                  3, false},
             Case{"a fold of its own between",
                  [](ChipsTableStateBackend &e) { TestDoubles::internals(e)._resetTimeoutStrikeForSeat(3); }, 3, false},
             Case{"the server's rejoin between",
                  [](ChipsTableStateBackend &e) { TestDoubles::internals(e).rejoinFromServer(3); }, 3, false},
             Case{"the second is another seat's", {}, 5, false},
         }) {
        SCOPED_TRACE(c.what);
        SetUp();
        TestDoubles::state(*engine).ownSeat.myTurnActive = true;
        TestDoubles::internals(*engine).onTimeoutFoldFromServer(3);
        EXPECT_EQ(TestDoubles::state(*engine).ownSeat.timeoutStrikes, 1);
        if (c.between)
            c.between(*engine);
        TestDoubles::internals(*engine).onTimeoutFoldFromServer(c.secondSeat);
        EXPECT_EQ(TestDoubles::state(*engine).ownSeat.sittingOut, c.satOut);
        EXPECT_EQ(seat(3).sittingOut, c.satOut);
        EXPECT_EQ(sent("sitout").size(), c.satOut ? 1 : 0);
        EXPECT_EQ(notices->texts().count(kAutoNotice), c.satOut ? 1 : 0);
        if (c.satOut) {
            EXPECT_EQ(TestDoubles::state(*engine).ownSeat.timeoutStrikes, 0);
            EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
            EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
            EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.menuCardOpen);
            // The server folded the seat already.
            EXPECT_EQ(sent("sitout")[0]["fold"], false);
            EXPECT_EQ(sent("sitout")[0]["seatNr"], 3);
            EXPECT_EQ(sent("sitout")[0]["gameCode"], "QX7K2P");
        }
    }

    // While sitting out nothing counts.
    SetUp();
    TestDoubles::state(*engine).ownSeat.sittingOut = true;
    TestDoubles::internals(*engine).onTimeoutFoldFromServer(3);
    TestDoubles::internals(*engine).onTimeoutFoldFromServer(3);
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.timeoutStrikes, 0);
    EXPECT_TRUE(sent("sitout").isEmpty());

    // A device without a seat, told of a time-out whose seat did not read (0), is never sat out.
    SetUp();
    makeOwnSeat(0);
    table().hasSeat = false;
    for (int i = 0; i < 3; ++i)
        TestDoubles::internals(*engine).onTimeoutFoldFromServer(0);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.sittingOut);
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_TRUE(notices->shown.isEmpty());
}

// The own sit-out says whether it was the player's turn: the server folds the seat then.
TEST_F(Sitout, ASitOutDuringTheOwnTurnFolds)
{
    for (bool myTurn : {true, false}) {
        SCOPED_TRACE(myTurn ? "own turn" : "not the own turn");
        SetUp();
        FakeSeatView own(seat(3).key, &seat(3));
        TestDoubles::state(*engine).ownSeat.myTurnActive = myTurn;
        pressSitOut();
        ASSERT_EQ(sent("sitout").size(), 1);
        EXPECT_EQ(sent("sitout")[0]["fold"], myTurn);
        EXPECT_EQ(link->last().dump(), Wire::Json({{"type", "game_action"},
                                                   {"subtype", "sitout"},
                                                   {"seatNr", 3},
                                                   {"gameCode", "QX7K2P"},
                                                   {"fold", myTurn}})
                                           .dump());
        EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
        EXPECT_TRUE(seat(3).sittingOut);
        EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.sittingOut);
    }
}

// A sit-out that cannot reach the server is undone: the player keeps playing and is told why.
TEST_F(Sitout, ASitOutThatCannotBeSentIsUndone)
{
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        const char *line; // the developer line, or empty
        const char *notice;
    };
    for (const Case &c : {
             Case{"no game code, none stored", [this] { table().gameCode.clear(); },
                  "⚠️ sitoutToServer aborted: missing gameCode (seatNr=3)",
                  "You can only sit out at a seat in a game."},
             Case{"no seat", [this] { makeOwnSeat(0); }, "⚠️ sitoutToServer aborted: seatNr is 0",
                  "You can only sit out at a seat in a game."},
             Case{"the link dropped it", [this] { link->up = false; }, "",
                  "Not connected to the game server. Please wait a moment and try again."},
         }) {
        SCOPED_TRACE(c.what);
        SetUp();
        FakeSeatView own(seat(3).key, &seat(3));
        c.arrange();
        TestDoubles::state(*engine).ownSeat.myTurnActive = true;
        pressSitOut();
        EXPECT_TRUE(link->frames.isEmpty());
        EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.sittingOut);
        EXPECT_FALSE(seat(3).sittingOut);
        EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.myTurnActive) << "the turn is the player's again";
        EXPECT_EQ(notices->texts().last(), c.notice);
        if (*c.line) {
            EXPECT_TRUE(doubles->log.contains(c.line)) << doubles->log.join('\n').toStdString();
        }
    }
}

// After a restart the table may not have its game code yet: the stored one is used, and kept.
TEST_F(Sitout, ASitOutFallsBackToTheStoredGameCode)
{
    table().gameCode.clear();
    store->values["game_code"] = "STORED";
    pressSitOut();
    ASSERT_EQ(sent("sitout").size(), 1);
    EXPECT_EQ(sent("sitout")[0]["gameCode"], "STORED");
    EXPECT_EQ(table().gameCode, "STORED");
}

// The own rejoin: "rejoin" for the own seat; when the link drops it the player still sits out, as
// the server has it, and is told.
TEST_F(Sitout, TheOwnRejoin)
{
    FakeSeatView own(seat(3).key, &seat(3));
    pressSitOut();
    pressRejoin();
    ASSERT_EQ(sent("rejoin").size(), 1);
    EXPECT_EQ(
        link->last().dump(),
        Wire::Json({{"type", "game_action"}, {"subtype", "rejoin"}, {"seatNr", 3}, {"gameCode", "QX7K2P"}}).dump());
    EXPECT_FALSE(seat(3).sittingOut);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.sittingOut);

    pressSitOut();
    link->up = false;
    pressRejoin();
    EXPECT_EQ(sent("rejoin").size(), 1);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.sittingOut);
    EXPECT_TRUE(seat(3).sittingOut);
    EXPECT_EQ(notices->texts().last(), "Not connected to the game server. Please wait a moment and try again.");

    // Without a seat there is nothing to rejoin.
    link->up = true;
    makeOwnSeat(0);
    EXPECT_FALSE(TestDoubles::internals(*engine).rejoinToServer());
    EXPECT_EQ(sent("rejoin").size(), 1);
}

// The server's sit-out and rejoin: every device marks the seat; the device whose seat it is also
// sits out or comes back, forgets its time-outs and saves the table state.
TEST_F(Sitout, TheServersSitOutAndRejoin)
{
    FakeSeatView other(seat(5).key, &seat(5));
    TestDoubles::internals(*engine).sitoutFromServer(5, false);
    EXPECT_TRUE(seat(5).sittingOut);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.sittingOut);
    EXPECT_EQ(storedSittingOut(), std::nullopt);

    TestDoubles::state(*engine).ownSeat.timeoutStrikes = 1;
    TestDoubles::state(*engine).ownSeat.myTurnActive = true;
    TestDoubles::internals(*engine).sitoutFromServer(3, false);
    EXPECT_TRUE(seat(3).sittingOut);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.sittingOut);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.timeoutStrikes, 0);
    EXPECT_EQ(storedSittingOut(), true);
    EXPECT_EQ(store->values.value("seatTaken").toInt(), 3);

    TestDoubles::state(*engine).ownSeat.timeoutStrikes = 1;
    TestDoubles::internals(*engine).rejoinFromServer(3);
    EXPECT_FALSE(seat(3).sittingOut);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.sittingOut);
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.timeoutStrikes, 0);
    EXPECT_EQ(storedSittingOut(), false);
    const int writes = store->writes;
    TestDoubles::internals(*engine).rejoinFromServer(5);
    EXPECT_FALSE(seat(5).sittingOut);
    EXPECT_EQ(store->writes, writes) << "another seat's rejoin is not saved";
    EXPECT_TRUE(link->frames.isEmpty()) << "the server's word is not answered";
}

// A seat number that did not read (0) is nobody's: a device without a seat is never sat out, and no
// seat changes.
TEST_F(Sitout, ASitOutOfSeatZeroTouchesNobody)
{
    makeOwnSeat(0);
    table().hasSeat = false;
    TestDoubles::internals(*engine).sitoutFromServer(0, false);
    TestDoubles::internals(*engine).rejoinFromServer(0);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.sittingOut);
    EXPECT_EQ(storedSittingOut(), std::nullopt);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).sittingOut) << n;

    // Once that device takes a seat its turns open the action panel.
    makeOwnSeat(7);
    engine->handFlow().playersTurnFunc(7, false);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.myTurnActive);
}

// At a public table a sit-out that leaves one player waits for more; a rejoin that makes two active
// players ends the wait.
TEST_F(Sitout, PublicTablesWaitWhileTooFewPlay)
{
    PublicTableOptions options;
    options.publicMode = true;
    auto t = std::make_unique<ChipsTable>(2, 20, 6, 2, 20.0, 500.0, options);
    t->gameCode = QStringLiteral("PUB1");
    makeEngine(std::move(t));
    sit(1, "Ava", 500);
    sit(2, "Bo", 500);
    makeOwnSeat(1);

    TestDoubles::internals(*engine).sitoutFromServer(2, false);
    EXPECT_FALSE(engine->handFlow().turn().waitingForMorePlayers) << "two seats are still taken";
    TestDoubles::internals(*engine).sitoutFromServer(2, true);
    EXPECT_TRUE(engine->handFlow().turn().waitingForMorePlayers);
    EXPECT_EQ(notices->texts().count("Waiting for more players to join."), 1);
    TestDoubles::internals(*engine).rejoinFromServer(2);
    EXPECT_FALSE(engine->handFlow().turn().waitingForMorePlayers);

    // Sitting out and rejoining the public seat held.
    makeOwnSeat(0);
    table().publicSeatNr = 1;
    pressSitOut();
    ASSERT_EQ(sent("sitout").size(), 1);
    EXPECT_EQ(sent("sitout")[0]["seatNr"], 1);
    pressRejoin();
    ASSERT_EQ(sent("rejoin").size(), 1);
    EXPECT_EQ(sent("rejoin")[0]["seatNr"], 1);

    // A public table without any seat has nothing to rejoin here.
    table().publicSeatNr = 0;
    EXPECT_FALSE(TestDoubles::internals(*engine).rejoinToServer());
    EXPECT_EQ(sent("rejoin").size(), 1);
}

} // namespace
