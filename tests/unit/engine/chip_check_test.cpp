#include "contract/create_game.h"
#include "engine/table_state_keys.h"
#include "engine_fixture.h"
#include "hand_frames.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace EngineTest;

namespace {

class ChipCheckTest : public EngineTest
{
protected:
    void twoSeats(double a, double b, double pot)
    {
        sit(2, "Ava", a);
        sit(5, "Bo", b);
        TestDoubles::handInternals(engine->handFlow())._updateGameActionPot(pot);
    }
    QStringList checks() const { return linesWith("[chip-check] reason="); }
    // The program starts again over a book stored for game QX7K2P with these seats, this device
    // at seat 2 as Ava, and the server confirms the rejoin.
    void rejoinWithStoredSeats(const QString &seats)
    {
        store->values[TableStateKeys::chipLedger] =
            QStringLiteral(R"({"gameCode":"QX7K2P","game":{},"leftBehind":0,"seats":{%1},"departed":[]})").arg(seats);
        store->saveIntToStorage(TableStateKeys::seatTaken, 2);
        (void)engine->tablePersistence().loadData(QStringLiteral("QX7K2P"), QString());
        engine->cg()->updateAliasAndGameCode(QStringLiteral("Ava"), QStringLiteral("QX7K2P"), true);
    }
};

// The check's own figures, its throttle and its log lines are the part's (chip_check_part_test.cpp);
// what follows drives the check through the engine.

TEST_F(ChipCheckTest, APaidOutPotCountsAsNothingUntilTheNextPot)
{
    twoSeats(1000, 0, 1000); // the winner's stack already holds the pot
    seat(5).occupied = true;
    engine->tableChipCheck()._markPotPaidOut();
    engine->tableChipCheck()._logChipInvariant("winners");
    EXPECT_TRUE(checks().first().contains("pot=0 putInSum=0 total=1000 delta=0"));
    EXPECT_TRUE(linesWith("[ERROR]").isEmpty());
    TestDoubles::handInternals(engine->handFlow())._updateGameActionPot(30);
    EXPECT_FALSE(TestDoubles::state(*engine).chipCheck.potPaidOut);
}

TEST_F(ChipCheckTest, EachNewcomerBringsWhatTheServerSeatsHimWith)
{
    table().gameCode = QStringLiteral("QX7K2P");
    table().playerName = QStringLiteral("Ava");
    engine->listenSeatTaken(2, QStringLiteral("Dee"), 1000);
    EXPECT_EQ(seat(2).initialBuyIn, 1000);
    seat(2).rebuyChips = {200.0};
    seat(2).borrowList = {{QStringLiteral("Bo"), 20.0}};
    engine->listenSeatTaken(2, QStringLiteral("Dee"), 1300); // a rejoin, with the stack of the moment
    EXPECT_EQ(seat(2).initialBuyIn, 1000);
    EXPECT_EQ(seat(2).rebuyChips, QList<double>{200.0});
    EXPECT_EQ(seat(2).borrowList.size(), 1);
    engine->listenSeatTaken(2, QStringLiteral("Eve"), 700); // another player, with no leave between
    EXPECT_EQ(seat(2).initialBuyIn, 700);
    EXPECT_TRUE(seat(2).rebuyChips.isEmpty());
    EXPECT_TRUE(seat(2).borrowList.isEmpty());

    engine->seatTakenFunc(4);
    ASSERT_TRUE(TestDoubles::internals(*engine).takeSeat(4));
    engine->listenSeatTaken(4, QStringLiteral("Ava"), 1200);
    EXPECT_EQ(seat(4).initialBuyIn, 1200);
    engine->listenSeatTaken(4, QStringLiteral("Ava"), 900);
    EXPECT_EQ(seat(4).initialBuyIn, 1200);
    EXPECT_EQ(engine->tableChipCheck()._computeExpectedChipsInGame(), 1900);
}

// The check's figures stored with one game come back only for that game, and a seat takes its own
// back only when the same player is seated there again.
TEST_F(ChipCheckTest, StoredFiguresComeBackForTheirOwnGameAndPlayer)
{
    table().gameCode = QStringLiteral("QX7K2P");
    twoSeats(1000, 480, 20);
    seat(2).rebuyChips = {500.0};
    sit(7, "Cy", 300);
    engine->cg()->listenSeatLeft(false, 0, 7, QStringLiteral("Cy"), false, true); // takes 300, leaves 200
    EXPECT_EQ(engine->tableChipCheck()._computeExpectedChipsInGame(), 1700);
    const QMap<QString, QVariant> kept = store->values;

    for (const QString &code : {QStringLiteral("OTHER1"), QStringLiteral("QX7K2P")}) {
        SCOPED_TRACE(code.toStdString());
        makeEngine(ChipsTable::homeTable());
        store->values = kept;
        table().gameCode = code;
        (void)engine->tablePersistence().loadData(code, QString());
        engine->listenSeatTaken(5, QStringLiteral("Bo"), 480);
        engine->listenSeatTaken(2, QStringLiteral("Ava"), 1000);
        const bool same = code == QStringLiteral("QX7K2P");
        EXPECT_EQ(seat(2).rebuyChips, same ? QList<double>{500.0} : QList<double>{});
        // In another game each player brought what the server seated him with.
        EXPECT_EQ(engine->tableChipCheck()._computeExpectedChipsInGame(), same ? 1700 : 1480);
    }
    // Another player in the stored seat does not take its figures.
    makeEngine(ChipsTable::homeTable());
    store->values = kept;
    table().gameCode = QStringLiteral("QX7K2P");
    (void)engine->tablePersistence().loadData(QStringLiteral("QX7K2P"), QString());
    engine->listenSeatTaken(2, QStringLiteral("Dee"), 1000);
    EXPECT_TRUE(seat(2).rebuyChips.isEmpty());
}

// A stored book that this program did not write whole: every entry that does not hold is left out,
// the rest comes back.
TEST_F(ChipCheckTest, AStoredBookComesBackOnlyWithWhatHolds)
{
    const struct
    {
        const char *what;
        const char *game;
        const char *departed;
        double startingChips; // on the table afterwards
        QStringList departedNames;
    } cases[] = {
        {"a sound book",
         R"({"configured":true,"startingChips":1000,"individualConfig":true,"cashGame":false,"smallBlind":25,)"
         R"("blindIncreaseInterval":15,"blindIncrease":1.5,"duration":3,"automatically":false})",
         R"([{"seat":5,"player":"Cy","stack":620.5,"money":20,"initialBuyIn":500,"rebuys":[100],)"
         R"("borrowed":{"Bo":30},"eliminated":false}])",
         1000.0,
         {"Cy"}},
        {"damaged entries",
         R"({"configured":true,"startingChips":-5,"smallBlind":25})",
         R"([{"seat":0,"player":"Cy","stack":620},{"seat":5,"player":"","stack":620},)"
         R"({"seat":5,"player":"Di","stack":"lots"},{"seat":11,"player":"Ed","stack":1},"junk"])",
         500.0,
         {}},
        {"a game never configured", R"({"configured":false,"startingChips":1000})", "[]", 500.0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeEngine(ChipsTable::homeTable());
        store->values[TableStateKeys::chipLedger] =
            QStringLiteral(R"({"gameCode":"QX7K2P","game":%1,"leftBehind":0,)"
                           R"("seats":{"2":{"player":"Ava","initialBuyIn":800,"rebuys":[],)"
                           R"("borrowed":{"Bo":50,"Cy":"much"}}},"departed":%2})")
                .arg(QString::fromLatin1(c.game), QString::fromLatin1(c.departed));
        (void)engine->tablePersistence().loadData(QStringLiteral("QX7K2P"), QString());
        EXPECT_EQ(table().startingChips, c.startingChips);
        // A configured game's table and its clock are set up as they were.
        EXPECT_EQ(table().configured, c.startingChips == 1000.0);
        EXPECT_EQ(engine->currentClock().blindIncreaseInterval(), c.startingChips == 1000.0 ? 15 : 20);
        QStringList departed;
        for (const auto &d : TestDoubles::state(*engine).standings.departedSeats)
            departed.append(d->playerName);
        EXPECT_EQ(departed, c.departedNames);
        engine->listenSeatTaken(2, QStringLiteral("Ava"), 640);
        EXPECT_EQ(seat(2).initialBuyIn, 800);
        EXPECT_EQ(seat(2).borrowList, (QMap<QString, double>{{QStringLiteral("Bo"), 50.0}}));
    }
}

// A restarted device's stored book waits for the server's word on each seat: an entry is taken up
// by its player's seat frame however late it comes (no clock and no hand decides), and ends only
// with a frame that shows its seat held by another player or empty, its player leaving, a reset or
// this device leaving. Dee left while this device was closed: once her entry has ended she is a
// departed player here too (but for a reset or a leave, which close the book), and sitting again
// she brings only what the server seats her with.
TEST_F(ChipCheckTest, AStoredEntryWaitsForItsSeatUntilTheServerSaysOtherwise)
{
    enum class End {
        AnotherPlayerSitsThere,
        HerSeatIsFreed,
        SheIsNamedLeaving,
        HerSeatIsRemoved,
        AReset,
        ThisDeviceLeaves,
    };
    const struct
    {
        const char *what;
        End end;
    } cases[] = {
        {"another player sits at her seat", End::AnotherPlayerSitsThere},
        {"her seat is freed", End::HerSeatIsFreed},
        {"she is named leaving the game", End::SheIsNamedLeaving},
        {"the manager removes her seat", End::HerSeatIsRemoved},
        {"the game is reset", End::AReset},
        {"this device leaves the game", End::ThisDeviceLeaves},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeEngine(ChipsTable::homeTable());
        rejoinWithStoredSeats(R"("2":{"player":"Ava","initialBuyIn":800,"rebuys":[],"borrowed":{}},)"
                              R"("5":{"player":"Cy","initialBuyIn":500,"rebuys":[100],"borrowed":{}},)"
                              R"("7":{"player":"Dee","initialBuyIn":700,"rebuys":[200],"borrowed":{"Ava":30}})");
        EXPECT_EQ(seat(2).initialBuyIn, 800);
        engine->cg()->reconnect(2, false, 640.0, false, true, false);
        sit(4, "Bo", 500);

        // A slow server: Cy's seat comes an hour later, with nothing between. It is his.
        clock.clock.advance(3'600'000);
        ASSERT_EQ(TestDoubles::state(*engine).chipCheck.restoredBook, ChipCheck::RestoredBook::Answering);
        engine->listenSeatTaken(5, QStringLiteral("Cy"), 450);
        EXPECT_EQ(seat(5).initialBuyIn, 500);
        EXPECT_EQ(seat(5).rebuyChips, QList<double>{100.0});
        // Other frames come and go, the next hand among them; Dee's entry waits.
        engine->handFlow().stacksSyncFromServer({{2, 640.0}, {4, 500.0}, {5, 450.0}}, {});
        engine->cg()->listenSeatLeft(false, 0, 9, QString(), false, false);
        engine->handFlow().newRound(HandFrames::newRound("preflop", 2, 4, 10, 5, 20, 2, 0, 3, 30));
        engine->handFlow().newRound(HandFrames::newRound("flop", 2, 4, 10, 5, 20, 2, 0, 3, 30));
        ASSERT_TRUE(engine->tableChipCheck().hasRestoredLedger(7));
        EXPECT_TRUE(linesWith("[chip-check] rejoin complete").isEmpty());

        switch (c.end) {
        case End::AnotherPlayerSitsThere:
            engine->listenSeatTaken(7, QStringLiteral("Eve"), 600);
            EXPECT_EQ(seat(7).initialBuyIn, 600);
            EXPECT_TRUE(seat(7).rebuyChips.isEmpty());
            engine->cg()->listenSeatLeft(false, 0, 7, QStringLiteral("Eve"), false, true);
            break;
        case End::HerSeatIsFreed:
            engine->cg()->listenSeatLeft(false, 0, 7, QString(), false, false);
            break;
        case End::SheIsNamedLeaving:
            engine->cg()->listenSeatLeft(false, 0, 0, QStringLiteral("Dee"), false, true);
            break;
        case End::HerSeatIsRemoved:
            engine->cg()->resetSeats({7}, false);
            break;
        case End::AReset:
            TestDoubles::internals(*engine).resetFromServer();
            break;
        case End::ThisDeviceLeaves:
            TestDoubles::internals(*engine)._resetLobbyAfterLeave();
            break;
        }
        EXPECT_EQ(TestDoubles::state(*engine).chipCheck.restoredBook, ChipCheck::RestoredBook::None);
        EXPECT_TRUE(TestDoubles::state(*engine).chipCheck.restoredLedger.isEmpty());
        const bool ended = c.end == End::AReset || c.end == End::ThisDeviceLeaves;
        EXPECT_EQ(linesWith("[chip-check] rejoin complete: 2 stored seat(s) taken up here, 1 left while this device "
                            "was away")
                      .size(),
                  ended ? 0 : 1);
        // Leaving the game clears the whole stored book (the leave's own step); nothing is left for
        // Dee's seat at the table either.
        if (c.end == End::ThisDeviceLeaves)
            continue;
        const QJsonObject stored =
            QJsonDocument::fromJson(store->values.value(TableStateKeys::chipLedger).toString().toUtf8()).object();
        EXPECT_FALSE(stored.value("seats").toObject().contains("7"));
        QStringList departed;
        for (const auto &d : TestDoubles::state(*engine).standings.departedSeats)
            departed.append(
                QStringLiteral("%1 %2 %3").arg(d->playerName).arg(d->initialBuyIn).arg(d->rebuyChips.size()));
        QStringList gone;
        if (!ended)
            gone.append(QStringLiteral("Dee 700 1"));
        if (c.end == End::AnotherPlayerSitsThere)
            gone.append(QStringLiteral("Eve 600 0"));
        EXPECT_EQ(departed, gone);
        engine->listenSeatTaken(7, QStringLiteral("Dee"), 500);
        // A seat freed without her leaving the game was a seat change: her book goes with her.
        const bool moved = c.end == End::HerSeatIsFreed;
        EXPECT_EQ(seat(7).initialBuyIn, moved ? 700 : 500);
        EXPECT_EQ(seat(7).rebuyChips.isEmpty(), !moved);
        EXPECT_EQ(seat(7).borrowList.isEmpty(), !moved);
    }
}

// The seat this device held before the restart is its own again at once, and stays so until the
// server says otherwise: "reconnect" gives it or gives no seat, or a frame shows it held by another
// player or empty. The seats' entries take no part in that.
TEST_F(ChipCheckTest, TheOwnSeatIsSettledByTheServersWordOnIt)
{
    enum class Word {
        ReconnectGivesIt,
        ReconnectGivesNoSeat,
        ItIsFreed,
        AnotherPlayerSitsThere,
        NothingUntilTheNextHand,
    };
    const struct
    {
        const char *what;
        Word word;
        bool kept;
    } cases[] = {
        {"reconnect gives it", Word::ReconnectGivesIt, true},
        {"reconnect gives no seat", Word::ReconnectGivesNoSeat, false},
        {"a frame frees it", Word::ItIsFreed, false},
        {"another player sits there", Word::AnotherPlayerSitsThere, false},
        {"nothing is said of it before the next hand", Word::NothingUntilTheNextHand, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeEngine(ChipsTable::homeTable());
        rejoinWithStoredSeats(R"("2":{"player":"Ava","initialBuyIn":800,"rebuys":[],"borrowed":{}})");
        EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.holdsSeat);
        EXPECT_EQ(seat(2).initialBuyIn, 800);
        clock.clock.advance(3'600'000);
        EXPECT_EQ(table().seatNr, 2);

        switch (c.word) {
        case Word::ReconnectGivesIt:
            engine->cg()->reconnect(2, false, 640.0, false, true, false);
            break;
        case Word::ReconnectGivesNoSeat:
            engine->cg()->reconnect(0, false, 0.0, false, true, false);
            break;
        case Word::ItIsFreed:
            engine->cg()->listenSeatLeft(false, 0, 2, QString(), false, false);
            break;
        case Word::AnotherPlayerSitsThere:
            engine->listenSeatTaken(2, QStringLiteral("Eve"), 600);
            break;
        case Word::NothingUntilTheNextHand:
            engine->handFlow().newRound(HandFrames::newRound("preflop", 2, 4, 10, 5, 20, 4, 0, 3, 30));
            break;
        }
        EXPECT_EQ(TestDoubles::state(*engine).chipCheck.restoredBook, ChipCheck::RestoredBook::None);
        EXPECT_EQ(linesWith("[chip-check] rejoin complete").size(), 1);
        EXPECT_EQ(TestDoubles::state(*engine).ownSeat.holdsSeat, c.kept);
        EXPECT_EQ(table().seatNr, c.kept ? 2 : 0);
        EXPECT_EQ(seat(2).isMine, c.kept);
        EXPECT_EQ(TestDoubles::internals(*engine).iHaveASeat(), c.kept);
        EXPECT_EQ(store->values.value(TableStateKeys::seatTaken).toInt(), c.kept ? 2 : 0);
    }
}

// What the server says of a seat whose stored entry still waits for its player goes into the entry,
// which the player takes up when the server names him: a configuration before the start (the new
// standard first buy-in) and the player's settings (a rebuy, the loans).
TEST_F(ChipCheckTest, WhatIsSaidOfASeatWhoseEntryWaitsGoesIntoTheEntry)
{
    rejoinWithStoredSeats(R"("5":{"player":"Cy","initialBuyIn":500,"rebuys":[100],"borrowed":{}})");
    (void)engine->cg()->configureGameFromServer(800.0, 2.0, 20, 10, 4, false, false, true, true);
    engine->cg()->configPlayer(5, 50.0, 0.0, 0.0, {{QStringLiteral("Ava"), 20.0}}, false);
    ASSERT_TRUE(engine->tableChipCheck().hasRestoredLedger(5));
    EXPECT_TRUE(store->values.value(TableStateKeys::chipLedger).toString().contains(QStringLiteral("\"Ava\":20")));

    engine->listenSeatTaken(5, QStringLiteral("Cy"), 800);
    EXPECT_EQ(seat(5).initialBuyIn, 800);
    EXPECT_EQ(seat(5).rebuyChips, (QList<double>{100.0, 50.0}));
    EXPECT_EQ(seat(5).borrowList, (QMap<QString, double>{{QStringLiteral("Ava"), 20.0}}));
}

// A "reconnect" that gives the own seat away asks for the table state to be stored again; it is
// stored once, with the book, when the engine step ends, not from inside the chip check's work.
TEST_F(ChipCheckTest, ASettledRejoinStoresTheTableStateWhenTheStepEnds)
{
    rejoinWithStoredSeats(R"("2":{"player":"Ava","initialBuyIn":800,"rebuys":[],"borrowed":{}})");
    ASSERT_EQ(TestDoubles::state(*engine).chipCheck.restoredBook, ChipCheck::RestoredBook::Answering);

    int writesInStep = -1;
    engine->cg()->runStep([&] {
        const int before = store->writes;
        engine->tableChipCheck()._noteRejoinSeat(0); // the server gives no seat
        writesInStep = store->writes - before;
        EXPECT_EQ(store->values.value(TableStateKeys::seatTaken).toInt(), 2) << "stored only as the step ends";
    });
    EXPECT_EQ(writesInStep, 0);
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_EQ(store->values.value(TableStateKeys::seatTaken).toInt(), 0);
    EXPECT_FALSE(store->values.value(TableStateKeys::chipLedger).toString().contains(QStringLiteral("\"2\"")));
}

// After a rejoin the check takes the chips it sees as they stand, and counts from there: what
// changes once the pot has come from the server is checked again.
TEST_F(ChipCheckTest, AfterARejoinTheCheckCountsFromWhatItSees)
{
    table().gameCode = QStringLiteral("QX7K2P");
    twoSeats(620, 440, 0);
    sit(7, "Cy", 500);
    engine->cg()->updateAliasAndGameCode(QStringLiteral("Ava"), QStringLiteral("QX7K2P"), true);
    // Stacks are short of what was bought (a player left with less than he brought, unseen); until
    // the pot comes from the server the count is taken again.
    engine->tableChipCheck()._logChipInvariant(QStringLiteral("stacks_sync"));
    clock.clock.advance(1000);
    seat(2).buyInChips = 600;
    TestDoubles::handInternals(engine->handFlow())._updateGameActionPot(20);
    engine->tableChipCheck()._logChipInvariant(QStringLiteral("call_from_server"));
    EXPECT_TRUE(linesWith("[chip-check][ERROR]").isEmpty());
    clock.clock.advance(1000);
    seat(5).buyInChips = 400;
    engine->tableChipCheck()._logChipInvariant(QStringLiteral("stacks_sync"));
    EXPECT_EQ(linesWith("[chip-check][ERROR]").size(), 1);
}

} // namespace
