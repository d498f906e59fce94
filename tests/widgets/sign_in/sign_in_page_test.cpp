// The sign-in page and its dialogs against a scripted sign-in and the account-service double: the
// form's rules, one step at a time, the verification view and its poll, the social steps and their
// dialogs, and the page of its own with the lobby that takes its place.
#include "public/account_errors.h"
#include "public/auth_form_parts.h"
#include "public/luxury_auth_dialog.h"
#include "sign_in_fixture.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/play_private_instead_button.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"
#include "ui/progress_ring.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

using TestingSupport::waitUntil;

namespace SignInTesting {
namespace {

// Adds two read-outs the tests share: the error line once a step has ended, and the title of the
// card in an open dialog.
class SignInPageTest : public SignInFixture
{
protected:
    // The error line once a step has ended with one.
    static QString errorAfterStep(PublicLoginPage *page)
    {
        // Requiring not busy as well keeps the read from landing in the middle of a step. On
        // timeout the EXPECT fails and an empty string comes back, so the caller's comparison
        // fails too.
        EXPECT_TRUE(waitUntil([&] { return page->errorText().has_value() && !page->isBusy(); }));
        return page->errorText().value_or(QString());
    }

    static QString dialogTitle(OverlayDialog *open)
    {
        // A null dialog or a card of another type gives an empty title instead of a crash.
        auto *card = open ? qobject_cast<PublicLoginDetail::LuxuryAuthDialog *>(open->card()) : nullptr;
        return card ? card->titleLabel()->text() : QString();
    }
};

TEST_F(SignInPageTest, RegistrationChecksComeInOrderBeforeAnythingIsSent)
{
    struct Case
    {
        const char *username, *email, *password, *confirm, *error;
    };
    // Rows fail at successive rules: an empty or blank username, then an empty or @-less e-mail,
    // then a 5-character password, then a mismatch. The first row breaks every rule and shows only
    // the username message, so the first rule wins.
    const Case cases[] = {
        {"", "", "", "", "Please choose a username."},
        {"  ", "ava@example.com", "secret1", "secret1", "Please choose a username."},
        {"ava", "", "", "", "Please enter a valid email."},
        {"ava", "ava.example.com", "secret1", "secret1", "Please enter a valid email."},
        // The length comes before the comparison.
        {"ava", "ava@example.com", "12345", "other", "Password must be at least 6 characters."},
        {"ava", "ava@example.com", "secret1", "secret2", "Passwords do not match."},
    };
    PublicLoginPage *page = embedded();
    ASSERT_TRUE(page->isRegisterMode());
    // The same page is reused for every row, so each click also shows that a new refusal replaces
    // the previous line.
    for (const Case &c : cases) {
        page->usernameField()->setText(QString::fromUtf8(c.username));
        page->emailField()->setText(QString::fromUtf8(c.email));
        page->passwordField()->setText(QString::fromUtf8(c.password));
        page->confirmField()->setText(QString::fromUtf8(c.confirm));
        click(page->primaryButton());
        EXPECT_EQ(errorAfterStep(page), QString::fromUtf8(c.error)) << c.username << " " << c.email;
        EXPECT_TRUE(page->errorLabel()->isVisible());
    }
    // Nothing reached the double, not even the username check, and no sign-in call was made, so
    // every rule ran on the page alone.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(auth->calls.isEmpty());

    // A taken name: the service's text, or its own when the service gives none.
    page->usernameField()->setText(QStringLiteral("ava"));
    page->emailField()->setText(QStringLiteral("ava@example.com"));
    page->passwordField()->setText(QStringLiteral("secret1"));
    page->confirmField()->setText(QStringLiteral("secret1"));
    // Registering the route again replaces the "available" answer from SetUp.
    server.on("POST", QStringLiteral("/api/username/check"),
              Response::json(200, Json{{"available", false}, {"error", "That name is kept for a bot."}}));
    click(page->primaryButton());
    EXPECT_EQ(errorAfterStep(page), QStringLiteral("That name is kept for a bot."));
    server.on("POST", QStringLiteral("/api/username/check"), Response::json(200, Json{{"available", false}}));
    click(page->primaryButton());
    EXPECT_EQ(errorAfterStep(page), QStringLiteral("Username is already taken."));
    // Even with every field valid, a taken name stops the step before registerWithEmail is called.
    EXPECT_TRUE(auth->calls.isEmpty());
    // The fields keep what was typed.
    EXPECT_EQ(page->passwordField()->text(), QStringLiteral("secret1"));
}

TEST_F(SignInPageTest, SwitchingModesEmptiesBothPasswordFieldsAndKeepsTheOthers)
{
    PublicLoginPage *page = embedded();
    page->usernameField()->setText(QStringLiteral("ava"));
    page->emailField()->setText(QStringLiteral("ava@example.com"));
    page->passwordField()->setText(QStringLiteral("secret1"));
    // A refused step leaves its line; the switch clears it.
    page->confirmField()->setText(QStringLiteral("nope"));
    click(page->primaryButton());
    ASSERT_EQ(errorAfterStep(page), QStringLiteral("Passwords do not match."));
    // The confirm is made to match again so that validation has no part in the checks that follow.
    page->confirmField()->setText(QStringLiteral("secret1"));

    // A tap on the current segment changes nothing.
    click(page->modeSwitch()->registerSegment());
    EXPECT_TRUE(page->isRegisterMode());
    EXPECT_EQ(page->passwordField()->text(), QStringLiteral("secret1"));

    // The identifier is set while still in register mode so that the switch can be seen to keep
    // it.
    page->identifierField()->setText(QStringLiteral("ava_1"));
    click(page->modeSwitch()->signInSegment());
    EXPECT_FALSE(page->isRegisterMode());
    EXPECT_EQ(page->title(), QStringLiteral("Sign in"));
    EXPECT_TRUE(page->passwordField()->text().isEmpty());
    EXPECT_TRUE(page->confirmField()->text().isEmpty());
    EXPECT_FALSE(page->errorText().has_value());
    EXPECT_FALSE(page->errorLabel()->isVisible());
    EXPECT_TRUE(page->identifierField()->isVisible());
    EXPECT_FALSE(page->usernameField()->isVisible());
    EXPECT_TRUE(page->forgotButton()->isVisible());
    EXPECT_EQ(page->primaryButton()->title(), QStringLiteral("Sign in"));

    // A password typed in sign-in mode is emptied again on the way back, while username, e-mail
    // and identifier survive both switches.
    page->passwordField()->setText(QStringLiteral("x"));
    click(page->modeSwitch()->registerSegment());
    EXPECT_TRUE(page->passwordField()->text().isEmpty());
    EXPECT_EQ(page->usernameField()->text(), QStringLiteral("ava"));
    EXPECT_EQ(page->emailField()->text(), QStringLiteral("ava@example.com"));
    EXPECT_EQ(page->identifierField()->text(), QStringLiteral("ava_1"));
    EXPECT_EQ(page->title(), QStringLiteral("Create account"));
}

TEST_F(SignInPageTest, EveryWayOfChoosingASegmentSwitchesTheModeAndOneSegmentReadsChecked)
{
    PublicLoginPage *page = embedded();
    AuthModeSwitch *modes = page->modeSwitch();
    // A segment counts as checked only when assistive technology sees it as both checkable and
    // checked, not merely shown as down.
    const auto readsChecked = [](QPushButton *segment) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(segment);
        return iface && iface->state().checkable && iface->state().checked;
    };
    // An ASSERT inside this lambda only returns from the lambda; the test goes on.
    const auto accessibleAction = [](QPushButton *segment, const QString &action) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(segment);
        ASSERT_TRUE(iface && iface->actionInterface());
        iface->actionInterface()->doAction(action);
    };
    const struct
    {
        const char *way;
        std::function<void(QPushButton *)> choose;
    } ways[] = {
        {"click", [](QPushButton *segment) { click(segment); }},
        {"Space key",
         [](QPushButton *segment) {
             segment->setFocus();
             key(segment, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
         }},
        {"Press", [&](QPushButton *segment) { accessibleAction(segment, QAccessibleActionInterface::pressAction()); }},
        {"Toggle",
         [&](QPushButton *segment) { accessibleAction(segment, QAccessibleActionInterface::toggleAction()); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        // Sign-in comes first because the page opens in register mode, so the first pass really
        // switches and the second switches back.
        for (const bool registerMode : {false, true}) {
            QPushButton *wanted = registerMode ? modes->registerSegment() : modes->signInSegment();
            QPushButton *other = registerMode ? modes->signInSegment() : modes->registerSegment();
            // A password is typed before each choice, so its emptying proves that a real switch
            // happened.
            page->passwordField()->setText(QStringLiteral("secret1"));
            w.choose(wanted);
            // An accessible press clicks a moment later.
            EXPECT_TRUE(waitUntil([&] { return page->isRegisterMode() == registerMode; }));
            EXPECT_TRUE(page->passwordField()->text().isEmpty());
            EXPECT_EQ(page->title(), registerMode ? QStringLiteral("Create account") : QStringLiteral("Sign in"));
            EXPECT_TRUE(readsChecked(wanted));
            EXPECT_FALSE(readsChecked(other));

            // Choosing the current segment again changes nothing, and it stays checked.
            page->passwordField()->setText(QStringLiteral("secret1"));
            w.choose(wanted);
            // An accessible press holds the segment down until its click.
            EXPECT_TRUE(waitUntil([&] { return !wanted->isDown(); }));
            // flush after the release lets any queued click run before the mode is read.
            flush();
            EXPECT_EQ(page->isRegisterMode(), registerMode);
            EXPECT_EQ(page->passwordField()->text(), QStringLiteral("secret1"));
            EXPECT_TRUE(readsChecked(wanted));
            EXPECT_FALSE(readsChecked(other));
        }
    }
}

TEST_F(SignInPageTest, TheMainEnterStartsOneStepAndTheKeypadEnterNone)
{
    auth->emailSignIn = [](const QString &email, const QString &) {
        return emailIdentity(QStringLiteral("uid-ava"), email, true);
    };
    // Holding the e-mail sign-in keeps the step busy, so a second Return and a direct submit() can
    // be tried while it runs.
    auth->holdEmailSignIn = true;
    PublicLoginPage *page = embedded();
    page->setRegisterMode(false);
    // The mixed case here is lowercased in the recorded call, so the page lowercases the address
    // before signing in.
    page->identifierField()->setText(QStringLiteral("Ava@Example.com"));
    page->passwordField()->setText(QStringLiteral("secret1"));

    // The keypad's Enter, anywhere in the page, does nothing.
    key(page->passwordField(), Qt::Key_Enter, Qt::KeypadModifier);
    key(page->identifierField(), Qt::Key_Enter, Qt::KeypadModifier);
    flush();
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(auth->calls.isEmpty());

    // Two Returns in a row must start a single step.
    key(page->passwordField(), Qt::Key_Return);
    key(page->passwordField(), Qt::Key_Return);
    flush();
    ASSERT_TRUE(page->isBusy());
    EXPECT_EQ(auth->calls, QStringList{QStringLiteral("email:ava@example.com")});
    // While the step runs, its starters wait and the mode switch and play-private stay.
    EXPECT_FALSE(page->primaryButton()->isEnabled());
    EXPECT_FALSE(page->googleButton()->isEnabled());
    EXPECT_FALSE(page->facebookButton()->isEnabled());
    EXPECT_FALSE(page->forgotButton()->isEnabled());
    EXPECT_TRUE(page->modeSwitch()->signInSegment()->isEnabled());
    EXPECT_TRUE(page->busyRing()->isVisible());
    // A direct submit() during the step is ignored as well; the call count stays at 1.
    page->submit();
    EXPECT_EQ(auth->calls.size(), 1);

    // Once released, the scripted identity goes through, the account service receives one login
    // with its uid, and the signed-in callback runs.
    auth->release();
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 1; }));
    EXPECT_FALSE(page->busyRing()->isVisible());
    EXPECT_EQ(auth->calls.size(), 1);
    ASSERT_EQ(logins().size(), 1);
    EXPECT_EQ(logins().at(0)["externalId"], "uid-ava");
    EXPECT_TRUE(session->isSignedIn());
}

TEST_F(SignInPageTest, UsernameFieldsKeepTwelveLettersDigitsAndUnderscores)
{
    // Worked examples: "a-b c_D9é!" keeps a, b, c, _, D and 9, with é dropped too;
    // "x.y.z-1234567890123" loses its punctuation to become xyz1234567890123 and is cut to 12
    // characters.
    EXPECT_EQ(AuthFormParts::usernameFiltered(QStringLiteral("a-b c_D9é!")), QStringLiteral("abc_D9"));
    EXPECT_EQ(AuthFormParts::usernameFiltered(QStringLiteral("x.y.z-1234567890123")), QStringLiteral("xyz123456789"));

    PublicLoginPage *page = embedded();
    QLineEdit *field = page->usernameField();
    field->setFocus();
    // Typed one character at a time, '-' and ' ' are refused, leaving abcd.
    type(field, QStringLiteral("ab-c d"));
    EXPECT_EQ(field->text(), QStringLiteral("abcd"));
    // abcd plus "_0123456" reaches 12 characters, so "789Z" is refused.
    type(field, QStringLiteral("_0123456789Z"));
    EXPECT_EQ(field->text(), QStringLiteral("abcd_0123456"));
    field->clear();
    // Pasting filters too: spaces, ë, '.', '-' and '!' go, leaving zothebest_player, which is cut
    // to zothebest_pl.
    QApplication::clipboard()->setText(QStringLiteral("  zoë.the-best_player!!  "));
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("zothebest_pl"));

    // The username prompt's field keeps the same.
    page->usernameField()->setText(QStringLiteral("ab"));
    auth->social = [](const QString &provider) { return socialIdentity(QStringLiteral("g-1"), provider, "g@x.io"); };
    click(page->googleButton());
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    QLineEdit *prompt = dialogField();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->hasFocus());
    // "Zed-99 x" loses its '-' and ' ', just as on the page.
    type(prompt, QStringLiteral("Zed-99 x"));
    EXPECT_EQ(prompt->text(), QStringLiteral("Zed99x"));
    prompt->clear();
    // The dots go, leaving 14 letters, which are cut to 12.
    QApplication::clipboard()->setText(QStringLiteral("a.b.c.d.e.f.g.h.i.j.k.l.m.n"));
    prompt->paste();
    EXPECT_EQ(prompt->text(), QStringLiteral("abcdefghijkl"));
    // Cancelling ends the step here; its outcome is checked in another test.
    dialog()->button(QStringLiteral("Cancel"))->click();
}

TEST_F(SignInPageTest, AFailureIsSortedOntoTheErrorLineWithoutAddressesOrCancellations)
{
    PublicLoginPage *page = embedded();
    page->setRegisterMode(false);
    struct Case
    {
        std::function<AuthIdentity()> fail;
        std::optional<QString> shown;
    };
    // Each row throws from the scripted e-mail sign-in. The auth's own message is shown as is; a
    // message carrying a URL gets the generic text; an "Exception:" prefix and its spaces are
    // stripped; a timeout gets the unreachable text; a cancellation shows no error.
    const std::vector<Case> cases = {
        {[]() -> AuthIdentity { throw PublicAuthException(QStringLiteral("Wrong email or password.")); },
         QStringLiteral("Wrong email or password.")},
        {[]() -> AuthIdentity {
             throw std::runtime_error("Exception: request to https://auth.example/v1/accounts?key=SECRET failed");
         },
         PublicLoginPage::genericFailureText()},
        {[]() -> AuthIdentity { throw std::runtime_error("Exception:   The kit stopped."); },
         QStringLiteral("The kit stopped.")},
        {[]() -> AuthIdentity { throw AccountTransportError(AccountTransportError::Kind::TimedOut); },
         PublicLoginPage::unreachableText()},
        {[]() -> AuthIdentity { throw AuthCancelledException(); }, std::nullopt},
    };
    for (const Case &c : cases) {
        // The case is captured by reference; it lives in the vector for the whole loop.
        auth->emailSignIn = [&c](const QString &, const QString &) { return c.fail(); };
        signInWith(page, QStringLiteral("ava@example.com"), QStringLiteral("secret1"));
        // Only not busy is waited for, because a cancellation leaves no error to wait for.
        ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
        EXPECT_EQ(page->errorText(), c.shown);
        EXPECT_FALSE(page->isVerifying());
        // The fields keep their text.
        EXPECT_EQ(page->passwordField()->text(), QStringLiteral("secret1"));
    }
    // No failure reached the account service or the signed-in callback.
    EXPECT_EQ(signedInRuns, 0);
    EXPECT_TRUE(logins().isEmpty());
}

TEST_F(SignInPageTest, TheVerificationViewResendsPollsEveryThreeSecondsAndGoesBack)
{
    // The new account comes back unverified, which is what sends the page to the verification
    // view.
    auth->registered = [](const QString &email, const QString &, const QString &) {
        return emailIdentity(QStringLiteral("uid-new"), email, false);
    };
    // Both lookups answer 404, so the account service knows nothing of this player.
    server.on("GET", QStringLiteral("/api/users/uid-new"), Response::json(404, Json{{"error", "Not found"}}));
    server.on("POST", QStringLiteral("/api/users/lookup-email"), Response::json(404, Json{{"error", "Not found"}}));
    PublicLoginPage *page = fullPage();
    ASSERT_NE(page, nullptr);
    page->usernameField()->setText(QStringLiteral("newbie"));
    page->emailField()->setText(QStringLiteral("new@example.com"));
    page->passwordField()->setText(QStringLiteral("secret1"));
    page->confirmField()->setText(QStringLiteral("secret1"));
    // Return in the confirm field submits the registration, just as the main button does.
    key(page->confirmField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->isVerifying() && !page->isBusy(); }));
    EXPECT_EQ(page->title(), QStringLiteral("Verify email"));
    EXPECT_EQ(page->verifyText()->text(),
              QStringLiteral("We sent a link to new@example.com. Open it — we will sign you in automatically. Check "
                             "spam if you do not see it."));
    EXPECT_FALSE(page->infoText().has_value());
    EXPECT_EQ(auth->verificationMails, 1);
    EXPECT_TRUE(page->isPollRunning());
    // savePicture waits for animations first, so the view is captured at rest.
    savePicture(window.get(), QStringLiteral("verify_full_440x900"));

    // Each tick reloads the user; an unconfirmed address leaves the view as it is.
    const int reloads = auth->reloads;
    // One poll period on the manual clock fires exactly one tick, seen as one more reload.
    time.clock.advance(PublicLoginPage::kVerifyPollMs);
    ASSERT_TRUE(waitUntil([&] { return auth->reloads == reloads + 1; }));
    flush();
    EXPECT_TRUE(page->isVerifying());
    EXPECT_FALSE(page->errorText().has_value());

    // "I've verified" too early says so, and the poll goes on.
    click(page->verifiedButton());
    EXPECT_EQ(errorAfterStep(page),
              QStringLiteral("Open the link in your email first. We will sign you in automatically after that."));
    EXPECT_TRUE(page->isPollRunning());

    click(page->resendButton());
    ASSERT_TRUE(waitUntil([&] { return page->infoText().has_value(); }));
    EXPECT_EQ(*page->infoText(), QStringLiteral("Verification email sent. Check inbox and spam."));
    EXPECT_EQ(auth->verificationMails, 2);

    // Back to sign in: no poll, signed out, sign-in mode with its notice.
    click(page->backToSignInButton());
    EXPECT_FALSE(page->isVerifying());
    EXPECT_FALSE(page->isPollRunning());
    EXPECT_FALSE(page->isRegisterMode());
    EXPECT_EQ(page->infoText(), QStringLiteral("Verify your email, then sign in."));
    EXPECT_FALSE(page->pendingEmail().has_value());
    // The sign-out finishes after the click, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return auth->signOuts == 1; }));
    const int after = auth->reloads;
    // Three more periods with no reload show that the poll has stopped, not just skipped a tick.
    time.clock.advance(3 * PublicLoginPage::kVerifyPollMs);
    flush();
    EXPECT_EQ(auth->reloads, after);
}

TEST_F(SignInPageTest, AConfirmedAddressSignsInAtTheNextTickOrWhenTheWindowComesBack)
{
    // The identity is unverified, so even a plain sign-in leads to the verification view first.
    auth->emailSignIn = [](const QString &email, const QString &) {
        return emailIdentity(QStringLiteral("uid-eve"), email, false);
    };
    // The account service knows this player already: no username is asked for or sent.
    server.on("GET", QStringLiteral("/api/users/uid-eve"), Response::json(200, Json{{"username", "eve"}}));
    PublicLoginPage *page = embedded();
    signInWith(page, QStringLiteral("eve@example.com"), QStringLiteral("secret1"));
    ASSERT_TRUE(waitUntil([&] { return page->isVerifying() && !page->isBusy(); }));
    EXPECT_EQ(page->infoText(), QStringLiteral("Please verify your email to continue."));

    // Returning to the window while the address is still unconfirmed changes nothing.
    lifecycle.notify(AppLifecycleState::resumed);
    flush();
    EXPECT_TRUE(page->isVerifying());
    // The flag is set on current, which reloadCurrentUser hands back; the next resume then
    // finishes the sign-in without waiting for a poll tick.
    auth->current->emailVerified = true;
    lifecycle.notify(AppLifecycleState::resumed);
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 1; }));
    EXPECT_FALSE(page->isPollRunning());
    ASSERT_EQ(logins().size(), 1);
    // The login may leave the username out or send the one already known; either is accepted.
    EXPECT_TRUE(logins().at(0)["username"].is_null() || logins().at(0)["username"] == "eve");
}

TEST_F(SignInPageTest, ANewSocialIdentityIsAskedForAUsernameOnlyBelowThreeCharacters)
{
    // The wildcard route makes every user lookup miss, so each social identity counts as new.
    server.on("GET", QStringLiteral("/api/users/*"), Response::json(404, Json{{"error", "Not found"}}));
    server.on("POST", QStringLiteral("/api/users/lookup-email"), Response::json(404, Json{{"error", "Not found"}}));
    auth->social = [](const QString &provider) {
        return socialIdentity(QStringLiteral("g-1"), provider, QStringLiteral("g1@example.com"));
    };
    PublicLoginPage *page = embedded();

    // Two typed characters: the prompt; a click outside leaves it open, Cancel fails the step.
    page->usernameField()->setText(QStringLiteral("ab"));
    click(page->googleButton());
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    EXPECT_EQ(dialogTitle(dialog()), QStringLiteral("Choose a username"));
    EXPECT_TRUE(page->isBusy());
    savePicture(window.get(), QStringLiteral("dialog_username_440x900"));
    // The prompt survives an outside press, unlike the reset dialog.
    clickOutside();
    ASSERT_NE(dialog(), nullptr);
    dialog()->button(QStringLiteral("Cancel"))->click();
    // Cancelling fails the step with the username rule's message, and nothing is sent to the login
    // route.
    EXPECT_EQ(errorAfterStep(page), QStringLiteral("Please choose a username."));
    EXPECT_TRUE(logins().isEmpty());

    // An answer is used, trimmed.
    click(page->googleButton());
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    type(dialogField(), QStringLiteral("zed_9"));
    key(dialogField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 1; }));
    ASSERT_EQ(logins().size(), 1);
    EXPECT_EQ(logins().at(0)["username"], "zed_9");
    EXPECT_EQ(logins().at(0)["authProvider"], "google");

    // Three typed characters are used as they are, without asking.
    ASSERT_EQ(TestingSupport::run(session->signOut()).error, nullptr);
    PublicLoginPage *second = embedded();
    second->usernameField()->setText(QStringLiteral("abc"));
    click(second->facebookButton());
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 2; }));
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_EQ(logins().size(), 2);
    // Three characters on the page go straight into the login, with no dialog.
    EXPECT_EQ(logins().at(1)["username"], "abc");
    EXPECT_EQ(logins().at(1)["authProvider"], "facebook");
}

TEST_F(SignInPageTest, ASocialIdentityMeetingAPasswordAccountIsLinkedWithThatPassword)
{
    server.on("GET", QStringLiteral("/api/users/uid-ava"), Response::json(200, Json{{"username", "ava"}}));
    // Every social attempt meets the password account, so the link step runs each time.
    auth->social = [](const QString &) -> AuthIdentity {
        throw SocialNeedsPasswordLink(QStringLiteral("ava@example.com"), QStringLiteral("facebook"));
    };
    // Only the exact string, spaces included, is accepted, which shows that the prompt's answer is
    // sent untrimmed.
    auth->link = [](const QString &password) -> AuthIdentity {
        if (password != QStringLiteral("  pass word "))
            throw PublicAuthException(QStringLiteral("Wrong email or password."));
        return socialIdentity(QStringLiteral("uid-ava"), QStringLiteral("facebook"), QStringLiteral("ava@example.com"));
    };
    PublicLoginPage *page = embedded();

    // No password on the page: the prompt asks, outside clicks do nothing, the answer is sent as typed.
    click(page->facebookButton());
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    EXPECT_EQ(dialogTitle(dialog()), QStringLiteral("Welcome back"));
    auto *card = qobject_cast<PublicLoginDetail::LuxuryAuthDialog *>(dialog()->card());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->messageLabel()->text(),
              QStringLiteral("This email already has a Felthaven account. Enter that password to sign in. Facebook "
                             "will be connected automatically."));
    EXPECT_NE(card->findChild<QLabel *>(), nullptr);
    // The prompt masks its input as a password field.
    EXPECT_EQ(dialogField()->echoMode(), QLineEdit::Password);
    savePicture(window.get(), QStringLiteral("dialog_link_password_440x900"));
    clickOutside();
    ASSERT_NE(dialog(), nullptr);
    type(dialogField(), QStringLiteral("  pass word "));
    dialog()->button(QStringLiteral("Sign in"))->click();
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 1; }));
    EXPECT_EQ(auth->linkPasswords, QStringList{QStringLiteral("  pass word ")});

    // A wrong password typed on the page: asked once more; Cancel keeps the first refusal.
    ASSERT_EQ(TestingSupport::run(session->signOut()).error, nullptr);
    PublicLoginPage *second = embedded();
    // A password already on the page is tried first without asking; it is the second entry in
    // linkPasswords, and its refusal opens the prompt for one more try.
    second->passwordField()->setText(QStringLiteral("wrong"));
    click(second->googleButton());
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    dialog()->button(QStringLiteral("Cancel"))->click();
    EXPECT_EQ(errorAfterStep(second), QStringLiteral("Wrong email or password."));
    EXPECT_EQ(auth->linkPasswords.size(), 2);

    // Cancelling with nothing typed on the page asks for the password.
    second->passwordField()->clear();
    click(second->googleButton());
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    dialog()->button(QStringLiteral("Cancel"))->click();
    EXPECT_EQ(errorAfterStep(second), QStringLiteral("Enter the password for this email to continue."));
    EXPECT_EQ(auth->linkPasswords.size(), 2);
    EXPECT_EQ(signedInRuns, 1);
}

TEST_F(SignInPageTest, OpeningFinishesASocialSignInLeftPendingOrShowsWhyItCannot)
{
    // A pending sign-in is finished when the page opens, so a throwing pending shows its message
    // with no tap at all.
    auth->pending = []() -> std::optional<AuthIdentity> {
        throw PublicAuthException(QStringLiteral("Sign-in expired. Tap Google or Facebook again."));
    };
    PublicLoginPage *page = embedded();
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value(); }));
    EXPECT_EQ(*page->errorText(), QStringLiteral("Sign-in expired. Tap Google or Facebook again."));
    EXPECT_FALSE(page->isBusy());

    // g-7 is known with a username, so the pending identity logs in with no dialog.
    server.on("GET", QStringLiteral("/api/users/g-7"), Response::json(200, Json{{"username", "gina"}}));
    auth->pending = [] {
        return std::optional<AuthIdentity>(
            socialIdentity(QStringLiteral("g-7"), QStringLiteral("google"), QStringLiteral("gina@example.com")));
    };
    // The page is not kept; opening it is enough to finish the sign-in.
    embedded();
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 1; }));
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_EQ(logins().size(), 1);
    EXPECT_EQ(logins().at(0)["externalId"], "g-7");
}

TEST_F(SignInPageTest, TheResetDialogClosesOnAnOutsideClickAndSendsTheTrimmedAnswer)
{
    // Only the username "ava" resolves; any other identifier gets the service's 404 text.
    server.on("POST", QStringLiteral("/api/users/resolve-login"), [](const AccountServiceDouble::Request &r) {
        if (r.json().value("identifier", "") == "ava")
            return Response::json(200, Json{{"email", "ava@example.com"}});
        return Response::json(404, Json{{"error", "No account with that username."}});
    });
    PublicLoginPage *page = embedded();
    page->setRegisterMode(false);
    // The pre-filled field is trimmed of surrounding spaces but keeps its case.
    page->identifierField()->setText(QStringLiteral("  Ava@Example.com "));
    click(page->forgotButton());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialogTitle(dialog()), QStringLiteral("Reset password"));
    EXPECT_EQ(dialogField()->text(), QStringLiteral("Ava@Example.com"));
    savePicture(window.get(), QStringLiteral("dialog_reset_440x900"));
    // An outside press closes this dialog and sends nothing, unlike the prompts.
    clickOutside();
    EXPECT_EQ(dialog(), nullptr);
    flush();
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(auth->resetAddresses.isEmpty());

    click(page->forgotButton());
    // The field still holds the pre-filled address, which is sent lowercased.
    dialog()->button(QStringLiteral("Send link"))->click();
    ASSERT_TRUE(waitUntil([&] { return page->infoText().has_value(); }));
    EXPECT_EQ(auth->resetAddresses, QStringList{QStringLiteral("ava@example.com")});
    EXPECT_EQ(*page->infoText(), QStringLiteral("If that email has a password account, we sent a reset link from "
                                                "noreply@example.test. Check inbox and spam."));

    // A username is resolved first; the service's refusal gets a hint.
    click(page->forgotButton());
    // " ava " resolves after trimming, and the reset goes to the address the service returns.
    dialogField()->setText(QStringLiteral(" ava "));
    key(dialogField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return auth->resetAddresses.size() == 2; }));
    EXPECT_EQ(auth->resetAddresses.at(1), QStringLiteral("ava@example.com"));
    click(page->forgotButton());
    dialogField()->setText(QStringLiteral("nobody"));
    dialog()->button(QStringLiteral("Send link"))->click();
    // The service's message gets a hint added, and no reset mail is sent.
    EXPECT_EQ(errorAfterStep(page),
              QStringLiteral("No account with that username. Or enter the email address for the account."));
    EXPECT_EQ(auth->resetAddresses.size(), 2);
}

// The reset dialog as a keyboard and screen-reader user meets it: every control in it has a name
// (the field's mail picture is no control), and once it is answered with Enter and the reset mail is
// asked for, the focus is back on "Forgot password?".
TEST_F(SignInPageTest, TheResetDialogHasNoUnnamedControlAndGivesTheFocusBack)
{
    PublicLoginPage *page = fullPage();
    page->setRegisterMode(false);
    page->identifierField()->setText(QStringLiteral("ava@example.com"));
    // Focus arrives with the tab reason, as if reached by keyboard, so its return can be checked
    // afterwards.
    page->forgotButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(window->focusWidget(), page->forgotButton());
    // Space on the focused button opens the dialog, as a keyboard user would.
    key(page->forgotButton(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    flush();
    // Opening the dialog moves the focus into its field.
    ASSERT_EQ(window->focusWidget(), dialogField());

    // What a screen reader finds in the dialog: no unnamed control.
    QStringList unnamed;
    // Walks the accessibility tree depth first, skipping invisible branches, and records the class
    // of each button, check box, radio button, editable text or combo box whose name is blank
    // after trimming.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *a) {
        if (!a || a->state().invisible)
            return;
        const QAccessible::Role role = a->role();
        const bool control = role == QAccessible::Button || role == QAccessible::CheckBox
                             || role == QAccessible::RadioButton || role == QAccessible::EditableText
                             || role == QAccessible::ComboBox;
        if (control && a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QString::fromLatin1(a->object() ? a->object()->metaObject()->className() : "?");
        for (int i = 0; i < a->childCount(); ++i)
            walk(a->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(dialog()));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    // No button sits inside the field, so the walk cannot have missed one there.
    EXPECT_TRUE(dialogField()->findChildren<QAbstractButton *>().isEmpty());
    savePicture(window.get(), QStringLiteral("dialog_reset_keyboard"));

    key(dialogField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !auth->resetAddresses.isEmpty() && !page->isBusy(); }));
    flush();
    EXPECT_EQ(dialog(), nullptr);
    // On failure the message names whatever holds the focus instead.
    EXPECT_EQ(window->focusWidget(), page->forgotButton())
        << (window->focusWidget() ? window->focusWidget()->accessibleName().toStdString() : std::string("nothing"));
}

TEST_F(SignInPageTest, ThePageOfItsOwnGoesBackAndGivesItsPlaceToTheLobby)
{
    // Back and Escape close the page's route.
    PublicLoginPage *page = fullPage();
    ASSERT_EQ(stack->top(), page);
    EXPECT_EQ(page->title(), QStringLiteral("Create account"));
    EXPECT_NE(page->backButton(), nullptr);
    EXPECT_EQ(page->backButton()->toolTip(), QStringLiteral("Back"));
    click(page->backButton());
    // Back pops the page, leaving only Home.
    EXPECT_EQ(stack->depth(), 1);
    page = fullPage();
    // Escape from a field closes the route as well.
    key(page->passwordField(), Qt::Key_Escape);
    EXPECT_EQ(stack->depth(), 1);
    // "Play private game instead" without an action closes it too; with one it runs it.
    page = fullPage();
    click(page->playPrivateButton());
    EXPECT_EQ(stack->depth(), 1);
    int played = 0;
    // With an action the button runs it and the page stays, so the depth is still 2.
    page = fullPage([&] { ++played; });
    click(page->playPrivateButton());
    EXPECT_EQ(played, 1);
    EXPECT_EQ(stack->depth(), 2);
    stack->pop();
    flush();

    // After a sign-in the lobby takes the page's place; the lobby's sign-out puts a fresh sign-in
    // page in its place; the opener hears of it only when that page closes.
    QPointer<QWidget> lobby;
    std::function<void()> lobbySignedOut;
    std::function<void()> lobbyPlayPrivate;
    PublicLoginPorts withLobby = ports();
    // A lobby factory in the ports lets the page replace itself after sign-in; the test keeps the
    // callbacks it receives so it can call them later.
    withLobby.makeLobbyPage = [&](std::function<void()> playPrivate, std::function<void()> signedOut) {
        lobbyPlayPrivate = std::move(playPrivate);
        lobbySignedOut = std::move(signedOut);
        lobby = new QLabel(QStringLiteral("Lobby"));
        return lobby.data();
    };
    bool closed = false;
    page = openPublicLoginPage(
        stack, withLobby, [&] { ++played; }, [&] { closed = true; });
    auth->emailSignIn = [](const QString &email, const QString &) {
        return emailIdentity(QStringLiteral("uid-ava"), email, true);
    };
    // The guarded pointer shows that the first page is deleted once the lobby takes its place.
    QPointer<PublicLoginPage> first(page);
    signInWith(page, QStringLiteral("ava@example.com"), QStringLiteral("secret1"));
    ASSERT_TRUE(waitUntil([&] { return lobby && stack->top() == lobby; }));
    EXPECT_EQ(stack->depth(), 2);
    flush();
    EXPECT_TRUE(first.isNull());
    // Being replaced does not count as closing for the opener.
    EXPECT_FALSE(closed);
    lobbyPlayPrivate();
    EXPECT_EQ(played, 2);

    // The lobby signs the account out before it tells the page.
    ASSERT_EQ(TestingSupport::run(session->signOut()).error, nullptr);
    // The lobby's sign-out callback puts a fresh page of its own where the lobby was, at the same
    // depth.
    lobbySignedOut();
    flush();
    auto *fresh = qobject_cast<PublicLoginPage *>(stack->top());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isEmbedded());
    EXPECT_EQ(stack->depth(), 2);
    // The fresh page keeps the opener's play-private action, so played reaches 3.
    click(fresh->playPrivateButton());
    EXPECT_EQ(played, 3);
    stack->pop();
    flush();
    // Only popping the fresh page calls the opener's close callback.
    EXPECT_TRUE(closed);
}

TEST_F(SignInPageTest, PicturesOfBothModesEmbeddedAndAsAPage)
{
    PublicLoginPage *page = embedded();
    savePicture(window.get(), QStringLiteral("embedded_register_440x900"));
    page->setRegisterMode(false);
    page->identifierField()->setText(QStringLiteral("ava"));
    page->passwordField()->setText(QStringLiteral("secret1"));
    // Every social attempt is refused with the provider name plus the page's suffix, so the error
    // picture shows that line.
    auth->social = [](const QString &provider) -> AuthIdentity {
        throw PublicAuthException(provider + PublicLoginPage::socialRefusalSuffix());
    };
    click(page->googleButton());
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    savePicture(window.get(), QStringLiteral("embedded_sign_in_error_440x900"));
    stack->pop();
    flush();

    page = fullPage();
    savePicture(window.get(), QStringLiteral("full_register_440x900"));
    // The same page is resized to a landscape window before the wide pictures are taken.
    window->resize(1280, 720);
    flush();
    savePicture(window.get(), QStringLiteral("full_register_1280x720"));
    page->setRegisterMode(false);
    savePicture(window.get(), QStringLiteral("full_sign_in_1280x720"));
    // On the page of its own, the play-private button uses the gold look.
    EXPECT_EQ(page->playPrivateButton()->look(), PlayPrivateInsteadButton::Look::gold);
}

} // namespace
} // namespace SignInTesting
