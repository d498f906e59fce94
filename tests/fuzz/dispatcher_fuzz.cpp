// The dispatcher end to end: each frame of the input is handed to the start panel's dispatcher
// (`CreateGameState`), wired to a real table engine (`ChipsTableStateBackend`) on a fake host with
// fake ports and a manual clock, as the engine tests build it; then the queued steps run. An input
// that holds the separator line is a sequence: earlier frames build a table, seats and a hand that
// later frames meet. An input that starts with the line "#public" plays at a public table.
//
// After every frame, and before every queued step, the engine's models must hold: no seat number
// outside 1..10 stored (0 for none where a field allows it); stacks, bets and pots finite and never
// negative; every figure the chip check reads finite. Every frame with its steps must be done within
// the frame-time bound, and every frame the engine sends must carry seats within 0..10.
//
// One engine serves many inputs: rebuilding it for each would cost more than the input itself. It
// is rebuilt after every input that failed a check (and every few hundred inputs), and an input that
// fails on a reused engine is run again on a fresh one: only a failure that the input causes by
// itself is reported, so that a reported input always reproduces. A frame over the time bound is
// played again before it counts: only a frame that stays over fails.

#include "engine_doubles.h"
#include "fuzz_support.h"
#include "manual_clock.h"
#include "startup/create_game_state.h"
#include "startup/uncaught_error.h"
#include "startup/web_socket_manager.h"
#include "table/chips_table.h"
#include "table/game_action.h"
#include "table/seat_shared_values.h"
#include "table/seats.h"
#include "wire/wire_json.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// How often a reused engine is replaced anyway.
constexpr int kInputsPerEngine = 500;
// Time between two frames of a sequence: enough for the display timers to fire now and then.
constexpr qint64 kMsBetweenFrames = 700;

class ModelCheck
{
public:
    ModelCheck(ChipsTableStateBackend &engine, Fuzz::Violations &v)
        : m_engine(engine)
        , m_v(v)
    {}

    // `when` and `frame` name the moment ("after frame", 3); the texts are made only for a break,
    // as the check runs before every step.
    void run(const char *when, int frame)
    {
        m_when = when;
        m_frame = frame;
        ChipsTable &t = m_engine.widget();
        seatOrNone("table.seatNr", t.seatNr);
        seatOrNone("table.currentTurnseatNr", t.currentTurnseatNr);
        seatOrNone("table.publicSeatNr", t.publicSeatNr);
        for (int s : t.eliminatedSeats)
            seat("table.eliminatedSeats", s);
        chips("table.potSize", t.potSize);
        chips("table.potInt", double(t.potInt));
        chips("table.currentBet", double(t.currentBet));
        chips("table.chipsPutIn", double(t.chipsPutIn));
        finite("table.buyIn", t.buyIn);
        finite("table.startingChips", t.startingChips);
        finite("table.chipsPool", t.chipsPool);

        for (int n = 1; n <= 10; ++n) {
            const Seats *s = m_engine.seat(n);
            if (!s) {
                m_v.add(at("no model", n));
                continue;
            }
            if (s->seatNrInt != n)
                m_v.add(at("seat.seatNrInt", n) + QStringLiteral(" = %1").arg(s->seatNrInt));
            // What the chip check reads: the stack, the put-in, the first buy-in and the rebuys.
            chips("seat.buyInChips", s->buyInChips, n);
            chips("seat.chipsPutIn", double(s->chipsPutIn), n);
            finite("seat.initialBuyIn", double(s->initialBuyIn), n);
            for (double r : s->rebuyChips)
                finite("seat.rebuyChips", r, n);
            finite("seat.buyInMoney", s->buyInMoney, n);
            for (double b : s->borrowList)
                finite("seat.borrowList", b, n);
        }
        for (const auto &d : TestDoubles::state(m_engine).standings.departedSeats)
            finite("departed.buyInChips", d->buyInChips, d->seatNrInt);

        GameAction &a = m_engine.gameAction();
        chips("action.currentBet", double(a.currentBet));
        chips("action.stack", double(a.stack));
        chips("action.pot", double(a.pot));
        chips("action.chipsPutIn", double(a.chipsPutIn));
        seatOrNone("action.seatNr", a.seatNr);

        for (int s : TestDoubles::handInternals(m_engine.handFlow()).handCards().playersInGame)
            seat("engine.playersInGame", s);
        seatOrNone("engine.lastPublicSeatNr", TestDoubles::state(m_engine).publicSeat.lastPublicSeatNr);
        if (m_engine.handFlow().turn().pendingPublicTurn)
            seatOrNone("engine.pendingPublicTurn", m_engine.handFlow().turn().pendingPublicTurn->seatNr);
        finite("engine.lastKnownStack", TestDoubles::state(m_engine).publicSeat.lastKnownStack);
    }

private:
    QString at(const char *what, int seat) const
    {
        QString where = QStringLiteral("%1 %2: %3").arg(QLatin1String(m_when)).arg(m_frame).arg(QLatin1String(what));
        if (seat > 0)
            where += QStringLiteral(" of seat %1").arg(seat);
        return where;
    }
    void seatOrNone(const char *what, int s)
    {
        if (s < 0 || s > 10)
            m_v.add(at(what, 0) + QStringLiteral(" = %1, outside 0..10").arg(s));
    }
    void seat(const char *what, int s)
    {
        if (s < 1 || s > 10)
            m_v.add(at(what, 0) + QStringLiteral(" holds %1, outside 1..10").arg(s));
    }
    void finite(const char *what, double value, int seat = 0)
    {
        if (!std::isfinite(value))
            m_v.add(at(what, seat) + QStringLiteral(" = %1, not finite").arg(value));
    }
    void chips(const char *what, double value, int seat = 0)
    {
        if (!std::isfinite(value) || value < 0)
            m_v.add(at(what, seat) + QStringLiteral(" = %1, not a finite figure of 0 or more").arg(value));
    }

    ChipsTableStateBackend &m_engine;
    Fuzz::Violations &m_v;
    const char *m_when = "";
    int m_frame = 0;
};

// Checks the models before every queued step of the panel and of the engine.
class StepWatch : public QObject
{
public:
    StepWatch(ChipsTableStateBackend &engine, Fuzz::Violations &v)
        : m_check(engine, v)
    {}
    int frame = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            m_check.run("before a step of frame", frame);
        return false;
    }

private:
    ModelCheck m_check;
};

struct Table
{
    explicit Table(bool publicTable)
        : publicTable(publicTable)
    {
        resetRunWideValues();
        Clock::setInstance(&clock);
        socket = std::make_unique<WebSocketManager>(QUrl(QStringLiteral("wss://127.0.0.1:1/ws")), clock);
        std::unique_ptr<ChipsTable> description;
        if (publicTable) {
            PublicSeatAssignment seat;
            seat.gameCode = QStringLiteral("PUB6A1");
            seat.seatNr = 3;
            seat.smallBlind = 5;
            seat.buyIn = 1000.0;
            seat.maxSeats = 6;
            seat.withFaces = true;
            seat.requestedSeats = 6;
            seat.seatName = QStringLiteral("Ava");
            description = ChipsTable::assignedPublicTable(seat);
        } else {
            description = ChipsTable::homeTable();
        }
        engine = std::make_unique<TestDoubles::FakeHost>(std::move(description), ports.make(clock));
        engine->runPostFrameAtOnce = true;
        engine->initState();
        panel = std::make_unique<CreateGameState>(engine->cg(), *socket, ports.store, clock);
        panel->listenToServer(nullptr);
        watch = std::make_unique<StepWatch>(*engine, violations);
        panel->installEventFilter(watch.get());
        TestDoubles::internals(*engine).lifetime()->installEventFilter(watch.get());
        QCoreApplication::sendPostedEvents();
    }

    ~Table()
    {
        // The panel goes before its engine, the engine before its link.
        panel.reset();
        engine.reset();
        socket.reset();
        watch.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Clock::setInstance(nullptr);
    }

    // What one run of the program shares between its tables starts as at the program's start.
    static void resetRunWideValues()
    {
        CreateGameState::gameCodeController().set(QString());
        CreateGameState::playerNameController().set(QString());
        CreateGameState::_formMode.clear();
        SeatValues::setSeatRequestInFlight(false);
        SeatValues::publicTableSeatLimit().set(10);
        SeatValues::publicSeatedCount().set(0);
        SeatValues::seatIsGreenTheme().set(true);
        HoleCardsVisibility::holeCardsHidden().set(false);
    }

    // One frame with its steps; returns the CPU time spent.
    double handle(std::string_view frame, int index)
    {
        watch->frame = index;
        const QString text = QString::fromUtf8(frame.data(), static_cast<qsizetype>(frame.size()));
        const double started = Fuzz::threadCpuMs();
        panel->handleFrame(text);
        QCoreApplication::sendPostedEvents();
        const double spent = Fuzz::threadCpuMs() - started;
        checkSent(index);
        ports.link.frames.clear();
        ports.link.dropped.clear();
        ports.log.clear();
        ports.notices->shown.clear();
        ports.soundLog->clear();
        return spent;
    }

    void checkSent(int index)
    {
        for (const QString &sent : ports.link.frames) {
            const auto message = Wire::parseObject(sent);
            if (!message) {
                violations.add(QStringLiteral("frame %1: the engine sent a text that is not a JSON object").arg(index));
                continue;
            }
            for (const char *key : {"seatNr", "seat_nr", "seatNrInt"}) {
                const auto it = message->find(key);
                if (it != message->end() && it->is_number_integer()) {
                    const auto s = it->get<long long>();
                    if (s < 0 || s > 10)
                        violations.add(QStringLiteral("frame %1: the engine sent %2 = %3").arg(index).arg(key).arg(s));
                }
            }
        }
    }

    const bool publicTable;
    ManualClock clock;
    TestDoubles::TestPorts ports;
    std::unique_ptr<WebSocketManager> socket;
    std::unique_ptr<TestDoubles::FakeHost> engine;
    std::unique_ptr<CreateGameState> panel;
    Fuzz::Violations violations;
    std::unique_ptr<StepWatch> watch;
    int inputs = 0;
};

// What one play of an input showed: the breaks of the models' invariants, and each frame's time.
struct Played
{
    Fuzz::Violations invariants;
    std::vector<double> frameMs;
};

// Runs the input on the table.
Played play(Table &table, std::string_view input)
{
    table.violations = {};
    Played played;
    const std::vector<std::string_view> frames = Fuzz::splitFrames(input);
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i > 0)
            table.clock.advance(kMsBetweenFrames);
        played.frameMs.push_back(table.handle(frames[i], int(i)));
        ModelCheck(*table.engine, table.violations).run("after frame", int(i));
    }
    played.invariants = table.violations;
    return played;
}

bool anyOverBound(const Played &played)
{
    for (double ms : played.frameMs)
        if (ms > Fuzz::kFrameTimeBoundMs)
            return true;
    return false;
}

// Plays the input on a table of its own.
Played playFresh(bool publicTable, std::string_view input)
{
    Table table(publicTable);
    return play(table, input);
}

// The breaks of a play. A frame over the time bound is played again, on a fresh table after the
// frames before it, and counts only when it stays over in every run (the least time is kept); the
// other invariants are those of the first play.
Fuzz::Violations verdict(Played played, bool publicTable, std::string_view input)
{
    for (size_t i = 0; i < played.frameMs.size(); ++i) {
        played.frameMs[i] = Fuzz::settledFrameTime(played.frameMs[i], [&] {
            const Played again = playFresh(publicTable, input);
            return i < again.frameMs.size() ? again.frameMs[i] : 0.0;
        });
    }
    Fuzz::Violations v = played.invariants;
    for (size_t i = 0; i < played.frameMs.size(); ++i) {
        if (played.frameMs[i] > Fuzz::kFrameTimeBoundMs)
            v.add(QStringLiteral("frame %1 took %2 ms, over the bound of %3 ms, in each of its runs")
                      .arg(i)
                      .arg(played.frameMs[i])
                      .arg(Fuzz::kFrameTimeBoundMs));
    }
    return v;
}

std::unique_ptr<Table> &reused(bool publicTable)
{
    static std::unique_ptr<Table> tables[2];
    return tables[publicTable ? 1 : 0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::ensureApplication();
    static const bool installed = [] {
        // Failed reads and failing steps are reported and the next frame carries on; that is the
        // product's behaviour, not a fault.
        UncaughtError::setHandler([](const QString &, const QString &) {});
        return true;
    }();
    (void)installed;

    std::string_view input(reinterpret_cast<const char *>(data), size);
    constexpr std::string_view kPublic = "#public\n";
    const bool publicTable = input.substr(0, kPublic.size()) == kPublic;
    if (publicTable)
        input.remove_prefix(kPublic.size());

    // The replay builds a fresh table for every input: what it reports depends on the input alone.
    const bool reuse = Fuzz::underLibFuzzer && !std::getenv("FELTHAVEN_FUZZ_FRESH");
    if (!reuse) {
        const Fuzz::Violations v = verdict(playFresh(publicTable, input), publicTable, input);
        if (!v.empty())
            Fuzz::fail(QStringLiteral("dispatcher"), v, input);
        return 0;
    }

    std::unique_ptr<Table> &table = reused(publicTable);
    if (table && table->inputs >= kInputsPerEngine)
        table.reset();
    if (!table)
        table = std::make_unique<Table>(publicTable);
    ++table->inputs;
    // Each input starts from a table reset by the server, as a new game would.
    table->panel->handleFrame(QStringLiteral(R"({"type":"game_reset_client"})"));
    QCoreApplication::sendPostedEvents();
    const Played played = play(*table, input);
    if (played.invariants.empty() && !anyOverBound(played))
        return 0;
    // Broken on a reused table: report it only if a fresh table breaks too.
    table.reset();
    const Fuzz::Violations v = verdict(playFresh(publicTable, input), publicTable, input);
    if (!v.empty())
        Fuzz::fail(QStringLiteral("dispatcher"), v, input);
    return 0;
}
