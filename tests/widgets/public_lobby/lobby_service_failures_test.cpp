// The composed lobby against an account service that answers slowly or badly, the footer's page
// links, and what the refill button tells a screen reader.
#include "lobby_fixture.h"
#include "public/about_page.h"
#include "public/privacy_policy.h"
#include "ui/bottom_notice.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_footer_link.h"
#include "ui/lobby/luxury_lobby_scaffold.h"
#include "ui/navigation_stack.h"

#include <QAccessible>
#include <QLabel>

namespace LobbyTesting {
namespace {

class LobbyServiceFailures : public LobbyFixture
{
protected:
    // Opens the lobby and waits until it is idle with the refill button on show.
    void openIdle()
    {
        open(440);
        ASSERT_TRUE(waitFor([&] { return page->refillButton()->isVisible() && !page->state().busy; }));
    }
};

TEST_F(LobbyServiceFailures, ARefillWhoseReplyTricklesEndsThirtySecondsAfterItStarted)
{
    openIdle();
    Response trickled = Response::json(200, profileJson(9000));
    trickled.trickleMs = 40;
    server.on("POST", QStringLiteral("/api/wallet/uid-ava/refill"), trickled);
    clickCentre(page->refillButton());
    ASSERT_TRUE(waitFor([&] { return !bodiesTo("/refill").isEmpty(); }));
    EXPECT_TRUE(page->state().busy);
    // Ten seconds pass between bytes, three times over.
    for (int step = 1; step <= 3; ++step) {
        const int before = server.trickledBytes();
        ASSERT_TRUE(waitFor([&] { return server.trickledBytes() > before; }));
        flush();
        transferClock.advance(10'000);
        flush();
        if (step < 3) {
            EXPECT_TRUE(page->state().busy) << "idle after " << step * 10 << " s";
        }
    }
    ASSERT_TRUE(waitFor([&] { return !page->state().busy; }));
    EXPECT_EQ(bottomNotice(), "Something went wrong.");
    EXPECT_TRUE(page->refillButton()->isEnabled());
}

TEST_F(LobbyServiceFailures, AMegabyteErrorTextIsNotWhatTheNoticeShows)
{
    openIdle();
    const std::string megabytes(3 * 1000 * 1000, 'E');
    server.on("POST", QStringLiteral("/api/wallet/uid-ava/refill"), Response::json(409, Json{{"error", megabytes}}));
    clickCentre(page->refillButton());
    ASSERT_TRUE(waitFor([&] { return !bottomNotice().isEmpty(); }));
    // The notice lays out a short text, whatever the service sent.
    const QString shown = bottomNotice();
    EXPECT_LT(shown.size(), 220);
    EXPECT_EQ(shown.size() < 300 ? shown : QStringLiteral("(long text)"), "Request failed (409).");
    EXPECT_FALSE(page->state().busy);
}

TEST_F(LobbyServiceFailures, TheFootersLinksOpenTheirPages)
{
    open(440);
    NavigationStack *stack = NavigationStack::of(page);
    ASSERT_TRUE(stack);
    // The scaffold may build its footer anew as the page is laid out: it is looked up each time.
    const auto footer = [&] { return page->scaffold()->footer(); };
    ASSERT_TRUE(footer());

    clickCentre(footer()->aboutLink());
    flush();
    ASSERT_TRUE(qobject_cast<aboutPage *>(stack->top())) << "About Us opened nothing";
    EXPECT_TRUE(stack->top()->isVisible());
    savePicture(stack->top(), QStringLiteral("lobby_footer_about.png"));
    NavigationStack::popPage(stack->top());
    flush();
    EXPECT_EQ(stack->top(), page.data());

    clickCentre(footer()->privacyLink());
    flush();
    ASSERT_TRUE(qobject_cast<PrivacyPolicy *>(stack->top())) << "Privacy Policy opened nothing";
    EXPECT_TRUE(stack->top()->isVisible());
}

TEST_F(LobbyServiceFailures, TheRefillButtonSaysWhatItShows)
{
    openIdle();
    for (const int left : {2, 1}) {
        if (left == 1) {
            serveProfile(profileJson(4000, true, 1));
            page->state()._loadPreview();
            ASSERT_TRUE(waitFor([&] { return page->refillButton()->text() == "Claim free 5000 (1 left)"; }));
        }
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(page->refillButton());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(QAccessible::Name), page->refillButton()->text());
        EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Claim free 5000 (%1 left)").arg(left));
    }
}

} // namespace
} // namespace LobbyTesting
