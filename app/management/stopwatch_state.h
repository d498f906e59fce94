#pragma once

#include "management/my_stopwatch.h"
#include "ui/paint_cache.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QToolButton;

// The game clock's face on the table screen: whether the game is live, the total running time,
// the time to the next blind level, the blinds, the game mode and the pot, with the game
// manager's reset, start-or-pause and stop controls. Others who press a control are offered the
// game-manager role. The view shows the clock it is given and redraws whenever the clock changes.
class StopwatchState : public QWidget
{
    Q_OBJECT
public:
    explicit StopwatchState(MyStopwatch *clock, QWidget *parent = nullptr);
    ~StopwatchState() override;

    MyStopwatch *clock() const { return m_clock; }
    // The engine may hand the view another clock; the view follows it.
    void setClock(MyStopwatch *clock);

    // Total time: hours, minutes, seconds joined by ":", padded to 8 characters (00:05:03).
    static QString formatTime(qint64 seconds);
    // Minutes (at least two digits) and seconds joined by " : " (05 : 00).
    static QString formattedTime(qint64 seconds);

    // What the start-or-pause control acts on: the clock as shown at the last redraw.
    bool shownRunning() const { return m_shownRunning; }

    // The controls.
    void onResetPressed();
    void onStartPausePressed();
    void onStopPressed();

    void handleStartPressed();
    void runStartAction();
    // Asks whether to configure the game or start with the defaults: true for "Configure", false
    // for "Use defaults", nothing when dismissed.
    void showStartConfigDialog(std::function<void(std::optional<bool>)> onAnswer);
    void showBecomeGameManagerPrompt(const QString &reason, std::function<void()> retry);

    // Room kept free above and below the clock's rows, for controls laid over its edges.
    void setInsets(int top, int bottom);
    int topInset() const { return m_topInset; }
    int bottomInset() const { return m_bottomInset; }

    QToolButton *resetButton() const { return m_resetButton; }
    QToolButton *startPauseButton() const { return m_startPauseButton; }
    QToolButton *stopButton() const { return m_stopButton; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBackground(QPainter &p);
    PaintCache m_background;
    int m_topInset = 0;
    int m_bottomInset = 0;
    void build();
    void redraw();
    struct ManagerAction;
    static const ManagerAction kResetAction;
    static const ManagerAction kStopAction;
    // Runs a manager-only control: the manager confirms it first; anyone else is offered the role,
    // and taking it runs the action at once, without the game-code check.
    void runAsManager(const ManagerAction &action);
    // Asks the manager to confirm the action (after the game-code check) and runs it on "yes".
    void confirmThenRun(const ManagerAction &action);
    // Whether the game server can hear the manager's control now; when not, the player is told so
    // and the clock is left as it is.
    bool linkUp();
    void pauseAsManager();
    void finishStart();
    QCoro::Task<> configureThenStart();
    void notice(const QString &text);

    QPointer<MyStopwatch> m_clock;
    QMetaObject::Connection m_clockConnection;
    bool m_shownRunning = false;
    bool m_hasClock = true;

    QWidget *m_light = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QToolButton *m_resetButton = nullptr;
    QToolButton *m_startPauseButton = nullptr;
    QToolButton *m_stopButton = nullptr;
    QWidget *m_blindBox = nullptr;
    QLabel *m_nextBlindCaption = nullptr;
    QLabel *m_countdownLabel = nullptr;
    QLabel *m_blindsLabel = nullptr;
    QLabel *m_modeLabel = nullptr;
    QWidget *m_potRow = nullptr;
    QLabel *m_potLabel = nullptr;
};
