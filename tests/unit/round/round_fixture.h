/*
 * Fixture for testing the course of a hand: each test gets a fake host engine on the home table,
 * fresh test ports with sounds removed, a manual clock and dialogs that record what the showdown
 * opens. Helpers seat players, claim the own seat, open the action panel, feed a "new_round"
 * straight into the engine and read back the per-seat markers and the log. makeEngine may be
 * called again with another table; it tears down the panel and engine before building new doubles,
 * so nothing from an earlier engine stays alive.
 */
#pragma once

// A table engine for the course of a hand, on the engine tests' fake host and ports, with dialogs
// that record what the showdown opens.

#include "engine_fixture.h"
#include "table/game_action_state.h"

#include <QCoreApplication>

#include <memory>

namespace RoundTest {

class RecordingDialogs : public EngineDialogs
{
public:
    // The callback argument is ignored; only the title, the seats in hand, the game code, the pot
    // and the split pots are kept.
    void showDialogWithCheckButtons(const QString &gameCode, const QList<Seats *> &inHand, qint64 pot,
                                    std::function<void()>, const QList<SplitPot> &splitPots) override
    {
        opened.append(QStringLiteral("Select winner(s)"));
        seats(inHand);
        this->gameCode = gameCode;
        this->pot = pot;
        pots = splitPots;
    }
    // Each dialog overwrites the fields it shares with the other, so they describe only the latest
    // dialog opened.
    void showPlayerRankingDialog(const QString &gameCode, const QList<Seats *> &inHand, int playerCount) override
    {
        opened.append(QStringLiteral("Rank hands"));
        seats(inHand);
        this->gameCode = gameCode;
        count = playerCount;
    }

    QStringList opened;
    QList<int> inHandSeats;
    QString gameCode;
    // -1 marks that no dialog has set the pot or player count yet.
    qint64 pot = -1;
    int count = -1;
    QList<SplitPot> pots;

private:
    // Replaces the list instead of appending, so it holds only the seat numbers handed to the
    // latest dialog.
    void seats(const QList<Seats *> &inHand)
    {
        inHandSeats.clear();
        for (const Seats *s : inHand)
            inHandSeats.append(s->seatNrInt);
    }
};

class RoundTest : public ::testing::Test
{
protected:
    void SetUp() override { makeEngine(ChipsTable::homeTable()); }

    void makeEngine(std::unique_ptr<ChipsTable> table)
    {
        // The panel is built from the engine's action state, so it goes first, then the engine,
        // before the doubles it used are replaced.
        panelView.reset();
        engine.reset();
        doubles = std::make_unique<TestDoubles::TestPorts>();
        // Points into doubles, so it stays valid only until the next makeEngine.
        link = &doubles->link;
        dialogs = std::make_shared<RecordingDialogs>();
        EnginePorts ports = doubles->make(clock.clock);
        // Removing sounds leaves the hand's course free of audio calls.
        ports.sounds.reset();
        ports.dialogs = dialogs;
        table->gameCode = QStringLiteral("QX7K2P");
        table->playerName = QStringLiteral("Ava");
        engine = std::make_unique<EngineTest::FakeHost>(std::move(table), std::move(ports));
        engine->initState();
    }

    ChipsTable &table() { return engine->widget(); }
    Seats &seat(int n) { return *engine->seat(n); }
    // Seats are numbered from 1 here, while the engine's marker list starts at 0.
    DealerAndChips &marker(int n) { return TestDoubles::internals(*engine).dealerAndChips(n - 1); }

    void sit(int n, const QString &name, double stack)
    {
        Seats &s = seat(n);
        s.occupied = true;
        s.playerName = name;
        s.buyInChips = stack;
        // The whole buy-in is the stack cut to an integer: 487.5 gives 487.
        s.initialBuyIn = qint64(stack);
    }
    void makeOwnSeat(int n)
    {
        table().seatNr = n;
        table().hasSeat = true;
    }
    // The action panel on screen.
    GameActionState &showPanel()
    {
        panelView = std::make_unique<GameActionState>(engine->gameAction(), clock.clock);
        return *panelView;
    }
    // "new_round" as the dispatcher hands it over.
    void newRound(const QString &subtype, std::optional<int> dealer, int sb, std::optional<int> bb,
                  std::optional<int> turn, int pot = 0, int playersTotal = 4, int currentBet = 0)
    {
        TestDoubles::internals(*engine).newRound(subtype, dealer, sb, 1, bb, 2, turn, currentBet, playersTotal, pot);
    }
    QString markers() const
    {
        // "B" for the button, "C" for chips, per seat 1..10 ("-" for neither).
        QString out;
        for (int n = 1; n <= 10; ++n) {
            const DealerAndChips &m = TestDoubles::internals(*engine).dealerAndChips(n - 1);
            // Both marks on one seat give "X"; a button on seat 1 and chips on seat 3 give
            // "B-C-------".
            out += m.dealerButton && m.chips ? QStringLiteral("X")
                   : m.dealerButton          ? QStringLiteral("B")
                   : m.chips                 ? QStringLiteral("C")
                                             : QStringLiteral("-");
        }
        return out;
    }
    // Echo checks run once the step that delivered the echo is over: let them run first.
    QStringList linesWith(const QString &tag) const
    {
        // Posting runs the queued checks, so the log already holds their lines when it is filtered
        // by the tag.
        QCoreApplication::sendPostedEvents();
        return doubles->log.filter(tag);
    }

    // Members are destroyed in reverse order, so the panel goes before the engine and the clock
    // outlives both.
    ScopedManualClock clock;
    std::unique_ptr<TestDoubles::TestPorts> doubles;
    TestDoubles::FakeGameLink *link = nullptr;
    std::shared_ptr<RecordingDialogs> dialogs;
    std::unique_ptr<EngineTest::FakeHost> engine;
    std::unique_ptr<GameActionState> panelView;
};

} // namespace RoundTest
