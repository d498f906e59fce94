// The own profile page against the account-service double, on the manual clock.
#include "public/own_profile_page.h"

#include "public/avatar_choice.h"
#include "public/friend_tile.h"
#include "public/player_social_sheet.h"
#include "public/portrait_photo_cache.h"
#include "public/presence_status_label.h"
#include "public/profile_portrait.h"
#include "public/received_gifts_strip.h"
#include "social_fixture.h"
#include "ui/bottom_sheet.h"
#include "ui/globals.h"
#include "ui/lobby/page_app_bar.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"

#include <QBuffer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace SocialTesting;

namespace {

// Fixture whose profile covers each case the tests need: one gift count, avatar index 3, and three
// friends. The first friend is online with a game code, the second is online with a code of blanks
// only, and the third is offline with a code. Tests open the page through openLoaded and then read
// `result`, which the page's callback fills when the page ends.
class OwnProfilePageTest : public SocialFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs before anything here is built, because the profile below is made
        // with the base's helpers and served through its server.
        SocialFixture::SetUp();
        own = socialJson(QStringLiteral("ava"), QStringLiteral("Ava Berg"), true);
        own["description"] = "Loves a river card.";
        // Avatar indexes count from 1: index 3 rings the third of the five choices, which is
        // position 2 in avatarChoices().
        own["avatarIndex"] = 3;
        // A single crown count is enough to check where a gift type lands in the strip. The tests
        // expect the strip to show five slots, with crown in slot 3.
        own["giftCounts"] = Json::array({Json{{"giftType", "crown"}, {"count", 3}}});
        // Friend tiles follow this order. A code of two blanks counts as no table, so the second
        // friend gets a chevron and no join button.
        own["friends"] = Json::array({friendJson(QStringLiteral("bo"), QStringLiteral("Bo Lind"), true, "PUB-6-77"),
                                      friendJson(QStringLiteral("cy"), QStringLiteral("Cy"), true, "  "),
                                      friendJson(QStringLiteral("di"), QStringLiteral("Di"), false, "PUB-10-3")});
        // The served answer is fixed when this call is made. A test that edits `own` later must
        // serve it again before the next load sees the change.
        serveOwnProfile(own);
    }

    // Opens the page and waits for its first load.
    OwnProfilePage *openLoaded()
    {
        // The callback only stores the page's final result. `result` stays empty for as long as
        // the page remains open.
        page = openOwnProfilePage(stack, ports(), [this](OwnProfileResult r) { result = r; });
        EXPECT_NE(page, nullptr);
        // Leaving Loading means the body is either Profile or Error, so the failed-load test uses
        // this helper as well.
        EXPECT_TRUE(waitFor([&] { return page->body() != OwnProfilePage::Body::Loading; }));
        flush();
        return page;
    }

    // Answers the open overlay dialog (the log-out or deletion question) with `label`.
    void answerDialog(const QString &label)
    {
        OverlayDialog *dialog = nullptr;
        // The dialog can appear only after the event loop runs, so openOver is polled. The
        // assignment inside the lambda hands the found dialog out to the code below.
        ASSERT_TRUE(waitFor([&] { return (dialog = OverlayDialog::openOver(window.get())) != nullptr; }));
        // The label is streamed so that a failed lookup names the button that is missing.
        ASSERT_NE(dialog->button(label), nullptr) << label.toStdString();
        dialog->button(label)->click();
        flush();
    }

    // Counts every GET to the social profile so far. The tests compare it before and after clock
    // ticks to see whether a refresh sent a load.
    int ownLoads() const { return int(requestsTo("GET", QStringLiteral("/social-profile")).size()); }

    Json own;
    OwnProfilePage *page = nullptr;
    // Empty until the page ends, whether through back, join or log out.
    std::optional<OwnProfileResult> result;
};

TEST_F(OwnProfilePageTest, LoadsTheProfileAndRefreshesEveryTwentySecondsUnlessBusy)
{
    openLoaded();
    ASSERT_EQ(page->body(), OwnProfilePage::Body::Profile);
    EXPECT_EQ(stack->top(), page);
    EXPECT_EQ(page->displayNameLabel()->text(), QStringLiteral("Ava Berg"));
    EXPECT_EQ(page->usernameLabel()->text(), QStringLiteral("@ava"));
    EXPECT_EQ(page->descriptionField()->toPlainText(), QStringLiteral("Loves a river card."));
    EXPECT_EQ(page->receivedGifts()->shownCounts(), (QList<qint64>{0, 0, 0, 3, 0}));
    EXPECT_EQ(page->portrait()->shownAvatar(), 3);
    EXPECT_EQ(ownLoads(), 1);
    // The request carried the player's proof.
    EXPECT_EQ(requestsTo("GET", QStringLiteral("/social-profile")).first().header("Authorization"),
              QByteArray("Bearer token-of-ava"));

    // The refresh brings a new description and a gift; the text being typed stays as it is.
    page->descriptionField()->setPlainText(QStringLiteral("typing…"));
    own["description"] = "Changed elsewhere";
    own["giftCounts"] = Json::array({Json{{"giftType", "crown"}, {"count", 4}}});
    serveOwnProfile(own);
    // 19999 ms is one short of the 20000 ms refresh interval, so no second load may go out yet.
    app.clock.advance(19999);
    flush();
    EXPECT_EQ(ownLoads(), 1);
    app.clock.advance(1);
    // Crown is slot 3, so the refreshed count of 4 shows up there once the second load has been
    // applied.
    ASSERT_TRUE(waitFor([&] { return page->receivedGifts()->shownCounts().at(3) == 4; }));
    EXPECT_EQ(ownLoads(), 2);
    // The refresh updates the gifts but leaves the description field alone, so the typed text
    // survives it.
    EXPECT_EQ(page->descriptionField()->toPlainText(), QStringLiteral("typing…"));

    // A tick while a save runs sends nothing.
    server.on("PUT", QStringLiteral("/api/users/uid-ava/profile"), Response::json(200, own, -1));
    // The PUT answer was registered with -1 and is never delivered, as the later timeout shows.
    // The page therefore stays busy for the rest of this test.
    page->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !requestsTo("PUT", QStringLiteral("/profile")).isEmpty(); }));
    EXPECT_TRUE(page->isBusy());
    EXPECT_EQ(page->saveButton()->text(), QStringLiteral("Saving…"));
    EXPECT_FALSE(page->saveButton()->isEnabled());
    // A full interval passes while the save is still running. Only the PUT stays under way, and no
    // new load is sent.
    app.clock.advance(20000);
    EXPECT_EQ(requestsUnderWay(network), QStringList{QStringLiteral("PUT /api/users/uid-ava/profile")});
    EXPECT_EQ(ownLoads(), 2);

    // Back: no result, and the refresh stops.
    page->appBar()->backButton()->click();
    flush();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->kind, OwnProfileResult::Kind::None);
    EXPECT_EQ(stack->top(), home);
    // Two whole intervals pass after the page has closed, and no load is sent during them.
    app.clock.advance(40000);
    EXPECT_EQ(requestsUnderWay(network), QStringList{QStringLiteral("PUT /api/users/uid-ava/profile")});
    EXPECT_EQ(ownLoads(), 2);
    // The save that never got its answer times out after the page is gone: nothing is shown.
    transferClock.advance(30000);
    // Lets the callbacks from the timed-out save run, so the check below sees whatever they did.
    TestingSupport::settle();
    EXPECT_EQ(noticeText(), QString());
}

// The load fails with a service error text. A later refresh that succeeds still leaves the error
// body in place.
TEST_F(OwnProfilePageTest, AFailedLoadShowsItsMessageAndTheRefreshLeavesIt)
{
    server.on("GET", QStringLiteral("/api/users/uid-ava/social-profile"),
              Response::json(503, Json{{"error", "Profiles are resting."}}));
    openLoaded();
    ASSERT_EQ(page->body(), OwnProfilePage::Body::Error);
    EXPECT_EQ(page->errorLabel()->text(), QStringLiteral("Profiles are resting."));
    serveOwnProfile(own);
    app.clock.advance(20000);
    // Waits for the refresh load to be sent and then to finish, so that the Error body is checked
    // after its answer has arrived.
    ASSERT_TRUE(waitFor([&] { return ownLoads() == 2; }));
    ASSERT_TRUE(waitRequestsEnded(network));
    EXPECT_EQ(page->body(), OwnProfilePage::Body::Error);
}

TEST_F(OwnProfilePageTest, KeepsTheDescriptionTo160CharactersAndSendsItTrimmed)
{
    openLoaded();
    QPlainTextEdit *field = page->descriptionField();
    field->clear();
    field->setFocus();
    // 200 presses go in, but the field stops at 160 characters and the counter reads 160/160.
    for (int i = 0; i < 200; ++i)
        pressKey(field, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(field->toPlainText().size(), 160);
    EXPECT_EQ(page->descriptionCounter()->text(), QStringLiteral("160/160"));

    // Blanks only: an empty description goes out.
    field->setPlainText(QStringLiteral("   \n  "));
    Json saved = own;
    saved["description"] = "";
    server.on("PUT", QStringLiteral("/api/users/uid-ava/profile"), Response::json(200, saved));
    page->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !page->isBusy(); }));
    const auto puts = requestsTo("PUT", QStringLiteral("/api/users/uid-ava/profile"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts.first().json(), (Json{{"description", ""}}));
    EXPECT_EQ(noticeText(), QStringLiteral("Profile saved."));
    EXPECT_EQ(page->saveButton()->text(), QStringLiteral("Save description"));
    // The success notice lasts 2000 ms: it is still shown at 1999 ms and gone at 2000 ms.
    app.clock.advance(1999);
    EXPECT_EQ(noticeText(), QStringLiteral("Profile saved."));
    app.clock.advance(1);
    EXPECT_EQ(noticeText(), QString());

    // A refused save keeps the profile and says why for 3 s.
    server.on("PUT", QStringLiteral("/api/users/uid-ava/profile"),
              Response::json(400, Json{{"error", "That description is not allowed."}}));
    field->setPlainText(QStringLiteral("rude words"));
    page->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !page->isBusy(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("That description is not allowed."));
    EXPECT_EQ(page->body(), OwnProfilePage::Body::Profile);
    // The refusal notice lasts 3000 ms, a second longer than the success notice.
    app.clock.advance(2999);
    EXPECT_FALSE(noticeText().isEmpty());
    app.clock.advance(1);
    EXPECT_EQ(noticeText(), QString());
}

TEST_F(OwnProfilePageTest, RingsTheChosenAvatarOnlyWhileThereIsNoPhoto)
{
    openLoaded();
    // Lists whether each of the five choices is ringed, in order.
    const auto rings = [&] {
        QList<bool> chosen;
        for (AvatarChoice *choice : page->avatarChoices())
            chosen.append(choice->isChosen());
        return chosen;
    };
    // Avatar index 3 rings position 2.
    EXPECT_EQ(rings(), (QList<bool>{false, false, true, false, false}));

    Json withPhoto = own;
    withPhoto["avatarIndex"] = 5;
    withPhoto["photoBase64"] = Pictures::encoded(QSize(50, 50), "JPEG").toBase64().toStdString();
    server.on("PUT", QStringLiteral("/api/users/uid-ava/profile"), Response::json(200, withPhoto));
    // Position 4 sends avatarIndex 5, one more than the position. The answer also brings a photo,
    // and the photo removes every ring.
    page->avatarChoices().at(4)->click();
    ASSERT_TRUE(waitFor([&] { return !page->isBusy(); }));
    EXPECT_EQ(requestsTo("PUT", QStringLiteral("/profile")).first().json(), (Json{{"avatarIndex", 5}}));
    EXPECT_EQ(page->portrait()->shown(), ProfilePortrait::Shown::Photo);
    EXPECT_EQ(rings(), (QList<bool>{false, false, false, false, false}));
    EXPECT_EQ(noticeText(), QString()) << "an avatar change shows no notice";
}

TEST_F(OwnProfilePageTest, ShowsJoinOnlyForAFriendOnlineAtATable)
{
    openLoaded();
    // One tile is shown for each friend in the served list, in the same order.
    const QList<FriendTile *> tiles = page->friendTiles();
    ASSERT_EQ(tiles.size(), 3);
    // Bo: online at a table. Cy: online, blank code. Di: at a table, offline.
    EXPECT_NE(tiles[0]->joinButton(), nullptr);
    EXPECT_EQ(tiles[0]->presence()->text(), QStringLiteral("Online · at a table"));
    EXPECT_EQ(tiles[1]->joinButton(), nullptr);
    EXPECT_NE(tiles[1]->chevron(), nullptr);
    EXPECT_EQ(tiles[1]->presence()->text(), QStringLiteral("Online"));
    EXPECT_EQ(tiles[2]->joinButton(), nullptr);
    EXPECT_NE(tiles[2]->chevron(), nullptr);
    EXPECT_EQ(tiles[2]->presence()->text(), QStringLiteral("Not online"));
    // The offline friend's presence label does not glow.
    EXPECT_FALSE(tiles[2]->presence()->glows());
    EXPECT_FALSE(page->noFriendsLabel()->isVisible());

    tiles[0]->joinButton()->click();
    flush();
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->kind, OwnProfileResult::Kind::Join);
    // The join is compared with what fromPresence builds for the same display name and game code.
    EXPECT_EQ(*result->join,
              FriendTableJoin::fromPresence(QStringLiteral("Bo Lind"), QStringLiteral("PUB-6-77"), 10, 25, false));
    EXPECT_EQ(stack->top(), home);
}

TEST_F(OwnProfilePageTest, WithoutFriendsSaysHowToFindThem)
{
    // SetUp already served the three-friend profile, so the empty list must be served again before
    // the page opens.
    own["friends"] = Json::array();
    serveOwnProfile(own);
    openLoaded();
    EXPECT_TRUE(page->friendTiles().isEmpty());
    EXPECT_TRUE(page->noFriendsLabel()->isVisible());
    EXPECT_EQ(page->noFriendsLabel()->text(),
              QStringLiteral("Add friends from a public table to see when they are online and join their game."));
}

TEST_F(OwnProfilePageTest, AFriendsSheetEndsThePageWithItsJoinOrReloadsIt)
{
    // The lookup answers with the first friend, marked as a friend and at a table, so the sheet
    // can offer a join.
    Json bo = socialJson(QStringLiteral("bo"), QStringLiteral("Bo Lind"), true, QStringLiteral("PUB-6-77"));
    bo["isFriend"] = true;
    server.on("GET", QStringLiteral("/api/social/lookup"), Response::json(200, bo));
    openLoaded();

    // Closed without a result: the page loads again.
    clickCentre(page->friendTiles().at(0));
    BottomSheet *sheet = BottomSheet::openOver(window.get());
    ASSERT_NE(sheet, nullptr);
    auto *content = qobject_cast<PlayerSocialSheet *>(sheet->content());
    ASSERT_TRUE(waitFor([&] { return content->body() == PlayerSocialSheet::Body::Profile; }));
    // The lookup names the signed-in player as the viewer.
    EXPECT_EQ(requestsTo("GET", QStringLiteral("/api/social/lookup")).first().queryValue(QStringLiteral("viewer")),
              QStringLiteral("uid-ava"));
    // Escape closes the sheet without a result, and the page reloads instead of ending.
    pressKey(sheet, Qt::Key_Escape);
    flush();
    ASSERT_TRUE(waitFor([&] { return ownLoads() == 2 && page->body() == OwnProfilePage::Body::Profile; }));
    EXPECT_FALSE(result.has_value());

    // Closed with "Join their table": the page ends with that request.
    clickCentre(page->friendTiles().at(0));
    sheet = BottomSheet::openOver(window.get());
    ASSERT_NE(sheet, nullptr);
    content = qobject_cast<PlayerSocialSheet *>(sheet->content());
    ASSERT_TRUE(waitFor([&] { return content->joinButton() != nullptr; }));
    // A join chosen in the sheet ends this page with the same Join kind that the tile's own button
    // gives.
    content->joinButton()->click();
    flush();
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->kind, OwnProfileResult::Kind::Join);
    EXPECT_EQ(result->join->gameCode, QStringLiteral("PUB-6-77"));
    EXPECT_EQ(stack->top(), home);
}

TEST_F(OwnProfilePageTest, TheAppBarLogOutWorksWhileASaveRuns)
{
    openLoaded();
    // Again a save whose answer never comes, so the page stays busy while log out is tried.
    server.on("PUT", QStringLiteral("/api/users/uid-ava/profile"), Response::json(200, own, -1));
    page->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !requestsTo("PUT", QStringLiteral("/profile")).isEmpty(); }));
    ASSERT_TRUE(page->isBusy());
    // The log-out button in the page body is disabled while the page is busy. The one in the app
    // bar stays enabled.
    EXPECT_FALSE(page->logOutButton()->isEnabled());
    ASSERT_TRUE(page->appBarLogOut()->isEnabled());

    // "Cancel" keeps the page.
    page->appBarLogOut()->click();
    answerDialog(QStringLiteral("Cancel"));
    EXPECT_FALSE(result.has_value());

    page->appBarLogOut()->click();
    answerDialog(QStringLiteral("Log out"));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->kind, OwnProfileResult::Kind::Logout);
    // The page ends with Logout, but the caller does the signing out, so the session is still
    // signed in.
    EXPECT_EQ(OwnProfileResult::logoutText(), QStringLiteral("logout"));
    // The page does not sign out itself.
    EXPECT_TRUE(session->isSignedIn());
    // The hanging save then times out and shows no notice on the page that has already ended.
    transferClock.advance(30000);
    TestingSupport::settle();
    EXPECT_EQ(noticeText(), QString());
}

TEST_F(OwnProfilePageTest, ACloudDeletionRefusalKeepsThePageUsable)
{
    // The service would accept the DELETE. The refusal set on the auth double is what makes this
    // deletion fail.
    server.on("DELETE", QStringLiteral("/api/users/uid-ava"), Response::json(200, Json::object()));
    auth->deletionRefusal = QStringLiteral("Sign in again to delete your account.");
    openLoaded();

    // "Cancel" deletes nothing.
    page->deleteButton()->click();
    answerDialog(QStringLiteral("Cancel"));
    // Cancel sends no DELETE.
    EXPECT_TRUE(requestsTo("DELETE", QStringLiteral("/api/users/uid-ava")).isEmpty());

    page->deleteButton()->click();
    answerDialog(QStringLiteral("Delete"));
    // `deletions` counts the attempts made on the auth double. Waiting for the page to be idle as
    // well lets the notice settle first.
    ASSERT_TRUE(waitFor([&] { return auth->deletions == 1 && !page->isBusy(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("Sign in again to delete your account."));
    EXPECT_FALSE(result.has_value());
    // After the refusal the page is not left busy: its buttons are enabled again and it stays on
    // top.
    EXPECT_TRUE(page->deleteButton()->isEnabled());
    EXPECT_TRUE(page->saveButton()->isEnabled());
    EXPECT_EQ(stack->top(), page);
}

TEST_F(OwnProfilePageTest, ACompletedDeletionEndsWithLogout)
{
    server.on("DELETE", QStringLiteral("/api/users/uid-ava"), Response::json(200, Json::object()));
    openLoaded();
    page->deleteButton()->click();
    answerDialog(QStringLiteral("Delete"));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->kind, OwnProfileResult::Kind::Logout);
    EXPECT_EQ(auth->deletions, 1);
    // A deletion that completes signs the session out before the page reports Logout.
    EXPECT_FALSE(session->isSignedIn());
}

TEST_F(OwnProfilePageTest, AServiceDeletionFailureThatSignedOutEndsWithLogout)
{
    server.on("DELETE", QStringLiteral("/api/users/uid-ava"),
              Response::json(500, Json{{"error", "Deletion is paused."}}));
    openLoaded();
    page->deleteButton()->click();
    answerDialog(QStringLiteral("Delete"));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("Deletion is paused."));
    EXPECT_EQ(result->kind, OwnProfileResult::Kind::Logout);
    EXPECT_FALSE(session->isSignedIn());
}

TEST_F(OwnProfilePageTest, UploadsTheChosenPhotoWithoutItsMetadata)
{
    openLoaded();
    Json uploaded = own;
    // The answer echoes the uploaded picture back as the profile photo, so the portrait switches
    // to Photo.
    server.on("POST", QStringLiteral("/api/users/uid-ava/avatar"), [&](const AccountServiceDouble::Request &r) {
        uploaded["photoBase64"] = r.json()["imageBase64"];
        return Response::json(200, uploaded);
    });

    // Cancelled: nothing happens.
    picker.answer.reset();
    page->uploadButton()->click();
    ASSERT_TRUE(waitFor([&] { return !page->isPicking(); }));
    TestingSupport::settle();
    EXPECT_EQ(picker.asked, 1);
    EXPECT_EQ(picker.lastFilter.name, QStringLiteral("Images"));
    EXPECT_TRUE(picker.lastFilter.extensions.contains(QStringLiteral("webp")));
    EXPECT_EQ(noticeText(), QString());

    // A photo with a location in its EXIF block, named as if it were a PNG.
    const QByteArray jpeg = Pictures::withExif(Pictures::encoded(QSize(60, 20), "JPEG"));
    picker.answer = Pictures::tempFile(jpeg, QStringLiteral(".png"));
    page->uploadButton()->click();
    ASSERT_TRUE(waitFor([&] { return !requestsTo("POST", QStringLiteral("/avatar")).isEmpty() && !page->isBusy(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("Photo updated."));
    const QByteArray sent = QByteArray::fromBase64(QByteArray::fromStdString(
        requestsTo("POST", QStringLiteral("/avatar")).first().json()["imageBase64"].get<std::string>()));
    // No APP1 to APP15 segment and no COM segment may remain in the sent JPEG. The EXIF block
    // travels in APP1.
    for (int marker : Pictures::jpegMarkers(sent))
        EXPECT_FALSE((marker >= 0xE1 && marker <= 0xEF) || marker == 0xFE) << marker;
    EXPECT_FALSE(sent.contains("59.33"));
    QImage received;
    ASSERT_TRUE(received.loadFromData(sent));
    // The sent picture measures 20×60 although the encoded source was 60×20.
    EXPECT_EQ(received.size(), QSize(20, 60));
    EXPECT_EQ(page->portrait()->shown(), ProfilePortrait::Shown::Photo);

    // A PNG with transparency and text chunks keeps its transparency and loses its text.
    QImage clear(24, 24, QImage::Format_ARGB32);
    clear.fill(QColor(10, 10, 200, 90));
    clear.setText(QStringLiteral("Location"), QStringLiteral("59.33 N"));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        clear.save(&buffer, "PNG");
    }
    picker.answer = Pictures::tempFile(png, QStringLiteral(".jpg"));
    page->uploadButton()->click();
    ASSERT_TRUE(waitFor([&] { return requestsTo("POST", QStringLiteral("/avatar")).size() == 2 && !page->isBusy(); }));
    const QByteArray sentPng = QByteArray::fromBase64(QByteArray::fromStdString(
        requestsTo("POST", QStringLiteral("/avatar")).at(1).json()["imageBase64"].get<std::string>()));
    // The sent PNG keeps no tEXt or iTXt chunk, and no copy of the location text anywhere.
    EXPECT_FALSE(Pictures::pngChunks(sentPng).contains("tEXt"));
    EXPECT_FALSE(Pictures::pngChunks(sentPng).contains("iTXt"));
    EXPECT_FALSE(sentPng.contains("59.33"));
}

TEST_F(OwnProfilePageTest, RefusesFilesOverTheLimitAndFilesThatAreNoPicture)
{
    openLoaded();
    server.on("POST", QStringLiteral("/api/users/uid-ava/avatar"), Response::json(200, own));
    const QByteArray jpeg = Pictures::encoded(QSize(40, 40), "JPEG");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString notice;
        int sent;
    };
    // 180001 bytes is refused and exactly 180000 is sent, so the size limit includes 180000
    // itself. An empty file is dropped without any notice.
    const Case cases[] = {
        {"180001 bytes", Pictures::paddedTo(jpeg, 180001), QStringLiteral("Image is too large. Pick a smaller photo."),
         0},
        {"text named .jpg", QByteArray("definitely not a photo"),
         QStringLiteral("That file is not a picture. Pick a photo."), 0},
        {"an empty file", QByteArray(), QString(), 0},
        {"exactly 180000 bytes", Pictures::paddedTo(jpeg, 180000), QStringLiteral("Photo updated."), 1},
    };
    for (const Case &c : cases) {
        // The notice and the request log are cleared first, so each case sees only what it caused
        // itself.
        Globals::_hideTopNotice();
        server.clearRequests();
        picker.answer = Pictures::tempFile(c.bytes, QStringLiteral(".jpg"));
        // The count from before the click lets the wait below recognise the pick this click
        // triggers.
        const int asked = picker.asked;
        page->uploadButton()->click();
        ASSERT_TRUE(waitFor([&] { return picker.asked == asked + 1; }));
        // The case ends when the page is idle again: the picked file read and checked (on a worker)
        // and whatever it sent answered. Until then a click on the upload button is ignored.
        ASSERT_TRUE(waitFor([&] { return !page->isPicking() && !page->isBusy(); }) && waitRequestsEnded(network))
            << c.name;
        EXPECT_EQ(requestsTo("POST", QStringLiteral("/avatar")).size(), c.sent) << c.name;
        EXPECT_EQ(noticeText(), c.notice) << c.name;
    }
}

// The page with an avatar and with a photo, scrolled to its friends.
TEST_F(OwnProfilePageTest, Pictures)
{
    // A narrow, tall window, so the friends section needs scrolling to be seen.
    window->resize(440, 900);
    openLoaded();
    savePicture(window.get(), QStringLiteral("own_profile_avatar.png"));
    // Scrolling to the maximum brings the friends section into view.
    page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
    flush();
    savePicture(window.get(), QStringLiteral("own_profile_friends.png"));

    own["photoBase64"] = Pictures::encoded(QSize(300, 300), "JPEG", QColor(230, 150, 40)).toBase64().toStdString();
    serveOwnProfile(own);
    // The photo arrives through a refresh tick rather than a new page.
    app.clock.advance(20000);
    ASSERT_TRUE(waitFor([&] { return page->portrait()->shown() == ProfilePortrait::Shown::Photo; }));
    page->scrollArea()->verticalScrollBar()->setValue(0);
    flush();
    savePicture(window.get(), QStringLiteral("own_profile_photo.png"));

    // Opens the log-out question only for the picture, then answers it with Cancel.
    page->appBarLogOut()->click();
    flush();
    savePicture(window.get(), QStringLiteral("own_profile_log_out.png"));
    answerDialog(QStringLiteral("Cancel"));
    // A wide window shows the same page laid out at another width.
    window->resize(1000, 700);
    flush();
    savePicture(window.get(), QStringLiteral("own_profile_wide.png"));
}

} // namespace
