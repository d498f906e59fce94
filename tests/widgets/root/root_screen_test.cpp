#include "startup/root_screen.h"

#include "game_server_double.h"
#include "manual_clock.h"
#include "picture_support.h"
#include "platform/wake_lock.h"
#include "public/delete_account_page.h"
#include "public/legal_page_blocks.h"
#include "public/privacy_policy.h"
#include "qt_print.h"
#include "startup/app_lifecycle.h"
#include "startup/game_session_gate.h"
#include "startup/game_shell.h"
#include "startup/splash_screen.h"
#include "startup/storage_service.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/navigation_stack.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSettings>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class RecordingWakeLock : public WakeLock
{
public:
    void setEnabled(bool enabled) override
    {
        calls.append(enabled);
        m_enabled = enabled;
    }
    QList<bool> calls;
};

class RootScreenTest : public ::testing::Test
{
protected:
    // One game-server double and one manual clock for the suite: the link of the run is created
    // once, pointed at the double and driven by the manual clock.
    static void SetUpTestSuite()
    {
        // A user of its own: the shortcut offer and the preference store stay out of the real home.
        s_home = new QTemporaryDir;
        qputenv("XDG_DATA_HOME", (s_home->path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (s_home->path() + QStringLiteral("/config")).toUtf8());
        s_clock = new ManualClock;
        Clock::setInstance(s_clock);
        s_server = new GameServerDouble;
        ASSERT_TRUE(s_server->listen());
        qputenv("FELTHAVEN_GAME_SERVER_URL", s_server->url().toString().toUtf8());
        GameShell::installRejoinAfterReconnect(WebSocketManager::instance());
    }
    static void TearDownTestSuite()
    {
        // The link of the run outlives the suite, and its clock goes with the suite: nothing of the
        // link may run on it afterwards (an open under way, a reconnect that is due).
        WebSocketManager::instance().onAppPaused();
        TestingSupport::settle();
        delete s_server;
        Clock::setInstance(nullptr);
        delete s_clock;
        delete s_home;
    }

    void SetUp() override
    {
        WakeLock::setInstance(&wake);
        StorageService storage;
        clearSessionKeys(storage);
    }
    void TearDown() override
    {
        WakeLock::setInstance(nullptr);
        AppLifecycle::instance().notify(AppLifecycleState::resumed);
    }

    static WebSocketManager &link() { return WebSocketManager::instance(); }
    static int newest() { return s_server->connectionCount() - 1; }
    // Lets the resume step poll the link on the manual clock, each open it starts ended first.
    static void stepClock()
    {
        for (int i = 0; i < 10; ++i) {
            s_clock->advance(200);
            ASSERT_TRUE(openEnded(link()));
        }
    }

    static inline QTemporaryDir *s_home = nullptr;
    static inline ManualClock *s_clock = nullptr;
    static inline GameServerDouble *s_server = nullptr;
    RecordingWakeLock wake;
};

TEST_F(RootScreenTest, OpensOnTheSessionGateAndKnowsItsRoutes)
{
    MyApp app;
    NavigationStack *nav = app.navigator();
    ASSERT_EQ(nav->depth(), 1);
    EXPECT_NE(qobject_cast<GameSessionGate *>(nav->top()), nullptr);
    EXPECT_EQ(app.windowTitle(), QStringLiteral("Felthaven"));

    const struct
    {
        const char *route;
        const char *className;
    } routes[] = {
        {"/play", "GameSessionGate"},
        {"/play/", "GameSessionGate"},
        {"/landing", "GameSessionGate"},
        {"/privacypolicy", "PrivacyPolicy"},
        {"/delete-account", "DeleteAccountPage"},
    };
    for (const auto &r : routes) {
        ASSERT_TRUE(nav->pushNamed(QString::fromLatin1(r.route))) << r.route;
        EXPECT_STREQ(nav->top()->metaObject()->className(), r.className) << r.route;
        nav->pop();
    }
    // The two information routes open the real pages, each with its own scroll area.
    ASSERT_TRUE(nav->pushNamed(QStringLiteral("/privacypolicy")));
    auto *privacy = qobject_cast<PrivacyPolicy *>(nav->top());
    ASSERT_NE(privacy, nullptr);
    EXPECT_FALSE(privacy->findChildren<LegalPage::Section *>().isEmpty());
    nav->pop();
    ASSERT_TRUE(nav->pushNamed(QStringLiteral("/delete-account")));
    auto *deletion = qobject_cast<DeleteAccountPage *>(nav->top());
    ASSERT_NE(deletion, nullptr);
    EXPECT_EQ(deletion->emailButton()->text(), QStringLiteral("Email a deletion request"));
    ASSERT_TRUE(nav->pushNamed(QStringLiteral("/delete-account")));
    EXPECT_NE(qobject_cast<DeleteAccountPage *>(nav->top())->scrollArea(), deletion->scrollArea());
    nav->pop();
    nav->pop();

    EXPECT_FALSE(nav->pushNamed(QStringLiteral("/nowhere")));
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(RootScreenTest, RouteLinksShowTheirPageWithoutStackingCopies)
{
    MyApp app;
    NavigationStack *nav = app.navigator();
    QWidget *gate = nav->top();
    // Ten links to the privacy policy: one page, on top.
    for (int i = 0; i < 10; ++i)
        app.openRoute(QStringLiteral("/privacypolicy"));
    ASSERT_EQ(nav->depth(), 2);
    QWidget *privacy = nav->top();
    EXPECT_NE(qobject_cast<PrivacyPolicy *>(privacy), nullptr);
    app.openRoute(QStringLiteral("/delete-account"));
    ASSERT_EQ(nav->depth(), 3);
    QWidget *deletion = nav->top();
    // A link to the page below brings that same page forward.
    app.openRoute(QStringLiteral("/privacypolicy"));
    ASSERT_EQ(nav->depth(), 3);
    EXPECT_EQ(nav->top(), privacy);
    EXPECT_EQ(nav->currentWidget(), privacy);
    // Back goes through the pages in their new order, down to the gate.
    nav->pop();
    EXPECT_EQ(nav->top(), deletion);
    nav->pop();
    EXPECT_EQ(nav->top(), gate);
    // Closed pages are forgotten: the next link opens a fresh page.
    app.openRoute(QStringLiteral("/privacypolicy"));
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_NE(qobject_cast<PrivacyPolicy *>(nav->top()), nullptr);
}

TEST_F(RootScreenTest, TheGateOpensTheHomeTableWithTheStartPanelThenOffersTheShortcutOnce)
{
    MyApp app;
    app.resize(1280, 720);
    app.show();
    auto *gate = qobject_cast<GameSessionGate *>(app.navigator()->top());
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return gate->screen() != nullptr; }));
    EXPECT_FALSE(gate->screen()->widget().publicMode);
    EXPECT_NE(startPanelScreenOf(gate->screen()), nullptr);
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return ClockOverlayDialog::openOver(&app) != nullptr; }));
    ClockOverlayDialog *offer = ClockOverlayDialog::openOver(&app);
    ASSERT_NE(offer->button(QStringLiteral("Not now")), nullptr);
    offer->button(QStringLiteral("Not now"))->click();
    EXPECT_TRUE(QFileInfo::exists(s_home->path() + QStringLiteral("/config/Felthaven/desktop_shortcut_asked")));

    // A fresh start screen decides again, and does not ask again.
    ASSERT_TRUE(app.navigator()->resetToNamed(QStringLiteral("/play")));
    auto *again = qobject_cast<GameSessionGate *>(app.navigator()->top());
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return again->screen() != nullptr; }));
    TestingSupport::settle();
    EXPECT_EQ(ClockOverlayDialog::openOver(&app), nullptr);
}

// Settings that cannot be kept are said once, on the program's window, and the program goes on.
TEST_F(RootScreenTest, SettingsThatCannotBeKeptAreSaidOnce)
{
    QTemporaryDir blocked;
    QFile blocker(blocked.filePath(QStringLiteral("Felthaven")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, blocked.path());
    StorageService::reopen();
    const auto restore = qScopeGuard([] {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, s_home->path() + QStringLiteral("/config"));
        StorageService::reopen();
    });

    MyApp app;
    app.resize(1280, 720);
    app.show();
    StorageService store;
    EXPECT_THROW(store.saveIntToStorage(SessionKeys::lastReconnectMs, 7), StorageError);
    ASSERT_TRUE(TestingSupport::waitUntil([] { return Globals::currentNotice() != nullptr; }));
    TopNotice *notice = Globals::currentNotice();
    EXPECT_EQ(notice->message(), MyApp::kStoreNoticePrefix + QStringLiteral("the folder ")
                                     + blocked.filePath(QStringLiteral("Felthaven"))
                                     + QStringLiteral(" cannot be made"));
    EXPECT_EQ(notice->window(), app.window());

    // Later failures add no notice, neither while it shows nor after it went.
    EXPECT_THROW(store.saveBoolToStorage(SessionKeys::gamePaused, false), StorageError);
    TestingSupport::settle();
    EXPECT_EQ(Globals::currentNotice(), notice);
    s_clock->advance(MyApp::kStoreNoticeSeconds * 1000);
    TestingSupport::settle();
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    EXPECT_THROW(store.saveIntToStorage(SessionKeys::lastReconnectMs, 8), StorageError);
    TestingSupport::settle();
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    // The program goes on with what it holds.
    EXPECT_EQ(store.getIntFromStorage(SessionKeys::lastReconnectMs), 8);
    auto *gate = qobject_cast<GameSessionGate *>(app.navigator()->top());
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(TestingSupport::waitUntil([&] { return gate->screen() != nullptr; }));
}

TEST_F(RootScreenTest, KeepsTheScreenAwakeWhileItLives)
{
    {
        MyApp app;
        EXPECT_TRUE(wake.isEnabled());
    }
    EXPECT_FALSE(wake.isEnabled());
}

// Every pause closes the link; the root screen acts on a resume only when its last one lies 2 s or
// more back: then the link comes back and the new channel asks once to rejoin the stored game. A
// resume sooner than that only wakes the screen.
TEST_F(RootScreenTest, AResumeWithinTwoSecondsOfTheLastOneOnlyWakesTheScreen)
{
    StorageService storage;
    storage.saveToStorage(SessionKeys::gameCode, QStringLiteral("QX7K2P"));
    storage.saveToStorage(SessionKeys::playerName, QStringLiteral("Ava"));
    MyApp app;
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return link().isConnected(); }));

    AppLifecycle::instance().notify(AppLifecycleState::paused);
    EXPECT_FALSE(wake.isEnabled());
    EXPECT_TRUE(link().manualReconnectOnly);
    EXPECT_FALSE(link().isConnected());
    const int before = s_server->connectionCount();
    s_clock->advance(10'000);
    ASSERT_TRUE(openEnded(link()));
    EXPECT_EQ(s_server->connectionCount(), before); // nothing reopens while paused

    AppLifecycle::instance().notify(AppLifecycleState::resumed);
    EXPECT_TRUE(wake.isEnabled());
    ASSERT_TRUE(app.lastResumeHandledAt.has_value());
    const qint64 handled = *app.lastResumeHandledAt;
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return link().isConnected(); }));
    ASSERT_EQ(newest(), before);
    EXPECT_TRUE(TestingSupport::waitUntil([&] { return s_server->receivedOn(newest(), "join_game") == 1; }));

    // Minimised and restored again 1 s after that resume: the screen wakes, nothing more.
    s_clock->advance(500);
    AppLifecycle::instance().notify(AppLifecycleState::paused);
    s_clock->advance(500);
    wake.calls.clear();
    AppLifecycle::instance().notify(AppLifecycleState::resumed);
    EXPECT_EQ(wake.calls, QList<bool>{true});
    EXPECT_EQ(app.lastResumeHandledAt, handled);

    // 2 s after the handled one it acts again: the link is back and rejoins once.
    s_clock->advance(1000);
    AppLifecycle::instance().notify(AppLifecycleState::paused);
    AppLifecycle::instance().notify(AppLifecycleState::resumed);
    EXPECT_EQ(app.lastResumeHandledAt, handled + 2000);
    EXPECT_FALSE(link().manualReconnectOnly);
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return link().isConnected(); }));
    EXPECT_TRUE(TestingSupport::waitUntil([&] { return s_server->receivedOn(newest(), "join_game") == 1; }));
    // The resume step's own polling ends; it finds the rejoin already sent on this channel.
    stepClock();
    ASSERT_TRUE(markerArrived(*s_server, newest(), link()));
    EXPECT_EQ(s_server->receivedOn(newest(), "join_game"), 1);
    EXPECT_EQ(s_server->openConnections(), 1);
}

// The splash that the library's entry keeps goes once the root screen has drawn its first frame; a
// splash that is gone already is reported in the developer log and changes nothing else.
TEST_F(RootScreenTest, TheSplashGoesAfterTheFirstFrame)
{
    QWidget window;
    window.setGeometry(10, 10, 1280, 720);
    SplashScreen::keep(&window);
    ASSERT_TRUE(SplashScreen::isUp());
    QSplashScreen *splash = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<QSplashScreen *>(top); s && s->isVisible())
            splash = s;
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->geometry().center(), window.geometry().center());
    // The logo at the size it is shown, 240 pixels square.
    EXPECT_EQ(splash->pixmap().size(), QSize(240, 240));
    EXPECT_TRUE(TestingSupport::showsSomething(splash->grab().toImage()));
    TestingSupport::savePicture(splash, QStringLiteral(ROOT_OUTPUT_DIR), QStringLiteral("splash"));
    {
        MyApp app(&window);
        EXPECT_TRUE(SplashScreen::isUp()); // not before the first frame
        window.show();
        ASSERT_TRUE(TestingSupport::waitUntil([&] { return app.firstFrameDrawn(); }));
        ASSERT_TRUE(TestingSupport::waitUntil([] { return !SplashScreen::isUp(); }));
    }

    // A splash gone before the root screen could remove it.
    SplashScreen::keep(&window);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QSplashScreen *>(top))
            delete top;
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings.append(text);
        });
    {
        MyApp app(&window);
        app.show();
        ASSERT_TRUE(TestingSupport::waitUntil([&] { return app.firstFrameDrawn(); }));
        TestingSupport::settle();
    }
    qInstallMessageHandler(previous);
    const QStringList failures = warnings.filter(QStringLiteral("❌ Error in initState initialization: "));
    ASSERT_EQ(failures.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(failures[0].startsWith(
        QStringLiteral("❌ Error in initState initialization: the splash screen is gone already\n")));
}

// "Create shortcut" in the offer the start screen makes: the launcher goes on the desktop (and in the
// applications menu), and the notice says where.
TEST_F(RootScreenTest, CreateShortcutPutsTheLauncherOnTheDesktopAndSaysWhere)
{
    const QString desktop = s_home->path() + QStringLiteral("/Bureau");
    ASSERT_TRUE(QDir().mkpath(desktop));
    QFile dirs(s_home->path() + QStringLiteral("/config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n");
    dirs.close();
    QFile::remove(s_home->path() + QStringLiteral("/config/Felthaven/desktop_shortcut_asked"));
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop);

    MyApp app;
    app.resize(1280, 720);
    app.show();
    ClockOverlayDialog *offer = nullptr;
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return (offer = ClockOverlayDialog::openOver(&app)) != nullptr; }));
    ASSERT_NE(offer->button(QStringLiteral("Create shortcut")), nullptr);
    offer->button(QStringLiteral("Create shortcut"))->click();

    const QString onDesktop = desktop + QStringLiteral("/felthaven.desktop");
    EXPECT_TRUE(QFileInfo(onDesktop).isFile());
    EXPECT_TRUE(QFileInfo(onDesktop).permissions() & QFileDevice::ExeOwner);
    EXPECT_TRUE(QFileInfo::exists(s_home->path() + QStringLiteral("/data/applications/felthaven.desktop")));
    TopNotice *notice = Globals::currentNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(),
              QStringLiteral("Shortcut created on your desktop (%1) and in your applications menu.").arg(onDesktop));
    QFile::remove(onDesktop);
    QFile::remove(s_home->path() + QStringLiteral("/data/applications/felthaven.desktop"));
    QFile::remove(dirs.fileName());
}

TEST_F(RootScreenTest, MinimisingTheWindowPausesAndRestoringResumes)
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    AppLifecycle::instance().watchWindow(&window);
    MyApp app;

    window.showMinimized();
    ASSERT_TRUE(
        TestingSupport::waitUntil([&] { return AppLifecycle::instance().state() == AppLifecycleState::paused; }));
    EXPECT_TRUE(WebSocketManager::instance().manualReconnectOnly);

    window.showNormal();
    ASSERT_TRUE(
        TestingSupport::waitUntil([&] { return AppLifecycle::instance().state() == AppLifecycleState::resumed; }));
    EXPECT_FALSE(WebSocketManager::instance().manualReconnectOnly);

    // Losing the keyboard focus alone is not a pause.
    window.clearFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    TestingSupport::settle();
    EXPECT_EQ(AppLifecycle::instance().state(), AppLifecycleState::resumed);
    AppLifecycle::instance().watchWindow(nullptr);
}

TEST(RootScreenLinks, OnlyTheAppsOwnRoutesAreOpenedFromLinks)
{
    const struct
    {
        const char *link;
        std::optional<QString> route;
    } cases[] = {
        {"felthaven:/delete-account", QStringLiteral("/delete-account")},
        {"felthaven:/privacypolicy", QStringLiteral("/privacypolicy")},
        {"FELTHAVEN:/privacypolicy", QStringLiteral("/privacypolicy")},
        {"felthaven:///delete-account", QStringLiteral("/delete-account")},
        {"felthaven://auth?mode=verifyEmail&oobCode=x", std::nullopt},
        {"felthaven://delete-account", std::nullopt},
        {"felthaven://evil.example/delete-account", std::nullopt},
        {"felthaven:/delete-account?next=/play", std::nullopt},
        {"felthaven:/delete-account#top", std::nullopt},
        {"felthaven:/play", std::nullopt},
        {"felthaven:/privacypolicy/", std::nullopt},
        {"https://felthaven.app/delete-account", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyApp::routeOfLink(QUrl(QString::fromUtf8(c.link))), c.route) << c.link;
}

} // namespace
