// The cloud sign-in against the service's local emulator: register, verify, sign in, refusals,
// password reset, staying signed in across a restart, deletion, and fresh ID tokens.
#include "cloud_auth_fixture.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

using TestingSupport::run;

namespace {

QJsonObject claims(const QString &idToken)
{
    // The payload part of an ID token parsed as JSON; bytes that do not parse give an empty
    // object, whose lookups read as undefined.
    return QJsonDocument::fromJson(AuthEmulator::tokenPayload(idToken)).object();
}

using CloudAuthTest = CloudAuthFixture;

TEST_F(CloudAuthTest, RegisterThenVerifyThroughTheMailedCode)
{
    auto auth = makeAuth();
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("ann"));
    // Spaces around the address and the username; the checks below expect both to come back
    // trimmed.
    auto registered = run(auth->registerWithEmail(QStringLiteral("  ") + email + QStringLiteral(" "),
                                                  QStringLiteral("secret1"), QStringLiteral(" ann_b ")));
    ASSERT_EQ(registered.error, nullptr) << registered.what();
    const AuthIdentity &fresh = registered.get();
    EXPECT_FALSE(fresh.uid.isEmpty());
    EXPECT_EQ(fresh.provider, QStringLiteral("email"));
    EXPECT_EQ(fresh.email, email);
    EXPECT_EQ(fresh.displayName, QStringLiteral("ann_b"));
    EXPECT_FALSE(fresh.emailVerified);
    // The verification mail went out, and the sign-in is kept for the next start.
    const QString code = AuthEmulator::latestCode(email, QStringLiteral("VERIFY_EMAIL"));
    ASSERT_FALSE(code.isEmpty());
    // The refresh token in the secret store is what a later start restores the sign-in from.
    EXPECT_TRUE(secrets.secrets.contains(FirebaseAuthImpl::refreshTokenKey));

    auto applied = run(auth->applyEmailActionLink(actionLink(QStringLiteral("verifyEmail"), code)));
    ASSERT_EQ(applied.error, nullptr) << applied.what();
    ASSERT_TRUE(applied.get());
    EXPECT_TRUE(applied.get()->emailVerified);
    // The token the account service sees next already says so.
    auto token = run(auth->identityToken());
    ASSERT_TRUE(token.get());
    // Checked right after applying the link: the token handed out must already carry
    // email_verified, not only the reloaded user.
    EXPECT_TRUE(claims(**token.value).value(QStringLiteral("email_verified")).toBool());
    EXPECT_EQ(claims(**token.value).value(QStringLiteral("user_id")).toString(), fresh.uid);

    // A used code is ignored the second time; the answer is the reloaded user.
    auto again = run(auth->applyEmailActionLink(actionLink(QStringLiteral("verifyEmail"), code)));
    ASSERT_EQ(again.error, nullptr) << again.what();
    EXPECT_TRUE(again.get()->emailVerified);

    // A fresh sign-in (address trimmed) answers the verified account.
    auto other = makeAuth();
    auto signedIn = run(other->signInWithEmail(QStringLiteral(" ") + email, QStringLiteral("secret1")));
    ASSERT_EQ(signedIn.error, nullptr) << signedIn.what();
    EXPECT_EQ(signedIn.get().uid, fresh.uid);
    EXPECT_TRUE(signedIn.get().emailVerified);
    EXPECT_EQ(signedIn.get().displayName, QStringLiteral("ann_b"));
}

TEST_F(CloudAuthTest, RefusalsReadAsThePlayersTexts)
{
    auto auth = makeAuth();
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("bo"));
    ASSERT_EQ(run(auth->registerWithEmail(email, QStringLiteral("secret1"), QString())).error, nullptr);

    // Each refusal is matched by its exact message, as the player would read it.
    EXPECT_EQ(refusal(run(auth->signInWithEmail(email, QStringLiteral("wrong-one")))),
              QStringLiteral("Wrong email/username or password."));
    EXPECT_EQ(refusal(run(auth->signInWithEmail(AuthEmulator::uniqueEmail(QStringLiteral("nobody")),
                                                QStringLiteral("secret1")))),
              QStringLiteral("No account found. Register first."));
    EXPECT_EQ(refusal(run(auth->registerWithEmail(email, QStringLiteral("secret1"), QString()))),
              QStringLiteral("That email is already registered. Sign in, or reset your password."));
    EXPECT_EQ(refusal(run(auth->registerWithEmail(AuthEmulator::uniqueEmail(QStringLiteral("weak")),
                                                  QStringLiteral("12"), QString()))),
              QStringLiteral("Password is too weak (min 6 characters)."));
    EXPECT_EQ(refusal(run(auth->signInWithEmail(QStringLiteral("not-an-address"), QStringLiteral("secret1")))),
              QStringLiteral("Invalid email address."));
    // Social sign-in is refused before any request.
    EXPECT_EQ(
        refusal(run(auth->signInWithGoogle())),
        QStringLiteral("Google sign-in in the Windows app is not available yet. Use email, or play in the browser."));
    EXPECT_EQ(refusal(run(auth->signInWithFacebook())),
              QStringLiteral("Facebook sign-in in the Windows app is not available yet. Use email, or play in the "
                             "browser."));
    EXPECT_EQ(refusal(run(auth->completeSocialLinkWithPassword(QStringLiteral("secret1")))),
              QStringLiteral("Sign-in expired. Tap Google or Facebook again."));
    // With no social sign-in pending there is no error, just no identity.
    auto pending = run(auth->completePendingSocialSignIn());
    EXPECT_EQ(pending.error, nullptr);
    EXPECT_FALSE(pending.get());
}

TEST_F(CloudAuthTest, UnreachableServiceIsANetworkErrorWithoutTheAddressOrKey)
{
    // An emulator address on which nothing is expected to answer, so the request fails at the
    // network level.
    FirebaseOptions closed = FirebaseOptions::forEmulator(AuthEmulator::options(), QStringLiteral("127.0.0.1:9"));
    closed.apiKey = QStringLiteral("KEY-THAT-MUST-NOT-SHOW");
    auto auth = makeAuth(closed);
    const auto outcome = run(auth->signInWithEmail(QStringLiteral("a@example.com"), QStringLiteral("secret1")));
    EXPECT_EQ(refusal(outcome),
              QStringLiteral("Network error talking to Firebase. Check your connection and try again."));
    // The failure text must not carry the API key set above.
    EXPECT_EQ(QString::fromStdString(outcome.what()).indexOf(QStringLiteral("KEY-THAT")), -1);
    // A failed sign-in leaves nobody signed in.
    EXPECT_FALSE(auth->hasCurrentUser());
}

TEST_F(CloudAuthTest, PasswordReset)
{
    auto auth = makeAuth();
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("cy"));
    ASSERT_EQ(run(auth->registerWithEmail(email, QStringLiteral("secret1"), QString())).error, nullptr);

    // A blank address and one without "@" get the same text.
    EXPECT_EQ(refusal(run(auth->sendPasswordResetEmail(QStringLiteral("  ")))),
              QStringLiteral("Please enter a valid email."));
    EXPECT_EQ(refusal(run(auth->sendPasswordResetEmail(QStringLiteral("no-at-sign")))),
              QStringLiteral("Please enter a valid email."));
    // An address without an account is answered like one with an account.
    EXPECT_EQ(run(auth->sendPasswordResetEmail(AuthEmulator::uniqueEmail(QStringLiteral("ghost")))).error, nullptr);

    ASSERT_EQ(run(auth->sendPasswordResetEmail(QStringLiteral(" ") + email)).error, nullptr);
    const QString code = AuthEmulator::latestCode(email, QStringLiteral("PASSWORD_RESET"));
    ASSERT_FALSE(code.isEmpty());
    // A reset link is recognised but not applied here: the code still works on the service's page.
    auto viaLink = run(auth->applyEmailActionLink(actionLink(QStringLiteral("resetPassword"), code)));
    ASSERT_EQ(viaLink.error, nullptr) << viaLink.what();
    ASSERT_TRUE(viaLink.get());
    EXPECT_EQ(viaLink.get()->email, email);
    ASSERT_TRUE(AuthEmulator::resetPassword(code, QStringLiteral("brand-new")));

    auto other = makeAuth();
    // A new object, so the old password is tried against the service and not against kept state.
    EXPECT_EQ(refusal(run(other->signInWithEmail(email, QStringLiteral("secret1")))),
              QStringLiteral("Wrong email/username or password."));
    EXPECT_EQ(run(other->signInWithEmail(email, QStringLiteral("brand-new"))).error, nullptr);
}

TEST_F(CloudAuthTest, TheSignInSurvivesARestartUntilSignOut)
{
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("di"));
    AuthIdentity first;
    {
        auto auth = makeAuth();
        first = registerVerified(*auth, email, QStringLiteral("secret1"));
        ASSERT_TRUE(first.emailVerified);
    }
    // The program starts again: a new sign-in object over the same secret store.
    auto restarted = makeAuth();
    // Before restoreSignedInUser a new object has no current user, even with a refresh token in
    // the store.
    EXPECT_FALSE(run(restarted->reloadCurrentUser()).get());
    ASSERT_EQ(run(restarted->restoreSignedInUser()).error, nullptr);
    auto restored = run(restarted->reloadCurrentUser());
    ASSERT_EQ(restored.error, nullptr) << restored.what();
    ASSERT_TRUE(restored.get());
    EXPECT_EQ(restored.get()->uid, first.uid);
    EXPECT_EQ(restored.get()->email, email);
    EXPECT_TRUE(restored.get()->emailVerified);
    auto token = run(restarted->identityToken());
    ASSERT_TRUE(token.get());
    EXPECT_EQ(claims(**token.value).value(QStringLiteral("user_id")).toString(), first.uid);

    ASSERT_EQ(run(restarted->signOut()).error, nullptr);
    // Signing out removes the refresh token, so the third start below finds nothing to restore.
    EXPECT_FALSE(secrets.secrets.contains(FirebaseAuthImpl::refreshTokenKey));
    EXPECT_FALSE(run(restarted->identityToken()).get());
    EXPECT_EQ(refusal(run(restarted->sendEmailVerification())),
              QStringLiteral("Sign in first, then resend the email."));

    auto third = makeAuth();
    ASSERT_EQ(run(third->restoreSignedInUser()).error, nullptr);
    EXPECT_FALSE(run(third->reloadCurrentUser()).get());
}

TEST_F(CloudAuthTest, AnUnreadableSecretStoreMeansNobodyIsSignedIn)
{
    // The secret store fails every read; restoring still ends without error, only with nobody
    // signed in.
    secrets.failing = true;
    auto auth = makeAuth();
    ASSERT_EQ(run(auth->restoreSignedInUser()).error, nullptr);
    EXPECT_FALSE(run(auth->reloadCurrentUser()).get());
    // Signing in still works for this run.
    auto registered =
        run(auth->registerWithEmail(AuthEmulator::uniqueEmail(QStringLiteral("ed")), QStringLiteral("secret1"), {}));
    EXPECT_EQ(registered.error, nullptr) << registered.what();
    EXPECT_TRUE(run(auth->identityToken()).get());
}

TEST_F(CloudAuthTest, DeletionEndsTheAccountEverywhere)
{
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("fay"));
    auto auth = makeAuth();
    // With nobody signed in, deletion is refused before any request.
    EXPECT_EQ(refusal(run(auth->deleteSignedInAccount())), QStringLiteral("Sign in again, then delete the account."));
    const AuthIdentity who = registerVerified(*auth, email, QStringLiteral("secret1"));
    // Another start still holds the stored sign-in of the same account.
    auto elsewhere = makeAuth();
    ASSERT_EQ(run(elsewhere->restoreSignedInUser()).error, nullptr);

    ASSERT_EQ(run(auth->deleteSignedInAccount()).error, nullptr);
    EXPECT_FALSE(auth->hasCurrentUser());
    EXPECT_FALSE(secrets.secrets.contains(FirebaseAuthImpl::refreshTokenKey));
    EXPECT_EQ(refusal(run(makeAuth()->signInWithEmail(email, QStringLiteral("secret1")))),
              QStringLiteral("No account found. Register first."));

    // The other start finds its stored sign-in refused and forgets it.
    auto reloaded = run(elsewhere->reloadCurrentUser());
    // The refused reload surfaces as a PublicAuthException; the uid is only streamed into the
    // failure message.
    EXPECT_NE(reloaded.errorAs<PublicAuthException>(), nullptr) << who.uid.toStdString();
    EXPECT_FALSE(elsewhere->hasCurrentUser());
    // Having dropped the refused sign-in, a second reload finds no user.
    EXPECT_FALSE(run(elsewhere->reloadCurrentUser()).get());
}

TEST_F(CloudAuthTest, TheIdTokenIsRenewedBeforeItRunsOut)
{
    auto auth = makeAuth();
    const AuthIdentity who =
        registerVerified(*auth, AuthEmulator::uniqueEmail(QStringLiteral("gus")), QStringLiteral("secret1"));
    const QString first = *run(auth->identityToken()).get();
    // A second ask within the token's life answers the same token.
    EXPECT_EQ(*run(auth->identityToken()).get(), first);
    // The emulator's tokens last an hour; near its end the token is renewed. The issue time has a
    // resolution of one second: the renewal is asked for in a later second than the first token's.
    const qint64 issued = claims(first).value(QStringLiteral("iat")).toInteger();
    ASSERT_GT(issued, 0);
    // Waits until the wall clock has passed the first token's issue second, so a renewed token
    // cannot carry the same iat and come out equal.
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return QDateTime::currentSecsSinceEpoch() > issued; }));
    // One millisecond past the renewal point: with a margin of M ms the clock moves 3,600,000 − M
    // + 1 ms, and the next ask must fetch a new token.
    clock.advance(3600 * 1000 - FirebaseAuthImpl::tokenRenewMarginMs + 1);
    const QString renewed = *run(auth->identityToken()).get();
    EXPECT_NE(renewed, first);
    EXPECT_EQ(claims(renewed).value(QStringLiteral("user_id")).toString(), who.uid);
}

} // namespace
