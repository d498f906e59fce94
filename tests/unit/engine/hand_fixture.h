#pragma once

// The hand's flow built alone: HandFlow on the fakes of the roles it is handed, with the real chip
// check and standings below it. No engine, no display, no network, no audio, no waiting.

#include "engine/hand_flow.h"
#include "engine/table_chip_check.h"
#include "engine/table_standings.h"
#include "hand_frames.h"
#include "part_roles.h"
#include "seat_view_doubles.h"
#include "table/game_action_state.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace HandTest {

using TestDoubles::FakeGameLink;
using TestDoubles::FakeNotices;
using TestDoubles::FakeSeatView;

// The dialogs a hand opens, recorded: the showdown's winner pickers and the rebuy offer.
class RecordingDialogs : public EngineDialogs
{
public:
    void showDialogWithCheckButtons(const QString &gameCode, const QList<Seats *> &inHand, qint64 pot,
                                    std::function<void()>, const QList<SplitPot> &splitPots) override
    {
        opened.append(QStringLiteral("Select winner(s)"));
        seats(inHand);
        this->gameCode = gameCode;
        this->pot = pot;
        pots = splitPots;
    }
    void showPlayerRankingDialog(const QString &gameCode, const QList<Seats *> &inHand, int playerCount) override
    {
        opened.append(QStringLiteral("Rank hands"));
        seats(inHand);
        this->gameCode = gameCode;
        count = playerCount;
    }
    void showConfirmDialog(const EngineConfirm &dialog, std::function<void(bool)> onAnswer) override
    {
        confirms.append(dialog);
        answers.push_back(std::move(onAnswer));
    }

    QStringList opened;
    QList<int> inHandSeats;
    QString gameCode;
    qint64 pot = -1;
    int count = -1;
    QList<SplitPot> pots;
    QList<EngineConfirm> confirms;
    std::vector<std::function<void(bool)>> answers;

private:
    void seats(const QList<Seats *> &inHand)
    {
        inHandSeats.clear();
        for (const Seats *s : inHand)
            inHandSeats.append(s->seatNrInt);
    }
};

// What a hand does outside itself, over the fakes: frames go to a link, sounds and the developer
// log are recorded, notices and dialogs go to their recorders, the seats' views are reached through
// the seats' keys, and this device's figures are the fake models' own.
class FakeHandOutlet final : public HandOutlet
{
public:
    FakeHandOutlet(PartRoles::FakeModels &models, const PartRoles::FakeRedraw &redraw,
                   PartRoles::FakeServices &services, Clock &clock)
        : m_models(models)
        , m_redraw(redraw)
        , m_services(services)
        , m_clock(clock)
    {}

    bool sendFrame(const QString &frame) override { return link.sendData(frame); }
    void tellLinkDown() override
    {
        if (m_redraw.isMounted())
            notices_->showSnackBar(3, EngineNotices::kLinkDownNotice);
    }
    void debugLog(const QString &line) const override { m_services.debugLog(line); }
    void playActionSound(const QString &path) override { sounds.append(QStringLiteral("play:") + path); }
    EngineNotices &notices() override { return *notices_; }
    EngineDialogs &dialogs() override { return *dialogs_; }
    Clock &clock() override { return m_clock; }
    Clock &quietClock() override { return m_clock; }

    bool seatOnScreen(int seatNr) override { return view(seatNr) != nullptr; }
    void restartCountdown(int seatNr) override
    {
        if (SeatPort *v = view(seatNr))
            v->resetTimer();
    }
    void pauseCountdown(int seatNr) override
    {
        if (SeatPort *v = view(seatNr); v && v->countdownRunning())
            v->pauseTimer();
    }
    void endCountdown(int seatNr) override
    {
        if (SeatPort *v = view(seatNr))
            v->removeTimer();
    }
    void showShowdownCards(int seatNr, const QStringList &cards) override
    {
        if (SeatPort *v = view(seatNr))
            v->setShowdownCards(cards);
    }
    void refreshSeatViewOf(Seats &model) override
    {
        if (SeatPort *v = model.key ? model.key->get() : nullptr)
            v->refreshState();
        else
            model.notifyChanged();
    }
    void refreshAllSeatViews() override
    {
        for (int n = 1; n <= 10; ++n)
            if (SeatPort *v = view(n))
                v->refreshState();
    }
    void afterNextFrame(std::function<void()> step) override { postFrame.push_back(std::move(step)); }
    void setMyTurnActive(bool active) override { m_models.own.myTurnActive = active; }
    void resetTimeoutStrikeForSeat(int seatNr) override
    {
        if (seatNr == m_models.widget().seatNr)
            m_models.own.timeoutStrikes = 0;
    }
    void keepStartPanelClosed() override { startPanelClosed = true; }
    void markGameStarted() override { m_models.run.hasStarted = true; }
    void storeGameStarted() override { ++gameStartsStored; }
    void storeTableState() override { ++tableStatesStored; }
    void notePublicStack(double stack) override { publicStacks.append(stack); }
    void openOwnPlayerSettings() override { ++playerSettingsOpened; }

    // Runs the steps waiting for the next frame.
    void runPostFrame()
    {
        auto steps = std::move(postFrame);
        postFrame.clear();
        for (auto &step : steps)
            step();
    }

    FakeGameLink link;
    std::shared_ptr<FakeNotices> notices_ = std::make_shared<FakeNotices>();
    std::shared_ptr<RecordingDialogs> dialogs_ = std::make_shared<RecordingDialogs>();
    QStringList sounds;
    std::vector<std::function<void()>> postFrame;
    bool startPanelClosed = false;
    int gameStartsStored = 0;
    int tableStatesStored = 0;
    QList<double> publicStacks;
    int playerSettingsOpened = 0;

private:
    SeatPort *view(int seatNr)
    {
        const Seats *s = m_models.seat(seatNr);
        return s && s->key ? s->key->get() : nullptr;
    }

    PartRoles::FakeModels &m_models;
    const PartRoles::FakeRedraw &m_redraw;
    PartRoles::FakeServices &m_services;
    Clock &m_clock;
};

// The parts of a hand and the fakes they are handed; remade whole for a table of another kind.
struct HandParts
{
    HandParts(Clock &clock, std::unique_ptr<ChipsTable> table)
        : services(clock)
        , models(services.memory, clock, std::move(table))
        , seatOps(&redraw)
        , checkOutlet(services, seatOps, redraw)
        , standings(models, services)
        , chipCheck(models, checkOutlet, redraw, standings)
        , outlet(models, redraw, services, clock)
        , hand(models, outlet, redraw, chipCheck, standings)
    {
        // The action panel reads the own stack from the hand, and a refresh of every seat refreshes
        // the seats' views, as on the table.
        models.action.stackSource = [this] { return hand._currentPlayerStack(); };
        redraw.onRefreshSeats = [this] { outlet.refreshAllSeatViews(); };
    }

    PartRoles::FakeServices services;
    PartRoles::FakeModels models;
    PartRoles::FakeRedraw redraw;
    PartRoles::FakeSeatOps seatOps;
    PartRoles::FakeChipCheckOutlet checkOutlet;
    TableStandings standings;
    TableChipCheck chipCheck;
    FakeHandOutlet outlet;
    HandFlow hand;
};

class HandPartTest : public ::testing::Test
{
protected:
    void SetUp() override { makeHand(ChipsTable::homeTable()); }

    void makeHand(std::unique_ptr<ChipsTable> table)
    {
        parts.reset();
        parts = std::make_unique<HandParts>(clock.clock, std::move(table));
        link = &parts->outlet.link;
        notices = parts->outlet.notices_;
        dialogs = parts->outlet.dialogs_;
        // What the table's start gives the hand: the action panel's timer key and pot.
        hand()._syncGameActionTimerKey(this->table().seatNr);
        hand()._updateGameActionPot(this->table().potSize);
    }

    HandFlow &hand() { return parts->hand; }
    const HandFlow &hand() const { return parts->hand; }
    PartRoles::FakeModels &models() { return parts->models; }
    FakeHandOutlet &outlet() { return parts->outlet; }
    PartRoles::FakeRedraw &redraw() { return parts->redraw; }
    ChipsTable &table() { return parts->models.widget(); }
    Seats &seat(int n) { return *parts->models.seat(n); }
    GameAction &gameAction() { return parts->models.action; }
    MyStopwatch &currentClock() { return parts->models.currentClock(); }
    MyStopwatch &stopwatch() { return parts->models.stopwatch(); }
    OwnSeat &ownSeat() { return parts->models.own; }
    GameRun &gameRun() { return parts->models.run; }
    TableChipCheck &chipCheck() { return parts->chipCheck; }
    TableStandings &standings() { return parts->standings; }

    // Seats a player: occupied, named, with a stack.
    void sit(int n, const QString &name, double stack)
    {
        Seats &s = seat(n);
        s.occupied = true;
        s.playerName = name;
        s.buyInChips = stack;
    }
    void makeOwnSeat(int n)
    {
        table().seatNr = n;
        table().hasSeat = true;
    }
    // This device is (or is no longer) the game manager, on its clocks too.
    void setGameManager(bool manager)
    {
        ownSeat().gameManager = manager;
        stopwatch().setGameManager(manager);
        currentClock().setGameManager(manager);
    }
    // Echo checks run once the step that delivered the echo is over: let them run first.
    QStringList linesWith(const QString &tag) const
    {
        QCoreApplication::sendPostedEvents();
        return parts->services.log.filter(tag);
    }
    QStringList plays() const { return parts->outlet.sounds; }

    ScopedManualClock clock;
    std::unique_ptr<HandParts> parts;
    FakeGameLink *link = nullptr;
    std::shared_ptr<FakeNotices> notices;
    std::shared_ptr<RecordingDialogs> dialogs;
};

// A hand at the home table of game "QX7K2P" with Ava at the device.
class RoundTest : public HandPartTest
{
protected:
    void SetUp() override { makeRound(ChipsTable::homeTable()); }

    void makeRound(std::unique_ptr<ChipsTable> table)
    {
        panelView.reset();
        table->gameCode = QStringLiteral("QX7K2P");
        table->playerName = QStringLiteral("Ava");
        makeHand(std::move(table));
    }

    DealerAndChips &marker(int n) { return hand().dealerAndChips(n - 1); }

    // Seats a player who brought his stack.
    void sit(int n, const QString &name, double stack)
    {
        HandPartTest::sit(n, name, stack);
        seat(n).initialBuyIn = qint64(stack);
    }
    // The action panel on screen.
    GameActionState &showPanel()
    {
        panelView = std::make_unique<GameActionState>(gameAction(), clock.clock);
        return *panelView;
    }
    // "new_round" as the dispatcher hands it over.
    void newRound(const QString &subtype, std::optional<int> dealer, int sb, std::optional<int> bb,
                  std::optional<int> turn, int pot = 0, int playersTotal = 4, int currentBet = 0)
    {
        hand().newRound(HandFrames::newRound(subtype, dealer, sb, 1, bb, 2, turn, currentBet, playersTotal, pot));
    }
    QString markers()
    {
        // "B" for the button, "C" for chips, per seat 1..10 ("-" for neither).
        QString out;
        for (int n = 1; n <= 10; ++n) {
            const DealerAndChips &m = marker(n);
            out += m.dealerButton && m.chips ? QStringLiteral("X")
                   : m.dealerButton          ? QStringLiteral("B")
                   : m.chips                 ? QStringLiteral("C")
                                             : QStringLiteral("-");
        }
        return out;
    }

    std::unique_ptr<GameActionState> panelView;
};

} // namespace HandTest
