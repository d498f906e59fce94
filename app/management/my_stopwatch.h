#pragma once

#include "management/pausable_timer.h"
#include "platform/clock.h"
#include "platform/lifecycle_observer.h"
#include "platform/preference_store.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The game clock of a private table: the time the game has been running, the blind levels of a
// tournament, the automatic stop after the game's hours, and its times in the preference store so
// that they survive the app being paused and resumed.
//
// The clock reaches the table engine only through the callbacks it is given. The engine keeps one
// clock for the table, writes its fields in place (each setter asks the view for a redraw), hands
// it a new configuration with applySettings() (the running times carry over), and calls the
// engine-facing operations (listenGamePause, listenGameStart, reset, ...) from server messages.
// The clock view (StopwatchState) only shows a clock and offers its controls; the clock keeps
// counting whether or not a view is attached.
//
// The clock is a LifecycleObserver: its owner registers it with the application's life-cycle source
// and removes it before destroying it.
class MyStopwatch : public QObject, public LifecycleObserver
{
    Q_OBJECT
public:
    // Preference keys of the game clock.
    static inline const QString kTotalTime = QStringLiteral("totalTime");
    static inline const QString kBlindTimerElapsed = QStringLiteral("blindTimerElapsed");
    static inline const QString kBlindTimerSavedAt = QStringLiteral("blindTimerSavedAt");
    static inline const QString kBlindTimerRunning = QStringLiteral("blindTimerRunning");
    static inline const QString kGamePaused = QStringLiteral("game_paused");

    // Running time after which the clock stops itself when no automatic stop is set.
    static constexpr int kFallbackStopHours = 48;
    // Highest small blind the levels reach; twice it still fits an int.
    static constexpr int kMaxSmallBlind = 1'000'000'000;
    // How often the clock samples its running time while it runs.
    static constexpr int kDefaultTickIntervalMs = 100;

    // What the engine hands over when it creates the clock or applies a configuration.
    struct Settings
    {
        int blindIncreaseInterval = 20; // minutes
        double blindIncrease = 2.0;
        QString gameCode;
        bool gameManager = false;
        int smallBlind = 2;
        int duration = 5; // hours
        bool automatically = false;
        bool cashGame = false;
        bool withCards = true;
        bool configured = false;
    };

    // The engine's actions. Any of them may be left empty.
    struct Callbacks
    {
        std::function<void()> refreshSeats;
        std::function<void()> removeAppBar;
        std::function<void()> applyAppBar;
        std::function<void()> pauseGame;     // sends "game_pause"
        std::function<void()> startGame;     // saves the table, sends "game_start"
        std::function<void()> resetGame;     // sends "game_reset"
        std::function<void()> takeOwnership; // asks for the game-manager role; taken once it went out
        // Opens the game settings page; true when a configuration was saved and sent.
        std::function<QCoro::Task<bool>()> configureGame;
        std::function<void()> stopGame; // opens the results page
        // Hands one frame to the game-server link; true when it went out. Empty: nothing is sent.
        std::function<bool(const QString &frame)> sendData;
        // Whether the game server can hear the manager's start, pause, stop and reset now; when it
        // cannot, the player has been told so. Empty: the link counts as up.
        std::function<bool()> confirmLinkUp;
    };

    // The clock keeps its times in `store`, which outlives it.
    MyStopwatch(Settings settings, Callbacks callbacks, PreferenceStore &store, Clock &clock = Clock::instance(),
                QObject *parent = nullptr);
    ~MyStopwatch() override;

    // Stores 0 under "totalTime", "blindTimerElapsed" and "blindTimerSavedAt" and false under
    // "blindTimerRunning", in that order. "game_paused" is left alone.
    static void clearPersistentState(PreferenceStore &store);

    // The small blind of the next level: smallBlind × factor, cut to a whole number, kept within
    // ±kMaxSmallBlind; a factor that gives no number leaves the blind as it is.
    static int nextSmallBlind(int smallBlind, double factor);

    // Ends this clock's part in the game when a newer clock replaces it: it stops ticking, its
    // automatic stop is cancelled and it writes nothing more to the preference store.
    void retire();
    bool isRetired() const { return m_retired; }

    // Fields.
    bool isRunning() const { return m_isRunning; }
    int blindIncreaseInterval() const { return m_blindIncreaseInterval; }
    double blindIncrease() const { return m_blindIncrease; }
    bool lateRegistered() const { return m_lateRegistered; }
    const QString &playerName() const { return m_playerName; }
    const QString &gameCode() const { return m_gameCode; }
    bool gameManager() const { return m_gameManager; }
    int smallBlind() const { return m_smallBlind; }
    int duration() const { return m_duration; }
    bool automatically() const { return m_automatically; }
    bool cashGame() const { return m_cashGame; }
    bool withCards() const { return m_withCards; }
    double pot() const { return m_pot; }
    bool configured() const { return m_configured; }
    Settings settings() const;
    const Callbacks &callbacks() const { return m_callbacks; }
    PreferenceStore &store() const { return m_store; }

    // Writes of the engine, shown at the next redraw.
    void setIsRunning(bool running) { assign(m_isRunning, running); }
    void setGameManager(bool manager) { assign(m_gameManager, manager); }
    void setSmallBlind(int smallBlind) { assign(m_smallBlind, smallBlind); }
    void setPot(double pot) { assign(m_pot, pot); }
    void setWithCards(bool withCards) { assign(m_withCards, withCards); }
    void setConfigured(bool configured) { assign(m_configured, configured); }
    void setCashGame(bool cashGame) { assign(m_cashGame, cashGame); }
    void setBlindIncrease(double factor) { assign(m_blindIncrease, factor); }
    void setGameCode(const QString &gameCode) { assign(m_gameCode, gameCode); }
    void setPlayerName(const QString &playerName) { assign(m_playerName, playerName); }
    // The time already spent in the current level carries over, cut to the new interval.
    void setBlindIncreaseInterval(int minutes);
    // A new length or automatic-stop setting re-arms the automatic stop with the running time left.
    void setDuration(int hours);
    void setAutomatically(bool automatically);
    // A new configuration (or the settings after a server reset): every setting at once.
    void applySettings(const Settings &settings);

    // Operations the engine calls from server messages.
    void markRunningUi(); // shows the clock as live
    void refreshState(const QString &gameCode, const QString &playerName);
    void refreshBlinds();            // redraw after a configuration
    void refresh();                  // "late_reg_player"
    void listenGamePause();          // "client_game_pause"
    void listenGameStart();          // "client_game_start"
    void reset();                    // server reset, step 1
    void resetStopwatchCompletely(); // server reset, step 2

    // Clock operations, also run by the view's controls.
    void start();
    void pause();
    // Stops the game: the saved times are zeroed, the server is told to reset the game, and the
    // results page opens.
    void stop();
    // Back to idle; unless fromServer is set the server is told to reset the game first.
    void resetVariables(bool fromServer);
    // Sends the blind level to the server; only the game manager's clock of a tournament does.
    void new_blinds();
    void startTotalTimeTimer();
    void pauseTotalTimeTimer();

    // Reloads the saved times from the preference store, adding the time that passed while the
    // clock was running. Runs by itself right after construction and when the app resumes.
    void hydrateFromPersistentState();

    void didChangeAppLifecycleState(AppLifecycleState state) override;

    // Running figures, whole seconds.
    qint64 currentTotalElapsedSeconds() const;
    qint64 currentBlindElapsedSeconds() const;
    qint64 currentBlindRemainingSeconds() const;
    qint64 clampBlindSeconds(qint64 seconds) const;
    qint64 blindLevelStart() const { return m_blindLevelStart; }

    bool tickerActive() const;
    bool wasRunning() const { return m_wasRunning; }
    bool isDisposed() const { return m_disposed; }
    bool startDialogShown() const { return m_startDialogShown; }
    void setStartDialogShown(bool shown) { m_startDialogShown = shown; }

    bool totalTimeTimerActive() const;
    qint64 totalTimeRemainingMs() const;

    void setTickIntervalMs(int ms);
    int tickIntervalMs() const { return m_tickIntervalMs; }

signals:
    // Something the view shows has changed: redraw.
    void changed();

private:
    qint64 intervalSeconds() const;
    qint64 runningMs() const;
    qint64 autoStopMs() const;
    void tick();
    void sampleTicker();
    void startTicker();
    void stopTicker();
    int advanceBlindCycle();
    void snapshotState(std::optional<bool> runningOverride = std::nullopt);
    void saveTotalTime(qint64 totalSeconds);
    void flushStore();
    void saveBlindElapsed(qint64 elapsedSeconds, bool running);
    void saveBlindElapsedIfChanged(qint64 elapsedSeconds, bool running);
    void buildTotalTimeTimer();
    // Builds the automatic stop anew and, while the clock runs, arms it with the running time left.
    void rearmTotalTimeTimer();
    // Writes one field the view shows and asks for a redraw.
    template <typename T>
    void assign(T &field, const T &value)
    {
        // A value the clock holds already changes nothing, and the clock is not redrawn for it.
        if (field == value)
            return;
        field = value;
        emit changed();
    }
    void onTotalTimeElapsed();
    void stopGameLocally(bool tellServer);
    void resetToIdle(bool tellServer);
    void call(const std::function<void()> &callback);

    PreferenceStore &m_store;
    Clock &m_clock;
    Callbacks m_callbacks;

    bool m_isRunning = false;
    int m_blindIncreaseInterval = 20;
    double m_blindIncrease = 2.0;
    bool m_lateRegistered = false;
    QString m_playerName;
    QString m_gameCode;
    bool m_gameManager = false;
    int m_smallBlind = 2;
    int m_duration = 5;
    bool m_automatically = false;
    bool m_cashGame = false;
    bool m_withCards = true;
    double m_pot = 0;
    bool m_configured = false;

    qint64 m_tickElapsedMs = 0;
    qint64 m_accumulatedMs = 0;
    qint64 m_tickStartedAt = 0;
    bool m_disposed = false;
    bool m_retired = false;
    bool m_wasRunning = false;
    bool m_startDialogShown = false;
    std::unique_ptr<Timer> m_ticker;
    int m_tickIntervalMs = kDefaultTickIntervalMs;
    qint64 m_blindLevelStart = 0;
    QPointer<PausableTimer> m_totalTimeTimer;

    // The last blind state written, so that a tick writes only when a value changed.
    struct SavedBlind
    {
        qint64 elapsed;
        bool running;
        quint64 storeGeneration;
    };
    std::optional<SavedBlind> m_lastSavedBlind;
    // Whether the idle stand (no time run, not running) was put on disk by a reset, and neither
    // this clock nor a clearing of the store wrote the clock's state since.
    bool m_idleStandFlushed = false;
};
