#include "root_screen.h"

#include "platform/clock.h"
#include "platform/wake_lock.h"
#include "public/delete_account_page.h"
#include "public/privacy_policy.h"
#include "ui/app_constants.h"
#include "startup/game_session_gate.h"
#include "engine/chips_table_state.h"
#include "startup/game_shell.h"
#include "ui/navigation_stack.h"
#include "url_launcher/desktop_url_launcher.h"

#include <QVBoxLayout>

MyApp::MyApp(QWidget *parent)
    : MyApp(&TableScreenPorts::application, parent)
{}

MyApp::MyApp(PortsSource ports, QWidget *parent)
    : QWidget(parent)
    , m_ports(std::move(ports))
{
    setObjectName(QStringLiteral("MyApp"));
    setWindowTitle(AppConstants::appName());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new NavigationStack(this);
    layout->addWidget(m_navigator);

    auto gate = [this] { return makeGate(); };
    m_navigator->setRoutes({
        {QStringLiteral("/play"), gate},
        {QStringLiteral("/play/"), gate},
        {QStringLiteral("/landing"), gate},
        {QStringLiteral("/privacypolicy"), [] { return static_cast<QWidget *>(new PrivacyPolicy); }},
        {QStringLiteral("/delete-account"),
         [] {
             static DesktopUrlLauncher launcher;
             return static_cast<QWidget *>(new DeleteAccountPage(launcher));
         }},
    });
    m_navigator->push(makeGate());

    AppLifecycle::instance().addObserver(this);
    setAwake(true);
    GameShell::configureGameWebSocket();
}

QWidget *MyApp::makeGate()
{
    return new GameSessionGate([this](QWidget *parent) -> QWidget * {
        return buildHomeTableScreen(m_ports(), parent);
    });
}

MyApp::~MyApp()
{
    AppLifecycle::instance().removeObserver(this);
    setAwake(false);
}

void MyApp::setAwake(bool awake)
{
    WakeLock::instance().setEnabled(awake);
}

void MyApp::didChangeAppLifecycleState(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::inactive:
    case AppLifecycleState::paused:
        setAwake(false);
        GameShell::handleGlobalAppPause();
        break;
    case AppLifecycleState::resumed: {
        setAwake(true);
        const qint64 now = Clock::instance().monotonicMs();
        if (!lastResumeHandledAt || now - *lastResumeHandledAt >= 2000) {
            lastResumeHandledAt = now;
            GameShell::handleGameAppResume();
        }
        break;
    }
    case AppLifecycleState::hidden:
    case AppLifecycleState::detached:
        break;
    }
}
