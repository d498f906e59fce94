#include "root_screen.h"

#include "platform/clock.h"
#include "platform/wake_lock.h"
#include "public/information_pages.h"
#include "startup/app_constants.h"
#include "startup/game_session_gate.h"
#include "startup/game_shell.h"
#include "startup/storage_service.h"
#include "ui/navigation_stack.h"

#include <QDebug>
#include <QVBoxLayout>

MyApp::MyApp(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MyApp"));
    setWindowTitle(AppConstants::appName());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new NavigationStack(this);
    layout->addWidget(m_navigator);

    auto gate = [] { return static_cast<QWidget *>(new GameSessionGate); };
    m_navigator->setRoutes({
        {QStringLiteral("/play"), gate},
        {QStringLiteral("/play/"), gate},
        {QStringLiteral("/landing"), gate},
        {QStringLiteral("/privacypolicy"), [] { return static_cast<QWidget *>(new PrivacyPolicy); }},
        {QStringLiteral("/delete-account"), [] { return static_cast<QWidget *>(new DeleteAccountPage); }},
    });
    m_navigator->push(new GameSessionGate);

    AppLifecycle::instance().addObserver(this);
    setAwake(true);
    GameShell::configureGameWebSocket();
}

MyApp::~MyApp()
{
    AppLifecycle::instance().removeObserver(this);
    setAwake(false);
    flushStore();
}

void MyApp::flushStore()
{
    try {
        StorageService::flush();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error saving to storage: " << e.what();
    }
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
        // Whatever is still waiting to be written goes to disk before the app is away.
        flushStore();
        break;
    case AppLifecycleState::resumed:
        setAwake(true);
        // Every resume reopens the link, which the pause before it closed; only a second rejoin on
        // the same channel is held back (GameShell::rejoinStoredGame).
        lastResumeHandledAt = Clock::instance().monotonicMs();
        GameShell::handleGameAppResume();
        break;
    case AppLifecycleState::hidden:
    case AppLifecycleState::detached:
        break;
    }
}
