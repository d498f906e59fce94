// The lobby as a screen reader finds and drives it: its table tiles while other pages cover the
// lobby (the About and Privacy Policy pages of the footer, the own profile page and the table
// screen), the controls that open a question or a sheet while it is open, and the player's name.

#include "lobby_fixture.h"
#include "public/avatar_choice.h"
#include "public/own_profile_page.h"
#include "public/public_table_list_view.h"
#include "ui/bottom_sheet.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_footer_link.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QToolButton>

namespace LobbyTesting {
namespace {

using Table = PublicLobbyScript;

// Presses the control the way a screen reader does; false when it offers no press.
bool pressAsAScreenReaderDoes(QWidget *control)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface *actions = a ? a->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

class LobbyAccessibility : public LobbyFixture
{
protected:
    // How many of the list's tiles a screen reader is told are showing.
    int showingTiles() const
    {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(page->tableList());
        int showing = 0;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *tile = list->child(i);
            if (tile && !tile->state().invisible)
                ++showing;
        }
        return showing;
    }
};

TEST_F(LobbyAccessibility, TheTilesAreNotShowingWhileAnotherPageCoversTheLobby)
{
    serveOwnProfile(socialJson(QStringLiteral("ava"), QStringLiteral("Ava")));
    lobby.tables = Json::array({Table::table("PUB50", 50, 2), Table::table("PUB10", 10, 1)});
    open();
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 2; }));
    ASSERT_EQ(showingTiles(), 2);
    auto *footer = page->findChild<LuxuryLobbyFooter *>();
    ASSERT_NE(footer, nullptr);

    struct Cover
    {
        const char *name;
        std::function<void()> open;
    };
    const Cover covers[] = {
        {"About", [&] { clickCentre(footer->aboutLink()); }},
        {"Privacy Policy", [&] { clickCentre(footer->privacyLink()); }},
        {"own profile", [&] { clickCentre(page->profileButton()); }},
        {"table screen", [&] { clickTile(1); }},
    };
    for (const Cover &cover : covers) {
        SCOPED_TRACE(cover.name);
        cover.open();
        ASSERT_TRUE(waitFor([&] { return stack->top() != page; }));
        flush();
        EXPECT_EQ(showingTiles(), 0);
        if (auto *profile = qobject_cast<OwnProfilePage *>(stack->top()))
            profile->finish(OwnProfileResult::none());
        else
            ASSERT_TRUE(NavigationStack::popPage(stack->top()));
        ASSERT_TRUE(waitFor([&] { return stack->top() == page; }));
        EXPECT_EQ(showingTiles(), 2);
    }
}

// A control that opens a question or a sheet cannot open a second one while the first is open:
// pressed again through accessibility (as often as a screen reader lets a user press it), by the
// mouse where it lies under the barrier, or from the keyboard, nothing more opens, and neither does
// any other such control of the lobby. Once the first is answered, each works again.
TEST_F(LobbyAccessibility, AControlCannotOpenASecondDialogWhileItsFirstIsOpen)
{
    open(440);
    ASSERT_TRUE(waitFor([&] { return page->state().preview.has_value(); }));
    const auto overlays = [&] {
        int open = 0;
        for (const OverlayDialog *d : window->findChildren<OverlayDialog *>())
            open += d->isVisible();
        for (const BottomSheet *s : window->findChildren<BottomSheet *>())
            open += s->isVisible() && !s->isDismissed();
        return open;
    };
    const auto press = pressAsAScreenReaderDoes;
    struct Opener
    {
        const char *name;
        QWidget *control;
        std::function<void()> close;
    };
    const Opener openers[] = {
        {"Log out", page->logOutButton(),
         [&] { OverlayDialog::openOver(page)->button(QStringLiteral("Cancel"))->click(); }},
        {"Buy more chips", page->buyButton(), [&] { BottomSheet::openOver(page)->dismiss(); }},
    };
    for (const Opener &opener : openers) {
        SCOPED_TRACE(opener.name);
        ASSERT_EQ(overlays(), 0);
        ASSERT_TRUE(press(opener.control));
        ASSERT_TRUE(waitFor([&] { return overlays() == 1; }));
        for (int again = 0; again < 3; ++again) {
            for (const Opener &other : openers) {
                press(other.control);
                // A press through accessibility clicks once the button comes up again.
                if (auto *button = qobject_cast<QAbstractButton *>(other.control)) {
                    ASSERT_TRUE(waitFor([button] { return !button->isDown(); }));
                }
                flush();
                // The mouse finds the barrier where the control lies; a click that reached the
                // control all the same does nothing.
                const QPoint centre = other.control->mapTo(window.get(), other.control->rect().center());
                QWidget *under = window->childAt(centre);
                EXPECT_TRUE(under && under != other.control && !other.control->isAncestorOf(under));
                clickCentre(other.control);
                // The keyboard cannot reach it, and a key sent to it does nothing.
                EXPECT_FALSE(other.control->isEnabled());
                pressKey(other.control, Qt::Key_Space, QStringLiteral(" "));
                flush();
            }
        }
        EXPECT_EQ(overlays(), 1);
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(opener.control);
        EXPECT_TRUE(control->state().disabled);

        opener.close();
        ASSERT_TRUE(waitFor([&] { return overlays() == 0; }));
        EXPECT_TRUE(opener.control->isEnabled());
        EXPECT_FALSE(control->state().disabled);
        EXPECT_EQ(signedOut, 0);
        EXPECT_TRUE(lobby.seatRequests().isEmpty());
    }
    // Each opens again once nothing is open.
    ASSERT_TRUE(press(page->logOutButton()));
    ASSERT_TRUE(waitFor([&] { return overlays() == 1 && OverlayDialog::openOver(page); }));
    OverlayDialog::openOver(page)->button(QStringLiteral("Log out"))->click();
    ASSERT_TRUE(waitFor([&] { return signedOut == 1; }));
}

// The own profile page's photo picker lies over the whole window: while it is open nothing under it
// can be used, through accessibility, the mouse or the keyboard; an avatar is not changed, no log-out
// is asked, and the photo chosen then is uploaded. The focus goes back to "Upload photo".
TEST_F(LobbyAccessibility, NothingUnderThePhotoPickerCanBeUsedWhileItIsOpen)
{
    serveOwnProfile(socialJson(QStringLiteral("ava"), QStringLiteral("Ava")));
    server.on("PUT", QStringLiteral("/api/users/uid-ava/profile"),
              Response::json(200, socialJson(QStringLiteral("ava"), QStringLiteral("Ava"))));
    Json withPhoto = socialJson(QStringLiteral("ava"), QStringLiteral("Ava"));
    withPhoto["photoBase64"] = SocialTesting::Pictures::encoded(QSize(40, 40), "JPEG").toBase64().toStdString();
    server.on("POST", QStringLiteral("/api/users/uid-ava/avatar"), Response::json(200, withPhoto));
    open(440);
    clickCentre(page->profileButton());
    OwnProfilePage *profile = nullptr;
    ASSERT_TRUE(waitFor([&] {
        profile = qobject_cast<OwnProfilePage *>(stack->top());
        return profile && profile->body() == OwnProfilePage::Body::Profile;
    }));
    flush();
    const auto press = pressAsAScreenReaderDoes;
    const auto overlays = [&] {
        int open = 0;
        for (const OverlayDialog *d : window->findChildren<OverlayDialog *>())
            open += d->isVisible();
        return open;
    };

    picker.hold = true;
    profile->uploadButton()->setFocus();
    ASSERT_TRUE(press(profile->uploadButton()));
    ASSERT_TRUE(waitFor([&] { return picker.isOpen(); }));
    struct Control
    {
        const char *name;
        QWidget *control;
    };
    const Control under[] = {
        {"Avatar 3", profile->avatarChoices().at(2)},         {"Log out", profile->logOutButton()},
        {"app bar Log out", profile->appBarLogOut()},         {"Save description", profile->saveButton()},
        {"Delete account and data", profile->deleteButton()}, {"Upload photo", profile->uploadButton()},
    };
    for (const Control &c : under) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(press(c.control)) << "a screen reader is offered no press";
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(c.control)->state().disabled);
        clickCentre(c.control);
        pressKey(c.control, Qt::Key_Space, QStringLiteral(" "));
        flush();
    }
    pressKey(profile, Qt::Key_Escape);
    flush();
    EXPECT_EQ(overlays(), 0);
    EXPECT_EQ(stack->top(), profile) << "the page stays";
    EXPECT_TRUE(requestsTo("PUT", QStringLiteral("/profile")).isEmpty());
    EXPECT_EQ(picker.asked, 1);

    // The photo chosen is uploaded, and the page is usable again.
    picker.choose(SocialTesting::Pictures::tempFile(SocialTesting::Pictures::encoded(QSize(40, 40), "JPEG"),
                                                    QStringLiteral(".jpg")));
    ASSERT_TRUE(
        waitFor([&] { return !requestsTo("POST", QStringLiteral("/avatar")).isEmpty() && !profile->isBusy(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("Photo updated."));
    EXPECT_TRUE(profile->avatarChoices().at(2)->isEnabled());
    EXPECT_TRUE(profile->appBarLogOut()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), profile->uploadButton());
    ASSERT_TRUE(press(profile->appBarLogOut()));
    ASSERT_TRUE(waitFor([&] { return overlays() == 1; }));
    OverlayDialog::openOver(profile)->button(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(waitFor([&] { return overlays() == 0; }));
    EXPECT_EQ(signedOut, 0);
}

// The player's username shows and reads as it stands in the header: markup is no markup, and the
// characters that would not show as themselves are left out.
TEST_F(LobbyAccessibility, TheUsernameShowsAsTyped)
{
    Json profile = profileJson(4000);
    profile["username"] = std::string("<b>Eve</b> &amp;\u202E%1") + std::string(1, '\0') + "\u0007";
    serveProfile(profile);
    open(850);
    ASSERT_TRUE(waitFor([&] { return page->state().preview.has_value(); }));
    flush();
    const QString name = QStringLiteral("<b>Eve</b> &amp;%1");
    const struct
    {
        const char *where;
        int width;
        QLabel *label;
        QString text;
    } places[] = {
        {"wide header", 850, page->headerStrip(), QStringLiteral("PUBLIC CASH GAMES \u00b7 ") + name},
        {"narrow header", 440, page->headerSubtitle(), name + QStringLiteral(" \u00b7 Corvane")},
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.where);
        window->resize(p.width, 860);
        flush();
        EXPECT_TRUE(p.label->isVisible());
        EXPECT_EQ(p.label->text(), p.text);
        EXPECT_EQ(p.label->textFormat(), Qt::PlainText);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(p.label)->text(QAccessible::Name), p.text);
    }
}

} // namespace
} // namespace LobbyTesting
