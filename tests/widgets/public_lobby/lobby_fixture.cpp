/*
 * Sets up a signed-in player for public lobby tests. SetUp adds wallet and presence routes to the
 * social fixture's account-service double, starts the game-server double and opens a
 * WebSocketManager link to it. launch() bundles the session, link, store, clock and recording
 * hooks, and open() uses it to show the lobby. TearDown takes things down in reverse order. The
 * other helpers read back requests and notices, and drive the table list.
 */
#include "lobby_fixture.h"

#include "public/mystery_box_overlay.h"
#include "public/public_table_list_view.h"
#include "ui/bottom_notice.h"
#include "ui/navigation_stack.h"

#include <QLabel>

namespace LobbyTesting {

void LobbyFixture::SetUp()
{
    SocialFixture::SetUp();
    // The starting profile has balance 4000 and the profileJson defaults: refill allowed, 2
    // refills left, no mystery box.
    serveProfile(profileJson(4000));
    // Auto-join reads a small blind of 25 here. The buy-in below takes 2500 of the 4000 and leaves
    // 1500.
    server.on("GET", QStringLiteral("/api/wallet/uid-ava/autobuyin"), Response::json(200, Json{{"smallBlind", 25}}));
    server.on("POST", QStringLiteral("/api/wallet/uid-ava/buyin"),
              Response::json(200, Json{{"buyIn", 2500}, {"balance", 1500}}));
    server.on("POST", QStringLiteral("/api/wallet/uid-ava/cashout"), Response::json(200, Json{{"balance", 4000}}));
    server.on("POST", QStringLiteral("/api/users/uid-ava/presence"), Response::json(200, Json::object()));
    // If this fails, the ASSERT leaves SetUp early, so no link is built to a server that is not
    // listening.
    ASSERT_TRUE(game.listen());
    // The link is made only after listen(), so game.url() names a live endpoint.
    link = std::make_unique<WebSocketManager>(game.url(), app.clock);
}

void LobbyFixture::TearDown()
{
    // An overlay still open is dismissed while the window it sits over still exists.
    if (auto *overlay = MysteryBoxOverlay::openOver(window.get()))
        overlay->_dismiss();
    // The window, and the lobby in it, go before the link, because launch() handed the lobby a raw
    // pointer to the link. Each reset is followed by a flush so deferred deletions run first.
    window.reset();
    flush();
    link.reset();
    flush();
    SocialFixture::TearDown();
}

void LobbyFixture::serveProfile(const Json &profile)
{
    // Registering these routes again makes later requests get the new profile, which tests rely on
    // when they call this mid-test.
    server.on("POST", QStringLiteral("/api/wallet/uid-ava/reconcile"), Response::json(200, profile));
    server.on("GET", QStringLiteral("/api/users/uid-ava"), Response::json(200, profile));
    server.on("POST", QStringLiteral("/api/wallet/uid-ava/refill"), Response::json(200, profile));
    server.on("POST", QStringLiteral("/api/wallet/uid-ava/purchase"), Response::json(200, profile));
}

Json LobbyFixture::profileJson(qint64 balance, bool canFreeRefill, int refillsLeft, qint64 mysteryBox,
                               const QString &kind)
{
    return Json{{"username", "ava"},
                {"balance", balance},
                {"freeRefillsRemaining", refillsLeft},
                {"canFreeRefill", canFreeRefill},
                {"mysteryBoxChips", mysteryBox},
                {"mysteryBoxKind", kind.toStdString()}};
}

PublicLobbyLaunch LobbyFixture::launch()
{
    PublicLobbyLaunch l;
    l.session = session.get();
    l.link = link.get();
    l.store = &store;
    l.clock = &app.clock;
    l.social = ports();
    // Counts each consent question and answers it at once with consentAnswer, so the seat flow
    // goes on without a dialog.
    l.cameraConsent = [this](QWidget *, std::function<void(CameraConsentChoice)> onChoice) {
        ++consentAsked;
        onChoice(consentAnswer);
    };
    // Records each entry and returns a plain label as the table screen. tablePage is a QPointer,
    // so closeTable can tell whether the label still lives.
    l.buildTable = [this](const LobbyTableEntry &entry) -> QWidget * {
        opened.append(entry);
        auto *table = new QLabel(QStringLiteral("table ") + entry.assignment.gameCode);
        tablePage = table;
        return table;
    };
    l.onSignedOut = [this] { ++signedOut; };
    return l;
}

PublicLobbyPage *LobbyFixture::open(int width)
{
    window->resize(width, 860);
    flush();
    // The count is read before opening, so the wait below passes only on a list request sent by
    // this lobby.
    const int before = lobby.listRequests();
    page = openPublicLobby(home, launch());
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(waitFor([&] { return lobby.listRequests() > before; }));
    return page;
}

QString LobbyFixture::bottomNotice() const
{
    BottomNotice *notice = BottomNotice::current(window.get());
    return notice ? notice->text() : QString();
}

QList<Json> LobbyFixture::bodiesTo(const QString &suffix) const
{
    QList<Json> bodies;
    for (const auto &r : server.requests()) {
        if (r.path.endsWith(suffix))
            bodies.append(r.json());
    }
    return bodies;
}

void LobbyFixture::closeTable(const QVariant &result)
{
    ASSERT_TRUE(tablePage);
    // An invalid QVariant means "back" with no result.
    if (result.isValid())
        ASSERT_TRUE(NavigationStack::popPageWithResult(tablePage, result));
    else
        ASSERT_TRUE(NavigationStack::popPage(tablePage));
    flush();
}

void LobbyFixture::picture(const QString &name)
{
    // Three passes let layout changes that post further events settle before the grab.
    for (int i = 0; i < 3; ++i)
        flush();
    savePicture(window.get(), name);
}

void LobbyFixture::clickTile(int index)
{
    PublicTableListView *list = page->tableList();
    // The tile rectangle is converted to QRectF so its centre is the true midpoint; QRect's
    // integer centre sits half a pixel off.
    click(list, QRectF(list->tileRect(index)).center());
}

} // namespace LobbyTesting
