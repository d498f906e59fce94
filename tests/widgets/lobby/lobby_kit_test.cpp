/*
 * Checks the lobby widget kit under a manual clock. Each test builds scaffolds, buttons, footers
 * or other lobby widgets from the builders below and shows them at a chosen window size with
 * showAt. It then reads their state through accessors, or samples pixels with render and colourAt.
 * lobbyFields stands for the public lobby, with a veil, a translucent footer and an evening
 * callback, and signInFields for the plain sign-in page. Many tests sweep both sides of the
 * 850-pixel width where the kit switches to its wide layout. ScopedImageLoader swaps the pictures
 * for plain or empty images where a check must not depend on the real artwork.
 */
#include "lobby_test_support.h"
#include "manual_clock.h"
#include "test_support.h"
#include "ui/app_identity.h"
#include "ui/lobby/felthaven_loading_view.h"
#include "ui/lobby/lobby_background.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/lobby_switch.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/luxury_lobby_divider.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_footer_link.h"
#include "ui/lobby/luxury_lobby_panel.h"
#include "ui/lobby/luxury_lobby_scaffold.h"
#include "ui/lobby/luxury_lobby_scroll.h"
#include "ui/lobby/play_private_instead_button.h"
#include "ui/navigation_stack.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>

using namespace LobbyTestSupport;

namespace {

// A column of content like the lobby's: a heading and an action button.
QWidget *sampleContent(std::function<void()> onTap = {}, int extraHeight = 0)
{
    // The column is returned without a parent; callers hand it to a scaffold through
    // Fields.content.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // Zero margins keep the column's extent down to its own children, so panel geometry checks see
    // no extra offset from the content.
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Corvane"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: 800;"));
    column->addWidget(title);
    // The third argument, true, makes this the highlighted button, which is gold per the look
    // table below. onTap becomes its callback, so a test can count taps on the one action button a
    // scaffold contains.
    column->addWidget(new LuxuryLobbyActionButton(QStringLiteral("Join a table"), LobbyGlyph::cards, true,
                                                  std::move(onTap), LuxuryLobbyActionButton::Options().asWide()));
    // Blank space below the button; the scroll tests pass 1600 so the content is far taller than a
    // 720-high window.
    if (extraHeight > 0)
        column->addSpacing(extraHeight);
    return content;
}

// Public lobby fields: width capped at 470, the insidePublic backdrop, a translucent footer and a
// requested veil. evening and its change callback come from the caller, and the default callback
// ignores the new value.
LuxuryLobbyScaffold::Fields lobbyFields(
    bool evening, std::function<void(bool)> changed = [](bool) {})
{
    LuxuryLobbyScaffold::Fields f;
    f.content = sampleContent();
    f.maxWidth = 470;
    f.backdrop = LuxuryLobbyBackdrop::insidePublic;
    f.translucentFooter = true;
    f.veil = true;
    f.evening = evening;
    f.eveningChanged = std::move(changed);
    return f;
}

// Sign-in fields: width capped at 420 and the standard backdrop. Every other field keeps its
// default, so no veil is requested and no evening callback is set.
LuxuryLobbyScaffold::Fields signInFields()
{
    LuxuryLobbyScaffold::Fields f;
    f.content = sampleContent();
    f.maxWidth = 420;
    f.backdrop = LuxuryLobbyBackdrop::standard;
    return f;
}

// Each test owns a ScopedManualClock for its whole run, so time-driven drawing can be stepped by
// hand through time.clock, as the loading-view test does.
class LobbyKitTest : public ::testing::Test
{
protected:
    ScopedManualClock time;
};

TEST_F(LobbyKitTest, EightHundredFiftyIsWideAndEightHundredFortyNineIsNot)
{
    // 849 and 850 straddle the threshold. width >= 850 is wide, so 849 expects the narrow picture
    // and a plain scrollbar, while 850 expects the mountain picture and a prominent bar.
    for (const int width : {849, 850}) {
        const bool wide = width >= 850;
        LuxuryLobbyScaffold scaffold(signInFields());
        showAt(scaffold, QSize(width, 700));
        EXPECT_EQ(scaffold.isWide(), wide) << width;
        EXPECT_EQ(scaffold.backdropAsset(), wide ? QStringLiteral("assets/images/mountainlobby.png")
                                                 : QStringLiteral("assets/images/lobbymobile2.png"))
            << width;
        EXPECT_EQ(scaffold.scrollArea()->isProminent(), wide) << width;

        // The background wraps a fresh child widget and is shown as its own window, so its checks
        // run apart from the scaffold above. It is checked both through itself and through its
        // child.
        LobbyBackground background(new QWidget, AppIdentity::appBarColor());
        showAt(background, QSize(width, 700));
        EXPECT_EQ(background.showsPicture(), wide) << width;
        EXPECT_EQ(LobbyBackground::isWideScreen(&background), wide) << width;
        // A widget inside the window asks about the window's width, not its own.
        EXPECT_EQ(LobbyBackground::isWideScreen(background.child()), wide) << width;
    }
}

TEST_F(LobbyKitTest, TheBackdropFollowsTheWidthTheBackdropKindAndTheEveningFlag)
{
    // Each row gives a backdrop kind, a width, an evening flag and the asset expected. The
    // standard kind never changes with evening, and at 1280 both kinds show the mountain picture;
    // only the narrow insidePublic rows differ by evening.
    const struct
    {
        LuxuryLobbyBackdrop backdrop;
        int width;
        bool evening;
        const char *asset;
    } cases[] = {
        {LuxuryLobbyBackdrop::standard, 1280, false, "assets/images/mountainlobby.png"},
        {LuxuryLobbyBackdrop::standard, 1280, true, "assets/images/mountainlobby.png"},
        {LuxuryLobbyBackdrop::standard, 600, false, "assets/images/lobbymobile2.png"},
        {LuxuryLobbyBackdrop::standard, 600, true, "assets/images/lobbymobile2.png"},
        {LuxuryLobbyBackdrop::insidePublic, 1280, false, "assets/images/mountainlobby.png"},
        {LuxuryLobbyBackdrop::insidePublic, 1280, true, "assets/images/mountainlobby.png"},
        {LuxuryLobbyBackdrop::insidePublic, 600, false, "assets/images/nylobbydagslys.png"},
        {LuxuryLobbyBackdrop::insidePublic, 600, true, "assets/images/insidelobby.png"},
    };
    for (const auto &c : cases) {
        // The kind decides which builder supplies the other fields. evening is then overwritten,
        // so the false passed to lobbyFields is only a starting value.
        LuxuryLobbyScaffold::Fields f =
            c.backdrop == LuxuryLobbyBackdrop::standard ? signInFields() : lobbyFields(false);
        f.evening = c.evening;
        LuxuryLobbyScaffold scaffold(std::move(f));
        showAt(scaffold, QSize(c.width, 800));
        EXPECT_EQ(scaffold.backdropAsset(), QString::fromLatin1(c.asset))
            << int(c.backdrop) << " " << c.width << " " << c.evening;
        // Every picture is built into the library and can be read.
        EXPECT_TRUE(scaffold.backdropLoaded()) << c.asset;
    }
}

TEST_F(LobbyKitTest, TheVeilDarkensTheEdgesOnlyWhereItIsAskedForAndAllowed)
{
    // Over a plain grey picture, a corner shows the picture itself unless a veil darkens it.
    const QColor grey(0x80, 0x80, 0x80);
    // Every picture request returns the same grey image, so any darkening seen in the rendering
    // comes from the veil and not from the artwork. The real loader is restored when pictures goes
    // out of scope.
    ScopedImageLoader pictures([&](const QString &) { return plainPicture(grey); });
    const struct
    {
        bool lobby;
        int width;
        bool veil;
    } cases[] = {
        {false, 1280, false}, // sign-in page: never a veil
        {false, 600, false},
        {true, 1280, true}, // lobby: a veil on wide screens
        {true, 600, false}, // but not on narrow ones
    };
    for (const auto &c : cases) {
        LuxuryLobbyScaffold scaffold(c.lobby ? lobbyFields(false) : signInFields());
        showAt(scaffold, QSize(c.width, 700));
        EXPECT_EQ(scaffold.showsVeil(), c.veil) << c.lobby << " " << c.width;
        const QImage picture = render(scaffold);
        // The sample sits two pixels in from the left and three up from the bottom edge, near the
        // darkest part of a veil. Without a veil it must stay within 2 per channel of the grey
        // 0x80.
        const QColor corner = colourAt(picture, QPoint(2, scaffold.height() - 3));
        if (c.veil) {
            // A red value below 0x30 (48) means the 0x80 (128) grey was darkened to under about 38
            // percent of its value.
            EXPECT_LT(corner.red(), 0x30) << c.width;
            // Lighter in the middle than at the edge.
            EXPECT_GT(colourAt(picture, QPoint(scaffold.width() / 2, scaffold.height() - 3)).red(), corner.red());
        } else {
            EXPECT_TRUE(near(corner, grey, 2)) << c.lobby << " " << c.width << " " << corner.name().toStdString();
        }
    }
    // A sign-in scaffold that asks for a veil gets one at every width.
    for (const int width : {600, 1280}) {
        LuxuryLobbyScaffold::Fields f = signInFields();
        f.veil = true;
        LuxuryLobbyScaffold scaffold(std::move(f));
        showAt(scaffold, QSize(width, 700));
        EXPECT_TRUE(scaffold.showsVeil()) << width;
        EXPECT_DOUBLE_EQ(scaffold.veilRadius(), width >= 850 ? 0.9 : 1.1);
    }
}

TEST_F(LobbyKitTest, TheEveningSwitchShowsOnlyOnANarrowLobbyAndCallsBackWithTheNewValue)
{
    std::vector<bool> calls;
    // scaffoldPtr is filled in only after construction, because the callback needs the scaffold it
    // is being passed into. The callback then calls setEvening as a real owner would, and that
    // call is what makes the switch and the backdrop follow each change.
    LuxuryLobbyScaffold *scaffoldPtr = nullptr;
    LuxuryLobbyScaffold scaffold(lobbyFields(false, [&](bool on) {
        calls.push_back(on);
        scaffoldPtr->setEvening(on); // the lobby stores the choice and passes it back
    }));
    scaffoldPtr = &scaffold;
    // At 600 wide the lobby is narrow, so its footer shows the evening switch.
    showAt(scaffold, QSize(600, 900));
    LobbySwitch *toggle = scaffold.footer()->eveningSwitch();
    ASSERT_TRUE(toggle->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(accessibleName(toggle), QStringLiteral("Evening theme"));

    // The click reports true once. The owner's setEvening(true) then turns the narrow insidePublic
    // backdrop into the evening picture, matching the table in the previous test.
    toggle->click();
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(scaffold.backdropAsset(), QStringLiteral("assets/images/insidelobby.png"));

    // From the keyboard: Space on the focused switch turns it off again.
    toggle->setFocus();
    pressKey(toggle, Qt::Key_Space);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(scaffold.backdropAsset(), QStringLiteral("assets/images/nylobbydagslys.png"));

    // Without the owner's answer the switch keeps showing the owner's value.
    LuxuryLobbyFooter footer(true, true, false, [&](bool on) { calls.push_back(on); });
    footer.eveningSwitch()->click();
    EXPECT_FALSE(footer.eveningSwitch()->isChecked());

    // Wide: no switch, and the mountain picture either way.
    scaffold.resize(1280, 720);
    TestingSupport::settle();
    EXPECT_FALSE(scaffold.footer()->isEveningSwitchShown());
    EXPECT_FALSE(toggle->isVisible());
    scaffold.setEvening(true);
    EXPECT_EQ(scaffold.backdropAsset(), QStringLiteral("assets/images/mountainlobby.png"));

    // The sign-in page never shows it, and a footer without a callback shows none.
    LuxuryLobbyScaffold signIn(signInFields());
    showAt(signIn, QSize(600, 900));
    EXPECT_FALSE(signIn.footer()->eveningSwitch()->isVisible());
    // Built with no callback argument, this footer reports its evening switch as not shown.
    LuxuryLobbyFooter noCallback(true, true, false);
    EXPECT_FALSE(noCallback.isEveningSwitchShown());
}

TEST_F(LobbyKitTest, AButtonWithHighlightAndPokerGreenIsGold)
{
    // highlight wins: any highlighted button is gold whatever pokerGreen says. Without highlight,
    // pokerGreen picks green and otherwise the look is teal.
    const struct
    {
        bool highlight;
        bool pokerGreen;
        LuxuryLobbyActionButton::Look look;
    } cases[] = {
        {true, true, LuxuryLobbyActionButton::Look::gold},
        {true, false, LuxuryLobbyActionButton::Look::gold},
        {false, true, LuxuryLobbyActionButton::Look::green},
        {false, false, LuxuryLobbyActionButton::Look::teal},
    };
    for (const auto &c : cases) {
        LuxuryLobbyActionButton button(QStringLiteral("Play"), LobbyGlyph::chip, c.highlight, {},
                                       LuxuryLobbyActionButton::Options().inPokerGreen(c.pokerGreen));
        // The button is sized with heightForWidth(220), so it renders at its natural height for
        // that width.
        showAt(button, QSize(220, button.heightForWidth(220)));
        EXPECT_EQ(button.look(), c.look);
        // The face's first colour, just inside its left edge.
        const QColor face = colourAt(render(button), QPoint(12, button.height() / 2));
        const QColor expected = LuxuryLobbyActionButton::coloursOf(c.look).start;
        EXPECT_TRUE(near(face, expected, 40)) << face.name().toStdString() << " vs " << expected.name().toStdString();
    }
}

TEST_F(LobbyKitTest, AnEmptySubtitleDrawsNoSecondLineAndLongTitlesStopAtTwoLines)
{
    // An empty QString subtitle counts as none. showsSubtitle is false, subtitleLines is empty and
    // the button is shorter at 240 wide than the one with a subtitle.
    LuxuryLobbyActionButton plain(QStringLiteral("Cashier"), LobbyGlyph::chip, false, {},
                                  LuxuryLobbyActionButton::Options().withSubtitle(QString()));
    LuxuryLobbyActionButton withSubtitle(QStringLiteral("Cashier"), LobbyGlyph::chip, false, {},
                                         LuxuryLobbyActionButton::Options().withSubtitle(QStringLiteral("Buy chips")));
    EXPECT_FALSE(plain.showsSubtitle());
    EXPECT_TRUE(withSubtitle.showsSubtitle());
    // Both buttons are resized first, so their line lists are computed for a width of 240.
    plain.resize(240, plain.heightForWidth(240));
    withSubtitle.resize(240, withSubtitle.heightForWidth(240));
    EXPECT_TRUE(plain.subtitleLines().isEmpty());
    EXPECT_EQ(withSubtitle.subtitleLines(), QStringList{QStringLiteral("Buy chips")});
    EXPECT_LT(plain.heightForWidth(240), withSubtitle.heightForWidth(240));
    // The accessible name is the title alone; the subtitle is not part of it.
    EXPECT_EQ(accessibleName(&withSubtitle), QStringLiteral("Cashier"));

    const QString longTitle = QStringLiteral("Join the six-seat table with a live camera and microphone tonight");
    LuxuryLobbyActionButton wide(longTitle, LobbyGlyph::cards, false, {}, LuxuryLobbyActionButton::Options().asWide());
    // At 300 wide the long title needs more than two lines. The list is cut at two, and the second
    // line ends with U+2026, the ellipsis character.
    wide.resize(300, wide.heightForWidth(300));
    const QStringList lines = wide.titleLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
}

TEST_F(LobbyKitTest, AButtonRunsItsCallbackFromAClickAndFromTheKeyboard)
{
    int taps = 0;
    // asCompact plus sizeHint give the button its own natural size; the callback counts every run.
    LuxuryLobbyActionButton button(
        QStringLiteral("Refresh"), LobbyGlyph::refresh, false, [&] { ++taps; },
        LuxuryLobbyActionButton::Options().asCompact());
    showAt(button, button.sizeHint());
    // Three ways to run the callback: a click, Space while focused, and Return. Return is checked
    // with waitUntil rather than at once, so that third run may arrive later in the event loop.
    button.click();
    EXPECT_EQ(taps, 1);
    button.setFocus();
    pressKey(&button, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    pressKey(&button, Qt::Key_Return);
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return taps == 3; }));
}

TEST_F(LobbyKitTest, ABackdropThatFailsToLoadLeavesThePlainColourAndAUsablePanel)
{
    // The loader returns a null image for every request, so no backdrop can load.
    ScopedImageLoader nothing([](const QString &) { return QImage(); });
    int taps = 0;
    LuxuryLobbyScaffold::Fields f = signInFields();
    f.content = sampleContent([&] { ++taps; });
    LuxuryLobbyScaffold scaffold(std::move(f));
    showAt(scaffold, QSize(1280, 720));
    EXPECT_FALSE(scaffold.backdropLoaded());
    const QImage picture = render(scaffold);
    // With no picture, the top-left corner shows LobbyStyle::pageColor within 1 per channel.
    EXPECT_TRUE(near(colourAt(picture, QPoint(3, 3)), LobbyStyle::pageColor(), 1))
        << colourAt(picture, QPoint(3, 3)).name().toStdString();
    // The panel must still work without a picture: its button is found, visible, wider than 200
    // pixels and runs its callback on a click.
    auto *button = scaffold.findChild<LuxuryLobbyActionButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_GT(button->width(), 200);
    button->click();
    EXPECT_EQ(taps, 1);

    // The lobby background falls back the same way.
    LobbyBackground background(new QWidget, AppIdentity::appBarColor());
    showAt(background, QSize(1280, 720));
    // On a 1280-wide window the point (1000, 300) falls where the picture would be drawn; it too
    // shows the page colour.
    EXPECT_TRUE(near(colourAt(render(background), QPoint(1000, 300)), LobbyStyle::pageColor(), 1));
}

TEST_F(LobbyKitTest, ThePanelSitsAtTheTopCentreNoWiderThanItsMaximum)
{
    LuxuryLobbyScaffold scaffold(lobbyFields(false));
    showAt(scaffold, QSize(1280, 720));
    LuxuryLobbyPanel *panel = scaffold.panel();
    // frameRect is mapped into scaffold coordinates, so top and left are measured from the
    // window's edge and not from the panel's parent.
    const QRect frame(panel->mapTo(&scaffold, panel->frameRect().topLeft()), panel->frameRect().size());
    EXPECT_EQ(frame.width(), 470);
    EXPECT_EQ(frame.top(), 32);
    // Centred in the room left by 24 pixels at each side and the scrollbar at the right.
    const int room = 1280 - 24 - 24 - scaffold.scrollArea()->scrollbarThickness();
    EXPECT_NEAR(frame.left() - 24, (room - 470) / 2.0, 1.0);

    // On a narrow screen the framed sign-in panel fills the width less the side room.
    LuxuryLobbyScaffold signIn(signInFields());
    // At 400 wide the 420 cap exceeds the space available. The framed panel (isFlush false)
    // instead takes 400 - 48 - thickness.
    showAt(signIn, QSize(400, 800));
    LuxuryLobbyPanel *framed = signIn.panel();
    EXPECT_FALSE(framed->isFlush());
    EXPECT_EQ(framed->frameRect().width(), 400 - 24 - 24 - signIn.scrollArea()->scrollbarThickness());
}

TEST_F(LobbyKitTest, TheScrollbarShowsItsThumbWhileThereIsSomethingToScrollAndCanBeDragged)
{
    LuxuryLobbyScaffold::Fields f = lobbyFields(false);
    // 1600 pixels of spacing make the content much taller than the 720-high window, so there is
    // something to scroll.
    f.content = sampleContent({}, 1600);
    LuxuryLobbyScaffold scaffold(std::move(f));
    showAt(scaffold, QSize(1280, 720));
    LuxuryLobbyDetail::LuxuryLobbyScroll *scroll = scaffold.scrollArea();
    QScrollBar *thumb = scroll->thumbBar();
    ASSERT_TRUE(thumb->isVisible());
    // The wide lobby's bar is the prominent one, 14 pixels wide. The narrow sign-in page below
    // gets the plain 10-pixel bar.
    EXPECT_EQ(thumb->width(), 14);
    EXPECT_GT(thumb->maximum(), 0);
    // thumbBar is a separate QScrollBar kept in step with the area's own vertical bar in both
    // directions: setting either one moves the other.
    thumb->setValue(thumb->maximum() / 2);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), thumb->maximum() / 2);
    // Scrolling the area moves the thumb too.
    scroll->verticalScrollBar()->setValue(10);
    EXPECT_EQ(thumb->value(), 10);

    // The sign-in page on a narrow screen: the plain, thinner bar.
    LuxuryLobbyScaffold::Fields narrow = signInFields();
    narrow.content = sampleContent({}, 1600);
    LuxuryLobbyScaffold signIn(std::move(narrow));
    showAt(signIn, QSize(600, 700));
    EXPECT_FALSE(signIn.scrollArea()->isProminent());
    EXPECT_EQ(signIn.scrollArea()->thumbBar()->width(), 10);
    EXPECT_TRUE(signIn.scrollArea()->thumbBar()->isVisible());

    // Nothing to scroll: no thumb.
    LuxuryLobbyScaffold shortPage(signInFields());
    // At 1280 by 1400 the plain sign-in content fits inside the window, so the thumb is hidden.
    showAt(shortPage, QSize(1280, 1400));
    EXPECT_FALSE(shortPage.scrollArea()->thumbBar()->isVisible());
}

TEST_F(LobbyKitTest, TheCornerControlsSitFourPixelsFromTheTopCorners)
{
    LuxuryLobbyScaffold::Fields f = signInFields();
    auto *back = new QLabel(QStringLiteral("Back"));
    back->setFixedSize(40, 40);
    auto *trailing = new QLabel(QStringLiteral("Help"));
    trailing->setFixedSize(60, 40);
    f.leading = back;
    f.trailing = trailing;
    LuxuryLobbyScaffold scaffold(std::move(f));
    showAt(scaffold, QSize(900, 700));
    EXPECT_EQ(back->geometry().topLeft(), QPoint(4, 4));
    // QRect::topRight is at x + width - 1, so the trailing control's last column, 4 pixels from
    // the right edge of a 900-wide window, is 900 - 4 - 1 = 895.
    EXPECT_EQ(trailing->geometry().topRight(), QPoint(900 - 4 - 1, 4));
    EXPECT_TRUE(back->isVisible());
}

TEST_F(LobbyKitTest, TheFooterShowsTheVersionAndItsLinksPushPagesFromTheKeyboard)
{
    // The footer sits in a page pushed onto a NavigationStack, so activating a link can push the
    // page its factory builds. links holds the about and privacy factories in that order.
    NavigationStack stack;
    auto *home = new QWidget;
    auto *column = new QVBoxLayout(home);
    // Counts runs of the about factory, so the test can see it builds its page exactly once per
    // press.
    int aboutBuilt = 0;
    LobbyPageLinks links{[&] {
                             ++aboutBuilt;
                             return static_cast<QWidget *>(new QLabel(QStringLiteral("about")));
                         },
                         [] { return static_cast<QWidget *>(new QLabel(QStringLiteral("privacy"))); }};
    // The first boolean asks for the version label; the footer built with false below hides it.
    auto *footer = new LuxuryLobbyFooter(true, false, false, {}, links);
    column->addWidget(footer);
    stack.push(home);
    showAt(stack, QSize(500, 400));

    EXPECT_EQ(footer->versionLabel()->text(), QStringLiteral("Version 1.3.13"));
    // The version is set as plain text, so the label does not interpret markup in it.
    EXPECT_EQ(footer->versionLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(accessibleName(footer->aboutLink()), QStringLiteral("About Us"));
    EXPECT_EQ(accessibleName(footer->privacyLink()), QStringLiteral("Privacy Policy"));

    // tabTo presses Tab at most 40 times; the about link must be reachable that way before Space
    // opens it.
    ASSERT_TRUE(tabTo(&stack, footer->aboutLink()));
    pressKey(footer->aboutLink(), Qt::Key_Space);
    ASSERT_EQ(stack.depth(), 2);
    EXPECT_EQ(qobject_cast<QLabel *>(stack.top())->text(), QStringLiteral("about"));
    EXPECT_EQ(aboutBuilt, 1);
    // After the pop, settle lets the stack finish returning to the home page before the privacy
    // link is clicked.
    stack.pop();
    TestingSupport::settle();

    footer->privacyLink()->click();
    ASSERT_EQ(stack.depth(), 2);
    EXPECT_EQ(qobject_cast<QLabel *>(stack.top())->text(), QStringLiteral("privacy"));

    // A footer without a version (the start panel's) shows the links alone.
    LuxuryLobbyFooter linksOnly(false, false, false);
    EXPECT_TRUE(linksOnly.versionLabel()->isHidden());
}

TEST_F(LobbyKitTest, TheLoadingViewIsASquareOfOneHundredEightyThatSpinsOnlyWhileShown)
{
    // The view is 180 by 180 before it is shown, and it spins only between show and hide.
    FelthavenLoadingView loading;
    EXPECT_EQ(loading.size(), QSize(180, 180));
    EXPECT_FALSE(loading.isSpinning());
    loading.show();
    EXPECT_TRUE(loading.isSpinning());
    EXPECT_EQ(accessibleName(&loading), QStringLiteral("Loading"));
    const QImage first = render(loading);
    // The manual clock is advanced by 400 between two renderings, so the spinning ring must have
    // drawn differently.
    time.clock.advance(400);
    const QImage later = render(loading);
    EXPECT_NE(first, later); // the ring moved
    // The logo fills the square; the corners are cut round.
    EXPECT_EQ(colourAt(first, QPoint(1, 1)).alpha(), 0);
    // (1, 1) lies in a rounded-off corner and is fully transparent; (90, 20) lies inside the logo
    // and is opaque.
    EXPECT_EQ(colourAt(first, QPoint(90, 20)).alpha(), 255);
    loading.hide();
    EXPECT_FALSE(loading.isSpinning());
}

TEST_F(LobbyKitTest, PlayPrivateInsteadFollowsItsHostsLook)
{
    int presses = 0;
    // The two booleans choose the look: (true, false) is translucent, (false, true) is gold, and
    // the defaults give solid.
    PlayPrivateInsteadButton lobby([&] { ++presses; }, true, false);
    PlayPrivateInsteadButton signIn([&] { ++presses; }, false, true);
    PlayPrivateInsteadButton solid([&] { ++presses; });
    EXPECT_EQ(lobby.look(), PlayPrivateInsteadButton::Look::translucent);
    EXPECT_EQ(signIn.look(), PlayPrivateInsteadButton::Look::gold);
    EXPECT_EQ(solid.look(), PlayPrivateInsteadButton::Look::solid);
    // The translucent fill is below full alpha, gold is under 60 and solid is opaque. The gold
    // look also uses LobbyStyle::gold for its border and icon.
    EXPECT_LT(lobby.fillColor().alpha(), 255);
    EXPECT_LT(signIn.fillColor().alpha(), 60);
    EXPECT_EQ(solid.fillColor().alpha(), 255);
    EXPECT_EQ(signIn.borderColor(), LobbyStyle::gold());
    EXPECT_EQ(signIn.iconColor(), LobbyStyle::gold());
    // Compared by rgb, so the alpha of the cyan border is left out of the check.
    EXPECT_EQ(lobby.borderColor().rgb(), LobbyStyle::cyan().rgb());
    EXPECT_EQ(lobby.sizeHint().height(), 48);
    EXPECT_EQ(accessibleName(&solid), QStringLiteral("Play private game instead"));
    showAt(signIn, QSize(320, 48));
    signIn.setFocus();
    // signIn is pressed with Space and lobby with a click, so presses reaches 2; solid is never
    // pressed.
    pressKey(&signIn, Qt::Key_Space);
    lobby.click();
    EXPECT_EQ(presses, 2);
}

TEST_F(LobbyKitTest, TheDividerShowsTheFourSuitsBetweenGoldLines)
{
    LuxuryLobbyDivider divider(6);
    showAt(divider, QSize(360, divider.sizeHint().height()));
    EXPECT_EQ(LuxuryLobbyDivider::suitsText(), QStringLiteral("♠ ♥ ♦ ♣"));
    const QImage picture = render(divider);
    // Gold towards the suits, clear at the lines' outer ends.
    const int mid = divider.height() / 2;
    // The highest alpha over the first 120 pixels of the middle row must exceed 150, while x = 0
    // is 8 or less. The line therefore fades in from its outer end towards the suits.
    int strongest = 0;
    for (int x = 0; x < 120; ++x)
        strongest = std::max(strongest, colourAt(picture, QPoint(x, mid)).alpha());
    EXPECT_GT(strongest, 150);
    EXPECT_LE(colourAt(picture, QPoint(0, mid)).alpha(), 8);
    EXPECT_EQ(colourAt(picture, QPoint(70, 1)).alpha(), 0); // the padding stays clear
}

} // namespace
