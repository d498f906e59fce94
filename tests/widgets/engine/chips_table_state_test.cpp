// The table screen carrying the engine, under the offscreen platform.

#include "engine/chips_table_state.h"

#include "manual_clock.h"
#include "platform_doubles.h"
#include "table/dealer_and_chips_state.h"
#include "table/seat_state.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>

namespace {

class SilentPlayer : public ActionSoundPlayer
{
public:
    void setAssetPrefix(const QString &) override {}
    void setReleaseModeStop() override {}
    void setVolume(double) override {}
    void preload(const QStringList &) override {}
    void stop() override {}
    void play(const QString &name) override { played.append(name); }
    void release() override {}
    QStringList played;
};

class ChipsTableStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        EnginePorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &clock.clock;
        auto player = std::make_unique<SilentPlayer>();
        sounds = player.get();
        ports.sounds = std::move(player);
        auto table = ChipsTable::homeTable();
        table->gameCode = "QX7K2P";
        table->playerName = "Ava";
        table->seatNr = 1;
        screen = std::make_unique<ChipsTableState>(std::move(table), std::move(ports));
        screen->resize(520, 720);
        const char *names[] = {"Ava", "Bo", "Cyd", "Dee"};
        for (int n = 1; n <= 4; ++n) {
            Seats &s = *screen->seat(n);
            s.occupied = true;
            s.playerName = names[n - 1];
            s.isMine = n == 1;
            s.notifyChanged();
        }
        screen->show();
    }

    ScopedManualClock clock;
    TestDoubles::FakeGameLink link;
    TestDoubles::MemoryStore store;
    SilentPlayer *sounds = nullptr;
    std::unique_ptr<ChipsTableState> screen;
};

TEST_F(ChipsTableStateTest, TheSeatViewsAttachToTheEnginesKeys)
{
    for (int n = 1; n <= 10; ++n) {
        ASSERT_NE(screen->seatWidget(n), nullptr);
        EXPECT_EQ(screen->seatView(n), static_cast<SeatPort *>(screen->seatWidget(n)));
        EXPECT_EQ(screen->dealerAndChips(n - 1).key->get(), static_cast<DealerAndChipsPort *>(screen->markerWidget(n)));
    }
    EXPECT_TRUE(screen->isMounted());
}

TEST_F(ChipsTableStateTest, EchoesShowOnTheSeats)
{
    screen->syncTurnStateFromServer(0, 0.0);
    screen->playersTurnFunc(2, false);
    EXPECT_TRUE(screen->seatWidget(2)->countdownRunning());
    screen->raiseFromServer(false, 2, 40, 460, false, false, 40.0, 40);
    screen->stacksSyncFromServer({{2, 460.0}}, {{2, 40}});
    screen->playersTurnFunc(1, false);
    screen->callFromServer(3, 40, 460, false, false, false, false, 80.0, 40);
    screen->fold(4);

    EXPECT_EQ(screen->seatWidget(2)->action(), "bet 40");
    EXPECT_EQ(screen->seatWidget(3)->action(), "Call 40");
    EXPECT_EQ(screen->seatWidget(4)->action(), "fold");
    EXPECT_TRUE(screen->myTurnActive);
    EXPECT_TRUE(screen->dealerAndChips(1).chips);
    EXPECT_EQ(sounds->played, (QStringList{"soundFiles2/bet.mp3", "soundFiles2/call.mp3", "soundFiles2/fold.mp3"}));
    const auto labels = screen->findChildren<QLabel *>();
    bool potShown = false;
    for (QLabel *l : labels)
        potShown = potShown || (l->text() == "Pot 80" && l->accessibleName() == "Pot 80");
    EXPECT_TRUE(potShown);
    EXPECT_TRUE(screen->seatWidget(2)->accessibleText().contains("Bo"));

    const QString out = QDir::current().absoluteFilePath("engine_table.png");
    ASSERT_TRUE(screen->grab().save(out));
}

TEST_F(ChipsTableStateTest, AfterTheNextFrame)
{
    bool ran = false;
    screen->addPostFrameCallback([&] { ran = true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

} // namespace
