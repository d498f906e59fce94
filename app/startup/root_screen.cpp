/*
 * Builds the program's root window: a NavigationStack with named routes whose first page is the
 * session gate, plus the window-wide duties around it. It shows storage problems as a snackbar,
 * keeps the screen awake while the program is in front, hands pauses and resumes on to the game
 * shell, and writes settings to disk on pause and on destruction. An application-wide event filter
 * waits for the first paint inside this window and then removes the splash screen. routeOfLink
 * maps the program's own links onto the two page routes, which openRoute shows.
 */
#include "root_screen.h"

#include "engine/chips_table_state.h"
#include "platform/clock.h"
#include "platform/guarded_store.h"
#include "platform/wake_lock.h"
#include "public/delete_account_page.h"
#include "public/privacy_policy.h"
#include "startup/desktop_shortcut_offer.h"
#include "startup/game_session_gate.h"
#include "startup/game_shell.h"
#include "startup/splash_screen.h"
#include "startup/storage_service.h"
#include "ui/app_constants.h"
#include "ui/globals.h"
#include "ui/navigation_stack.h"
#include "url_launcher/desktop_url_launcher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kPrivacyPolicyRoute = QStringLiteral("/privacypolicy");
const QString kDeleteAccountRoute = QStringLiteral("/delete-account");

} // namespace

const QString MyApp::kStoreNoticePrefix = QStringLiteral("Settings could not be saved: ");

// The default constructor takes the application's table-screen ports.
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
    // The three play routes each make a new session gate; the privacy and delete-account routes
    // make their own pages.
    m_navigator->setRoutes({
        {QStringLiteral("/play"), gate},
        {QStringLiteral("/play/"), gate},
        {QStringLiteral("/landing"), gate},
        {kPrivacyPolicyRoute, [] { return static_cast<QWidget *>(new PrivacyPolicy); }},
        {kDeleteAccountRoute,
         [] {
             // One URL launcher for the run, shared by every delete-account page.
             static DesktopUrlLauncher launcher;
             return static_cast<QWidget *>(new DeleteAccountPage(launcher));
         }},
    });
    // The first gate is pushed directly, not through a route name.
    m_navigator->push(makeGate());
    // Settings that cannot be kept are said once, on the program's window.
    StorageService::onProblem(this, [this](const QString &reason) {
        Globals::showSnackBarFun(this, kStoreNoticeSeconds, kStoreNoticePrefix + reason);
    });

    // As an observer, this window gets didChangeAppLifecycleState calls until the destructor
    // removes it.
    AppLifecycle::instance().addObserver(this);
    setAwake(true);
    GameShell::configureGameWebSocket();
    // The first frame is the first paint of anything on this screen.
    QCoreApplication::instance()->installEventFilter(this);
}

bool MyApp::eventFilter(QObject *watched, QEvent *event)
{
    // Only until the first frame: the flag and the filter's removal both end the checks.
    if (event->type() == QEvent::Paint && !m_firstFrameDrawn) {
        auto *painted = qobject_cast<QWidget *>(watched);
        // A paint of this widget or of any widget inside it counts; paints of other windows are
        // passed over.
        if (painted && (painted == this || isAncestorOf(painted))) {
            m_firstFrameDrawn = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // Once the frame is out.
            QMetaObject::invokeMethod(this, &MyApp::removeSplash, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MyApp::removeSplash()
{
    // A failed removal is logged with a stack trace and not rethrown.
    try {
        SplashScreen::remove();
    } catch (const std::exception &e) {
        qWarning().noquote() << SplashScreen::removalFailure(QString::fromUtf8(e.what()),
                                                             SplashScreen::currentStackTrace());
    }
}

std::optional<QString> MyApp::routeOfLink(const QUrl &link)
{
    // Only the program's own scheme passes, in any letter case.
    if (!link.isValid() || link.scheme().compare(QLatin1String("felthaven"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (!link.host().isEmpty() || link.hasQuery() || link.hasFragment() || !link.userInfo().isEmpty()
        || link.port() != -1)
        return std::nullopt;
    const QString path = link.path();
    // Only the two page routes can be reached by a link; the play routes never are.
    if (path == kPrivacyPolicyRoute || path == kDeleteAccountRoute)
        return path;
    return std::nullopt;
}

void MyApp::openRoute(const QString &name)
{
    // A link to a page the stack already holds shows that page again instead of stacking a copy.
    if (!m_navigator->showNamed(name))
        return;
    // The top-level window is raised and activated so the shown page comes to the front.
    if (QWidget *top = window()) {
        top->raise();
        top->activateWindow();
    }
}

QWidget *MyApp::makeGate()
{
    // Each gate gets the ports and a callback that may offer a desktop shortcut.
    return new GameSessionGate(m_ports,
                               [](QWidget *context) { DesktopShortcut::maybeOfferWindowsDesktopShortcut(context); });
}

MyApp::~MyApp()
{
    // Removed again in case no frame was ever painted and the filter is still installed.
    QCoreApplication::instance()->removeEventFilter(this);
    AppLifecycle::instance().removeObserver(this);
    setAwake(false);
    flushStore();
}

void MyApp::flushStore()
{
    GuardedStore::save([] { StorageService().flush(); });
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
    case AppLifecycleState::resumed: {
        setAwake(true);
        // A resume within 2 s of the last one acted on only wakes the screen: the table screen and
        // the start panel reopen the link on every resume that follows a pause.
        const qint64 now = Clock::instance().monotonicMs();
        // With the 2 s guard, resumes at 10000 ms and 11500 ms: the second only wakes the screen
        // and leaves the mark at 10000, so a third at 12100 is acted on. The first resume, with no
        // mark yet, is always acted on.
        if (lastResumeHandledAt && now - *lastResumeHandledAt < kResumeGuardMs)
            break;
        lastResumeHandledAt = now;
        GameShell::handleGameAppResume();
        break;
    }
    case AppLifecycleState::hidden:
    // Hidden and detached touch neither the wake lock nor the store.
    case AppLifecycleState::detached:
        break;
    }
}
