/*
 * Test doubles for the engine's dialog and page ports, and a fixture that builds an engine wired
 * to them. TestDialogs keeps each confirm question together with its answer callback and runs
 * nothing until a test calls answer(), which always answers the newest question. TestPages records
 * each settings request, runs an optional hook and then hands back the preset result without
 * suspending. ManagerEngineTest builds either the home table or a public one, names it "QX7K2P"
 * for "Ava" with the turn on seat 3, puts both fakes into the ports, and calls initState() before
 * any test runs.
 */
#pragma once

// Dialog and page ports that record what the engine opens, for the game manager's tests.

#include "contract/create_game.h"
#include "engine_fixture.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace EngineTest {

class TestDialogs : public EngineDialogs
{
public:
    // A question as the engine posed it, kept with the callback that answer() later calls.
    struct Confirm
    {
        EngineConfirm dialog;
        std::function<void(bool)> onAnswer;
    };
    // Only stores the question; the engine's callback stays pending until the test answers.
    void showConfirmDialog(const EngineConfirm &dialog, std::function<void(bool)> onAnswer) override
    {
        confirms.append({dialog, std::move(onAnswer)});
    }
    // Keeps the offered seats and the game code as a pair, in call order.
    void showSelectRemovePlayer(const QList<Seats *> &players, const QString &gameCode) override
    {
        removeDialogs.append({players, gameCode});
    }
    // Answers the newest question.
    void answer(bool confirmed)
    {
        ASSERT_FALSE(confirms.isEmpty());
        // The callback is copied before it is called, so the call stays valid even if answering
        // opens another question and the list grows underneath it.
        auto onAnswer = confirms.last().onAnswer;
        ASSERT_TRUE(onAnswer);
        onAnswer(confirmed);
    }
    // The titles of every question asked so far, oldest first.
    QStringList titles() const
    {
        QStringList out;
        for (const Confirm &c : confirms)
            out.append(c.dialog.title);
        return out;
    }

    QList<Confirm> confirms;
    QList<std::pair<QList<Seats *>, QString>> removeDialogs;
};

// The game settings page: answers `result` at once (none: closed without saving).
class TestPages : public EnginePages
{
public:
    // Records the request first, so a hook already sees it in requests. Because nothing is
    // awaited, a caller's co_await completes at once.
    QCoro::Task<std::optional<ResultData>> openGameSettings(GameSettingsRequest request) override
    {
        requests.append(request);
        if (beforeAnswer)
            beforeAnswer();
        // The result is read after the hook, so a hook may still change what this request answers.
        const std::optional<ResultData> answer = result;
        co_return answer;
    }

    // Empty stands for a settings page closed without saving.
    std::optional<ResultData> result;
    std::function<void()> beforeAnswer;
    QList<GameSettingsRequest> requests;
};

// An engine on the manager's table "QX7K2P" (player "Ava") with the recording ports.
class ManagerEngineTest : public EngineTest
{
protected:
    void SetUp() override { makeManagerEngine(false); }

    // A public table is built with publicMode set; otherwise the stock home table is used. The
    // turn on seat 3 is what the sent frames report as currentTurn.
    void makeManagerEngine(bool publicTable)
    {
        // The old engine goes first, before the doubles its ports were made from are replaced.
        engine.reset();
        std::unique_ptr<ChipsTable> home;
        if (publicTable) {
            PublicTableOptions options;
            options.publicMode = true;
            home = std::make_unique<ChipsTable>(2, 20, 6, 2, 20.0, 500.0, options);
        } else {
            home = ChipsTable::homeTable();
        }
        home->gameCode = QStringLiteral("QX7K2P");
        home->playerName = QStringLiteral("Ava");
        home->currentTurnseatNr = 3;
        doubles = std::make_unique<TestDoubles::TestPorts>();
        link = &doubles->link;
        store = &doubles->store;
        notices = doubles->notices;
        soundLog = doubles->soundLog;
        dialogs = std::make_shared<TestDialogs>();
        pages = std::make_shared<TestPages>();
        EnginePorts ports = doubles->make(clock.clock);
        ports.dialogs = dialogs;
        ports.pages = pages;
        engine = std::make_unique<FakeHost>(std::move(home), std::move(ports));
        engine->initState();
    }

    // Runs the engine's configuration and gives its answer (the test page answers at once).
    std::optional<bool> configure()
    {
        // This stays empty unless the coroutine has already finished by the time configure()
        // returns, which needs the page to answer at once. A test that sets no result therefore
        // gets an answer too, as soon as the page reports it closed without saving.
        std::optional<bool> answer;
        auto task = [&]() -> QCoro::Task<> {
            answer = co_await TestDoubles::internals(*engine).ConfigureGameOnpressed("ignored");
        }();
        return answer;
    }

    // A fixed settings result with a non-cash game and automatic blind increases, for tests that
    // save a configuration.
    static ResultData tournament()
    {
        ResultData r;
        r.automatically = true;
        r.blindIncrease = 1.5;
        r.blindIncreaseInterval = 15;
        r.cashGame = false;
        r.duration = 3;
        r.individualConfig = false;
        r.smallBlind = 25;
        r.standardBuyIn = 1000.0;
        r.startingChips = 1000.0;
        r.withCards = false;
        return r;
    }

    std::shared_ptr<TestDialogs> dialogs;
    std::shared_ptr<TestPages> pages;
};

} // namespace EngineTest
