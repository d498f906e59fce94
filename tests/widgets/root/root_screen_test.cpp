#include "startup/root_screen.h"

#include "manual_clock.h"
#include "platform/wake_lock.h"
#include "public/delete_account_page.h"
#include "public/legal_page_blocks.h"
#include "public/privacy_policy.h"
#include "startup/app_lifecycle.h"
#include "startup/game_session_gate.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollArea>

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
    static void SetUpTestSuite()
    {
        // Nothing listens there: the link keeps failing fast in the background.
        qputenv("FELTHAVEN_GAME_SERVER_URL", "wss://127.0.0.1:9/ws");
        WebSocketManager::instance();
    }

    void SetUp() override { WakeLock::setInstance(&wake); }
    void TearDown() override
    {
        WakeLock::setInstance(nullptr);
        AppLifecycle::instance().notify(AppLifecycleState::resumed);
    }

    ScopedManualClock time;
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

TEST_F(RootScreenTest, KeepsTheScreenAwakeWhileItLives)
{
    {
        MyApp app;
        EXPECT_TRUE(wake.isEnabled());
    }
    EXPECT_FALSE(wake.isEnabled());
}

TEST_F(RootScreenTest, PauseClosesTheLinkAndResumesAreHandledAtMostEveryTwoSeconds)
{
    MyApp app;
    WebSocketManager &link = WebSocketManager::instance();

    AppLifecycle::instance().notify(AppLifecycleState::paused);
    EXPECT_FALSE(wake.isEnabled());
    EXPECT_TRUE(link.manualReconnectOnly);
    EXPECT_FALSE(link.isConnected());

    time.clock.advance(10'000);
    AppLifecycle::instance().notify(AppLifecycleState::resumed);
    EXPECT_TRUE(wake.isEnabled());
    ASSERT_TRUE(app.lastResumeHandledAt.has_value());
    const qint64 firstResume = *app.lastResumeHandledAt;
    EXPECT_FALSE(link.manualReconnectOnly);

    // A second resume 1 s later only turns the wake lock on again.
    AppLifecycle::instance().notify(AppLifecycleState::paused);
    time.clock.advance(1'000);
    wake.calls.clear();
    AppLifecycle::instance().notify(AppLifecycleState::resumed);
    EXPECT_EQ(wake.calls, QList<bool>{true});
    EXPECT_EQ(*app.lastResumeHandledAt, firstResume);

    // Two seconds after the handled one, a resume is handled again.
    AppLifecycle::instance().notify(AppLifecycleState::paused);
    time.clock.advance(1'000);
    AppLifecycle::instance().notify(AppLifecycleState::resumed);
    EXPECT_EQ(*app.lastResumeHandledAt, firstResume + 2'000);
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
        TestingSupport::waitUntil([&] { return AppLifecycle::instance().state() == AppLifecycleState::paused; }, 2000));
    EXPECT_TRUE(WebSocketManager::instance().manualReconnectOnly);

    window.showNormal();
    ASSERT_TRUE(TestingSupport::waitUntil(
        [&] { return AppLifecycle::instance().state() == AppLifecycleState::resumed; }, 2000));
    EXPECT_FALSE(WebSocketManager::instance().manualReconnectOnly);

    // Losing the keyboard focus alone is not a pause.
    window.clearFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    TestingSupport::pump(50);
    EXPECT_EQ(AppLifecycle::instance().state(), AppLifecycleState::resumed);
    AppLifecycle::instance().watchWindow(nullptr);
}

} // namespace
