// Every operation of the account service client against the double: method, path, headers, body
// (key order and number kinds), reply decoding and error texts.
#include "account_fixture.h"
#include "public/account_errors.h"

#include <QStringList>

#include <functional>
#include <string>

using TestingSupport::run;

namespace {

// Flattens a profile into one pipe-joined line, so that a case compares the whole decoded reply
// with one string; kProfileShown shows the decoding: the balance 1500.9 comes out as 1500, the
// quoted chip count "250" as 250 and the true canFreeRefill as 1.
std::string show(const UserProfile &p)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(p.username)
        .arg(p.balance)
        .arg(p.freeRefillsRemaining)
        .arg(p.canFreeRefill)
        .arg(p.mysteryBoxChips)
        .arg(p.mysteryBoxKind)
        .toStdString();
}

// Username and display name go through one arg call; the friends list is shown only by its count.
std::string show(const SocialProfile &p)
{
    return QStringLiteral("%1|%2|%3|friends %4")
        .arg(p.username, p.displayName)
        .arg(p.avatarIndex)
        .arg(p.friends.size())
        .toStdString();
}

// The reply mixes number kinds on purpose: a fractional balance and a chip count sent as a string,
// both of which must decode.
const char *kProfile = R"({"externalId":"uid-1","email":"ann@example.com","username":"ann","balance":1500.9,)"
                       R"("freeRefillsRemaining":2,"canFreeRefill":true,"mysteryBoxChips":"250",)"
                       R"("mysteryBoxKind":"gold","mustPurchase":false})";
const char *kProfileShown = "ann|1500|2|1|250|gold";
const char *kSocial = R"({"username":"bob","displayName":"Bob B","avatarIndex":3,"friends":["ann"]})";
const char *kSocialShown = "bob|Bob B|3|friends 1";

// The Content-Type of requests with a JSON body.
const QByteArray kJsonBody = "application/json; charset=utf-8";
// The Content-Type the deletion and the body-less POSTs (refill, reconcile) carry; GETs carry
// none.
const QByteArray kJsonNoBody = "application/json";

// One row per client operation: the request the double must receive, the reply it gives, and how
// that reply must decode.
struct OperationCase
{
    const char *name;
    QByteArray method;
    QString path;
    QString query;
    // Whether the identity proof goes with the request.
    bool proof;
    // The request's Content-Type, none for a GET.
    std::optional<QByteArray> contentType;
    // The exact request body.
    QByteArray body;
    AccountServiceDouble::Response reply;
    // Runs the operation on the service and flattens its result into a string, compared with
    // `result`.
    std::function<QCoro::Task<std::string>(AccountService &)> call;
    std::string result;
};

// A 200 reply whose body is served as JSON.
AccountServiceDouble::Response ok(const char *json)
{
    return AccountServiceDouble::Response{200, json, "application/json", 0, {}};
}

// Built afresh on each call; three tests loop over the same rows with their own replies.
std::vector<OperationCase> operationCases()
{
    using S = AccountService;
    using T = QCoro::Task<std::string>;
    // Some rows show how absent values travel: login with nullopt sends explicit nulls and decodes
    // an empty 200 body into an empty profile, shown as "|0|0|0|0|"; getProfileByEmail trims the
    // blanks around the address before sending; cashOut's balance 1234.7 comes back as 1234.
    return {
        {"login", "POST", "/api/users/login", "", true, kJsonBody,
         R"({"externalId":"uid-1","authProvider":"email","email":"ann@example.com","username":"ann"})", ok(kProfile),
         [](S &s) -> T {
             co_return show(
                 co_await s.login("uid-1", "email", QStringLiteral("ann@example.com"), QStringLiteral("ann")));
         },
         kProfileShown},
        {"login without e-mail or username", "POST", "/api/users/login", "", true, kJsonBody,
         R"({"externalId":"uid-1","authProvider":"mock","email":null,"username":null})", ok(""),
         [](S &s) -> T { co_return show(co_await s.login("uid-1", "mock", std::nullopt, std::nullopt)); }, "|0|0|0|0|"},
        {"checkUsername", "POST", "/api/username/check", "", false, kJsonBody, R"({"username":"ann_b"})",
         ok(R"({"available":false,"error":"Taken."})"),
         [](S &s) -> T {
             const UsernameCheck c = co_await s.checkUsername("ann_b");
             // An error of null in the reply decodes to an unset optional, shown as "(none)".
             co_return std::to_string(c.available) + "|" + c.error.value_or("(none)").toStdString();
         },
         "0|Taken."},
        {"checkUsername with a null error", "POST", "/api/username/check", "", false, kJsonBody, R"({"username":"x"})",
         ok(R"({"available":true,"error":null})"),
         [](S &s) -> T {
             const UsernameCheck c = co_await s.checkUsername("x");
             co_return std::to_string(c.available) + "|" + c.error.value_or("(none)").toStdString();
         },
         "1|(none)"},
        {"getProfileByEmail", "POST", "/api/users/lookup-email", "", true, kJsonBody, R"({"email":"ann@example.com"})",
         ok(kProfile), [](S &s) -> T { co_return show(*co_await s.getProfileByEmail("  ann@example.com ")); },
         kProfileShown},
        {"getProfile", "GET", "/api/users/uid-1", "", true, std::nullopt, "", ok(kProfile),
         [](S &s) -> T { co_return show(*co_await s.getProfile("uid-1")); }, kProfileShown},
        {"deleteAccount", "DELETE", "/api/users/uid-1", "", true, kJsonNoBody, "",
         AccountServiceDouble::Response{204, "", "", 0, {}},
         [](S &s) -> T {
             // The 204 reply has no body, so nothing is decoded.
             co_await s.deleteAccount("uid-1");
             co_return "deleted";
         },
         "deleted"},
        {"resolveLoginEmail", "POST", "/api/users/resolve-login", "", false, kJsonBody, R"({"identifier":"Ann_B"})",
         ok(R"({"email":"ann@example.com"})"),
         [](S &s) -> T { co_return (co_await s.resolveLoginEmail("Ann_B")).toStdString(); }, "ann@example.com"},
        {"updatePresence at a table", "POST", "/api/users/uid-1/presence", "", true, kJsonBody,
         R"({"displayName":"Ann","gameCode":"PUB1","smallBlind":50,"maxSeats":6,"withFaces":true,"online":true})",
         // The reply body is not read.
         AccountServiceDouble::Response{200, "OK", "text/plain", 0, {}},
         [](S &s) -> T {
             // The arguments after the display name are online, clearTable, the game code, small
             // blind, seat count and withFaces; a false clearTable is left out of the body, not
             // sent as false.
             co_await s.updatePresence("uid-1", "Ann", true, false, QStringLiteral("PUB1"), 50, 6, true);
             co_return "sent";
         },
         "sent"},
        {"updatePresence leaving", "POST", "/api/users/uid-1/presence", "", true, kJsonBody,
         R"({"displayName":"Ann","clearTable":true,"online":false})", ok("{}"),
         [](S &s) -> T {
             // Leaving sends clearTable true and online false; the unset table fields are left
             // out, where buyIn below sends its unset fields as null.
             co_await s.updatePresence("uid-1", "Ann", false, true, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt);
             co_return "sent";
         },
         "sent"},
        {"updatePresence in the lobby", "POST", "/api/users/uid-1/presence", "", true, kJsonBody,
         R"({"displayName":"","online":true})", ok("{}"),
         [](S &s) -> T {
             // An empty display name is still sent, as "".
             co_await s.updatePresence("uid-1", "", true, false, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt);
             co_return "sent";
         },
         "sent"},
        {"getOwnSocial", "GET", "/api/users/uid-1/social-profile", "", true, std::nullopt, "", ok(kSocial),
         [](S &s) -> T { co_return show(co_await s.getOwnSocial("uid-1")); }, kSocialShown},
        {"lookupSocial", "GET", "/api/social/lookup", "name=ann%20b%40x&viewer=uid-1", true, std::nullopt, "",
         ok(kSocial), [](S &s) -> T { co_return show(co_await s.lookupSocial("ann b@x", QStringLiteral("uid-1"))); },
         kSocialShown},
        {"lookupSocial without a viewer", "GET", "/api/social/lookup", "name=bob", true, std::nullopt, "", ok(kSocial),
         [](S &s) -> T { co_return show(co_await s.lookupSocial("bob", QString())); }, kSocialShown},
        {"updateProfile", "PUT", "/api/users/uid-1/profile", "", true, kJsonBody,
         R"({"description":"Hi","avatarIndex":3})", ok(kSocial),
         [](S &s) -> T { co_return show(co_await s.updateProfile("uid-1", QStringLiteral("Hi"), 3)); }, kSocialShown},
        {"updateProfile with nothing", "PUT", "/api/users/uid-1/profile", "", true, kJsonBody, "{}", ok(kSocial),
         [](S &s) -> T { co_return show(co_await s.updateProfile("uid-1", std::nullopt, std::nullopt)); },
         kSocialShown},
        {"uploadAvatar", "POST", "/api/users/uid-1/avatar", "", true, kJsonBody, R"({"imageBase64":"iVBORw0K"})",
         ok(kSocial), [](S &s) -> T { co_return show(co_await s.uploadAvatar("uid-1", "iVBORw0K")); }, kSocialShown},
        {"addFriend", "POST", "/api/users/uid-1/friends", "", true, kJsonBody, R"({"username":"bob"})", ok(kSocial),
         [](S &s) -> T { co_return show(co_await s.addFriend("uid-1", "bob")); }, kSocialShown},
        {"sendGift", "POST", "/api/users/uid-1/gifts", "", true, kJsonBody, R"({"toUsername":"bob","giftType":"rose"})",
         ok(R"({"ok":true,"profile":{"username":"bob","displayName":"Bob B","avatarIndex":3,"friends":["ann"]}})"),
         [](S &s) -> T { co_return show(co_await s.sendGift("uid-1", "rose", "bob")); }, kSocialShown},
        {"purchase", "POST", "/api/wallet/uid-1/purchase", "", true, kJsonBody,
         R"({"product":"5000_for_15","store":"mock","storeTxn":null})", ok(kProfile),
         [](S &s) -> T { co_return show(co_await s.purchase("uid-1", "5000_for_15")); }, kProfileShown},
        {"buyIn by small blind", "POST", "/api/wallet/uid-1/buyin", "", true, kJsonBody,
         R"({"amount":null,"smallBlind":50,"roomId":null})", ok(R"({"buyIn":5000,"balance":"1000"})"),
         [](S &s) -> T {
             // Amount and room go as null; the reply's quoted balance "1000" decodes to 1000.
             const BuyInResult r = co_await s.buyIn("uid-1", std::nullopt, 50);
             co_return std::to_string(r.buyIn) + "|" + std::to_string(r.balance);
         },
         "5000|1000"},
        {"buyIn by amount", "POST", "/api/wallet/uid-1/buyin", "", true, kJsonBody,
         R"({"amount":300,"smallBlind":null,"roomId":null})", ok(R"({"buyIn":300.0,"balance":700})"),
         [](S &s) -> T {
             // A buy-in of 300.0 in the reply decodes to 300.
             const BuyInResult r = co_await s.buyIn("uid-1", 300, std::nullopt);
             co_return std::to_string(r.buyIn) + "|" + std::to_string(r.balance);
         },
         "300|700"},
        {"cashOut bust", "POST", "/api/wallet/uid-1/cashout", "", true, kJsonBody,
         R"({"amount":0,"roomId":"bust:PUB1"})", ok(R"({"balance":1234.7})"),
         [](S &s) -> T { co_return std::to_string(co_await s.cashOut("uid-1", 0, QStringLiteral("bust:PUB1"))); },
         "1234"},
        {"cashOut without a room", "POST", "/api/wallet/uid-1/cashout", "", true, kJsonBody,
         R"({"amount":500,"roomId":null})", ok(R"({"balance":2000})"),
         [](S &s) -> T { co_return std::to_string(co_await s.cashOut("uid-1", 500, std::nullopt)); }, "2000"},
        {"refill", "POST", "/api/wallet/uid-1/refill", "", true, kJsonNoBody, "", ok(kProfile),
         [](S &s) -> T { co_return show(co_await s.refill("uid-1")); }, kProfileShown},
        {"reconcile", "POST", "/api/wallet/uid-1/reconcile", "", true, kJsonNoBody, "", ok(kProfile),
         [](S &s) -> T { co_return show(co_await s.reconcile("uid-1")); }, kProfileShown},
        {"autoBuyInPreview", "GET", "/api/wallet/uid-1/autobuyin", "", true, std::nullopt, "",
         ok(R"({"smallBlind":25,"bigBlind":50,"buyIn":2500,"balance":9000})"),
         [](S &s) -> T { co_return std::to_string((co_await s.autoBuyInPreview("uid-1")).smallBlind); }, "25"},
    };
}

// Every message the program logs while a test runs.
QStringList g_logged;
// Collects every logged message so that the test below can check that none carries the token.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logged.append(message);
}

class AccountServiceTest : public AccountFixture
{};

TEST_F(AccountServiceTest, EveryOperationSendsItsRequestAndReadsItsReply)
{
    // The list is global, so lines left by an earlier test are dropped first.
    g_logged.clear();
    // The previous handler is put back after the loop, before the lines are checked.
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    for (const OperationCase &c : operationCases()) {
        SCOPED_TRACE(c.name);
        // Cleared per row so that the count below sees only this operation's request.
        server.clearRequests();
        server.on(c.method, c.path, c.reply);
        // service() builds the client once, so every row runs on the same instance.
        const auto outcome = run(c.call(service()));
        ASSERT_TRUE(outcome.done);
        ASSERT_FALSE(outcome.error) << outcome.what();
        EXPECT_EQ(*outcome.value, c.result);

        // Exactly one request: the operation neither retries nor sends a second call.
        ASSERT_EQ(server.requests().size(), 1);
        const AccountServiceDouble::Request &r = server.requests().front();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.query, c.query);
        EXPECT_EQ(r.header("Content-Type"), c.contentType);
        // Operations with a proof send the fixture's token as a Bearer header; checkUsername and
        // resolveLoginEmail send no Authorization at all.
        EXPECT_EQ(r.header("Authorization"),
                  c.proof ? std::optional<QByteArray>("Bearer tok-3f9a.secret") : std::optional<QByteArray>());
        EXPECT_EQ(r.body, c.body);
    }
    qInstallMessageHandler(previous);
    // Every message logged during all the rows is searched for the token's text.
    for (const QString &line : g_logged)
        EXPECT_FALSE(line.contains(QStringLiteral("tok-3f9a"))) << line.toStdString();
}

// The same 409 with an error text is put on every operation's path; each must fail with
// WalletApiException carrying that text, including operations whose success reply is empty or not
// read.
TEST_F(AccountServiceTest, EveryOperationFailsWithTheServicesErrorText)
{
    for (const OperationCase &c : operationCases()) {
        SCOPED_TRACE(c.name);
        server.on(c.method, c.path, Response::json(409, Json{{"error", "Not enough chips."}, {"mustPurchase", true}}));
        EXPECT_EQ(failure<WalletApiException>(run(c.call(service()))), QStringLiteral("Not enough chips."));
    }
}

// A failed status gives the reply's error field when it has one, a non-text error rendered as its
// JSON (42 gives "42"), and otherwise "Request failed (N)." with the status, as for the null
// error, the HTML page or the empty body.
TEST_F(AccountServiceTest, FailedStatusesGiveTheServicesTextOrTheStatus)
{
    struct Case
    {
        const char *name;
        Response reply;
        const char *text;
    };
    const Case cases[] = {
        {"error text", Response::json(400, Json{{"error", "Username must be 3-12 characters."}}),
         "Username must be 3-12 characters."},
        {"null error", Response::json(400, Json{{"error", nullptr}}), "Request failed (400)."},
        {"error that is not text", Response::json(422, Json{{"error", 42}}), "42"},
        {"HTML page", Response{500, "<html><body>Bad gateway</body></html>", "text/html", 0, {}},
         "Request failed (500)."},
        {"empty body", Response{503, "", "", 0, {}}, "Request failed (503)."},
        {"404 of a social profile", Response{404, "", "", 0, {}}, "Request failed (404)."},
        {"404 with a text", Response::json(404, Json{{"error", "No such player."}}), "No such player."},
    };
    // Each case puts its reply on the same path before the call.
    for (const Case &c : cases) {
        server.on("GET", "/api/users/uid-1/social-profile", c.reply);
        EXPECT_EQ(failure<WalletApiException>(run(service().getOwnSocial("uid-1"))), QString::fromUtf8(c.text))
            << c.name;
    }
}

// A 404 is read as "no record" only by the two profile reads, which return an empty optional, and
// as done by the deletion.
TEST_F(AccountServiceTest, NotFoundMeansNoRecordForTheProfileReadsAndDoneForTheDeletion)
{
    const Response notFound = Response::json(404, Json{{"error", "Not found."}});
    server.on("GET", "/api/users/uid-1", notFound);
    server.on("POST", "/api/users/lookup-email", notFound);
    server.on("DELETE", "/api/users/uid-1", notFound);
    server.on("POST", "/api/wallet/uid-1/refill", notFound);

    const auto profile = run(service().getProfile("uid-1"));
    ASSERT_FALSE(profile.error);
    EXPECT_FALSE(profile.value->has_value());
    const auto byEmail = run(service().getProfileByEmail("ann@example.com"));
    ASSERT_FALSE(byEmail.error);
    EXPECT_FALSE(byEmail.value->has_value());
    EXPECT_FALSE(run(service().deleteAccount("uid-1")).error);
    // Any other operation fails on a 404 like on any other status.
    EXPECT_EQ(failure<WalletApiException>(run(service().refill("uid-1"))), QStringLiteral("Not found."));
}

// An address of blanks only is trimmed to nothing and answered with no profile without any
// request.
TEST_F(AccountServiceTest, ABlankEmailIsNotLookedUp)
{
    const auto outcome = run(service().getProfileByEmail("   "));
    ASSERT_FALSE(outcome.error);
    EXPECT_FALSE(outcome.value->has_value());
    EXPECT_TRUE(server.requests().isEmpty());
}

// A 200 that lacks what the operation needs still fails.
TEST_F(AccountServiceTest, RepliesThatLackWhatTheOperationNeeds)
{
    // An empty e-mail with an error text fails with that text; with neither, the fixed text below
    // is used.
    server.on("POST", "/api/users/resolve-login", Response::json(200, Json{{"email", ""}, {"error", "Unknown user."}}));
    EXPECT_EQ(failure<WalletApiException>(run(service().resolveLoginEmail("x"))), QStringLiteral("Unknown user."));
    server.on("POST", "/api/users/resolve-login", Response::json(200, Json{{"error", nullptr}}));
    EXPECT_EQ(failure<WalletApiException>(run(service().resolveLoginEmail("x"))),
              QStringLiteral("Could not resolve login."));

    // A profile that is not an object fails even though the gift went through.
    server.on("POST", "/api/users/uid-1/gifts", Response::json(200, Json{{"profile", "bob"}}));
    EXPECT_EQ(failure<WalletApiException>(run(service().sendGift("uid-1", "rose", "bob"))),
              QStringLiteral("Gift sent but profile was missing."));

    // cashOut needs a numeric balance: a missing one, a quoted "1500" and a null all give
    // AccountReplyError, where buyIn decodes its quoted balance.
    for (const char *body : {"{}", R"({"balance":"1500"})", R"({"balance":null})"}) {
        server.on("POST", "/api/wallet/uid-1/cashout", Response{200, body, "application/json", 0, {}});
        EXPECT_NE(run(service().cashOut("uid-1", 5, std::nullopt)).errorAs<AccountReplyError>(), nullptr) << body;
    }

    // A success whose body is not a JSON object cannot be read.
    for (const char *body : {"[]", "<html></html>"}) {
        // A JSON array and HTML both give AccountReplyError, despite the JSON content type.
        server.on("POST", "/api/wallet/uid-1/reconcile", Response{200, body, "application/json", 0, {}});
        EXPECT_NE(run(service().reconcile("uid-1")).errorAs<AccountReplyError>(), nullptr) << body;
    }
    // The character set the reply names is honoured.
    server.on("GET", "/api/users/uid-1",
              Response{200, "{\"username\":\"Jos\xe9\"}", "application/json; charset=iso-8859-1", 0, {}});
    // The byte 0xE9 in an ISO-8859-1 body decodes to é, not to a UTF-8 replacement.
    EXPECT_EQ(run(service().getProfile("uid-1")).get()->username, QStringLiteral("Jos\u00e9"));
}

TEST_F(AccountServiceTest, PerPlayerRequestsWithoutAProofAreNotSent)
{
    // Both an absent token and an empty one count as no proof.
    for (const std::optional<QString> &none : {std::optional<QString>(), std::optional<QString>(QString())}) {
        token = none;
        for (const OperationCase &c : operationCases()) {
            SCOPED_TRACE(c.name);
            server.clearRequests();
            server.on(c.method, c.path, c.reply);
            const auto outcome = run(c.call(service()));
            // lookupSocial carries a proof when one exists but goes without when none does; every
            // other operation marked with a proof fails with MissingIdentityProof before any
            // request leaves.
            if (c.proof && c.path != QLatin1String("/api/social/lookup")) {
                EXPECT_NE(outcome.errorAs<MissingIdentityProof>(), nullptr);
                EXPECT_TRUE(server.requests().isEmpty());
            } else {
                // The lookup goes out without a proof; the other two never carry one.
                EXPECT_FALSE(outcome.error);
                ASSERT_EQ(server.requests().size(), 1);
                EXPECT_FALSE(server.requests().front().header("Authorization").has_value());
            }
        }
    }
}

// Trailing slashes of the base are dropped, and an id is percent-encoded into one path segment:
// "/" gives %2F, the space %20 and "?" %3F.
TEST_F(AccountServiceTest, TrailingSlashesOfTheBaseAndOddIdsMakeExactPaths)
{
    baseUrl = server.baseUrl() + "///";
    // The first service() call happens here, after baseUrl is set, so the client is built on the
    // slashed base.
    EXPECT_EQ(service().baseUrl(), server.baseUrl());
    server.on("GET", "/api/users/a%2Fb%20c%3F/social-profile", Response::json(200, Json{{"username", "odd"}}));
    EXPECT_EQ(run(service().getOwnSocial("a/b c?")).get().username, QStringLiteral("odd"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().path, QStringLiteral("/api/users/a%2Fb%20c%3F/social-profile"));
}

} // namespace
