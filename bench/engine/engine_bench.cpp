// Engine operations per second for one scripted hand's echo sequence: six players, blinds, a
// raise, calls, folds and the seat maps that ride on them. Once with no view attached, once with
// the table screen's seat views attached under the offscreen platform.

#include "contract/create_game.h"
#include "engine/chips_table_state.h"
#include "platform/clock.h"
#include "table/seat_state.h"
#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

// Every send reports success and the link always reports itself connected, so the engine's
// outgoing messages go nowhere and nothing waits on a server.
class NullLink : public GameLink
{
public:
    bool sendData(const QString &) override { return true; }
    bool isConnected() const override { return true; }
};

// Every read finds nothing (an empty optional or false) and every write or removal is dropped, so
// no preference is restored or kept between runs.
class NullStore : public PreferenceStore
{
public:
    std::optional<QString> getFromStorage(const QString &) const override { return std::nullopt; }
    void saveToStorage(const QString &, const QString &) override {}
    bool getBoolFromStorage(const QString &) const override { return false; }
    void saveBoolToStorage(const QString &, bool) override {}
    std::optional<qint64> getIntFromStorage(const QString &) const override { return std::nullopt; }
    void saveIntToStorage(const QString &, qint64) override {}
    void removeFromStorage(const QString &) override {}
};

// Function-local static: the ports keep only a raw pointer, so the link must outlive every engine
// or screen built from benchPorts.
NullLink &benchLink()
{
    static NullLink link;
    return link;
}

NullStore &benchStore()
{
    static NullStore store;
    return store;
}

// Every sound call does nothing, so no audio work enters the timings.
class SilentPlayer : public ActionSoundPlayer
{
public:
    void setAssetPrefix(const QString &) override {}
    void setReleaseModeStop() override {}
    void setVolume(double) override {}
    void preload(const QStringList &) override {}
    void stop() override {}
    void play(const QString &) override {}
    void release() override {}
};

// Engine backend with no widget: setState and post-frame callbacks run at once, so each
// operation's full work falls inside the timed loop.
class BareHost : public ChipsTableStateBackend
{
public:
    using ChipsTableStateBackend::ChipsTableStateBackend;
    void setState(const std::function<void()> &change) override { change(); }
    bool isMounted() const override { return true; }
    void addPostFrameCallback(std::function<void()> step) override { step(); }
    void unfocus() override {}
};

// The link and store are shared statics and the silent player is owned by the ports; both clock
// slots point at the same Clock instance.
EnginePorts benchPorts()
{
    EnginePorts ports;
    ports.link = &benchLink();
    ports.store = &benchStore();
    ports.clock = &Clock::instance();
    ports.quietClock = &Clock::instance();
    ports.sounds = std::make_unique<SilentPlayer>();
    ports.debugLog = [](const QString &) {};
    return ports;
}

std::unique_ptr<ChipsTable> benchTable()
{
    auto table = ChipsTable::homeTable();
    table->gameCode = "BENCH1";
    table->playerName = "P1";
    table->seatNr = 1;
    return table;
}

// Marks seats 1 to 6 as taken by P1 to P6; seat() is dereferenced unchecked, so it must return a
// seat for each of these numbers.
void seatPlayers(ChipsTableStateBackend &engine)
{
    for (int n = 1; n <= 6; ++n) {
        Seats &s = *engine.seat(n);
        s.occupied = true;
        s.playerName = QStringLiteral("P%1").arg(n);
    }
}

// One hand: 14 engine operations, as the dispatcher would call them.
constexpr int kOpsPerHand = 14;
// The 14 counted calls in order: turn sync, turn 4, raise, stack sync, turn 5, fold, turn 6, call,
// turn 1, fold, turn 2, call, chips difference, stack sync.
void playHand(ChipsTableStateBackend &e)
{
    CreateGame &cg = *e.cg();
    cg.syncTurnStateFromServer(4, 6.0);
    cg.playersTurnFunc(4, false);
    // The echoes as the dispatcher reads them, without seat maps.
    static const Incoming::Raise raise4{
        .seatNr = 4, .amount = 12, .chipStack = 488, .potsize = 18.0, .currentBet = 12, .maps = {}};
    // Statics are built once, outside the timing. Pot 30 is 18 plus seat 6's 12; for seat 2 below,
    // 40 is 30 plus 10, and 10 brings its 2 in to the bet of 12.
    static const Incoming::Call call6{
        .seatNr = 6, .amount = 12, .chipStack = 488, .potsize = 30.0, .currentBet = 12, .maps = {}, .allInText = {}};
    static const Incoming::Call call2{
        .seatNr = 2, .amount = 10, .chipStack = 488, .potsize = 40.0, .currentBet = 12, .maps = {}, .allInText = {}};
    // Raise echo: the pot of 18 is the blinds 2 + 4 plus the raise of 12, and 500 - 12 leaves 488.
    cg.raiseFromServer(raise4);
    // First map is each seat's stack, second the chips each seat has put in this round.
    cg.stacksSyncFromServer({{1, 500.0}, {2, 498.0}, {3, 496.0}, {4, 488.0}, {5, 500.0}, {6, 500.0}},
                            {{2, 2}, {3, 4}, {4, 12}});
    cg.playersTurnFunc(5, false);
    cg.fold(5);
    cg.playersTurnFunc(6, false);
    cg.call(call6);
    cg.playersTurnFunc(1, false);
    cg.fold(1);
    cg.playersTurnFunc(2, false);
    cg.call(call2);
    cg.chipsPutInDifference(2, 0.0);
    // After the calls: seat 2 has 498 - 10 = 488, seat 6 has 500 - 12 = 488, and both show 12 put
    // in.
    cg.stacksSyncFromServer({{1, 500.0}, {2, 488.0}, {3, 496.0}, {4, 488.0}, {5, 500.0}, {6, 488.0}},
                            {{2, 12}, {3, 4}, {4, 12}, {6, 12}});
    // Back to the start of a hand for the next round of the loop.
    for (int n = 1; n <= 6; ++n) {
        // Clears folds, stacks and chips put in so every iteration starts from the same seats;
        // this reset runs inside the timing but is not one of the 14 counted operations.
        Seats &s = *e.seat(n);
        s.folded = false;
        s.buyInChips = 500.0;
        s.chipsPutIn = 0;
    }
}

void BM_EchoSequenceNoViews(benchmark::State &state)
{
    BareHost engine(benchTable(), benchPorts());
    // initState comes before seatPlayers, which then fills the seats it sets up.
    engine.initState();
    seatPlayers(engine);
    for (auto _ : state)
        playHand(engine);
    // Items are iterations × 14, so the reported rate is engine operations per second.
    state.SetItemsProcessed(state.iterations() * kOpsPerHand);
}
BENCHMARK(BM_EchoSequenceNoViews);

void BM_EchoSequenceWithSeatViews(benchmark::State &state)
{
    // Animations are switched off before the screen builds its seat views.
    SeatState::setAnimationsEnabled(false);
    ChipsTableState screen(benchTable(), benchPorts());
    screen.resize(520, 720);
    // Shown so that the seat views receive paint events under the offscreen platform.
    screen.show();
    seatPlayers(screen);
    for (auto _ : state) {
        playHand(screen);
        // Runs inside the timing, so the repaint cost counts toward each hand.
        QCoreApplication::processEvents(); // the views repaint
    }
    state.SetItemsProcessed(state.iterations() * kOpsPerHand);
}
BENCHMARK(BM_EchoSequenceWithSeatViews);

} // namespace

// The platform is set to offscreen only when unset, so a caller may choose another; the logging
// rules are always overridden.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.multimedia*=false;*.debug=false;*.info=false");
    // The application must exist before any benchmark builds widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
