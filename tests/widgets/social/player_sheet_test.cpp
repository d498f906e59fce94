// The player sheet against the account-service double.
#include "public/gift_tile.h"
#include "public/player_social_sheet.h"
#include "public/presence_status_label.h"
#include "public/received_gifts_strip.h"
#include "social_fixture.h"
#include "ui/bottom_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace SocialTesting;

namespace {

// Each test opens the sheet over the fixture's lobby and reads its widgets; the fixture is signed
// in as ava, so lookups carry that viewer and actions post under /api/users/uid-ava.
class PlayerSheetTest : public SocialFixture
{
protected:
    // Every test starts from anna online at table PUB-6-12 with two clovers received; socialJson
    // fills in a small blind of 10, 6 seats and faces on, the numbers the join test expects back.
    void SetUp() override
    {
        SocialFixture::SetUp();
        anna = socialJson(QStringLiteral("anna_b"), QStringLiteral("Anna B"), true, QStringLiteral("PUB-6-12"));
        anna["description"] = "Plays tight, tips the dealer.";
        anna["giftCounts"] = Json::array({Json{{"giftType", "clover"}, {"count", 2}}});
        serveLookup(anna);
    }

    // A delay of -1 holds the reply back, which keeps a lookup running until the transfer clock
    // times it out.
    void serveLookup(const Json &body, int delayMs = 0)
    {
        server.on("GET", QStringLiteral("/api/social/lookup"), Response::json(200, body, delayMs));
    }

    // Opens the sheet and waits for its lookup.
    PlayerSocialSheet *open(std::optional<QString> username, std::optional<QString> displayName,
                            std::optional<QString> currentGameCode = std::nullopt)
    {
        // Both are reset on every open because several tests open the sheet more than once and
        // check how each one closed.
        closedWith.reset();
        closed = false;
        sheet = showPublicPlayerSheet(
            home, ports(), std::move(username), std::move(displayName),
            [this](std::optional<FriendTableJoin> join) {
                closed = true;
                closedWith = join;
            },
            std::move(currentGameCode));
        EXPECT_NE(sheet, nullptr);
        // The lookup has been answered before open returns, so each test reads a sheet whose body
        // is already filled; flush then delivers what that answer posted.
        EXPECT_TRUE(waitFor([&] { return !sheet->isLoading(); }));
        flush();
        return sheet;
    }

    // Returns nullptr once the sheet has closed, which the join test checks.
    BottomSheet *bottomSheet() const { return BottomSheet::openOver(window.get()); }

    Json anna;
    PlayerSocialSheet *sheet = nullptr;
    bool closed = false;
    std::optional<FriendTableJoin> closedWith;
};

TEST_F(PlayerSheetTest, LooksUpTheDisplayNameWhenThereIsNoUsername)
{
    // The username is only spaces, so the lookup falls back to the display name, trimmed to "Anna
    // B" and sent encoded as name=Anna%20B.
    open(QStringLiteral("  "), QStringLiteral(" Anna B "));
    const auto lookups = requestsTo("GET", QStringLiteral("/api/social/lookup"));
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_TRUE(lookups.first().query.startsWith(QStringLiteral("name=Anna%20B")))
        << lookups.first().query.toStdString();
    // The viewer value comes from the signed-in session, not from the arguments.
    EXPECT_EQ(lookups.first().queryValue(QStringLiteral("viewer")), QStringLiteral("uid-ava"));
    // lookupKey prefers the username when it has text left after trimming: " anna_b " gives
    // "anna_b" and the display name is ignored.
    EXPECT_EQ(PlayerSocialSheet::lookupKey(QStringLiteral(" anna_b "), QStringLiteral("Anna B")),
              QStringLiteral("anna_b"));

    ASSERT_EQ(sheet->body(), PlayerSocialSheet::Body::Profile);
    EXPECT_EQ(sheet->presence()->text(), QStringLiteral("Online · at a table"));
    EXPECT_EQ(sheet->descriptionLabel()->text(), QStringLiteral("Plays tight, tips the dealer."));
    // The strip shows five gift kinds in a fixed order; anna's two clovers land in the first slot
    // and the rest read zero.
    EXPECT_EQ(sheet->receivedGifts()->shownCounts(), (QList<qint64>{2, 0, 0, 0, 0}));
    EXPECT_EQ(sheet->giftTiles().size(), 5);
    // anna is not a friend, so the sheet offers "Add friend" and shows no friend chip.
    EXPECT_NE(sheet->addFriendButton(), nullptr);
    EXPECT_EQ(sheet->friendChip(), nullptr);
}

TEST_F(PlayerSheetTest, OffersJoinTheirTableByWhereTheViewerSits)
{
    // One row for each place the viewer and the player can be: join is offered only when the
    // player is online, at a table, and the viewer is not already at that same table.
    struct Case
    {
        const char *name;
        bool online;
        QString theirCode;
        std::optional<QString> viewerCode;
        bool join;
        const char *presence;
    };
    const Case cases[] = {
        {"at the viewer's own table", true, QStringLiteral("PUB-6-12"), QStringLiteral("PUB-6-12"), false,
         "Online · at a table"},
        {"from the profile page", true, QStringLiteral("PUB-6-12"), std::nullopt, true, "Online · at a table"},
        {"at another table", true, QStringLiteral("PUB-6-12"), QStringLiteral("PUB-10-4"), true, "Online · at a table"},
        {"offline at a table", false, QStringLiteral("PUB-6-12"), std::nullopt, false, "Not online"},
        {"online at no table", true, QString(), std::nullopt, false, "Online"},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh copy of anna, so no case's presence carries over into the
        // next.
        Json body = anna;
        body["online"] = c.online;
        body["gameCode"] = c.theirCode.toStdString();
        serveLookup(body);
        open(QStringLiteral("anna_b"), QStringLiteral("Anna B"), c.viewerCode);
        EXPECT_EQ(sheet->joinButton() != nullptr, c.join) << c.name;
        EXPECT_EQ(sheet->presence()->text(), QString::fromUtf8(c.presence)) << c.name;
        // Dismissing the bottom sheet closes it without a join, whether or not the join button was
        // shown.
        bottomSheet()->dismiss();
        flush();
        EXPECT_TRUE(closed) << c.name;
        EXPECT_FALSE(closedWith.has_value()) << c.name;
    }

    // "Join their table" closes the sheet with the player's table.
    serveLookup(anna);
    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    ASSERT_NE(sheet->joinButton(), nullptr);
    sheet->joinButton()->click();
    flush();
    ASSERT_TRUE(closed);
    ASSERT_TRUE(closedWith.has_value());
    // The join is built from the lookup's presence: 6 seats, small blind 10 and faces on come from
    // socialJson's defaults, and the display name labels the table.
    EXPECT_EQ(*closedWith,
              FriendTableJoin::fromPresence(QStringLiteral("Anna B"), QStringLiteral("PUB-6-12"), 6, 10, true));
    // Choosing to join also takes the bottom sheet off the window.
    EXPECT_EQ(bottomSheet(), nullptr);
}

TEST_F(PlayerSheetTest, AFriendShowsTheChipAndAnEmptyDescriptionSaysSo)
{
    // isFriend swaps "Add friend" for the chip; an empty description is replaced by a fixed
    // placeholder instead of being left blank.
    anna["isFriend"] = true;
    anna["description"] = "";
    serveLookup(anna);
    open(QStringLiteral("anna_b"), std::nullopt);
    EXPECT_NE(sheet->friendChip(), nullptr);
    EXPECT_TRUE(sheet->friendChip()->isVisible());
    EXPECT_EQ(sheet->addFriendButton(), nullptr);
    EXPECT_EQ(sheet->descriptionLabel()->text(), QStringLiteral("No description yet."));
}

// What the account service holds about a player shows and reads as it stands: markup is no markup,
// and a name's control characters are left out, also in the notice that names the player.
TEST_F(PlayerSheetTest, TheNamesAndTheDescriptionShowAsTyped)
{
    anna["displayName"] = std::string("<b>Anna</b> &amp;\u202E") + std::string(1, '\0') + "B";
    anna["username"] = "anna<i>\u0007";
    anna["description"] = "<b>tight</b> & loose\nsecond line";
    serveLookup(anna);
    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    const QString name = QStringLiteral("<b>Anna</b> &amp;B");
    auto *shownName = sheet->findChild<QLabel *>(QStringLiteral("sheetDisplayName"));
    ASSERT_NE(shownName, nullptr);
    const struct
    {
        const char *what;
        QLabel *label;
        QString text;
    } places[] = {
        {"name", shownName, name},
        {"description", sheet->descriptionLabel(), QStringLiteral("<b>tight</b> & loose\nsecond line")},
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.what);
        // Plain text format is what keeps "<b>" from being rendered as bold.
        EXPECT_EQ(p.label->textFormat(), Qt::PlainText);
    }
    // The name takes the room "Add friend" leaves it, on two lines where it must.
    EXPECT_EQ(shownName->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), name);
    // The accessible name carries the cleaned name without the line break the label may wrap it
    // in.
    EXPECT_EQ(shownName->accessibleName(), name);
    EXPECT_EQ(sheet->descriptionLabel()->text(), QStringLiteral("<b>tight</b> & loose\nsecond line"));
    bool handleShown = false;
    // The handle's label is found by its text, so every label is searched for the "@" form shown
    // in plain text.
    for (const QLabel *label : sheet->findChildren<QLabel *>())
        handleShown |= label->text() == QStringLiteral("@anna<i>") && label->textFormat() == Qt::PlainText;
    EXPECT_TRUE(handleShown);

    Json friendNow = anna;
    friendNow["isFriend"] = true;
    server.on("POST", QStringLiteral("/api/users/uid-ava/friends"), Response::json(200, friendNow));
    sheet->addFriendButton()->click();
    ASSERT_TRUE(waitFor([&] { return !sheet->isBusy(); }));
    // The friend notice names the player by the same cleaned display name.
    EXPECT_EQ(noticeText(), QStringLiteral("Added ") + name + QStringLiteral(" as a friend."));
}

TEST_F(PlayerSheetTest, AddsAFriendAndSendsGiftsWithTheirNotices)
{
    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    Json friendNow = anna;
    friendNow["isFriend"] = true;
    server.on("POST", QStringLiteral("/api/users/uid-ava/friends"), Response::json(200, friendNow));
    sheet->addFriendButton()->click();
    ASSERT_TRUE(waitFor([&] { return !sheet->isBusy(); }));
    // Adding a friend posts only the looked-up username.
    EXPECT_EQ(requestsTo("POST", QStringLiteral("/friends")).first().json(), (Json{{"username", "anna_b"}}));
    EXPECT_EQ(noticeText(), QStringLiteral("Added Anna B as a friend."));
    EXPECT_NE(sheet->friendChip(), nullptr);
    // The friend notice is gone once 2000 ms pass on the app clock handed over in ports(), not on
    // the transfer clock.
    app.clock.advance(2000);
    EXPECT_EQ(noticeText(), QString());

    Json withCrown = friendNow;
    withCrown["giftCounts"] =
        Json::array({Json{{"giftType", "clover"}, {"count", 2}}, Json{{"giftType", "crown"}, {"count", 1}}});
    server.on("POST", QStringLiteral("/api/users/uid-ava/gifts"), Response::json(200, Json{{"profile", withCrown}}));
    // Tile order matches the strip's: index 3 is the crown, and the profile in the reply moves
    // that slot to 1.
    sheet->giftTiles().at(3)->click();
    ASSERT_TRUE(waitFor([&] { return !sheet->isBusy(); }));
    EXPECT_EQ(requestsTo("POST", QStringLiteral("/gifts")).first().json(),
              (Json{{"toUsername", "anna_b"}, {"giftType", "crown"}}));
    EXPECT_EQ(noticeText(), QStringLiteral("Sent Crown to Anna B."));
    // The strip is refreshed from the profile inside the gift reply; sign-in left the balance at
    // 5000 from the login reply, so 4000 can only come from the account route the fixture serves.
    EXPECT_EQ(sheet->receivedGifts()->shownCounts(), (QList<qint64>{2, 0, 0, 1, 0}));
    // The gift is paid from the bank: the balance was read again.
    EXPECT_EQ(session->balance(), 4000);
}

TEST_F(PlayerSheetTest, DisablesItsActionsWhileOneRuns)
{
    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    // -1 holds the reply back, so the gift stays under way for the rest of the test.
    server.on("POST", QStringLiteral("/api/users/uid-ava/gifts"), Response::json(200, Json{{"profile", anna}}, -1));
    sheet->giftTiles().at(0)->click();
    // Waiting until the request reaches the double makes sure the sheet is already busy when it is
    // checked.
    ASSERT_TRUE(waitFor([&] { return !requestsTo("POST", QStringLiteral("/gifts")).isEmpty(); }));
    ASSERT_TRUE(sheet->isBusy());
    EXPECT_FALSE(sheet->addFriendButton()->isEnabled());
    EXPECT_FALSE(sheet->joinButton()->isEnabled());
    for (GiftTile *tile : sheet->giftTiles())
        EXPECT_FALSE(tile->isEnabled());
    // Clicks do nothing.
    sheet->giftTiles().at(1)->click();
    sheet->addFriendButton()->click();
    sheet->joinButton()->click();
    // Only the first gift is in flight: the disabled tiles and buttons sent nothing more and did
    // not close the sheet.
    EXPECT_EQ(requestsUnderWay(network), QStringList{QStringLiteral("POST /api/users/uid-ava/gifts")});
    EXPECT_EQ(requestsTo("POST", QStringLiteral("/gifts")).size(), 1);
    EXPECT_TRUE(requestsTo("POST", QStringLiteral("/friends")).isEmpty());
    EXPECT_FALSE(closed);

    // Closing while the gift is on its way: the late answer (a time-out) changes nothing.
    bottomSheet()->dismiss();
    flush();
    EXPECT_TRUE(closed);
    // 30000 ms on the transfer clock times out the held gift; settle lets that failure reach the
    // closed sheet, which then shows no notice.
    transferClock.advance(30000);
    TestingSupport::settle();
    EXPECT_EQ(noticeText(), QString());
}

TEST_F(PlayerSheetTest, AGiftReplyWithoutAProfileSaysSo)
{
    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    // A 200 reply without "profile" still counts as sent, and the strip keeps the lookup's counts.
    server.on("POST", QStringLiteral("/api/users/uid-ava/gifts"), Response::json(200, Json{{"ok", true}}));
    sheet->giftTiles().at(0)->click();
    ASSERT_TRUE(waitFor([&] { return !sheet->isBusy(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("Gift sent but profile was missing."));
    EXPECT_EQ(sheet->receivedGifts()->shownCounts(), (QList<qint64>{2, 0, 0, 0, 0}));
    // This notice lasts exactly 3000 ms on the app clock: still shown at 2999, gone at 3000.
    app.clock.advance(2999);
    EXPECT_FALSE(noticeText().isEmpty());
    app.clock.advance(1);
    EXPECT_EQ(noticeText(), QString());
}

TEST_F(PlayerSheetTest, AFailedLookupShowsItsMessage)
{
    // The "error" text of a 404 body becomes the sheet's error message.
    server.on("GET", QStringLiteral("/api/social/lookup"), Response::json(404, Json{{"error", "No such player."}}));
    open(QStringLiteral("ghost"), std::nullopt);
    EXPECT_EQ(sheet->body(), PlayerSocialSheet::Body::Error);
    EXPECT_EQ(sheet->errorLabel()->text(), QStringLiteral("No such player."));
}

TEST_F(PlayerSheetTest, ClosesOnAClickOutsideEscapeOrADownwardDrag)
{
    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    BottomSheet *bottom = bottomSheet();
    ASSERT_NE(bottom, nullptr);
    // The panel is at most 88% of the 860-pixel window, 860 * 0.88 = 756.8 and so at most 756
    // pixels, and it sits flush with the bottom row, 859.
    EXPECT_LE(bottom->panelGeometry().height(), int(window->height() * 0.88));
    EXPECT_EQ(bottom->panelGeometry().bottom(), window->height() - 1);
    // A click on the panel keeps it.
    click(bottom, QPointF(bottom->panelGeometry().center()));
    flush();
    EXPECT_FALSE(closed);
    // With a panel at most 756 pixels tall on the bottom, (10, 10) lies above it, so this click
    // closes the sheet.
    click(bottom, QPointF(10, 10));
    flush();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(closedWith.has_value());

    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    // Escape sent to the sheet's own widget closes it as well.
    pressKey(sheet, Qt::Key_Escape);
    flush();
    EXPECT_TRUE(closed);

    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    bottom = bottomSheet();
    QWidget *panel = bottom->panel();
    // The drag starts 6 pixels below the panel's top edge, in panel coordinates.
    const QPointF start(panel->width() / 2.0, 6);
    // Events go straight to the panel, so the drag is judged in its coordinates with exactly the
    // buttons each call passes.
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, panel->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &e);
    };
    // A short drag springs back; a long one closes.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(0, 30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(0, 30), Qt::NoButton);
    flush();
    EXPECT_FALSE(closed);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // 120 pixels down closes the sheet where 30 did not.
    send(QEvent::MouseMove, start + QPointF(0, 120), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(0, 120), Qt::NoButton);
    flush();
    EXPECT_TRUE(closed);
}

TEST_F(PlayerSheetTest, Pictures)
{
    // A 200 by 200 JPEG, base64 encoded the way photoBase64 carries it; the trophy count of 14
    // puts a two-digit count in the strip.
    anna["photoBase64"] = Pictures::encoded(QSize(200, 200), "JPEG", QColor(90, 160, 220)).toBase64().toStdString();
    anna["giftCounts"] =
        Json::array({Json{{"giftType", "clover"}, {"count", 2}}, Json{{"giftType", "trophy"}, {"count", 14}}});
    serveLookup(anna);
    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    // Pictures are saved to the output folder for viewing; nothing here compares them.
    savePicture(window.get(), QStringLiteral("player_sheet.png"));
    bottomSheet()->dismiss();
    flush();

    anna["isFriend"] = true;
    anna["online"] = false;
    anna["photoBase64"] = nullptr;
    anna["description"] = "";
    serveLookup(anna);
    // The second picture is a friend, offline, with no photo and no description, in a wide window.
    window->resize(1000, 640);
    open(QStringLiteral("anna_b"), QStringLiteral("Anna B"));
    savePicture(window.get(), QStringLiteral("player_sheet_friend_wide.png"));
    bottomSheet()->dismiss();
    flush();

    // The held lookup keeps the sheet loading; open() would wait for it to finish, so the sheet is
    // shown directly with an empty close callback.
    serveLookup(anna, -1);
    // Cleared so the wait below sees only this sheet's lookup.
    server.clearRequests();
    sheet = showPublicPlayerSheet(home, ports(), QStringLiteral("anna_b"), std::nullopt,
                                  std::function<void(std::optional<FriendTableJoin>)>());
    ASSERT_TRUE(waitFor([&] { return !requestsTo("GET", QStringLiteral("/api/social/lookup")).isEmpty(); }));
    flush();
    savePicture(window.get(), QStringLiteral("player_sheet_loading.png"));
    // The lookup that never got its answer times out: its message takes the sheet's body.
    transferClock.advance(30000);
    ASSERT_TRUE(waitFor([&] { return sheet->body() == PlayerSocialSheet::Body::Error; }));
    savePicture(window.get(), QStringLiteral("player_sheet_error.png"));
}

} // namespace
