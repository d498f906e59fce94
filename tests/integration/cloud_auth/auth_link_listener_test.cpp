// E-mail action links reaching a listening sign-in page: the start's own link, later links, and
// links that are ignored.
#include "public/auth_link_listener.h"

#include "cloud_auth_fixture.h"
#include "platform/deep_link_source.h"
#include "platform_doubles.h"
#include "public/firebase_bootstrap.h"
#include "public/mock_auth.h"
#include "public/public_auth_slot.h"

using TestDoubles::MemoryStore;
using TestingSupport::run;

namespace {

class ScriptedLinks : public DeepLinkSource
{
public:
    std::optional<QUrl> initial;
    std::optional<QUrl> initialLink() const override { return initial; }
    void send(const QUrl &link) { emit linkReceived(link); }
};

class AuthLinkListenerTest : public CloudAuthFixture
{
protected:
    // A signed-in, unverified account whose verification code the emulator issued.
    void SetUp() override
    {
        // The base SetUp skips the test when the emulator is not there; returning then keeps the
        // emulator calls below from running.
        CloudAuthFixture::SetUp();
        if (IsSkipped())
            return;
        // The start-up runs first, so the registration below goes through the sign-in the slot
        // holds after it.
        ASSERT_EQ(run(startUp.ensureFirebaseAuthOrThrow()).error, nullptr);
        email = AuthEmulator::uniqueEmail(QStringLiteral("link"));
        ASSERT_EQ(run(slot.current().registerWithEmail(email, QStringLiteral("secret1"), {})).error, nullptr);
        // The address is unique to this run, so the latest VERIFY_EMAIL code for it is the one
        // this registration mailed.
        code = AuthEmulator::latestCode(email, QStringLiteral("VERIFY_EMAIL"));
        ASSERT_FALSE(code.isEmpty());
    }

    // Reloads the user from the service instead of reading a kept identity, so it sees a
    // verification the listener applied; false when the reload brings no value or no user.
    bool verified()
    {
        auto reloaded = run(slot.current().reloadCurrentUser());
        return reloaded.value && *reloaded.value && (*reloaded.value)->emailVerified;
    }

    MemoryStore preferences;
    // Declared before startUp, which takes the slot by reference: members are built in declaration
    // order.
    PublicAuthSlot slot{std::make_unique<MockAuth>(preferences, clock)};
    FirebaseBootstrap startUp{slot, FirebaseStartUp::cloudInit(AuthEmulator::options(), network, secrets, clock)};
    ScriptedLinks links;
    QString email;
    QString code;
};

TEST_F(AuthLinkListenerTest, TheStartsOwnLinkIsApplied)
{
    // Set before the listener starts, so it is the link the start itself brings.
    links.initial = actionLink(QStringLiteral("verifyEmail"), code);
    AuthLinkListener listener(links, startUp, slot, linkRules());
    int handled = 0;
    QObject::connect(&listener, &AuthLinkListener::handled, [&] { ++handled; });
    listener.start();
    // Applying the code is a request to the emulator, so the test waits for the signal instead of
    // checking at once.
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return handled == 1; }));
    EXPECT_TRUE(verified());
}

TEST_F(AuthLinkListenerTest, LaterLinksAreAppliedWhileListeningOnly)
{
    AuthLinkListener listener(links, startUp, slot, linkRules());
    int handled = 0;
    QObject::connect(&listener, &AuthLinkListener::handled, [&] { ++handled; });
    listener.start();
    // Not e-mail action links: ignored, whatever code they carry.
    links.send(QUrl(QStringLiteral("https://evil.example/auth?mode=verifyEmail&oobCode=") + code));
    // Both carry a valid code and are still refused: the first is on a host outside linkRules, the
    // second uses the product's scheme with host "table" instead of "auth".
    links.send(QUrl(QStringLiteral("felthaven://table?mode=verifyEmail&oobCode=") + code));
    TestingSupport::settle();
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(verified());

    // Stopped: a well-formed action link is not applied, and the code stays unused for the wrapped
    // link below.
    listener.stop();
    links.send(actionLink(QStringLiteral("verifyEmail"), code));
    TestingSupport::settle();
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(verified());

    listener.start();
    // A web link of the product under "/auth", wrapping the action.
    const QString inner = actionLink(QStringLiteral("verifyEmail"), code).toString();
    // felthaven.app is the host linkRules lists; the real action link rides percent-encoded in the
    // `link` parameter.
    links.send(QUrl(QStringLiteral("https://felthaven.app/auth/open?link=")
                    + QString::fromLatin1(QUrl::toPercentEncoding(inner))));
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return handled == 1; }));
    EXPECT_TRUE(verified());
    // A code that was used already: quietly handled all the same.
    links.send(actionLink(QStringLiteral("verifyEmail"), code));
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return handled == 2; }));
}

TEST_F(AuthLinkListenerTest, AListenerGoneBeforeTheReplyIsNotTouched)
{
    auto listener = std::make_unique<AuthLinkListener>(links, startUp, slot, linkRules());
    listener->start();
    links.send(actionLink(QStringLiteral("verifyEmail"), code));
    // The listener is destroyed while its request is on its way; the test ends well only if the
    // late reply touches nothing of it.
    listener.reset();
    // The action still completes at the service.
    EXPECT_TRUE(TestingSupport::waitUntil([&] { return verified(); }));
}

} // namespace
