// Replies of a slow or hostile service, over real sockets: the account service and the sign-in
// service each get 30 s for a whole request however the bytes trickle, and stop reading a reply as
// soon as it passes 4 MiB.
#include "account_fixture.h"
#include "hostile_http_server.h"
#include "public/account_errors.h"
#include "public/firebase_auth_error.h"
#include "public/firebase_rest.h"
#include "public/service_reply.h"

using TestingSupport::run;
using TestingSupport::start;
using TestingSupport::waitUntil;

namespace {

const QByteArray kJsonHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n";
// A body that ends only when the connection does, so that nothing announces its size.
const QByteArray kUnsizedHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
constexpr qint64 kOffered = 64 * 1024 * 1024;
// The limit, and what the two sockets' buffers may still have held when the client hung up.
constexpr qint64 kReadAtMost = 32 * 1024 * 1024;

// A text as a failure message can show it: itself, or its length when it is too long to print.
QString printable(const QString &text)
{
    return text.size() < 300 ? text : QStringLiteral("(%1 characters)").arg(text.size());
}

class ServiceRepliesTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        ASSERT_TRUE(hostile.listen());
        baseUrl = hostile.baseUrl();
    }

    // The sign-in service's REST client pointed at the hostile server.
    std::unique_ptr<FirebaseRest> signInService()
    {
        return std::make_unique<FirebaseRest>(FirebaseOptions::forEmulator(FirebaseOptions{}, hostile.hostAndPort()),
                                              network, clock);
    }

    // Sends a byte every 5 s of the client's clock: the request still ends 30 s after it started.
    template <typename Outcome>
    void trickleUntilTheDeadline(const Outcome &outcome)
    {
        ASSERT_TRUE(waitUntil([&] { return hostile.requests() == 1; }));
        for (int second = 0; second < 30; second += 5) {
            hostile.send("{");
            TestingSupport::settle();
            clock.advance(second + 5 < 30 ? 5'000 : 4'999);
            TestingSupport::settle();
            ASSERT_FALSE(outcome->done) << "ended after " << second + 5 << " s";
        }
        hostile.send(" ");
        TestingSupport::settle();
        clock.advance(1);
        ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    }

    HostileHttpServer hostile;
    std::unique_ptr<AccountService> m_accounts;
};

TEST_F(ServiceRepliesTest, ATrickledAccountReplyTimesOutThirtySecondsAfterTheRequest)
{
    hostile.setHead(kJsonHead);
    const auto outcome = start(service().getProfile("uid-1"));
    trickleUntilTheDeadline(outcome);
    const auto *error = outcome->errorAs<AccountTransportError>();
    ASSERT_NE(error, nullptr) << outcome->what();
    EXPECT_EQ(error->kind(), AccountTransportError::Kind::TimedOut);
    EXPECT_EQ(error->message(), QStringLiteral("The account server did not answer in time."));
    EXPECT_TRUE(waitUntil([&] { return hostile.allClosedByClient(); })) << "the request was given up";
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST_F(ServiceRepliesTest, ATrickledSignInReplyTimesOutThirtySecondsAfterTheRequest)
{
    hostile.setHead(kJsonHead);
    const auto rest = signInService();
    const auto outcome = start(rest->accounts(QStringLiteral("signInWithPassword"), Wire::Json::object()));
    trickleUntilTheDeadline(outcome);
    const auto *error = outcome->errorAs<FirebaseAuthError>();
    ASSERT_NE(error, nullptr) << outcome->what();
    EXPECT_EQ(error->code(), QStringLiteral("network-request-failed"));
}

struct OversizedCase
{
    const char *name;
    QByteArray head;
};

TEST_F(ServiceRepliesTest, AnOversizedAccountReplyIsCutOffAtTheLimit)
{
    const OversizedCase cases[] = {
        {"unannounced", kUnsizedHead},
        {"announced", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(kOffered) + "\r\n\r\n"},
    };
    for (const OversizedCase &c : cases) {
        SCOPED_TRACE(c.name);
        HostileHttpServer server;
        ASSERT_TRUE(server.listen());
        server.setHead(c.head);
        server.streamBody(kOffered, ' ');
        const auto outcome = start(makeService(server.baseUrl())->getProfile("uid-1"));
        ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
        const auto *error = outcome->errorAs<AccountReplyError>();
        ASSERT_NE(error, nullptr) << outcome->what();
        EXPECT_EQ(error->message(), QStringLiteral("The account server's reply could not be read."));
        ASSERT_TRUE(waitUntil([&] { return server.allClosedByClient(); }));
        EXPECT_LT(server.bodyBytesSent(), kReadAtMost) << "the client kept reading past the limit";
    }
}

TEST_F(ServiceRepliesTest, AnOversizedSignInReplyIsCutOffAtTheLimit)
{
    hostile.setHead(kUnsizedHead);
    hostile.streamBody(kOffered, ' ');
    const auto rest = signInService();
    const auto outcome = start(rest->refresh(QStringLiteral("refresh-token")));
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    const auto *error = outcome->errorAs<FirebaseAuthError>();
    ASSERT_NE(error, nullptr) << outcome->what();
    EXPECT_EQ(error->code(), QStringLiteral("internal-error"));
    ASSERT_TRUE(waitUntil([&] { return hostile.allClosedByClient(); }));
    EXPECT_LT(hostile.bodyBytesSent(), kReadAtMost);
}

TEST_F(ServiceRepliesTest, AReplyJustUnderTheLimitIsReadWhole)
{
    // {"username":"…"} with as many letters as fit in the limit.
    const QByteArray prefix = R"({"username":")";
    const QByteArray suffix = R"("})";
    const qint64 letters = ServiceReply::kMaxBytes - prefix.size() - suffix.size();
    hostile.setHead("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                    + QByteArray::number(ServiceReply::kMaxBytes) + "\r\n\r\n");
    const auto outcome = start(service().getProfile("uid-1"));
    ASSERT_TRUE(waitUntil([&] { return hostile.requests() == 1; }));
    hostile.send(prefix + QByteArray(letters, 'a') + suffix);
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    ASSERT_EQ(outcome->error, nullptr) << outcome->what();
    EXPECT_EQ(outcome->get()->username.size(), letters);
}

TEST_F(ServiceRepliesTest, AnErrorTextTooLongToShowGivesWayToTheClientsOwnText)
{
    AccountService &accounts = *(m_accounts = makeService(server.baseUrl()));
    const std::string megabytes(3 * 1000 * 1000, 'E');
    const std::string justFits(219, 'e');

    server.on("POST", "/api/wallet/uid-1/refill", Response::json(409, Json{{"error", megabytes}}));
    EXPECT_EQ(printable(failure<WalletApiException>(run(accounts.refill("uid-1")))),
              QStringLiteral("Request failed (409)."));
    server.on("POST", "/api/wallet/uid-1/refill", Response::json(409, Json{{"error", justFits}}));
    EXPECT_EQ(failure<WalletApiException>(run(accounts.refill("uid-1"))).size(), 219);

    server.on("POST", "/api/users/resolve-login", Response::json(200, Json{{"error", megabytes}}));
    EXPECT_EQ(printable(failure<WalletApiException>(run(accounts.resolveLoginEmail("ava")))),
              QStringLiteral("Could not resolve login."));

    server.on("POST", "/api/username/check", Response::json(200, Json{{"available", false}, {"error", megabytes}}));
    const auto check = run(accounts.checkUsername("ava"));
    ASSERT_EQ(check.error, nullptr) << check.what();
    EXPECT_FALSE(check.get().error.has_value());

    // The sign-in service's message: a code that long is none of its codes, and nothing of it is kept.
    const FirebaseAuthError refusal =
        FirebaseAuthError::fromServiceMessage(QString::fromStdString("WEAK_PASSWORD : " + megabytes));
    EXPECT_EQ(refusal.code(), QStringLiteral("internal-error"));
    EXPECT_FALSE(refusal.message().has_value());
}

} // namespace
