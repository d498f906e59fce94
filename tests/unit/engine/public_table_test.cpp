// A public table on the engine: seats asked of the server, the cashier, the one cash-out, the
// presence heartbeat, the camera and the moves away from the table, against a recording port.

#include "engine_fixture.h"
#include "public_play_recorder.h"
#include "table/public_table_layout.h"
#include "table/seat_shared_values.h"

#include <QRegularExpression>

namespace EngineTest {
namespace {

using TestDoubles::RecordingPublicPlay;
using TestDoubles::RecordingSheets;

// Options that open() turns into a public table. The defaults are ten seats, no faces, small blind
// 2, a table that is not resumed and the camera off. Each test overrides only the fields it needs,
// using designated initializers.
struct TableShape
{
    int maxSeats = 10;
    bool withFaces = false;
    qint64 smallBlind = 2;
    bool resume = false;
    bool camera = false;
};

// Every test starts at the default ten-seat public table, because SetUp opens with an empty shape.
// A test can call open again to rebuild the engine with another shape; the recorders from the
// earlier engine are then dropped.
class PublicTableTest : public EngineTest
{
public:
    using EngineTest::engine;
    using EngineTest::seat;
    void SetUp() override { open({}); }
    // A sheet left open is dismissed, so that no flow waits past its table.
    void closeSheets()
    {
        // The sheet is answered only when the recorder this fixture points at is the one the
        // current engine uses. Tests that rebuild the engine through makeEngine, or with ports of
        // their own, leave dialogs pointing at a recorder from an earlier engine, and the address
        // comparison keeps that recorder from being answered.
        if (dialogs && engine && &TestDoubles::internals(*engine).dialogs() == dialogs)
            dialogs->answer(std::nullopt);
        settle();
    }
    // Sheets are closed while the engine still exists, so a flow waiting on one can finish first.
    // The layout and the seat-request flag are set through static calls and outlive the engine, so
    // they are cleared here for the next test.
    void TearDown() override
    {
        closeSheets();
        engine.reset();
        PublicTableLayout::resetPublicTableLayout();
        SeatValues::setSeatRequestInFlight(false);
    }

    // Rebuilds the engine from scratch. Open sheets are dismissed before the old engine goes, the
    // table is started and laid out before the host takes ownership, and fresh doubles replace the
    // previous test's link and notices.
    void open(TableShape shape)
    {
        closeSheets();
        engine.reset();
        PublicTableOptions options;
        options.publicMode = true;
        options.publicGameCode = QStringLiteral("PUB-T1");
        options.publicPlayerName = QStringLiteral("Ava");
        options.publicMaxSeats = shape.maxSeats;
        options.publicWithFaces = shape.withFaces;
        options.publicResume = shape.resume;
        options.publicCameraEnabled = shape.camera;
        auto table = std::make_unique<ChipsTable>(2, 20, 6, shape.smallBlind, 500.0, 500.0, options);
        table->startPublicTable();
        table->applySeatLayout();
        doubles = std::make_unique<TestDoubles::TestPorts>();
        link = &doubles->link;
        notices = doubles->notices;
        EnginePorts ports = doubles->make(clock.clock);
        auto play = std::make_shared<RecordingPublicPlay>();
        auto sheets = std::make_shared<RecordingSheets>();
        // The recording port and sheets are kept as raw pointers so that tests can steer and read
        // the same recorders the engine calls through its ports.
        port = play.get();
        dialogs = sheets.get();
        ports.publicPlay = PublicPlayPorts::of(play);
        ports.dialogs = sheets;
        engine = std::make_unique<FakeHost>(std::move(table), std::move(ports));
        engine->initState();
    }

    // The server confirms a seat for this device.
    void confirmOwnSeat(int n, double stack = 500)
    {
        // No username is given, so the reply can only be matched to this device by the player name
        // "Ava".
        engine->publicTableFlow()._onPublicSeatChanged(0, n, QStringLiteral("Ava"), stack, std::nullopt);
    }
    // Runs the awaited steps that are ready (the ports answer at once).
    void settle() { QCoreApplication::processEvents(); }

    // Both pointers are reset by every open() and refer to the recorders of the engine built last
    // by that method.
    RecordingPublicPlay *port = nullptr;
    RecordingSheets *dialogs = nullptr;
};

// ---- seating ----

TEST_F(PublicTableTest, ATapAsksTheServerAndLocksEverySeatUntilItAnswers)
{
    // The tap returns true and sends a change-seat request for seat 4 with the default 500 buy-in.
    // Every seat, not just the tapped one, is marked as this device's, so no second tap can go out
    // while the request is pending.
    EXPECT_TRUE(engine->seatTakenFunc(4));
    EXPECT_EQ(link->frames.last(), R"({"type":"public_change_seat","gameCode":"PUB-T1","playerName":"Ava",)"
                                   R"("seatNr":4,"seat_nr":4,"buyinchips":500})");
    EXPECT_TRUE(SeatValues::seatRequestInFlight());
    EXPECT_TRUE(table().seatButtonsLocked);
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(seat(n).thisDeviceSeated) << n;
    EXPECT_EQ(table().seatNr, 0) << "nothing is taken before the server answers";

    // The server's stack of 480 replaces the asked-for 500 as the seat's buy-in, and the seat
    // number is saved through the port.
    confirmOwnSeat(4, 480);
    EXPECT_EQ(table().seatNr, 4);
    EXPECT_EQ(table().publicSeatNr, 4);
    EXPECT_TRUE(seat(4).isMine);
    EXPECT_EQ(seat(4).buyInChips, 480);
    EXPECT_EQ(notices->texts().last(), "Moved to seat 4.");
    EXPECT_EQ(port->of("saveSeat"), QStringList{"saveSeat:4"});
    EXPECT_FALSE(TestDoubles::state(*engine).publicSeat.publicSeatChoiceMode);
}

TEST_F(PublicTableTest, ASignedInPlayerIsToldApartByUsername)
{
    // With a username known, the request carries it, so replies can be told apart from those of
    // another player with the same display name.
    port->username = QStringLiteral("ava_77");
    engine->seatTakenFunc(3);
    EXPECT_EQ(link->last()["username"], "ava_77");
    // Another "Ava" (a long name cut to the same twelve characters) takes seat 7: not this device.
    engine->publicTableFlow()._onPublicSeatChanged(0, 7, QStringLiteral("Ava"), 900, QStringLiteral("ava_99"));
    // The name matches but the username ava_99 does not, so seat 7 is shown as occupied by someone
    // else.
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_TRUE(seat(7).occupied);
    EXPECT_FALSE(seat(7).isMine);
    // The own username decides even when the name differs.
    engine->publicTableFlow()._onPublicSeatChanged(0, 3, QStringLiteral("Ava Long Nam"), 500, QStringLiteral("ava_77"));
    EXPECT_EQ(table().seatNr, 3);
    EXPECT_TRUE(seat(3).isMine);
}

TEST_F(PublicTableTest, RepliesForSeatsTheTableDoesNotHaveAreIgnored)
{
    // A six-seat table lacks seats 2 and 4 as well as 0, -1 and 11. Neither a seat change nor a
    // release for any of them may change the own seat, save a seat or show a notice.
    open({.maxSeats = 6});
    for (const int n : {0, -1, 11, 2, 4}) {
        engine->publicTableFlow()._onPublicSeatChanged(0, n, QStringLiteral("Ava"), 500, std::nullopt);
        engine->publicTableFlow()._onPublicSeatReleased(n, QStringLiteral("Ava"), QStringLiteral("spectate"), 0);
    }
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_TRUE(port->of("saveSeat").isEmpty());
    EXPECT_TRUE(notices->shown.isEmpty());
}

TEST_F(PublicTableTest, ADeadLinkAsksNothingAndLocksNothing)
{
    link->up = false;
    // The flag is raised by hand to mimic the seat view; the tap must lower it again when nothing
    // can be sent.
    SeatValues::setSeatRequestInFlight(true); // the seat view sets it on the tap
    engine->seatTakenFunc(4);
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_TRUE(link->dropped.isEmpty());
    // Nothing was sent and no frame was queued in dropped, so the locks are lifted again and the
    // player gets a connection notice instead.
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    EXPECT_FALSE(table().seatButtonsLocked);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).thisDeviceSeated) << n;
    EXPECT_EQ(notices->texts(), QStringList{"Not connected to the game server. Please wait a moment and try again."});
}

TEST_F(PublicTableTest, ASeatChangeReleasesTheSeatAndOpensTheChoiceForThirtySeconds)
{
    // The own seat is released with reason change_seat and a stack of 650. The stack is kept as
    // the last known one, the saved seat becomes 0, and seat choice opens.
    confirmOwnSeat(4);
    notices->shown.clear();
    engine->publicTableFlow()._onPublicSeatReleased(4, QStringLiteral("Ava"), QStringLiteral("change_seat"), 650);
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_FALSE(seat(4).occupied);
    EXPECT_TRUE(TestDoubles::state(*engine).publicSeat.publicSeatChoiceMode);
    EXPECT_EQ(TestDoubles::state(*engine).publicSeat.lastKnownStack, 650);
    EXPECT_TRUE(notices->texts().contains("Tap the empty seat on the table that you want."));
    EXPECT_EQ(port->log.filter("saveSeat").last(), "saveSeat:0");
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).thisDeviceSeated) << n;

    // The choice window is 30000 ms: at 29999 ms it is still open, and the last millisecond closes
    // it.
    clock.clock.advance(29999);
    EXPECT_TRUE(TestDoubles::state(*engine).publicSeat.publicSeatChoiceMode);
    clock.clock.advance(1);
    EXPECT_FALSE(TestDoubles::state(*engine).publicSeat.publicSeatChoiceMode);
    // Still without a seat, so the empty seats stay tappable.
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).thisDeviceSeated) << n;
}

TEST_F(PublicTableTest, AnotherPlayersReleaseOnlyEmptiesTheirSeat)
{
    // Seat 5 is this device's, with Bo at 2 and Cy at 8. Bo's afk release empties only seat 2,
    // leaves the count at two (5 and 8) and shows no notice.
    confirmOwnSeat(5);
    engine->listenSeatTaken(2, QStringLiteral("Bo"), 500);
    engine->listenSeatTaken(8, QStringLiteral("Cy"), 500);
    notices->shown.clear();
    engine->publicTableFlow()._onPublicSeatReleased(2, QStringLiteral("Bo"), QStringLiteral("afk_timeout"), 0);
    EXPECT_FALSE(seat(2).occupied);
    EXPECT_EQ(table().seatNr, 5);
    EXPECT_TRUE(notices->shown.isEmpty());
    EXPECT_EQ(SeatValues::publicSeatedCount().value(), 2);
    // Two seconds on, no move to the lobby has happened, so another player's timeout does not send
    // this device away.
    clock.clock.advance(2000);
    EXPECT_TRUE(port->of("goBack|openPublicLobby").isEmpty());

    // The last opponent leaves: the table waits for more players.
    engine->publicTableFlow()._onPublicSeatReleased(8, QStringLiteral("Cy"), QStringLiteral("spectate"), 0);
    EXPECT_TRUE(engine->handFlow().turn().waitingForMorePlayers);
}

TEST_F(PublicTableTest, ARefusalShowsTheServersTextAndFreesTheSeats)
{
    // The server's refusal text is shown exactly as sent, markup included. Seat choice reopens,
    // and the request flag, the button lock and every seat's own-device mark are cleared.
    engine->seatTakenFunc(4);
    engine->publicTableFlow()._onPublicSeatActionError(QStringLiteral("<b>Seat taken</b>"));
    EXPECT_EQ(notices->texts(), QStringList{"<b>Seat taken</b>"});
    EXPECT_TRUE(TestDoubles::state(*engine).publicSeat.publicSeatChoiceMode);
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    EXPECT_FALSE(table().seatButtonsLocked);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).thisDeviceSeated) << n;

    // Refused while seated: the choice closes, and the answered request no longer blocks a tap.
    confirmOwnSeat(2);
    // Seated at 2 with choice open, a tap on 7 raises the in-flight flag before the refusal comes.
    // An empty refusal text falls back to the fixed message.
    engine->publicTableFlow()._setPublicSeatChoiceMode(true);
    engine->seatTakenFunc(7);
    ASSERT_TRUE(SeatValues::seatRequestInFlight());
    engine->publicTableFlow()._onPublicSeatActionError(QString());
    EXPECT_EQ(notices->texts().last(), "Could not change seat.");
    EXPECT_FALSE(TestDoubles::state(*engine).publicSeat.publicSeatChoiceMode);
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    EXPECT_EQ(table().seatNr, 2);
}

// One case: the table shape, the seats marked occupied, the preferred seat (0 for none) and the
// seat expected to be picked.
struct PickCase
{
    TableShape shape;
    QList<int> occupied;
    int preferred;
    int expected;
};

TEST_F(PublicTableTest, PickingTheSeatToAskFor)
{
    // Traced cases. A full duel with no preference gives 2, and a full ten-seat table gives 6. A
    // full table keeps the preferred 4, and an empty one gives the preferred 7. With 7 taken,
    // preferring 7 gives 1. A face table with 1 and 3 taken and 2 preferred gives 5. A six-seat
    // table with 1, 3, 5, 6, 8 and 10 taken gives 6.
    const QList<PickCase> cases{
        {{.maxSeats = 2}, {1, 2}, 0, 2},
        {{.maxSeats = 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 6},
        {{.maxSeats = 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, 4},
        {{.maxSeats = 10}, {}, 7, 7},
        {{.maxSeats = 10}, {7}, 7, 1},
        {{.maxSeats = 10, .withFaces = true}, {1, 3}, 2, 5},
        {{.maxSeats = 6}, {1, 3, 5, 6, 8, 10}, 0, 6},
    };
    for (const PickCase &c : cases) {
        open(c.shape);
        // Occupancy is set directly on the seats, without any server message, so only the picking
        // logic is under test.
        for (const int n : c.occupied)
            seat(n).occupied = true;
        EXPECT_EQ(engine->publicTableFlow()._pickAvailablePublicSeat(c.preferred), c.expected)
            << c.shape.maxSeats << " seats, preferred " << c.preferred;
    }
}

TEST_F(PublicTableTest, AWatchingPlayerReclaimsTheLastSeatOrChoosesOne)
{
    confirmOwnSeat(3);
    // Releasing the own seat with reason spectate and a stack of 500 leaves this device sitting
    // out and watching.
    engine->publicTableFlow()._onPublicSeatReleased(3, QStringLiteral("Ava"), QStringLiteral("spectate"), 500);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.sittingOut);
    link->frames.clear();
    // Rejoining clears the sit-out and sends exactly one change-seat request, for seat 3, the seat
    // released above.
    TestDoubles::internals(*engine).rejoinToServer();
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.sittingOut);
    ASSERT_EQ(link->sentOfType("public_change_seat").size(), 1);
    EXPECT_EQ(link->last()["seatNr"], 3);

    // Nothing stored and every seat of a duel taken: the middle seat is asked for.
    open({.maxSeats = 2});
    seat(1).occupied = true;
    seat(2).occupied = true;
    engine->publicTableFlow()._publicReclaimSeatAndRejoin();
    EXPECT_EQ(link->last()["seatNr"], 2) << "a full duel still asks for the middle seat";
}

TEST_F(PublicTableTest, TheSeatedCountFollowsTheOccupiedSeats)
{
    // The shared count rises with each seat taken and falls with each release: two seats, then
    // one.
    engine->listenSeatTaken(1, QStringLiteral("Bo"), 500);
    engine->listenSeatTaken(9, QStringLiteral("Cy"), 500);
    EXPECT_EQ(SeatValues::publicSeatedCount().value(), 2);
    engine->publicTableFlow()._onPublicSeatReleased(9, QStringLiteral("Cy"), QStringLiteral("spectate"), 0);
    EXPECT_EQ(SeatValues::publicSeatedCount().value(), 1);
}

// ---- cashier ----

struct StakeCase
{
    qint64 smallBlind;
    qint64 balance;
    QStringList offered;
};

TEST_F(PublicTableTest, TheAddChipsSheetOffersTheStakesTheBalanceCovers)
{
    // Each case gives the small blind, the wallet balance and the stake labels expected. At small
    // blind 5, a balance of 2500 covers two stakes and 999 covers none, so no sheet opens and a
    // notice asks the player to buy chips.
    const QList<StakeCase> cases{
        {5, 2500, {"1000 chips", "2000 chips"}},
        {2, 100000, {"500 chips", "1000 chips", "2500 chips"}},
        {25, 25000, {"5000 chips", "10000 chips", "25000 chips"}},
        {5, 999, {}},
    };
    for (const StakeCase &c : cases) {
        // Each case reopens the table, because the stakes follow the small blind given at open
        // time.
        open({.smallBlind = c.smallBlind});
        port->walletBalance = c.balance;
        engine->publicTableFlow()._publicAddChipsFlow();
        if (c.offered.isEmpty()) {
            EXPECT_TRUE(dialogs->sheets.isEmpty());
            EXPECT_EQ(notices->texts(), QStringList{"Not enough balance. Buy chips first."});
            continue;
        }
        ASSERT_EQ(dialogs->sheets.size(), 1);
        EXPECT_EQ(dialogs->sheets.last().title, "Add chips to table");
        EXPECT_EQ(dialogs->labels(), c.offered) << c.smallBlind;
    }
}

TEST_F(PublicTableTest, AddingChipsBuysInThenTellsTheTable)
{
    // Seated at 5 with 3000 in the wallet. The cashier sheet's first entry shows the balance, and
    // answering 0 opens the add-chips sheet. Answering 1 there picks 1000, the second stake at
    // small blind 2 (500, 1000, 2500).
    confirmOwnSeat(5);
    port->walletBalance = 3000;
    engine->publicTableFlow().showPublicCashier();
    ASSERT_EQ(dialogs->sheets.size(), 1);
    EXPECT_EQ(dialogs->sheets[0].title, "Cashier");
    EXPECT_EQ(dialogs->sheets[0].entries[0].subtitle, "From your balance (3000)");
    dialogs->answer(0);
    ASSERT_EQ(dialogs->sheets.size(), 2);
    dialogs->answer(1);
    settle();
    // The buy-in is taken first, and only then is the table told, with seat_nr 5 and amount 1000.
    EXPECT_EQ(port->of("buyIn"), QStringList{"buyIn:1000"});
    EXPECT_EQ(link->frames.last(),
              R"({"type":"public_add_chips","gameCode":"PUB-T1","playerName":"Ava","seat_nr":5,"amount":1000})");
    EXPECT_EQ(notices->texts().last(), "Added 1000 chips to the table.");
}

TEST_F(PublicTableTest, ChipsTheTableCouldNotBeToldOfGoBackToTheBalance)
{
    confirmOwnSeat(5);
    port->walletBalance = 3000;
    // Down before the buy-in: nothing is bought.
    link->up = false;
    // With the link down before anything is bought, picking the first stake ends in the connection
    // notice and no buy-in.
    engine->publicTableFlow()._publicAddChipsFlow();
    dialogs->answer(0);
    settle();
    EXPECT_TRUE(port->of("buyIn").isEmpty());
    EXPECT_EQ(notices->texts().last(), "Not connected to the game server. Please wait a moment and try again.");

    // Down after the buy-in (the link drops the frame): the amount is credited back at once.
    link->up = true;
    // The hook drops the link during the buy-in, so the add-chips frame cannot go out. The 500
    // taken is cashed straight back with no table code, and the wallet ends at its starting 3000.
    port->duringBuyIn = [this] { link->up = false; };
    engine->publicTableFlow()._publicAddChipsFlow();
    dialogs->answer(0);
    settle();
    EXPECT_EQ(port->log.filter(QRegularExpression("^(buyIn|cashOut)")),
              (QStringList{"buyIn:500", "cashOut:500:<none>"}));
    EXPECT_EQ(port->walletBalance, 3000);
    EXPECT_NE(notices->texts().last(), "Added 500 chips to the table.");

    // The credit back fails too: the player is told, and the figures stay in the log.
    link->up = true;
    port->cashOutFailures = 1;
    engine->publicTableFlow()._publicAddChipsFlow();
    dialogs->answer(0);
    settle();
    // mid(2) skips the buy-in and refund of the previous step. Here the refund fails, so the
    // player is told and one log line records the amount, table and seat.
    EXPECT_EQ(port->log.filter(QRegularExpression("^(buyIn|cashOut)")).mid(2),
              (QStringList{"buyIn:500", "cashOut:500:<none>"}));
    EXPECT_EQ(notices->texts().last(), "Could not return your chips to your balance.");
    EXPECT_EQ(notices->shown.last().first, 3);
    const QStringList refund =
        doubles->log.filter("[publicAddChips] refund of 500 chips failed (table PUB-T1, seat 5)");
    EXPECT_EQ(refund.size(), 1) << doubles->log.join('\n').toStdString();
}

TEST_F(PublicTableTest, ARefusedBuyInSendsNothingToTheTable)
{
    // The wallet refuses the buy-in, so no add-chips frame is sent and the wallet's own text is
    // shown.
    port->walletBalance = 3000;
    port->buyInError = QStringLiteral("Not enough chips.");
    engine->publicTableFlow()._publicAddChipsFlow();
    dialogs->answer(0);
    settle();
    EXPECT_TRUE(link->sentOfType("public_add_chips").isEmpty());
    EXPECT_EQ(notices->texts().last(), "Not enough chips.");
    EXPECT_EQ(notices->shown.last().first, 3);
}

TEST_F(PublicTableTest, BuyingChipsAndDismissingASheet)
{
    // The purchase sheet lists two packs with a price in the trailing text. Answering 1 buys the
    // 100000 pack for 60, and the port logs the purchase as count_for_price.
    engine->publicTableFlow()._publicBuyChipsFlow();
    ASSERT_EQ(dialogs->sheets.size(), 1);
    EXPECT_EQ(dialogs->sheets[0].note, "Mock purchase for now — no real payment yet.");
    EXPECT_EQ(dialogs->labels(), (QStringList{"5 000 chips", "100 000 chips"}));
    EXPECT_EQ(dialogs->sheets[0].entries[1].trailing, "60 kr");
    dialogs->answer(1);
    settle();
    EXPECT_EQ(port->of("purchase"), QStringList{"purchase:100000_for_60"});
    EXPECT_EQ(notices->texts().last(), "Chips added to your account.");

    engine->publicTableFlow()._publicBuyChipsFlow();
    // A dismissed sheet buys nothing, so the purchase count stays at one.
    dialogs->answer(std::nullopt);
    settle();
    EXPECT_EQ(port->of("purchase").size(), 1);

    // A purchase error from the port is shown to the player word for word.
    port->purchaseError = QStringLiteral("Bad state: Not signed in to public mode.");
    engine->publicTableFlow()._publicBuyChipsFlow();
    dialogs->answer(0);
    settle();
    EXPECT_EQ(notices->texts().last(), "Bad state: Not signed in to public mode.");
}

// ---- cash-out ----

struct CashOutCase
{
    // One cash-out case: a label for failure messages, the steps that set up the seat, and the
    // single cash-out entry the port should log.
    const char *name;
    std::function<void(PublicTableTest &)> arrange;
    QString expected; // empty: no cash-out
};

TEST_F(PublicTableTest, WhatTheCashOutCredits)
{
    // Traced cases. A stack of 812.7 is credited as 812 whole chips. A seat left with 640 credits
    // the noted 640, not the 700 it was confirmed with. A release with 0 is logged as a bust. A
    // table never sat at credits the default 500 buy-in.
    const QList<CashOutCase> cases{
        {"the own stack, whole chips",
         [](PublicTableTest &t) {
             t.confirmOwnSeat(4, 800);
             t.seat(4).buyInChips = 812.7;
         },
         "cashOut:812:PUB-T1"},
        {"the last stack noted after leaving the seat",
         [](PublicTableTest &t) {
             t.confirmOwnSeat(4, 700);
             t.engine->publicTableFlow()._onPublicSeatReleased(4, "Ava", "spectate", 640);
         },
         "cashOut:640:PUB-T1"},
        {"a bust",
         [](PublicTableTest &t) {
             t.confirmOwnSeat(4, 700);
             t.engine->publicTableFlow()._onPublicSeatReleased(4, "Ava", "spectate", 0);
         },
         "cashOut:0:bust:PUB-T1"},
        {"never seated: the buy-in", [](PublicTableTest &) {}, "cashOut:500:PUB-T1"},
    };
    for (const CashOutCase &c : cases) {
        // Each case opens a fresh table, so the one-cash-out flag from the previous case does not
        // block this one.
        open({});
        c.arrange(*this);
        engine->publicTableFlow().cashOutIfPublic();
        settle();
        EXPECT_EQ(port->of("cashOut"), QStringList{c.expected}) << c.name;
    }
}

TEST_F(PublicTableTest, OneCashOutPerTableAndAFailedOneIsTriedOnceMore)
{
    confirmOwnSeat(4, 900);
    // Two callers in one turn: one call.
    engine->publicTableFlow().cashOutIfPublic();
    engine->publicTableFlow().cashOutIfPublic();
    settle();
    EXPECT_EQ(port->of("cashOut").size(), 1);
    EXPECT_TRUE(TestDoubles::state(*engine).publicSeat.cashedOut);

    open({});
    confirmOwnSeat(4, 900);
    // One failure leaves the table not cashed out and logs the failure. The next call tries again
    // with the same 900 and then sets the flag.
    port->cashOutFailures = 1;
    engine->publicTableFlow().cashOutIfPublic();
    settle();
    EXPECT_FALSE(TestDoubles::state(*engine).publicSeat.cashedOut);
    EXPECT_EQ(doubles->log.filter("[publicCashOut] failed").size(), 1);
    engine->publicTableFlow().cashOutIfPublic();
    settle();
    EXPECT_EQ(port->of("cashOut"), (QStringList{"cashOut:900:PUB-T1", "cashOut:900:PUB-T1"}));
    EXPECT_TRUE(TestDoubles::state(*engine).publicSeat.cashedOut);
    EXPECT_EQ(doubles->log.filter("[publicCashOut] credited 900 (hadPositive=true lastKnown=900)").size(), 1);
}

TEST_F(PublicTableTest, APrivateTableHasNoPublicMoney)
{
    // A home table has no public play. Comparing the active timer count before and after shows the
    // presence heartbeat never started a timer.
    makeEngine(ChipsTable::homeTable());
    const int timers = clock.clock.activeTimers();
    engine->publicTableFlow().cashOutIfPublic();
    engine->publicTableFlow().showPublicCashier();
    engine->publicTableFlow().startPublicPresenceHeartbeat();
    settle();
    EXPECT_FALSE(TestDoubles::state(*engine).publicSeat.cashedOut);
    EXPECT_EQ(clock.clock.activeTimers(), timers);
}

// ---- presence and camera ----

TEST_F(PublicTableTest, PresenceBeatsEveryTwentyFiveSecondsUntilDisposal)
{
    // The first beat goes out at once and carries the code, small blind 5, six seats and the faces
    // flag. Two 25-second steps give three beats in all.
    open({.maxSeats = 6, .withFaces = true, .smallBlind = 5});
    engine->publicTableFlow().startPublicPresenceHeartbeat();
    EXPECT_EQ(port->of("presence"), QStringList{"presence:PUB-T1:5:6:faces"});
    clock.clock.advance(25000);
    clock.clock.advance(25000);
    EXPECT_EQ(port->of("presence").size(), 3);
    // Once the host is unmounted, the next due beat is skipped. Disposing then clears the
    // presence, and no later time brings a beat.
    engine->mounted = false;
    clock.clock.advance(25000);
    EXPECT_EQ(port->of("presence").size(), 3);
    engine->publicTableFlow().disposePublicSeatChoiceTimer();
    EXPECT_EQ(port->log.last(), "clearPresence");
    clock.clock.advance(100000);
    EXPECT_EQ(port->of("presence").size(), 3);
}

TEST_F(PublicTableTest, TheCameraFollowsTheSeatAtFaceTables)
{
    // A face table with the camera enabled. Syncing with no seat before any binding binds the
    // camera in the off state for this table and player.
    open({.maxSeats = 6, .withFaces = true, .camera = true});
    // Never bound: losing the seat binds it with the camera off.
    engine->publicTableFlow()._syncPublicCamera(false);
    EXPECT_EQ(port->of("bindCamera"), QStringList{"bindCamera:off:PUB-T1:Ava"});
    engine->publicTableFlow()._syncPublicCamera(true);
    engine->publicTableFlow()._syncPublicCamera(false);
    // mid(1) skips the bindCamera entry, which the "Camera" filter also matches. After binding,
    // gaining and losing the seat switch the camera on and off.
    EXPECT_EQ(port->log.filter("Camera").mid(1), (QStringList{"enableCamera", "disableCamera"}));

    // Reopened after a restart: the camera is never switched on by itself.
    open({.maxSeats = 6, .withFaces = true, .resume = true, .camera = true});
    engine->publicTableFlow()._syncPublicCamera(true);
    EXPECT_EQ(port->of("bindCamera"), QStringList{"bindCamera:off:PUB-T1:Ava"});

    // No faces: nothing.
    open({.camera = true});
    engine->publicTableFlow()._syncPublicCamera(true);
    EXPECT_TRUE(port->log.filter("Camera").isEmpty());
}

// ---- moves from the table ----

TEST_F(PublicTableTest, AnIdlePlayerReturnsToTheLobbyOnce)
{
    // Two afk releases show two inactivity notices but lead to one move. The move waits 900 ms,
    // then cashes out the 720 and sends one leave_game frame with seatNr 0.
    confirmOwnSeat(4, 720);
    engine->publicTableFlow()._onPublicSeatReleased(4, "Ava", "afk_timeout", 720);
    engine->publicTableFlow()._onPublicSeatReleased(4, "Ava", "afk_timeout", 720);
    EXPECT_EQ(notices->texts().filter("inactive").size(), 2);
    clock.clock.advance(899);
    EXPECT_TRUE(port->of("cashOut").isEmpty());
    clock.clock.advance(1);
    settle();
    EXPECT_EQ(port->of("cashOut"), QStringList{"cashOut:720:PUB-T1"});
    EXPECT_EQ(link->sentOfType("leave_game").size(), 1);
    EXPECT_EQ(link->sentOfType("leave_game")[0].dump(),
              R"({"type":"leave_game","seatNr":0,"playerName":"Ava","gameCode":"PUB-T1"})");
    // Order on the way out: manual reconnect is switched on, the handler is removed, the host goes
    // back, manual reconnect is switched off, and the link reconnects if it is down.
    EXPECT_EQ(port->log.filter(QRegularExpression("^(manualReconnect|removeHandler|goBack|reconnectIfDown)")),
              (QStringList{"manualReconnect:1", "removeHandler", "goBack", "manualReconnect:0", "reconnectIfDown"}));
    // Five more seconds bring no second cash-out or leave frame, so the duplicate release was not
    // queued as another move.
    clock.clock.advance(5000);
    EXPECT_EQ(port->of("cashOut").size(), 1);
    EXPECT_EQ(link->sentOfType("leave_game").size(), 1);
}

TEST_F(PublicTableTest, AResumedTableReturnsToAFreshLobby)
{
    // A resumed table has no lobby to go back to, so a fresh lobby is opened instead. The failed
    // cash-out is reported with the chips left at the table.
    open({.resume = true});
    confirmOwnSeat(4, 500);
    port->cashOutFailures = 1;
    engine->publicTableFlow()._returnToPublicLobby();
    clock.clock.advance(900);
    settle();
    EXPECT_TRUE(port->of("goBack").isEmpty());
    EXPECT_EQ(port->of("openPublicLobby").size(), 1);
    EXPECT_EQ(notices->texts().last(), "Could not return your chips to your balance. They stay at the table.");
    // Automatic reconnection waits for that lobby to close.
    EXPECT_TRUE(port->of("manualReconnect:0").isEmpty());
    port->lobbyClosed();
    EXPECT_EQ(port->of("manualReconnect:0").size(), 1);
}

// One case: whether the table was resumed, whether the host can go back, and the last navigation
// entry expected.
struct LogOutCase
{
    bool resume;
    bool canGoBack;
    QString lands;
};

TEST_F(PublicTableTest, LoggingOutFromTheTable)
{
    // A resumed table lands on the private home. A fresh table goes back with a logout when it
    // can, and otherwise lands on the private home.
    for (const LogOutCase &c : QList<LogOutCase>{
             {true, true, "openPrivateHome"}, {false, true, "goBack:logout"}, {false, false, "openPrivateHome"}}) {
        open({.resume = c.resume});
        confirmOwnSeat(2, 650);
        port->backAvailable = c.canGoBack;
        // The cash-out fails, yet the table is marked cashed out, and the seat_left and leave_game
        // frames still go out for seat 2 before the sign-out.
        port->cashOutFailures = 1;
        port->profileResult.logout = true;
        engine->publicTableFlow().openOwnPublicProfileFromTable();
        settle();
        EXPECT_EQ(port->log.filter(QRegularExpression("^(openOwnProfile|cashOut|clearStartPanelSession|signOut|"
                                                      "openPrivateHome|goBack)")),
                  (QStringList{"openOwnProfile", "cashOut:650:PUB-T1", "clearStartPanelSession", "signOut", c.lands}));
        EXPECT_TRUE(TestDoubles::state(*engine).publicSeat.cashedOut) << "no retry after signing out";
        ASSERT_EQ(link->sentOfType("seat_left").size(), 1);
        EXPECT_EQ(link->sentOfType("seat_left")[0]["leave"], true);
        EXPECT_EQ(link->sentOfType("leave_game").last()["seatNr"], 2);
        EXPECT_EQ(notices->texts().last(), "Could not return your chips to your balance. They stay at the table.");
    }
}

TEST_F(PublicTableTest, ProfilesFromTheTable)
{
    // The own username lets a tap on the own seat be told apart from a tap on another player.
    port->username = QStringLiteral("ava_77");
    // A friend's table elsewhere: the leave-first note, the table stays.
    port->profileResult.join = PublicNavigation::FriendJoin{QStringLiteral("PUB-T9"), QStringLiteral("<i>Bo</i>")};
    engine->publicTableFlow().onPublicOtherPlayerTap(QStringLiteral("Bo"), QStringLiteral("bo_1"));
    settle();
    EXPECT_EQ(port->log.first(), "openPlayerSheet:bo_1:Bo:PUB-T1");
    EXPECT_EQ(notices->texts().last(), "Leave this table first, then join <i>Bo</i> from your friends list.");

    // The same table: nothing.
    notices->shown.clear();
    // When the join points at the current table, nothing is shown.
    port->profileResult.join->gameCode = QStringLiteral("PUB-T1");
    engine->publicTableFlow().onPublicOtherPlayerTap(QStringLiteral("Bo"), QStringLiteral("bo_1"));
    settle();
    EXPECT_TRUE(notices->shown.isEmpty());

    // The own seat opens the own profile.
    port->log.clear();
    // A tap carrying the own username opens only the own profile, with no player sheet.
    engine->publicTableFlow().onPublicOtherPlayerTap(QStringLiteral("Ava"), QStringLiteral("ava_77"));
    settle();
    EXPECT_EQ(port->log, QStringList{"openOwnProfile"});
}

TEST_F(PublicTableTest, OpeningPublicPlayFromTheHomeTable)
{
    // The engine is rebuilt around a recorder that is not signed in and cannot restore a session.
    // The fixture's port and dialogs pointers still refer to the earlier engine here.
    makeEngine(ChipsTable::homeTable());
    auto ports = doubles->make(clock.clock);
    auto play = std::make_shared<RecordingPublicPlay>();
    play->signedIn = false;
    play->restores = false;
    ports.publicPlay = PublicPlayPorts::of(play);
    engine = std::make_unique<FakeHost>(ChipsTable::homeTable(), std::move(ports));
    engine->publicTableFlow().openPublicGames();
    settle();
    // Opening public games tries a restore, removes the handler, opens the games with sign-in,
    // restores the handler, and unfocuses the host once.
    EXPECT_EQ(play->log, (QStringList{"tryRestore", "removeHandler", "openPublicGames:signIn", "restoreHandler"}));
    EXPECT_EQ(engine->unfocused, 1);
}

} // namespace
} // namespace EngineTest
