// The public session over the real cloud sign-in (the local emulator) and the account-service
// double, which accepts a per-player request only with an ID token of that very player.
#include "public/public_session.h"

#include "account_service_double.h"
#include "cloud_auth_fixture.h"
#include "platform/tls_trust.h"
#include "platform_doubles.h"
#include "public/account_errors.h"
#include "public/firebase_bootstrap.h"
#include "public/mock_auth.h"
#include "public/public_auth_slot.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

using TestDoubles::MemoryStore;
using TestingSupport::run;

namespace {

using Json = AccountServiceDouble::Json;
using Response = AccountServiceDouble::Response;

// Exercises the public session against the cloud sign-in emulator and an in-process
// account-service model. Each Start builds the slot, cloud start-up, account client and session
// for one program start. Every Start shares the fixture's preferences, clock, network and secret
// store, so a later Start sees what an earlier one stored. The model refuses any per-player route
// whose bearer uid differs from the path's id, which pathId takes from segment 3 and
// percent-decodes. Tests check profiles, wallet moves, presence bodies, restore, sign-out and
// deletion, and the exact request sequence the double logged.
QString pathId(const AccountServiceDouble::Request &request)
{
    return QUrl::fromPercentEncoding(request.path.section(QLatin1Char('/'), 3, 3).toUtf8());
}

// A small account service: one record per player, wallet moves, presence kept as sent.
class AccountServiceModel
{
public:
    struct Record
    {
        QString username;
        qint64 balance = 5000;
        qint64 mysteryBoxChips = 0;
    };

    // Records are keyed by uid, and presence holds each body in the order received. A deleteStatus
    // other than 200 makes DELETE fail with that status. nextMysteryBox is given to each record
    // the login route creates.
    QMap<QString, Record> records;
    QList<Json> presence;
    int deleteStatus = 200;
    qint64 nextMysteryBox = 0;

    void install(AccountServiceDouble &server)
    {
        const auto refused = Response::json(401, Json{{"error", "Sign-in could not be confirmed."}});
        // Refuses unless the bearer uid equals externalId. It creates a record only for a new uid,
        // taking the username when it is a string and leaving it empty otherwise, so a repeated
        // login keeps the old record.
        server.on("POST", "/api/users/login", [this, refused](const auto &request) {
            const Json body = request.json();
            const QString id = QString::fromStdString(body.value("externalId", ""));
            if (AuthEmulator::bearerUid(request.header("Authorization")) != id)
                return refused;
            if (!records.contains(id)) {
                Record r;
                r.username = body["username"].is_string() ? QString::fromStdString(body["username"]) : QString();
                r.mysteryBoxChips = nextMysteryBox;
                records.insert(id, r);
            }
            return profile(id);
        });
        // Wraps a handler with the token check against the path's id. The wrapped handler only
        // runs for the player the token names.
        const auto perPlayer = [this, refused](auto handler) {
            return [this, refused, handler](const AccountServiceDouble::Request &request) {
                const QString id = pathId(request);
                if (AuthEmulator::bearerUid(request.header("Authorization")) != id)
                    return refused;
                return handler(request, id);
            };
        };
        server.on("GET", "/api/users/*", perPlayer([this](const auto &, const QString &id) {
                      return records.contains(id) ? profile(id) : Response::json(404, Json{{"error", "not found"}});
                  }));
        server.on("DELETE", "/api/users/*", perPlayer([this](const auto &, const QString &id) {
                      if (deleteStatus != 200)
                          return Response::json(deleteStatus, Json{{"error", "Deletion is paused."}});
                      records.remove(id);
                      return Response::json(200, Json::object());
                  }));
        server.on("POST", "/api/users/*/presence", perPlayer([this](const auto &request, const QString &) {
                      presence.append(request.json());
                      return Response::json(200, Json::object());
                  }));
        // The amount is either given or 100 times the small blind. For example, smallBlind 10
        // gives 1000 and takes a 5000 balance to 4000. Using operator[] creates a default record
        // for an unknown id.
        server.on("POST", "/api/wallet/*/buyin", perPlayer([this](const auto &request, const QString &id) {
                      const Json body = request.json();
                      const qint64 amount = body["amount"].is_number()
                                                ? body["amount"].template get<qint64>()
                                                : 100 * body["smallBlind"].template get<qint64>();
                      records[id].balance -= amount;
                      return Response::json(200, Json{{"buyIn", amount}, {"balance", records[id].balance}});
                  }));
        server.on("POST", "/api/wallet/*/cashout", perPlayer([this](const auto &request, const QString &id) {
                      records[id].balance += request.json()["amount"].template get<qint64>();
                      return Response::json(200, Json{{"balance", records[id].balance}});
                  }));
        // Every purchase adds a flat 5000 and answers with the full profile.
        server.on("POST", "/api/wallet/*/purchase", perPlayer([this](const auto &, const QString &id) {
                      records[id].balance += 5000;
                      return profile(id);
                  }));
    }

    // Reports the mystery box once and then zeroes it, so only the first profile after login
    // carries it. The kind is "gold" when chips are above zero and empty otherwise. Using
    // operator[] inserts a default record for an unknown id.
    Response profile(const QString &id)
    {
        Record &r = records[id];
        Json body{{"externalId", id.toStdString()},
                  {"username", r.username.toStdString()},
                  {"balance", r.balance},
                  {"mysteryBoxChips", r.mysteryBoxChips},
                  {"mysteryBoxKind", r.mysteryBoxChips > 0 ? "gold" : ""}};
        r.mysteryBoxChips = 0;
        return Response::json(200, body);
    }
};

// The program's public services for one start: the slot with the local substitute, the cloud
// start-up against the emulator, the account client and the session.
struct Start
{
    // Members are built in declaration order. The slot exists before startUp and accounts take it,
    // and session is built last from all three.
    Start(MemoryStore &preferences, ManualClock &clock, QNetworkAccessManager &network, SecretStore &secrets,
          const QString &accountBase)
        : slot(std::make_unique<MockAuth>(preferences, clock))
        , startUp(slot, FirebaseStartUp::cloudInit(AuthEmulator::options(), network, secrets, clock))
        , accounts(AccountServiceConfig{accountBase, TlsTrust::configuration()}, network, slot.identityTokenProvider(),
                   clock)
        , session(slot, accounts, &startUp)
    {}

    PublicAuthSlot slot;
    FirebaseBootstrap startUp;
    AccountService accounts;
    PublicSession session;
};

// SetUp installs the model only when the base fixture did not skip the test, so the double answers
// every route the session uses.
class PublicSessionTest : public CloudAuthFixture
{
protected:
    void SetUp() override
    {
        CloudAuthFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(server.listen());
        model.install(server);
    }

    std::unique_ptr<Start> start()
    {
        return std::make_unique<Start>(preferences, clock, network, secrets, server.baseUrl());
    }

    // Signs a verified player in through the session, as the sign-in page does.
    std::unique_ptr<Start> signedIn(const QString &email, std::optional<QString> username = std::nullopt)
    {
        auto s = start();
        EXPECT_EQ(run(s->startUp.ensureFirebaseAuthOrThrow()).error, nullptr);
        auto *cloud = dynamic_cast<FirebaseAuthImpl *>(&s->slot.current());
        EXPECT_NE(cloud, nullptr);
        if (!cloud)
            return s;
        const AuthIdentity who = registerVerified(*cloud, email, QStringLiteral("secret1"));
        auto loaded = run(s->session.signInAndLoad(who, username));
        EXPECT_EQ(loaded.error, nullptr) << loaded.what();
        return s;
    }

    // Formats each logged request as "METHOD path", so a whole sequence can be compared in one
    // expectation.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const auto &r : server.requests())
            lines.append(QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path);
        return lines;
    }

    AccountServiceDouble server;
    AccountServiceModel model;
    MemoryStore preferences;
};

TEST_F(PublicSessionTest, SignInLoadsTheProfileWithTheUsernameMadeFromTheAddress)
{
    model.nextMysteryBox = 500;
    auto s = signedIn(AuthEmulator::uniqueEmail(QStringLiteral("ab")), QStringLiteral("ab"));
    ASSERT_TRUE(s->session.isSignedIn());
    // "ab" is too short: the username comes from the address, "ab" + "player".
    EXPECT_EQ(s->session.profile()->username, QStringLiteral("abplayer"));
    EXPECT_EQ(s->session.balance(), 5000);
    EXPECT_EQ(s->session.tableDisplayName(), QStringLiteral("Abplayer"));
    // The first take returns the 500 gold chips the login record carried; the second returns
    // nothing.
    EXPECT_EQ(s->session.takeMysteryBox(), std::make_pair(qint64(500), QStringLiteral("gold")));
    EXPECT_EQ(s->session.takeMysteryBox(), std::make_pair(qint64(0), QString()));
}

// With small blind 10 the buy-in is 1000, leaving 4000. Cashing out 600 gives 4600, and the
// purchase adds 5000 for 9600. That is three profile changes. The log shows a profile GET after
// the buy-in and the cash-out, but none after the purchase, whose answer is already a profile.
TEST_F(PublicSessionTest, WalletOperationsCarryThePlayersOwnToken)
{
    auto s = signedIn(AuthEmulator::uniqueEmail(QStringLiteral("cash")), QStringLiteral("casher"));
    int changes = 0;
    QObject::connect(&s->session, &PublicSession::profileChanged, [&] { ++changes; });
    server.clearRequests();

    auto bought = run(s->session.buyIn(std::nullopt, qint64(10)));
    ASSERT_EQ(bought.error, nullptr) << bought.what();
    EXPECT_EQ(bought.get(), (BuyInResult{1000, 4000}));
    EXPECT_EQ(s->session.balance(), 4000);

    auto cashed = run(s->session.cashOut(600, QStringLiteral("PUBAB12")));
    ASSERT_EQ(cashed.error, nullptr) << cashed.what();
    EXPECT_EQ(cashed.get(), 4600);
    EXPECT_EQ(s->session.balance(), 4600);

    auto purchased = run(s->session.purchase(QStringLiteral("5000_for_15")));
    ASSERT_EQ(purchased.error, nullptr) << purchased.what();
    EXPECT_EQ(s->session.balance(), 9600);
    EXPECT_EQ(changes, 3);

    ASSERT_EQ(run(s->session.publishPresence(
                      PublicSession::Presence{true, false, QStringLiteral("PUBAB12"), qint64(10), 6, true}))
                  .error,
              nullptr);
    ASSERT_EQ(model.presence.size(), 1);
    EXPECT_EQ(
        model.presence.at(0).dump(),
        R"({"displayName":"Casher","gameCode":"PUBAB12","smallBlind":10,"maxSeats":6,"withFaces":true,"online":true})");

    const QString id = s->session.identity()->uid;
    EXPECT_EQ(requestLines(),
              (QStringList{"POST /api/wallet/" + id + "/buyin", "GET /api/users/" + id,
                           "POST /api/wallet/" + id + "/cashout", "GET /api/users/" + id,
                           "POST /api/wallet/" + id + "/purchase", "POST /api/users/" + id + "/presence"}));
}

// The first start stores its sign-in in the shared secret store. A fresh start with nothing in
// memory restores from it, and two concurrent restores cause a single login request. The username
// is the first twelve characters of "maximilianwinter".
TEST_F(PublicSessionTest, RestoreAfterARestartSignsInAgain)
{
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("maximilianwinter"));
    {
        auto first = signedIn(email);
        ASSERT_TRUE(first->session.isSignedIn());
    }
    server.clearRequests();
    // The next start: nothing in memory, the stored sign-in in the secret store.
    auto next = start();
    EXPECT_FALSE(next->session.isSignedIn());
    // Two callers together share one restore.
    auto a = TestingSupport::start(next->session.tryRestore());
    auto b = TestingSupport::start(next->session.tryRestore());
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return a->done && b->done; }));
    EXPECT_TRUE(a->get());
    EXPECT_TRUE(b->get());
    EXPECT_TRUE(next->slot.cloudInstalled());
    EXPECT_TRUE(next->session.isSignedIn());
    EXPECT_EQ(next->session.identity()->email, email);
    EXPECT_EQ(next->session.profile()->username, QStringLiteral("maximilianwi"));
    EXPECT_EQ(requestLines(), QStringList{"POST /api/users/login"});
    // Signed in already: true at once, nothing sent.
    EXPECT_TRUE(run(next->session.tryRestore()).get());
    EXPECT_EQ(server.requests().size(), 1);
}

// The account is registered but never verified. A later start must not restore it or send anything
// to the account service.
TEST_F(PublicSessionTest, AnUnverifiedAccountIsNotRestored)
{
    {
        auto s = start();
        ASSERT_EQ(run(s->startUp.ensureFirebaseAuthOrThrow()).error, nullptr);
        ASSERT_EQ(run(s->slot.current().registerWithEmail(AuthEmulator::uniqueEmail(QStringLiteral("unv")),
                                                          QStringLiteral("secret1"), QStringLiteral("unv")))
                      .error,
                  nullptr);
    }
    auto next = start();
    EXPECT_FALSE(run(next->session.tryRestore()).get());
    EXPECT_FALSE(next->session.isSignedIn());
    EXPECT_TRUE(server.requests().isEmpty());
}

// Wallet and deletion calls fail with the session's state error. Refresh returns false, presence
// succeeds without sending, and the double sees no request at all.
TEST_F(PublicSessionTest, OperationsThatNeedAPlayerRefuseWithoutOne)
{
    auto s = start();
    const auto message = [](const auto &outcome) {
        const auto *e = outcome.template errorAs<PublicSessionStateError>();
        return e ? e->message() : QStringLiteral("(other outcome)");
    };
    EXPECT_EQ(message(run(s->session.buyIn(qint64(100)))), QStringLiteral("Not signed in to public mode."));
    EXPECT_EQ(message(run(s->session.cashOut(100))), QStringLiteral("Not signed in to public mode."));
    EXPECT_EQ(message(run(s->session.purchase(QStringLiteral("5000_for_15")))),
              QStringLiteral("Not signed in to public mode."));
    EXPECT_EQ(message(run(s->session.deleteAccount())), QStringLiteral("Not signed in to public mode."));
    EXPECT_FALSE(run(s->session.refresh()).get());
    EXPECT_EQ(run(s->session.publishPresence()).error, nullptr);
    EXPECT_TRUE(server.requests().isEmpty());
}

// Signing out publishes an offline presence that clears the table, drops the profile and removes
// the stored refresh token, so a new start cannot restore.
TEST_F(PublicSessionTest, SignOutGoesOfflineAndForgetsTheStoredSignIn)
{
    auto s = signedIn(AuthEmulator::uniqueEmail(QStringLiteral("out")), QStringLiteral("leaver"));
    ASSERT_EQ(run(s->session.signOut()).error, nullptr);
    ASSERT_EQ(model.presence.size(), 1);
    EXPECT_EQ(model.presence.at(0).dump(), R"({"displayName":"Leaver","clearTable":true,"online":false})");
    EXPECT_FALSE(s->session.isSignedIn());
    EXPECT_FALSE(s->session.profile());
    EXPECT_FALSE(secrets.secrets.contains(FirebaseAuthImpl::refreshTokenKey));
    EXPECT_FALSE(run(start()->session.tryRestore()).get());
}

// Even with the presence route answering 503, sign-out succeeds locally and the slot has no
// identity token left.
TEST_F(PublicSessionTest, SignOutWithTheServiceDownStillSignsOut)
{
    auto s = signedIn(AuthEmulator::uniqueEmail(QStringLiteral("down")), QStringLiteral("downer"));
    server.on("POST", "/api/users/*/presence", Response::json(503, Json{{"error", "down"}}));
    ASSERT_EQ(run(s->session.signOut()).error, nullptr);
    EXPECT_FALSE(s->session.isSignedIn());
    EXPECT_FALSE(run(s->slot.current().identityToken()).get());
}

// The service record is removed and the session cleared. A later sign-in with the same address is
// refused because the cloud account is gone.
TEST_F(PublicSessionTest, DeletionRemovesTheDataFirstThenTheCloudAccount)
{
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("del"));
    auto s = signedIn(email, QStringLiteral("deleter"));
    const QString id = s->session.identity()->uid;
    ASSERT_EQ(run(s->session.deleteAccount()).error, nullptr);
    EXPECT_FALSE(model.records.contains(id));
    EXPECT_FALSE(s->session.isSignedIn());
    EXPECT_FALSE(s->session.identity());
    EXPECT_EQ(refusal(run(makeAuth()->signInWithEmail(email, QStringLiteral("secret1")))),
              QStringLiteral("No account found. Register first."));
}

// With DELETE answering 500, the error's message comes from the service's body and the service
// record stays.
TEST_F(PublicSessionTest, AFailedDeletionAtTheServiceKeepsTheCloudAccount)
{
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("keep"));
    auto s = signedIn(email, QStringLiteral("keeper"));
    model.deleteStatus = 500;
    auto outcome = run(s->session.deleteAccount());
    ASSERT_NE(outcome.errorAs<WalletApiException>(), nullptr) << outcome.what();
    EXPECT_EQ(outcome.errorAs<WalletApiException>()->message(), QStringLiteral("Deletion is paused."));
    // Signed out here, but the cloud account still proves who owns the data: deletion can be tried again.
    EXPECT_FALSE(s->session.isSignedIn());
    EXPECT_EQ(model.records.size(), 1);
    EXPECT_EQ(run(makeAuth()->signInWithEmail(email, QStringLiteral("secret1"))).error, nullptr);
}

} // namespace
