// The session gate: the loading ring, then the decision between a stored public seat and the private
// home table, the table it opens, and the shortcut offer after its first frame.

#include "public/public_table_session.h"
#include "start_panel_support.h"
#include "startup/create_game_state.h"
#include "startup/game_session_gate.h"
#include "startup/public_sign_in_access.h"
#include "startup/start_panel_placement.h"
#include "table/chips_table.h"
#include "table/panel/action_panel.h"
#include "table/table_themes.h"
#include "test_support.h"
#include "ui/built_in_image.h"
#include "ui/lobby/felthaven_loading_view.h"
#include "ui/lobby/lobby_images.h"
#include <gtest/gtest.h>

#include <optional>

using StartPanelSupport::Device;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

struct Record
{
    QString name;
    qint64 smallBlind = 10;
    qint64 buyIn = 800;
    qint64 maxSeats = 6;
};

void storeRecord(TestDoubles::MemoryStore &store, const Record &r)
{
    PublicTableSession(store).save({QStringLiteral("PUB42"), r.name, 4, int(r.smallBlind), double(r.buyIn),
                                    int(r.maxSeats), r.maxSeats == 6, true});
}

class SessionGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPanelPlacement::setAnimationsEnabled(false);
        CreateGameState::setInitialPrefsLoaded(true);
        ASSERT_TRUE(server.listen());
        device.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        QCoreApplication::instance()->installEventFilter(&tablePainted);
    }
    void TearDown() override
    {
        QCoreApplication::instance()->removeEventFilter(&tablePainted);
        delete gate;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StartPanelPlacement::setAnimationsEnabled(true);
    }

    // A gate over the device's store, with the sign-in, recording its shortcut offers.
    GameSessionGate *makeGate()
    {
        gate = new GameSessionGate(
            [this] {
                TableScreenPorts ports = StartPanelSupport::portsFor(device, time.clock);
                ports.publicSignIn = signIn;
                return ports;
            },
            [this](QWidget *context) {
                offers.append(context);
                offeredOverTable.append(gate && gate->screen() && gate->screen()->isVisible());
                offeredAfterFrame.append(tablePainted.painted);
            });
        gate->resize(1280, 720);
        gate->show();
        return gate;
    }

    ChipsTable *openedTable()
    {
        if (!waitUntil([&] { return gate && gate->screen(); }))
            return nullptr;
        return &gate->screen()->widget();
    }

    ScopedManualClock time;
    GameServerDouble server;
    Device device;
    std::shared_ptr<StartPanelSupport::FakeSignIn> signIn = std::make_shared<StartPanelSupport::FakeSignIn>();
    QPointer<GameSessionGate> gate;
    QList<QWidget *> offers;
    // For each offer: whether the home table was already open and shown when it came.
    QList<bool> offeredOverTable;
    // For each offer: whether a table screen had painted a frame when it came.
    QList<bool> offeredAfterFrame;
    struct TablePainted : QObject
    {
        bool painted = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<ChipsTableState *>(watched))
                painted = true;
            return false;
        }
    } tablePainted;
};

TEST_F(SessionGateTest, WithoutAStoredSeatTheHomeTableOpensAfterTheLoadingRing)
{
    makeGate();
    // The decision runs after the loading ring's first frame.
    ASSERT_NE(gate->loadingView(), nullptr);
    EXPECT_EQ(gate->screen(), nullptr);
    StartPanelSupport::savePicture(gate, QStringLiteral("gate_loading"), false);
    EXPECT_EQ(gate->screen(), nullptr);

    ChipsTable *table = openedTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(gate->loadingView(), nullptr);
    EXPECT_FALSE(table->publicMode);
    EXPECT_EQ(table->blindIncrease, 2);
    EXPECT_EQ(table->blindIncreaseInterval, 20);
    EXPECT_EQ(table->duration, 6);
    EXPECT_EQ(table->smallBlind, 2);
    EXPECT_EQ(table->buyIn, 20.0);
    EXPECT_EQ(table->startingChips, 500.0);
    EXPECT_EQ(signIn->restores, 0);
    // The shortcut offer follows the table's first frame, once.
    ASSERT_TRUE(waitUntil([&] { return offers.size() == 1; }));
    EXPECT_EQ(offers[0], gate.data());
    EXPECT_TRUE(offeredOverTable[0]);
    EXPECT_TRUE(offeredAfterFrame[0]);
    settle();
    EXPECT_EQ(offers.size(), 1);
}

// The offer waits for the table's first frame: while the window is not on screen yet (it waits for
// the display to show it), the table is made but nothing is offered over it.
TEST_F(SessionGateTest, TheShortcutOfferWaitsForTheTablesFirstFrame)
{
    makeGate();
    gate->hide();
    ASSERT_NE(openedTable(), nullptr);
    settle();
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_FALSE(tablePainted.painted);
    gate->show();
    ASSERT_TRUE(waitUntil([&] { return offers.size() == 1; }));
    EXPECT_TRUE(offeredAfterFrame[0]);
    EXPECT_TRUE(offeredOverTable[0]);
}

TEST_F(SessionGateTest, AStoredPublicSeatOpensItsTable)
{
    const struct
    {
        const char *what;
        Record record;
        QString displayName;
        // The table that opens; none: the private home table.
        std::optional<qint64> smallBlind;
        double chips;
        int seats;
        QString playerName;
    } cases[] = {
        {"as stored", {"Ava", 10, 800, 6}, {}, 10, 800.0, 6, QStringLiteral("Ava")},
        {"a duel", {"Ava", 5, 300, 2}, {}, 5, 300.0, 2, QStringLiteral("Ava")},
        {"zeros", {"Ava", 0, 0, 0}, {}, 2, 500.0, 10, QStringLiteral("Ava")},
        {"999 seats", {"Ava", 10, 800, 999}, {}, 10, 800.0, 10, QStringLiteral("Ava")},
        {"7 seats", {"Ava", 10, 800, 7}, {}, 10, 800.0, 10, QStringLiteral("Ava")},
        {"negative seats", {"Ava", 10, 800, -3}, {}, 10, 800.0, 10, QStringLiteral("Ava")},
        {"no name, a signed-in player",
         {"", 10, 800, 10},
         QStringLiteral("  Maximilian_Alexander "),
         10,
         800.0,
         10,
         QStringLiteral("Maximilian_A")},
        {"no name, a short table name", {"", 10, 800, 10}, QStringLiteral("Bo"), 10, 800.0, 10, QStringLiteral("Bo")},
        {"no name and nobody signed in", {"", 10, 800, 10}, {}, std::nullopt, 0, 0, {}},
        {"no name, a blank table name", {"", 10, 800, 10}, QStringLiteral("   "), std::nullopt, 0, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        device.store = std::make_shared<TestDoubles::MemoryStore>();
        storeRecord(*device.store, c.record);
        signIn->displayName = c.displayName;
        signIn->restores = 0;
        makeGate();
        ChipsTable *table = openedTable();
        ASSERT_NE(table, nullptr);
        // The sign-in is restored before a stored seat is resumed, whatever it answers.
        EXPECT_EQ(signIn->restores, 1);
        if (!c.smallBlind) {
            EXPECT_FALSE(table->publicMode);
            EXPECT_EQ(table->startingChips, 500.0);
            EXPECT_EQ(table->smallBlind, 2);
        } else {
            EXPECT_TRUE(table->publicMode);
            EXPECT_TRUE(table->publicResume);
            EXPECT_EQ(table->publicGameCode, QStringLiteral("PUB42"));
            EXPECT_EQ(table->publicSeatNr, 4);
            EXPECT_EQ(table->smallBlind, *c.smallBlind);
            EXPECT_EQ(table->buyIn, c.chips);
            EXPECT_EQ(table->startingChips, c.chips);
            EXPECT_EQ(table->publicMaxSeats, c.seats);
            EXPECT_EQ(table->maxSeats(), c.seats);
            EXPECT_EQ(table->publicPlayerName, c.playerName);
            EXPECT_TRUE(table->publicCameraEnabled);
            EXPECT_EQ(table->blindIncrease, 0);
            EXPECT_EQ(table->duration, 0);
        }
        delete gate;
        settle();
    }
}

TEST_F(SessionGateTest, AGateGoneDuringItsDecisionOpensNothingAndOffersNothing)
{
    storeRecord(*device.store, {"Ava", 10, 800, 6});
    signIn->holdRestore = true;
    makeGate();
    ASSERT_TRUE(waitUntil([&] { return signIn->restores == 1; }));
    EXPECT_EQ(gate->screen(), nullptr);
    delete gate;
    // The restore answers after the gate went: no table is built, no offer is made.
    signIn->release();
    settle();
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(SessionGateTest, AFailedRestoreStillOpensThePublicTable)
{
    storeRecord(*device.store, {"Ava", 10, 800, 6});
    signIn->signedIn = false;
    makeGate();
    ChipsTable *table = openedTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->publicMode);
    EXPECT_EQ(table->publicPlayerName, QStringLiteral("Ava"));
}

} // namespace

// The program's entry starts decoding the home table's picture before the gate decides; the home
// table's first frame takes that picture, wide and narrow. A wide window's picture comes scaled to
// the window, from the backdrop's half-size copy when the window is no bigger than that.
// A stored public seat starts nothing.
TEST_F(SessionGateTest, TheHomeTablesFirstFrameTakesThePictureDecodedAhead)
{
    const QImage half = BuiltInImage::read(QStringLiteral(":/assets/images/mountainlobby_half.png"));
    ASSERT_EQ(half.size(), QSize(1280, 720));
    for (const QSize window : {QSize(1280, 720), QSize(1000, 600), QSize(420, 800)}) {
        SCOPED_TRACE(window.width());
        LobbyImages::setLoader({}); // forgets the pictures earlier tables read
        const QString picture = TableThemes::homeTablePicture(window.width());
        GameSessionGate::prefetchHomePicture(*device.store, window);
        EXPECT_TRUE(LobbyImages::prefetching(picture));

        makeGate();
        gate->resize(window);
        ASSERT_NE(openedTable(), nullptr);
        const QImage frame = gate->screen()->grab().toImage();
        EXPECT_FALSE(LobbyImages::prefetching(picture));
        // Nor does it make the action panel, which the home table never shows.
        EXPECT_EQ(gate->screen()->findChild<ActionPanel *>(), nullptr);
        if (WideTable::isWide(window.width())) {
            const QImage expected = half.scaled(window, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_EQ(LobbyImages::scaledTo(picture, window), expected);
            // The frame shows that picture, corner to corner.
            const QPoint corner(window.width() - 1, window.height() - 1);
            EXPECT_EQ(frame.pixel(corner), expected.pixel(corner));
            EXPECT_EQ(frame.pixel(QPoint(window.width() / 2, 3)), expected.pixel(QPoint(window.width() / 2, 3)));
        } else {
            const QImage taken = LobbyImages::load(picture);
            ASSERT_FALSE(taken.isNull());
            EXPECT_EQ(taken, BuiltInImage::read(QStringLiteral(":/") + picture));
        }
        delete gate;
    }

    LobbyImages::setLoader({});
    storeRecord(*device.store, {QStringLiteral("Ava")});
    GameSessionGate::prefetchHomePicture(*device.store, QSize(1280, 720));
    EXPECT_FALSE(LobbyImages::prefetching(TableThemes::homeTablePicture(1280)));
}
