// How requests reach the account service: the base address, certificates, time-outs, redirects and
// the identity proof of the local sign-in substitute.
#include "account_fixture.h"
#include "public/account_errors.h"
#include "public/mock_auth.h"
#include "public/public_auth_slot.h"
#include "startup/storage_service.h"

#include <QTcpServer>

using TestingSupport::run;
using Kind = AccountTransportError::Kind;

namespace {

class AccountTransportTest : public AccountFixture
{
protected:
    // The kind of transport failure the outcome ended in.
    template <typename T>
    static std::optional<Kind> transportKind(const TestingSupport::TaskOutcome<T> &outcome)
    {
        const auto *e = outcome.template errorAs<AccountTransportError>();
        return e ? std::optional<Kind>(e->kind()) : std::nullopt;
    }
};

// Plain http is accepted only for this machine, as 127.x.x.x, localhost or [::1]. Https is
// accepted for any host. Host names that merely begin with loopback text, other private addresses,
// other schemes, a missing scheme, an empty string and https without a host are all refused.
TEST(AccountBaseUrl, OnlyHttpsOrThisMachine)
{
    struct Case
    {
        const char *url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://api.felthaven.app", true},
        {"https://127.0.0.1:8443", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.5.6.7", true},
        {"http://localhost:3000", true},
        {"http://[::1]:3000", true},
        {"http://api.felthaven.app", false},
        {"http://127.0.0.1.example.com", false},
        {"http://localhost.example.com", false},
        {"http://10.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"api.felthaven.app", false},
        {"", false},
        {"https://", false},
    };
    // The address is streamed into the failure message so that a failing row names itself.
    for (const Case &c : cases)
        EXPECT_EQ(AccountHttp::isAllowedBaseUrl(QString::fromUtf8(c.url)), c.allowed) << c.url;
}

TEST_F(AccountTransportTest, AnInsecureBaseUrlSendsNothing)
{
    AccountServiceDouble plain(QString{});
    ASSERT_TRUE(plain.listen());
    // Plain HTTP to another host is refused before anything else happens.
    const auto refused = run(makeService("http://api.felthaven.app")->getProfile("uid-1"));
    EXPECT_EQ(transportKind(refused), Kind::InsecureAddress);
    // tokenRequests stays at zero, so the refusal comes before any identity token is asked for and
    // no proof is made for an insecure address.
    EXPECT_EQ(tokenRequests, 0);

    // Plain HTTP to this machine is allowed (a local double).
    plain.on("GET", "/api/users/uid-1", Response::json(200, Json{{"username", "local"}}));
    // The same call that was refused above succeeds over plain http when the host is the local
    // double.
    EXPECT_EQ(run(makeService(plain.baseUrl())->getProfile("uid-1")).get()->username, QStringLiteral("local"));
}

TEST_F(AccountTransportTest, AStalledRequestTimesOutAfterThirtySecondsOfSilence)
{
    // The reply is set up so that it never arrives. That leaves the client's 30 s limit as the
    // only way for the request to end.
    server.on("GET", "/api/users/uid-1", Response{200, "{}", "application/json", -1, {}});
    const auto outcome = TestingSupport::start(service().getProfile("uid-1"));
    // The clock moves only once the server holds the request, so the 30 s are counted from a
    // request that is under way.
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return server.requests().size() == 1; }));

    // At 29,999 ms the request must still be pending; settle() runs queued events so that a timer
    // firing early would show up here.
    clock.advance(29'999);
    TestingSupport::settle();
    EXPECT_FALSE(outcome->done);

    // The one extra millisecond reaches 30,000 ms exactly. The outcome must then end as TimedOut,
    // count as unreachable and carry the fixed text.
    clock.advance(1);
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(transportKind(*outcome), Kind::TimedOut);
    const auto *error = outcome->errorAs<AccountTransportError>();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->unreachable());
    EXPECT_EQ(error->message(), QStringLiteral("The account server did not answer in time."));
}

TEST_F(AccountTransportTest, AReplyInTimeIsNotCutShort)
{
    server.on("GET", "/api/users/uid-1", Response{200, R"({"username":"slow"})", "application/json", 300, {}});
    const auto outcome = TestingSupport::start(service().getProfile("uid-1"));
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return server.requests().size() == 1; }));
    // At 29,000 ms the clock is still below the 30,000 ms limit, so the delayed reply is read and
    // parsed.
    clock.advance(29'000);
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->get()->username, QStringLiteral("slow"));
    // Nothing is left to fire later.
    EXPECT_EQ(clock.activeTimers(), 0);
}

// The impostor's certificate is not trusted, so the outcome is a Tls failure. An empty request
// list shows the handshake failed before any HTTP request carrying the proof was sent.
TEST_F(AccountTransportTest, AnUntrustedCertificateIsRefused)
{
    AccountServiceDouble impostor(QStringLiteral("untrusted"));
    ASSERT_TRUE(impostor.listen());
    impostor.on("GET", "/api/users/uid-1", Response::json(200, Json{{"username", "impostor"}}));
    const auto outcome = run(makeService(impostor.baseUrl())->getProfile("uid-1"));
    EXPECT_EQ(transportKind(outcome), Kind::Tls);
    // The proof never reached the impostor.
    EXPECT_TRUE(impostor.requests().isEmpty());
}

TEST_F(AccountTransportTest, ARefusedConnectionIsReportedAsUnreachableWithoutTheAddress)
{
    // Listening and then closing frees a local port on which nothing accepts, so connecting there
    // is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const auto outcome = run(makeService(QStringLiteral("https://127.0.0.1:%1").arg(port))->getProfile("uid-1"));
    EXPECT_EQ(transportKind(outcome), Kind::ConnectionRefused);
    const auto *error = outcome.errorAs<AccountTransportError>();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->unreachable());
    // The user-facing message must name neither the host nor the user id.
    EXPECT_FALSE(error->message().contains(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(error->message().contains(QStringLiteral("uid-1")));
}

TEST_F(AccountTransportTest, TheProofDoesNotFollowARedirectToAnotherOrigin)
{
    AccountServiceDouble elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    elsewhere.on("GET", "/api/users/uid-1", Response::json(200, Json{{"username", "elsewhere"}}));
    // The service answers 302 with a Location on another origin. The outcome is Kind::Other, and
    // the other server receives nothing, so the redirect is not followed.
    server.on("GET", "/api/users/uid-1",
              Response{302, "", "", 0, {{"Location", (elsewhere.baseUrl() + "/api/users/uid-1").toUtf8()}}});
    const auto outcome = run(service().getProfile("uid-1"));
    EXPECT_EQ(transportKind(outcome), Kind::Other);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(AccountTransportTest, TheLocalSubstituteCannotActAtTheService)
{
    StorageService store;
    PublicAuthSlot slot(std::make_unique<MockAuth>(store, clock));
    // The service takes its identity proof from the slot holding the local substitute.
    AccountService service(AccountServiceConfig{server.baseUrl(), TlsTrust::configuration()}, network,
                           slot.identityTokenProvider(), clock);
    const AuthIdentity mock = run(slot.current().signInWithFacebook()).get();
    server.on("POST", "/api/users/login", Response::json(200, Json{{"username", "mock"}}));

    const auto login = run(service.login(mock.uid, mock.provider, mock.email, std::nullopt));
    // The substitute's identity yields no proof, so login fails with MissingIdentityProof before
    // any request reaches the server.
    EXPECT_NE(login.errorAs<MissingIdentityProof>(), nullptr);
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
