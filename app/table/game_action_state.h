#pragma once

#include "table/change_notifier.h"
#include "table/game_action.h"
#include "table/turn_countdown.h"
#include "table/view_key.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

// The action panel's state: its copy of the board, the panel's 30 s action countdown and the
// fold-sent guard. The panel view makes one, and it attaches itself to the model's key so that the
// engine reaches it; every change emits changed(), on which the view redraws.
class GameActionState : public ChangeNotifier
{
    Q_OBJECT
public:
    explicit GameActionState(GameAction &model, Clock &clock = Clock::instance(), QObject *parent = nullptr);
    ~GameActionState() override;

    GameAction *model() const { return m_model; }

    // Whether the panel is in the tree; the view clears it when it leaves. Operations on a panel
    // out of the tree skip their redraw, and a countdown tick stops the countdown.
    bool isMounted() const { return m_mounted; }
    void setMounted(bool mounted) { m_mounted = mounted; }

    // Operations the engine calls through the panel's key.
    void refreshState();
    void rebuild();
    void recomputeBetFloor();
    // Stores the board; empty codes count as none. The model's stage becomes 5 with a river, 4 with a
    // turn, 3 with a non-empty flop, and stays otherwise.
    void setBoard(const QStringList &flop, const std::optional<QString> &turn, const std::optional<QString> &river);
    // The board's stage and visibility live in the model; these write it there and redraw.
    void setBoardStage(int stage);
    // The flags come in the order flop, river, turn.
    void setBoardVisibility(bool flop, bool river, bool turn);
    void setHoleCards(const QStringList &cards);
    void startTurnTimer();
    void stopTurnTimer();
    void updateTimerKey(const std::shared_ptr<ViewKeyBase> &timerKey);
    // The panel's figures back to zero, then a sync.
    void reset();

    // Copies the model in: the stack, the floor (the slider goes back onto it) and the board.
    void syncFromWidget();
    // The panel got a new model description.
    void didUpdateWidget() { syncFromWidget(); }

    // The fold button's guard: true (and marks the fold sent) when no fold went out in this turn.
    bool claimFold();

    // The "Timer" chip: the seconds left followed by "s" while the countdown runs, else "--".
    QString timerText() const;
    int secondsLeft() const { return m_countdown.secondsLeft(); }
    bool countdownRunning() const { return m_countdown.running(); }

    QStringList flopCards;
    std::optional<QString> turnCard;
    std::optional<QString> riverCard;
    bool timerActive = false;
    bool foldSent = false;
    // An action button of the panel took effect in this turn; the buttons stay off until the next.
    bool actionTaken = false;

private:
    void redraw();

    QPointer<GameAction> m_model;
    ViewKeyAttachment<GameActionState> m_attachment;
    TurnCountdown m_countdown;
    bool m_mounted = true;
};
