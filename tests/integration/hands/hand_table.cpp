/*
 * Builds a table of test devices, each a real link, dispatcher and engine connected to the
 * game-server double, and plays a scripted hand through them. join wires a device and puts a queue
 * in front of its link's table handler, so frames reach the dispatcher one at a time. Each frame
 * goes in one second later on the device's FrameClock, and only once the panel has no pending
 * steps. play waits until the seat the player expects shows its own turn and has applied every
 * frame sent to it, then act answers through the action panel or lets the turn run out.
 * chipCheckClean and stacksAsScripted read a device's log and seats after the hand.
 */
#include "hand_table.h"

#include "engine/engine_default_ports.h"
#include "table/seats.h"
#include "test_support.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QMetaObject>

using HandScript::Move;
using TestingSupport::waitUntil;

namespace Hands {

// Answers at once: records what the dialog was opened with, sends the script's picks as the
// manager's choice, then runs refreshSeats if one was given.
void ScriptedDialogs::showDialogWithCheckButtons(const QString &gameCode, const QList<Seats *> &inHand, qint64 potChips,
                                                 std::function<void()> refreshSeats, const QList<SplitPot> &splitPots)
{
    opened.append(QStringLiteral("Select winner(s)"));
    inHandSeats.clear();
    for (const Seats *s : inHand)
        inHandSeats.append(s->seatNrInt);
    pot = potChips;
    // Without a link nothing is sent, but the opening is still recorded.
    if (link)
        link->sendData(
            Wire::dumpQ(Outgoing::GameActionMessage::selectedWinners(picks, splitPots, gameCode, int(potChips))));
    if (refreshSeats)
        refreshSeats();
}

void ScriptedDialogs::showPlayerRankingDialog(const QString &gameCode, const QList<Seats *> &inHand, int playerCount)
{
    opened.append(QStringLiteral("Rank hands"));
    inHandSeats.clear();
    for (const Seats *s : inHand)
        inHandSeats.append(s->seatNrInt);
    QMap<int, int> byRank;
    // Position i in the script's ranking becomes rank i + 1, so a ranking {4, 2, 6} is sent as {1:
    // 4, 2: 2, 3: 6}.
    for (int i = 0; i < ranking.size(); ++i)
        byRank[i + 1] = ranking[i];
    if (link)
        link->sendData(Wire::dumpQ(Outgoing::GameActionMessage::winnersSplitpot(gameCode, playerCount, byRank)));
}

HandTable::HandTable(ManualClock &clock)
    : m_clock(clock)
{}

HandTable::~HandTable()
{
    // The panels go before their engines, the engines before their links.
    for (auto &d : m_devices) {
        d->panel.reset();
        d->engine.reset();
        d->link.reset();
        // The engine's ports hold a raw pointer to this clock, so it is reset after the engine.
        d->clock.reset();
    }
}

// Returns the first device at that seat, or null when none sits there; play keeps waiting on null.
Device *HandTable::deviceFor(int seat)
{
    for (auto &d : m_devices)
        if (d->seat == seat)
            return d.get();
    return nullptr;
}

Device &HandTable::join(const HandScript::Script &script, int seat)
{
    auto device = std::make_unique<Device>();
    Device &d = *device;
    d.seat = seat;
    // The device's index at join, used as its connection number with the server double; join waits
    // for each connection before the next device is made.
    d.connection = int(m_devices.size());
    d.link = std::make_unique<WebSocketManager>(m_server.url(), m_clock);
    d.dialogs = std::make_shared<ScriptedDialogs>();
    d.dialogs->link = d.link.get();
    d.dialogs->picks = script.managerPicks;
    d.dialogs->ranking = script.managerRanking;

    EnginePorts ports;
    ports.link = d.link.get();
    ports.store = &d.store;
    ports.dialogs = d.dialogs;
    d.notices = std::make_shared<TestDoubles::FakeNotices>();
    ports.notices = d.notices;
    d.clock = std::make_unique<FrameClock>(m_clock);
    ports.clock = d.clock.get();
    // The elimination display runs on the device's clock, as the script advances it.
    ports.quietClock = d.clock.get();
    ports.debugLog = [log = &d.log](const QString &line) { log->append(line); };
    auto table = ChipsTable::homeTable();
    table->gameCode = script.gameCode;
    const HandScript::SeatSpec *own = script.seatSpec(seat);
    table->playerName = own ? own->name : QString();
    table->seatNr = seat;
    table->hasSeat = true;
    table->smallBlind = script.smallBlind;
    table->withCards = script.withCards;
    d.engine = std::make_unique<Host>(std::move(table), std::move(ports));
    d.engine->initState();
    // Only the first device joined becomes the game manager, since it is pushed into m_devices
    // only further down.
    TestDoubles::internals(*d.engine).isGameManager(m_devices.empty());
    TestDoubles::state(*d.engine).gameRun.hasStarted = true;
    // Every device seats every player of the script with the script's stack, not only its own
    // seat.
    for (const HandScript::SeatSpec &entry : script.seats) {
        Seats &s = *d.engine->seat(entry.seat);
        s.occupied = true;
        s.playerName = entry.name;
        s.buyInChips = double(entry.stack);
        s.initialBuyIn = entry.stack;
    }

    d.panel = std::make_unique<CreateGameState>(d.engine->cg(), *d.link, d.store, m_clock);
    d.panel->listenToServer(nullptr);
    // The frames go to the dispatcher one at a time: a second passes before each, the next waits
    // until the steps of the one before have run, and the count goes up once they have.
    const WebSocketManager::Handler dispatcher = d.link->gameTableHandler;
    QObject *context = d.panel.get();
    d.feed = std::make_shared<std::function<void()>>();
    *d.feed = [dispatcher, context, &d, feed = std::weak_ptr<std::function<void()>>(d.feed)] {
        const auto again = [context, feed] {
            QMetaObject::invokeMethod(
                context,
                [feed] {
                    if (const auto f = feed.lock())
                        (*f)();
                },
                Qt::QueuedConnection);
        };
        // Steps of the last frame are still queued: try again on a later pass of the event loop.
        if (d.panel->stepsPending() > 0) {
            again();
            return;
        }
        // The previous frame counts as handled only now that its steps have ran; the exchange
        // clears the flag so it is counted once. After frame 3 is dispatched, the next idle pass
        // raises framesHandled to 3.
        if (std::exchange(d.dispatched, false))
            ++d.framesHandled;
        // An empty inbox stops feeding; the next frame that arrives starts it again.
        if (d.inbox.empty()) {
            d.feeding = false;
            return;
        }
        // One second of engine time per frame, so each frame's chip check logs its own figures.
        d.clock->now += 1000;
        const QString frame = d.inbox.front();
        d.inbox.pop_front();
        (*dispatcher)(frame);
        d.dispatched = true;
        again();
    };
    d.link->gameTableHandler = WebSocketManager::makeHandler([context, &d](const QString &frame) {
        d.inbox.push_back(frame);
        // Only a frame that finds the feed idle schedules it; later frames just queue.
        if (std::exchange(d.feeding, true))
            return;
        QMetaObject::invokeMethod(
            context,
            [feed = std::weak_ptr<std::function<void()>>(d.feed)] {
                if (const auto f = feed.lock())
                    (*f)();
            },
            Qt::QueuedConnection);
    });
    d.link->establishConnection();
    m_devices.push_back(std::move(device));
    // Both sides must agree: the link is connected and the server counts one open connection per
    // device.
    if (!waitUntil([&] { return d.link->isConnected() && m_server.openConnections() == int(m_devices.size()); }))
        ADD_FAILURE() << "device for seat " << seat << " did not connect";
    return d;
}

::testing::AssertionResult HandTable::act(Device &d, const HandScript::Step &step)
{
    ChipsTableStateBackend &engine = *d.engine;
    GameAction &panel = engine.gameAction();
    // What the panel shows when it opens: the stack and the bet floor.
    panel.setLowestValueVar(panel.lowestValue());
    const ChipsTable &t = engine.widget();
    switch (step.move) {
    case Move::Fold:
        d.link->sendData(Wire::dumpQ(Outgoing::GameActionMessage::fold(step.seat, t.gameCode, t.playerName)));
        // A fold goes to the server and is also applied to the local hand flow at once.
        engine.handFlow().fold(step.seat);
        break;
    case Move::Check:
    case Move::Call: {
        const GameAction::BetRequest r = panel.callRequest();
        panel.call(r.seat, r.amount, r.remaining, r.allIn, true);
        break;
    }
    case Move::BetTo: {
        // step.to is the seat's total for the street; raiseRequest takes the chips to add. A bet
        // to 60 with 20 already in asks for 40.
        const GameAction::BetRequest r = panel.raiseRequest(double(step.to - panel.chipsPutIn));
        panel.raise(r.seat, r.amount, r.remaining, r.allIn, true);
        break;
    }
    case Move::AllIn: {
        // All-in is a raise of the whole stack only if it goes over the current bet. With 150 in,
        // a stack of 50 and a bet of 300, it is a call of what is left.
        if (panel.chipsPutIn + panel.stack > panel.currentBet) {
            const GameAction::BetRequest r = panel.raiseRequest(double(panel.stack));
            panel.raise(r.seat, r.amount, r.remaining, r.allIn, true);
        } else {
            const GameAction::BetRequest r = panel.callRequest();
            panel.call(r.seat, r.amount, r.remaining, r.allIn, true);
        }
        break;
    }
    case Move::TimeOut:
        return ::testing::AssertionFailure() << "a turn that runs out is not the player's action";
    }
    // Acting on one's turn must clear it; if not, the action did not take.
    if (TestDoubles::state(engine).ownSeat.myTurnActive)
        return ::testing::AssertionFailure() << "seat " << step.seat << "'s action did not end its turn";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HandTable::play(HandScript::HandPlayer &player)
{
    for (auto &d : m_devices)
        player.bindClient(d->seat, d->connection);
    player.start();
    // The guard caps a hand at 100 turns, so a loop that never finishes still ends.
    for (int guard = 0; guard < 100 && !player.finished(); ++guard) {
        Device *turn = nullptr;
        const bool moved = waitUntil([&] {
            if (player.finished())
                return true;
            turn = deviceFor(player.waitingForSeat());
            // The device acts only on its own turn, shown on its table, with every frame the
            // server sent it applied.
            return turn && TestDoubles::state(*turn->engine).ownSeat.myTurnActive
                   && turn->engine->widget().currentTurnseatNr == turn->seat
                   && turn->framesHandled == m_server.framesSentTo(turn->connection);
        });
        if (!moved) {
            return ::testing::AssertionFailure()
                   << "the hand stalls: waiting for seat " << player.waitingForSeat()
                   << (player.awaitingShowdownAnswer() ? " (the showdown is not answered)" : "") << "; "
                   << player.errors().join(QStringLiteral("; ")).toStdString();
        }
        if (player.finished())
            break;
        const int played = player.stepsPlayed();
        // A turn that is to run out is expired by the player, not played by the device.
        if (player.pendingStep()->move == Move::TimeOut)
            player.expireTurn();
        else if (auto r = act(*turn, *player.pendingStep()); !r)
            return r;
        // The step counts once the server's player has recorded it or reported an error.
        if (!waitUntil([&] { return player.stepsPlayed() > played || !player.errors().isEmpty(); }))
            return ::testing::AssertionFailure() << "seat " << turn->seat << "'s action did not reach the server";
    }
    if (!player.finished())
        return ::testing::AssertionFailure() << "the hand did not finish";
    // Even after the hand is finished, devices may still hold queued frames.
    if (!waitUntil([&] { return allFramesApplied(); }))
        return ::testing::AssertionFailure() << "a device did not apply every frame of the hand";
    if (!player.errors().isEmpty())
        return ::testing::AssertionFailure() << player.errors().join(QStringLiteral("; ")).toStdString();
    return ::testing::AssertionSuccess();
}

bool HandTable::allFramesApplied() const
{
    for (const auto &d : m_devices)
        if (d->framesHandled != m_server.framesSentTo(d->connection))
            return false;
    return true;
}

::testing::AssertionResult chipCheckClean(const Device &d)
{
    // Each "[chip-check] reason=..." line, and whether an error line followed it.
    struct Check
    {
        QString line;
        bool error = false;
    };
    QList<Check> checks;
    // An error line is tied to the latest reason line; error lines before any reason line are
    // skipped.
    for (const QString &line : d.log) {
        if (line.startsWith(QLatin1String("[chip-check] reason=")))
            checks.append({line, false});
        else if (line.startsWith(QLatin1String("[chip-check][ERROR]")) && !checks.isEmpty())
            checks.last().error = true;
    }
    // A device that logged no check at all fails too.
    if (checks.isEmpty())
        return ::testing::AssertionFailure() << "device of seat " << d.seat << " logged no chip check";
    for (const Check &c : checks) {
        if (c.error)
            return ::testing::AssertionFailure()
                   << "device of seat " << d.seat << " logged a chip-check error: " << c.line.toStdString();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult stacksAsScripted(const Device &d, const HandScript::Script &script)
{
    // Stacks are compared exactly, as doubles, for each seat the script expects; the chip check
    // runs only when all of them match.
    for (const auto &[seat, chips] : script.expected) {
        const double shown = d.engine->seat(seat)->buyInChips;
        if (shown != double(chips))
            return ::testing::AssertionFailure() << "device of seat " << d.seat << ": seat " << seat << " shows "
                                                 << shown << ", the script expects " << chips;
    }
    return chipCheckClean(d);
}

} // namespace Hands
