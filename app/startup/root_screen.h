#pragma once

#include "startup/app_lifecycle.h"
#include "startup/table_screen_builder.h"

#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class NavigationStack;
class QUrl;
class WakeLock;

// The root screen: the application shell with its named routes. It keeps the screen awake while
// the app is in front, closes the game-server link when the app goes away and, when it comes
// back, reopens the link and asks the server to put the player back into the stored game.
class MyApp : public QWidget, public LifecycleObserver
{
    Q_OBJECT
public:
    // The ports every table screen of the run is built with; the program's own by default.
    using PortsSource = std::function<TableScreenPorts()>;

    explicit MyApp(QWidget *parent = nullptr);
    explicit MyApp(PortsSource ports, QWidget *parent = nullptr);
    ~MyApp() override;

    NavigationStack *navigator() const { return m_navigator; }
    // Shows a named route's page over whatever shows (the one the stack holds, else a fresh one),
    // and brings the window to the front.
    void openRoute(const QString &name);
    // The route a link of the program's own scheme names: "felthaven:/delete-account" and
    // "felthaven:/privacypolicy" (no host, nothing else); none for any other link, the e-mail action
    // links ("felthaven://auth…") among them.
    static std::optional<QString> routeOfLink(const QUrl &link);
    void didChangeAppLifecycleState(AppLifecycleState state) override;

    // When the last resume was acted on (monotonic ms), if ever. A resume less than 2 s after it
    // only turns the wake lock on.
    std::optional<qint64> lastResumeHandledAt;
    static constexpr qint64 kResumeGuardMs = 2000;

    // The notice of settings that cannot be kept: this text and the reason, for this long.
    static const QString kStoreNoticePrefix;
    static constexpr int kStoreNoticeSeconds = 8;

    // Whether the root screen has drawn its first frame (and let the splash go).
    bool firstFrameDrawn() const { return m_firstFrameDrawn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeSplash();

    void setAwake(bool awake);
    static void flushStore();

    QWidget *makeGate();

    PortsSource m_ports;
    NavigationStack *m_navigator = nullptr;
    bool m_firstFrameDrawn = false;
};
