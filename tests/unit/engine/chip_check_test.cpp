#include "contract/create_game.h"
#include "engine/table_state_keys.h"
#include "engine_fixture.h"

using namespace EngineTest;

namespace {

class ChipCheckTest : public EngineTest
{
protected:
    void twoSeats(double a, double b, double pot)
    {
        sit(2, "Ava", a);
        sit(5, "Bo", b);
        engine->handFlow()._updateGameActionPot(pot);
    }
    QStringList checks() const { return linesWith("[chip-check] reason="); }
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
    engine->handFlow()._updateGameActionPot(30);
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

// A restarted device's stored book waits for its rejoin. At the rejoin the seat this device held is
// its own again with its book; the seats the server announces take theirs. When the answer is over
// (no frame of it for a while, or a step that is no part of it) the rest is settled and reaches no
// later seat, and the own seat stays only when nothing in the answer gives it away.
TEST_F(ChipCheckTest, ARestoredBookIsReconciledOnceTheRejoinIsComplete)
{
    enum class End {
        AnswerPauses,
        ASeatIsFreed,
    };
    const struct
    {
        const char *what;
        std::optional<int> reconnectSeat; // the server's "reconnect", if it answers with one
        End end;
        bool ownSeatKept;
    } cases[] = {
        {"the answer pauses", 2, End::AnswerPauses, true},
        {"no reconnect, then a seat is freed", std::nullopt, End::ASeatIsFreed, true},
        {"the server gives no seat", 0, End::AnswerPauses, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeEngine(ChipsTable::homeTable());
        store->values[TableStateKeys::chipLedger] =
            QStringLiteral(R"({"gameCode":"QX7K2P","game":{},"leftBehind":0,"seats":{)"
                           R"("2":{"player":"Ava","initialBuyIn":800,"rebuys":[],"borrowed":{}},)"
                           R"("5":{"player":"Cy","initialBuyIn":500,"rebuys":[100],"borrowed":{}},)"
                           R"("7":{"player":"Dee","initialBuyIn":700,"rebuys":[200],"borrowed":{"Ava":30}}},)"
                           R"("departed":[]})");
        store->saveIntToStorage(TableStateKeys::seatTaken, 2);
        store->saveIntToStorage(TableStateKeys::buyinchips, 640);
        (void)engine->tablePersistence().loadData(QStringLiteral("QX7K2P"), QString());

        engine->cg()->updateAliasAndGameCode(QStringLiteral("Ava"), QStringLiteral("QX7K2P"), true);
        EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.holdsSeat);
        EXPECT_EQ(seat(2).initialBuyIn, 800);
        if (c.reconnectSeat)
            engine->cg()->reconnect(*c.reconnectSeat, false, 640.0, false, true, false);
        engine->listenSeatTaken(5, QStringLiteral("Cy"), 450);
        EXPECT_EQ(seat(5).rebuyChips, QList<double>{100.0});
        EXPECT_EQ(TestDoubles::state(*engine).chipCheck.restoredBook, ChipCheck::RestoredBook::Answering);

        if (c.end == End::AnswerPauses) {
            clock.clock.advance(TableChipCheck::kRejoinAnswerMs - 1);
            EXPECT_EQ(TestDoubles::state(*engine).chipCheck.restoredBook, ChipCheck::RestoredBook::Answering);
            clock.clock.advance(1);
        } else {
            engine->cg()->listenSeatLeft(false, 0, 9, QString(), false, false);
        }
        EXPECT_EQ(TestDoubles::state(*engine).chipCheck.restoredBook, ChipCheck::RestoredBook::None);
        EXPECT_TRUE(TestDoubles::state(*engine).chipCheck.restoredLedger.isEmpty());
        EXPECT_EQ(linesWith("[chip-check] rejoin complete").size(), 1);

        // Dee left while this device was away; sitting again, she brings what the server says.
        engine->listenSeatTaken(7, QStringLiteral("Dee"), 500);
        EXPECT_EQ(seat(7).initialBuyIn, 500);
        EXPECT_TRUE(seat(7).rebuyChips.isEmpty());
        EXPECT_TRUE(seat(7).borrowList.isEmpty());

        EXPECT_EQ(TestDoubles::state(*engine).ownSeat.holdsSeat, c.ownSeatKept);
        EXPECT_EQ(table().seatNr, c.ownSeatKept ? 2 : 0);
        EXPECT_EQ(seat(2).occupied, c.ownSeatKept);
        EXPECT_EQ(seat(2).isMine, c.ownSeatKept);
        EXPECT_EQ(TestDoubles::internals(*engine).iHaveASeat(), c.ownSeatKept);
    }
}

// A settled rejoin that gives the own seat away asks for the table state to be stored again; it is
// stored once, with the book, when the engine step ends, not from inside the chip check's work.
TEST_F(ChipCheckTest, ASettledRejoinStoresTheTableStateWhenTheStepEnds)
{
    store->values[TableStateKeys::chipLedger] =
        QStringLiteral(R"({"gameCode":"QX7K2P","game":{},"leftBehind":0,"seats":{)"
                       R"("2":{"player":"Ava","initialBuyIn":800,"rebuys":[],"borrowed":{}}},"departed":[]})");
    store->saveIntToStorage(TableStateKeys::seatTaken, 2);
    (void)engine->tablePersistence().loadData(QStringLiteral("QX7K2P"), QString());
    engine->cg()->updateAliasAndGameCode(QStringLiteral("Ava"), QStringLiteral("QX7K2P"), true);
    engine->cg()->reconnect(0, false, 0.0, false, true, false); // the server gives no seat
    ASSERT_EQ(TestDoubles::state(*engine).chipCheck.restoredBook, ChipCheck::RestoredBook::Answering);

    int writesInStep = -1;
    engine->cg()->runStep([&] {
        const int before = store->writes;
        engine->tableChipCheck()._completeRejoin();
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
    engine->handFlow()._updateGameActionPot(20);
    engine->tableChipCheck()._logChipInvariant(QStringLiteral("call_from_server"));
    EXPECT_TRUE(linesWith("[chip-check][ERROR]").isEmpty());
    clock.clock.advance(1000);
    seat(5).buyInChips = 400;
    engine->tableChipCheck()._logChipInvariant(QStringLiteral("stacks_sync"));
    EXPECT_EQ(linesWith("[chip-check][ERROR]").size(), 1);
}

} // namespace
