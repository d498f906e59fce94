/*
 * Checks the local sign-in substitute and the slot that swaps it for a cloud implementation.
 * MockAuth keeps two stored values, a device identifier and a JSON array of registered addresses,
 * in a StorageService, and takes its time from a ManualClock; each test first points those keys at
 * a temporary store. Calls are awaited through run, and refusals are read back as
 * PublicAuthException messages. The slot starts with a substitute and accepts one cloud
 * implementation, and a token provider taken from it asks whichever implementation is current at
 * each call.
 */
#include "public/mock_auth.h"

#include "manual_clock.h"
#include "public/public_auth_slot.h"
#include "qt_print.h"
#include "run_task.h"
#include "startup/storage_service.h"
#include "temp_store.h"
#include <gtest/gtest.h>

#include <QRegularExpression>

using TestingSupport::run;

namespace {

class MockAuthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the two keys MockAuth reads and writes at a temporary store before each test.
        PublicPlayTesting::useTemporaryStore({MockAuthKeys::deviceExternalId, MockAuthKeys::registeredEmails});
    }

    // The message of the PublicAuthException the task ended in, or "(no refusal)".
    template <typename T>
    static QString refusal(QCoro::Task<T> task)
    {
        const auto outcome = run(std::move(task));
        // The template keyword is required because the type of outcome depends on T. errorAs gives
        // null unless the task ended in that exception type.
        const auto *e = outcome.template errorAs<PublicAuthException>();
        return e ? e->message() : QStringLiteral("(no refusal)");
    }

    StorageService store;
    ManualClock clock;
    MockAuth auth{store, clock};
};

TEST_F(MockAuthTest, TheDeviceIdentifierIsMadeOnceAndKept)
{
    // The identifier is "mock_", then the clock's milliseconds, then "_" and eight hex digits. The
    // base 1765000000000 plus the 1234 advanced gives 1765000001234.
    clock.setEpochBase(1'765'000'000'000);
    clock.advance(1234);
    const QString id = auth._stableDeviceId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mock_1765000001234_[0-9a-f]{8}$")).match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(store.getFromStorage(MockAuthKeys::deviceExternalId), id);

    clock.advance(5000);
    // A second MockAuth on the same store returns the stored identifier even after the clock
    // moved, so the identifier is read back rather than made again.
    EXPECT_EQ(MockAuth(store, clock)._stableDeviceId(), id);

    // An empty stored value is replaced by a new identifier.
    store.saveToStorage(MockAuthKeys::deviceExternalId, QString());
    const QString fresh = auth._stableDeviceId();
    // By now the clock has advanced a further 5000, so it reads 1765000006234, and the replacement
    // identifier carries that value.
    EXPECT_TRUE(fresh.startsWith(QStringLiteral("mock_1765000006234_")));
    EXPECT_EQ(store.getFromStorage(MockAuthKeys::deviceExternalId), fresh);
}

TEST_F(MockAuthTest, SocialSignInsAnswerTheDeviceIdentity)
{
    // Both social sign-ins return the device identifier as uid, provider "mock", no email and no
    // display name, and true in the last field.
    const AuthIdentity facebook = run(auth.signInWithFacebook()).get();
    const AuthIdentity google = run(auth.signInWithGoogle()).get();
    EXPECT_EQ(facebook,
              (AuthIdentity{auth._stableDeviceId(), QStringLiteral("mock"), std::nullopt, std::nullopt, true}));
    EXPECT_EQ(google, facebook);
}

TEST_F(MockAuthTest, RegistrationAndSignInIgnoreCaseAndBlanksOfTheAddress)
{
    // The address is trimmed and lower-cased for both uid and email, and the uid is "mock_email_"
    // plus that address. The display name is kept exactly as given, blanks included.
    const AuthIdentity registered = run(auth.registerWithEmail(QStringLiteral("  Ann.Berg@Example.COM "),
                                                               QStringLiteral("secret"), QStringLiteral(" Ann_B ")))
                                        .get();
    EXPECT_EQ(registered, (AuthIdentity{QStringLiteral("mock_email_ann.berg@example.com"), QStringLiteral("email"),
                                        QStringLiteral("ann.berg@example.com"), QStringLiteral(" Ann_B "), true}));

    // Sign-in accepts any password for a registered address and returns no display name.
    const AuthIdentity signedIn =
        run(auth.signInWithEmail(QStringLiteral("ann.berg@example.com"), QStringLiteral("x"))).get();
    EXPECT_EQ(signedIn.uid, registered.uid);
    EXPECT_EQ(signedIn.displayName, std::nullopt);

    // The duplicate check uses the same normalisation, so a differently cased address with a
    // trailing blank is refused.
    EXPECT_EQ(refusal(auth.registerWithEmail(QStringLiteral("ANN.BERG@example.com "), QStringLiteral("another"),
                                             QStringLiteral("x"))),
              QStringLiteral("That email is already registered."));
}

TEST_F(MockAuthTest, RefusalsWriteNothing)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<AuthIdentity>()> call;
        const char *text;
    };
    // Registration needs a password of at least six characters, while sign-in only needs a
    // non-empty address and password. An address of blanks counts as empty.
    const Case cases[] = {
        {"five-character password", [&] { return auth.registerWithEmail("a@b.c", "12345", "ab"); },
         "Email and password (min 6 chars) required."},
        {"blank address at registration", [&] { return auth.registerWithEmail("   ", "123456", "ab"); },
         "Email and password (min 6 chars) required."},
        {"blank address at sign-in", [&] { return auth.signInWithEmail(" ", "pw"); }, "Email and password required."},
        {"empty password at sign-in", [&] { return auth.signInWithEmail("a@b.c", ""); },
         "Email and password required."},
        {"unknown address", [&] { return auth.signInWithEmail("nobody@b.c", "pw"); },
         "No account with that email. Register first."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(refusal(c.call()), QString::fromUtf8(c.text)) << c.name;
        // No refusal creates the registered list, not even an empty one.
        EXPECT_FALSE(store.getFromStorage(MockAuthKeys::registeredEmails).has_value()) << c.name;
    }
    // Exactly six characters are enough.
    EXPECT_EQ(run(auth.registerWithEmail("a@b.c", "123456", "ab")).get().email, QStringLiteral("a@b.c"));
}

TEST_F(MockAuthTest, TheRegisteredListKeepsRegistrationOrderAsAJsonArray)
{
    run(auth.registerWithEmail("zed@x.io", "123456", "z"));
    run(auth.registerWithEmail("amy@x.io", "123456", "a"));
    // Addresses are stored in registration order, not sorted: zed comes before amy.
    EXPECT_EQ(store.getFromStorage(MockAuthKeys::registeredEmails), QStringLiteral(R"(["zed@x.io","amy@x.io"])"));
}

TEST_F(MockAuthTest, AnUnreadableRegisteredListIsEmptyAndOverwrittenByTheNextRegistration)
{
    // A JSON object, plain text and a JSON string all read as an empty list.
    for (const char *stored : {R"({"a@b.c":true})", "not json", "\"a@b.c\""}) {
        store.saveToStorage(MockAuthKeys::registeredEmails, QString::fromUtf8(stored));
        EXPECT_TRUE(auth._registeredEmails().isEmpty()) << stored;
    }
    // The next registration writes a fresh array holding only its own address, so the unreadable
    // value is gone.
    run(auth.registerWithEmail("a@b.c", "123456", "ab")).get();
    EXPECT_EQ(store.getFromStorage(MockAuthKeys::registeredEmails), QStringLiteral(R"(["a@b.c"])"));
}

TEST_F(MockAuthTest, TheSubstituteHasNoSessionAndNoProof)
{
    // Password reset and social linking refuse. Reload, applying a link and pending social sign-in
    // answer nullopt. Verification, sign-out and deletion complete without error.
    EXPECT_EQ(refusal(auth.sendPasswordResetEmail("a@b.c")),
              QStringLiteral("Password reset needs Firebase. Sign in is running in local mock mode."));
    EXPECT_EQ(refusal(auth.completeSocialLinkWithPassword("pw")),
              QStringLiteral("Social link is only available when Firebase auth is active."));
    EXPECT_FALSE(run(auth.reloadCurrentUser()).get().has_value());
    EXPECT_FALSE(run(auth.applyEmailActionLink(QUrl("felthaven://auth?mode=verifyEmail&oobCode=x"))).get().has_value());
    EXPECT_FALSE(run(auth.completePendingSocialSignIn()).get().has_value());
    EXPECT_FALSE(run(auth.sendEmailVerification()).error);
    EXPECT_FALSE(run(auth.signOut()).error);
    EXPECT_FALSE(run(auth.deleteSignedInAccount()).error);

    // Even right after a sign-in there is no identity token.
    run(auth.registerWithEmail("a@b.c", "123456", "ab")).get();
    run(auth.signInWithEmail("a@b.c", "123456")).get();
    EXPECT_FALSE(run(auth.identityToken()).get().has_value());
}

// Stands in for the cloud implementation: it only yields a token.
class TokenAuth final : public PublicAuth
{
public:
    QCoro::Task<AuthIdentity> signInWithGoogle() override { co_return AuthIdentity{}; }
    QCoro::Task<AuthIdentity> signInWithFacebook() override { co_return AuthIdentity{}; }
    QCoro::Task<AuthIdentity> signInWithEmail(QString, QString) override { co_return AuthIdentity{}; }
    QCoro::Task<AuthIdentity> registerWithEmail(QString, QString, QString) override { co_return AuthIdentity{}; }
    QCoro::Task<> sendPasswordResetEmail(QString) override { co_return; }
    QCoro::Task<> sendEmailVerification() override { co_return; }
    QCoro::Task<std::optional<AuthIdentity>> reloadCurrentUser() override { co_return std::nullopt; }
    QCoro::Task<std::optional<AuthIdentity>> completePendingSocialSignIn() override { co_return std::nullopt; }
    QCoro::Task<> deleteSignedInAccount() override { co_return; }
    QCoro::Task<> signOut() override { co_return; }
    // The only member with a non-empty answer, which lets the test tell the cloud implementation
    // apart from the substitute.
    QCoro::Task<std::optional<QString>> identityToken() override { co_return QStringLiteral("cloud-token"); }
};

TEST_F(MockAuthTest, TheSlotStartsWithTheSubstituteAndTakesTheCloudOnce)
{
    auto substitute = std::make_unique<MockAuth>(store, clock);
    PublicAuth *mock = substitute.get();
    PublicAuthSlot slot(std::move(substitute));
    // The provider is taken before the swap, to show that it is not tied to the substitute.
    IdentityTokenProvider tokens = slot.identityTokenProvider();
    EXPECT_EQ(&slot.current(), mock);
    EXPECT_FALSE(run(tokens()).get().has_value());

    auto cloud = std::make_unique<TokenAuth>();
    PublicAuth *cloudPtr = cloud.get();
    // The first installCloud returns true and replaces the substitute.
    EXPECT_TRUE(slot.installCloud(std::move(cloud)));
    EXPECT_TRUE(slot.cloudInstalled());
    EXPECT_EQ(&slot.current(), cloudPtr);
    // A provider made before the change asks the implementation in use at each call.
    EXPECT_EQ(run(tokens()).get(), QStringLiteral("cloud-token"));

    // A second install returns false and keeps the first cloud implementation in use.
    EXPECT_FALSE(slot.installCloud(std::make_unique<TokenAuth>()));
    EXPECT_EQ(&slot.current(), cloudPtr);
}

} // namespace
