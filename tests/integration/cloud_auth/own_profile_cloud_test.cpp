// The own profile page opened with the program's public services (the composition root's ports),
// signed in with the real cloud sign-in (the local emulator) against the account-service double:
// deleting the account through the page.
#include "account_service_double.h"
#include "cloud_auth_fixture.h"
#include "platform/deep_link_source.h"
#include "platform/file_picker.h"
#include "platform/tls_trust.h"
#include "platform_doubles.h"
#include "public/firebase_bootstrap.h"
#include "public/own_profile_page.h"
#include "public/public_auth_slot.h"
#include "public/public_session.h"
#include "startup/public_play_services.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using TestingSupport::run;
using TestingSupport::waitUntil;

namespace {

using Json = AccountServiceDouble::Json;
using Response = AccountServiceDouble::Response;

class NoFilePicker final : public FilePicker
{
public:
    // Always answers that no file was picked.
    QCoro::Task<std::optional<QString>> pickFile(QObject *, QString, Filter) override { co_return std::nullopt; }
};

class OwnProfileCloudTest : public CloudAuthFixture
{
protected:
    void SetUp() override
    {
        CloudAuthFixture::SetUp();
        if (IsSkipped())
            return;
        // The double must listen before baseUrl() is read for the account config below.
        ASSERT_TRUE(server.listen());
        PublicPlayServices::Setup setup;
        setup.preferences = &preferences;
        setup.clock = &clock;
        // The services get a secret store of their own, separate from the fixture's.
        setup.secrets = std::make_unique<FakeSecretStore>();
        setup.accountConfig =
            std::make_shared<AccountServiceConfig>(AccountServiceConfig{server.baseUrl(), TlsTrust::configuration()});
        setup.firebaseOptions = std::make_shared<FirebaseOptions>(AuthEmulator::options());
        setup.filePicker = std::make_unique<NoFilePicker>();
        services = std::make_unique<PublicPlayServices>(std::move(setup));
    }

    // The account service accepts a player's request only with that player's own token.
    void serveAccounts()
    {
        const auto own = [this](const AccountServiceDouble::Request &r, const Json &body) {
            // Compares the bearer token's uid with `uid`, read when the request comes, so every
            // handler refuses any other player's token with 401.
            if (AuthEmulator::bearerUid(r.header("Authorization")) != uid)
                return Response::json(401, Json{{"error", "Sign-in could not be confirmed."}});
            return Response::json(200, body);
        };
        server.on("POST", QStringLiteral("/api/users/login"), [own](const auto &r) {
            return own(r, Json{{"username", "zoe"}, {"balance", 5000}});
        });
        server.on("GET", QStringLiteral("/api/users/*/social-profile"), [own](const auto &r) {
            return own(r, Json{{"username", "zoe"}, {"displayName", "Zoe"}, {"friends", Json::array()}});
        });
        server.on("DELETE", QStringLiteral("/api/users/*"), [this, own](const auto &r) {
            // Deletion also needs the path to name the own uid; any other id is answered 403
            // before the token check.
            if (r.path != QStringLiteral("/api/users/") + uid)
                return Response::json(403, Json{{"error", "Not your account."}});
            return own(r, Json::object());
        });
    }

    TestDoubles::MemoryStore preferences;
    AccountServiceDouble server;
    std::unique_ptr<PublicPlayServices> services;
    QString uid;
};

TEST_F(OwnProfileCloudTest, DeletingTheAccountThroughThePageEndsWithLogout)
{
    ASSERT_EQ(run(services->startUp().ensureFirebaseAuthOrThrow()).error, nullptr);
    // After the start-up the slot must hold the cloud sign-in; the cast fails and the test stops
    // otherwise.
    auto *cloud = dynamic_cast<FirebaseAuthImpl *>(&services->authSlot().current());
    ASSERT_NE(cloud, nullptr);
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("zoe"));
    const AuthIdentity who = registerVerified(*cloud, email, QStringLiteral("secret1"));
    // Set before any request reaches the double, since its handlers compare against it.
    uid = who.uid;
    serveAccounts();
    ASSERT_EQ(run(services->session().signInAndLoad(who)).error, nullptr);
    ASSERT_TRUE(services->session().isSignedIn());

    QWidget window;
    window.resize(440, 800);
    auto *layout = new QVBoxLayout(&window);
    auto *stack = new NavigationStack(&window);
    layout->addWidget(stack);
    // A first page on the stack, so the profile page opens over it.
    stack->push(new QLabel(QStringLiteral("Lobby")));
    window.show();

    std::optional<OwnProfileResult> result;
    OwnProfilePage *page = openOwnProfilePage(stack, services->socialPorts(), [&](OwnProfileResult r) { result = r; });
    ASSERT_NE(page, nullptr);
    // The page loads the profile through the account double; the delete button is pressed only
    // once that body shows.
    ASSERT_TRUE(waitUntil([&] { return page->body() == OwnProfilePage::Body::Profile; }));
    page->deleteButton()->click();
    // The confirmation question is found as the overlay dialog over the window.
    OverlayDialog *question = OverlayDialog::openOver(&window);
    ASSERT_NE(question, nullptr);
    question->button(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->kind, OwnProfileResult::Kind::Logout);
    EXPECT_FALSE(services->session().isSignedIn());

    int deletes = 0;
    // Counts DELETE requests for the own uid carrying the own token; the page must send exactly
    // one.
    for (const auto &r : server.requests())
        deletes += r.method == "DELETE" && r.path == QStringLiteral("/api/users/") + uid
                   && AuthEmulator::bearerUid(r.header("Authorization")) == uid;
    EXPECT_EQ(deletes, 1);
    // The cloud account is gone too: its password opens nothing any more.
    const auto again = run(cloud->signInWithEmail(email, QStringLiteral("secret1")));
    EXPECT_NE(again.error, nullptr);
}

} // namespace
