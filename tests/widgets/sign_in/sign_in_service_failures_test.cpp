// The sign-in page against an account service that sends a failure text megabytes long, and the
// footer of the page of its own.
#include "public/about_page.h"
#include "public/privacy_policy.h"
#include "sign_in_fixture.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_footer_link.h"
#include "ui/navigation_stack.h"

#include <QLabel>

using TestingSupport::waitUntil;

namespace SignInTesting {
namespace {

class SignInServiceFailures : public SignInFixture
{};

TEST_F(SignInServiceFailures, AMegabyteErrorTextIsNotWhatTheErrorLineShows)
{
    const std::string megabytes(3 * 1000 * 1000, 'E');
    server.on("POST", QStringLiteral("/api/users/resolve-login"), Response::json(404, Json{{"error", megabytes}}));
    PublicLoginPage *page = embedded();
    page->setRegisterMode(false);
    signInWith(page, QStringLiteral("ava_77"), QStringLiteral("secret1"));
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value() && !page->isBusy(); }));
    // The line lays out a short text, whatever the service sent, and the panel keeps its width.
    const QString shown = page->errorLabel()->text();
    EXPECT_LT(shown.size(), 220);
    EXPECT_EQ(shown.size() < 300 ? shown : QStringLiteral("(long text)"), "Request failed (404).");
    EXPECT_LE(page->errorLabel()->sizeHint().width(), page->width());
    savePicture(window.get(), QStringLiteral("sign_in_long_service_error"));
}

TEST_F(SignInServiceFailures, TheFootersLinksOpenTheirPagesFromThePageOfItsOwn)
{
    PublicLoginPage *page = fullPage();
    // The scaffold may build its footer anew as the page is laid out: it is looked up each time.
    const auto footer = [&] { return page->findChild<LuxuryLobbyFooter *>(); };
    ASSERT_TRUE(footer());
    click(footer()->aboutLink());
    ASSERT_TRUE(qobject_cast<aboutPage *>(stack->top())) << "About Us opened nothing";
    EXPECT_TRUE(stack->top()->isVisible());
    stack->pop();
    flush();
    EXPECT_EQ(stack->top(), page);
    click(footer()->privacyLink());
    ASSERT_TRUE(qobject_cast<PrivacyPolicy *>(stack->top())) << "Privacy Policy opened nothing";
    EXPECT_TRUE(stack->top()->isVisible());
}

} // namespace
} // namespace SignInTesting
