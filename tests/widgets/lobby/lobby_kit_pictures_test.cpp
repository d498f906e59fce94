// Pictures of the lobby's framed look, wide and narrow, for a person to look at; and the checks
// that the pictures behind it stay sharp on high-density screens.
#include "lobby_test_support.h"
#include "manual_clock.h"
#include "picture_support.h"
#include "test_support.h"
#include "ui/app_identity.h"
#include "ui/built_in_image.h"
#include "ui/lobby/felthaven_loading_view.h"
#include "ui/lobby/lobby_background.h"
#include "ui/lobby/lobby_images.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/luxury_lobby_divider.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_panel.h"
#include "ui/lobby/luxury_lobby_scaffold.h"
#include "ui/lobby/play_private_instead_button.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <map>

using namespace LobbyTestSupport;

namespace {

// Builds a word-wrapped plain-text label in the lobby font. Plain text keeps markup in the sample
// words from being read as HTML, and the colour is set through the palette's WindowText role, the
// colour QLabel paints its text with.
QLabel *label(const QString &text, int pixelSize, int weight, const QColor &colour)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(LobbyStyle::font(pixelSize, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// A 44 px tall line edit styled for the dark panel, used as a sample form field in the pictures.
QLineEdit *field(const QString &placeholder)
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(44);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255,255,255,18); color: white;"
                                       " border: 1px solid rgba(232,200,114,110); border-radius: 10px;"
                                       " padding: 0 12px; font-size: 15px; }"));
    return edit;
}

// A sample sign-in form: title, subtitle, divider, two fields, one wide highlighted button with a
// subtitle, and a PlayPrivateInsteadButton. The returned widget has no parent; the tests pass it
// to a scaffold as its content.
QWidget *signInContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(label(QStringLiteral("Welcome to Corvane"), 26, 800, Qt::white));
    column->addWidget(label(QStringLiteral("Sign in to play at public tables."), 14, 400, QColor(0xC9, 0xD3, 0xD8)));
    column->addWidget(new LuxuryLobbyDivider(6));
    column->addWidget(field(QStringLiteral("Email")));
    column->addWidget(field(QStringLiteral("Password")));
    column->addWidget(new LuxuryLobbyActionButton(
        QStringLiteral("Sign in"), LobbyGlyph::login, true, {},
        LuxuryLobbyActionButton::Options().asWide().withSubtitle(QStringLiteral("With email and password"))));
    column->addWidget(new PlayPrivateInsteadButton({}, false, true));
    return content;
}

// A sample public lobby: title and balance row, three wide table buttons, a centred row of compact
// buttons and the private-game button. The 8 px side and top margins keep the buttons off the
// panel's edge.
QWidget *lobbyContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(12);
    auto *balance = new QHBoxLayout;
    // Stretch 1 lets the title take the spare width, pushing the balance to the right.
    balance->addWidget(label(QStringLiteral("Corvane lobby"), 24, 800, Qt::white), 1);
    balance->addWidget(label(QStringLiteral("12 500 chips"), 16, 700, LobbyStyle::lightGold()), 0, Qt::AlignRight);
    column->addLayout(balance);
    column->addWidget(new LuxuryLobbyActionButton(
        QStringLiteral("Six-seat table"), LobbyGlyph::cards, true, {},
        LuxuryLobbyActionButton::Options().asWide().withSubtitle(QStringLiteral("Blinds 5/10 · buy-in 500"))));
    column->addWidget(new LuxuryLobbyActionButton(
        QStringLiteral("Ten-seat table"), LobbyGlyph::group, false, {},
        LuxuryLobbyActionButton::Options().asWide().withSubtitle(QStringLiteral("Blinds 10/20 · buy-in 1 000"))));
    column->addWidget(new LuxuryLobbyActionButton(QStringLiteral("Duel against the bot"), LobbyGlyph::person, false, {},
                                                  LuxuryLobbyActionButton::Options().asWide().inPokerGreen()));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // Stretches on both sides centre the three compact buttons in the row.
    row->addStretch(1);
    row->addWidget(new LuxuryLobbyActionButton(QStringLiteral("Refresh"), LobbyGlyph::refresh, false, {},
                                               LuxuryLobbyActionButton::Options().asCompact()));
    row->addWidget(new LuxuryLobbyActionButton(QStringLiteral("Cashier"), LobbyGlyph::chip, false, {},
                                               LuxuryLobbyActionButton::Options().asCompact().inPokerGreen()));
    row->addWidget(new LuxuryLobbyActionButton(QStringLiteral("Profile"), LobbyGlyph::person, true, {},
                                               LuxuryLobbyActionButton::Options().asCompact()));
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(new PlayPrivateInsteadButton({}, true, false));
    return content;
}

// A 44×44 corner button with a 22 px glyph; a border radius of half the side makes it a circle.
// The accessible name is its only label, since it shows no text.
QToolButton *cornerButton(const QString &name, LobbyGlyph glyph)
{
    auto *button = new QToolButton;
    button->setIcon(LobbyGlyphs::icon(glyph, Qt::white, 22));
    button->setIconSize(QSize(22, 22));
    button->setAccessibleName(name);
    button->setFixedSize(44, 44);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px;"
                                         " background: rgba(5,13,26,150); }"));
    return button;
}

// Whether `widget` is shown and lies wholly inside `window`.
bool shownInside(QWidget *widget, QWidget *window)
{
    // isVisibleTo(window) rather than isVisible, so a widget hidden through any ancestor up to
    // window counts as not shown.
    if (!widget || !widget->isVisibleTo(window))
        return false;
    const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // An empty box fails too, so a widget laid out at zero size does not count as shown.
    return !box.isEmpty() && window->rect().contains(box);
}

// The scaffold's content stands in a column no wider than its limit, in the middle of the window
// (the column leaves room for the scroll bar at its right).
void expectColumnCentred(const LuxuryLobbyScaffold &scaffold, QWidget *content, int maxWidth, const QString &what)
{
    ASSERT_NE(content, nullptr) << what.toStdString();
    const QRect box(content->mapTo(&scaffold, QPoint(0, 0)), content->size());
    // With maxWidth 420, the content must be 211 to 420 wide and have its centre within 16 px of
    // the scaffold's centre; the slack leaves room for the scroll bar on the right.
    EXPECT_LE(box.width(), maxWidth) << what.toStdString();
    EXPECT_GT(box.width(), maxWidth / 2) << what.toStdString();
    EXPECT_LE(std::abs(box.center().x() - scaffold.rect().center().x()), 16) << what.toStdString();
}

class LobbyKitPictures : public ::testing::Test
{
protected:
    // All picture tests run on a manual clock, so animation frames change only when a test
    // advances it.
    ScopedManualClock time;
};

TEST_F(LobbyKitPictures, TheBackdropsAreDrawnForTwicePixelRatioOfTheScreensTheyCover)
{
    // A picture is sharp when it has at least two device pixels for every logical pixel it covers
    // on the window sizes the layouts are made for.
    const struct
    {
        const char *asset;
        QSize screen;
    } cases[] = {
        {"assets/images/mountainlobby.png", QSize(1280, 720)},
        {"assets/images/lobbymobile2.png", QSize(600, 900)},
        {"assets/images/insidelobby.png", QSize(600, 900)},
        {"assets/images/nylobbydagslys.png", QSize(600, 900)},
    };
    for (const auto &c : cases) {
        const QImage image = LobbyImages::load(QString::fromLatin1(c.asset));
        // A null image fails the case outright, before its zero size could reach the division
        // below.
        ASSERT_FALSE(image.isNull()) << c.asset;
        // cover is the window-to-image scale on the tighter axis. A 1280×720 window over a
        // 2560×1440 image gives max(0.5, 0.5) = 0.5, and 0.5 × 2 = 1.0 passes; over 2000×1200 it
        // gives max(0.64, 0.6) = 0.64, and 1.28 fails.
        const double cover =
            std::max(double(c.screen.width()) / image.width(), double(c.screen.height()) / image.height());
        EXPECT_LE(cover * 2, 1.0) << c.asset << " is " << image.width() << "x" << image.height();
    }
}

TEST_F(LobbyKitPictures, SignInScaffold)
{
    for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
        LuxuryLobbyScaffold::Fields f;
        f.content = signInContent();
        f.leading = cornerButton(QStringLiteral("Back"), LobbyGlyph::arrowBack);
        f.maxWidth = 420;
        f.backdrop = LuxuryLobbyBackdrop::standard;
        // Raw pointers are taken before f is moved into the scaffold, so the widgets can still be
        // reached for the checks.
        QWidget *content = f.content;
        QWidget *back = f.leading;
        LuxuryLobbyScaffold scaffold(std::move(f));
        showAt(scaffold, size);
        const QString name = QStringLiteral("scaffold_signin_%1x%2").arg(size.width()).arg(size.height());
        const QImage picture = render(scaffold);
        EXPECT_TRUE(TestingSupport::showsSomething(picture)) << name.toStdString();
        expectColumnCentred(scaffold, content, 420, name);
        // The form and its corner button are on screen, the form inside its panel.
        EXPECT_TRUE(shownInside(back, &scaffold)) << name.toStdString();
        // The form is checked against the panel, not the window, so it must fit inside the framed
        // card.
        EXPECT_TRUE(shownInside(content, scaffold.panel())) << name.toStdString();
        for (auto *button : content->findChildren<LuxuryLobbyActionButton *>())
            EXPECT_TRUE(shownInside(button, &scaffold)) << name.toStdString();
        savePicture(picture, name + QStringLiteral(".png"));
        // The double-density copy is saved only at the wide size.
        if (size.width() == 1280)
            savePicture(render(scaffold, 2.0), name + QStringLiteral("@2x.png"));
    }
}

TEST_F(LobbyKitPictures, PublicLobbyScaffold)
{
    const struct
    {
        QSize size;
        bool evening;
        const char *name;
    } cases[] = {
        {QSize(1280, 720), true, "scaffold_lobby_1280x720"},
        {QSize(600, 900), true, "scaffold_lobby_600x900_evening"},
        {QSize(600, 900), false, "scaffold_lobby_600x900_daylight"},
    };
    // Keyed by picture name so the evening and daylight pair can be looked up after the loop.
    std::map<QString, QImage> pictures;
    for (const auto &c : cases) {
        LuxuryLobbyScaffold::Fields f;
        f.content = lobbyContent();
        f.leading = cornerButton(QStringLiteral("Back"), LobbyGlyph::arrowBack);
        f.trailing = cornerButton(QStringLiteral("Profile"), LobbyGlyph::person);
        f.maxWidth = 470;
        f.backdrop = LuxuryLobbyBackdrop::insidePublic;
        f.translucentFooter = true;
        f.veil = true;
        f.evening = c.evening;
        // A do-nothing handler for the evening switch.
        f.eveningChanged = [](bool) {};
        QWidget *content = f.content;
        QWidget *back = f.leading;
        QWidget *profile = f.trailing;
        LuxuryLobbyScaffold scaffold(std::move(f));
        showAt(scaffold, c.size);
        const QString name = QString::fromLatin1(c.name);
        const QImage picture = render(scaffold);
        EXPECT_TRUE(TestingSupport::showsSomething(picture)) << c.name;
        expectColumnCentred(scaffold, content, 470, name);
        EXPECT_TRUE(shownInside(back, &scaffold)) << c.name;
        EXPECT_TRUE(shownInside(profile, &scaffold)) << c.name;
        // Back stands left of Profile, so leading and trailing end up on their own sides.
        EXPECT_LT(back->mapTo(&scaffold, QPoint(0, 0)).x(), profile->mapTo(&scaffold, QPoint(0, 0)).x()) << c.name;
        pictures[name] = picture;
        savePicture(picture, name + QStringLiteral(".png"));
    }
    // Evening and daylight show different backdrops.
    EXPECT_NE(pictures[QStringLiteral("scaffold_lobby_600x900_evening")],
              pictures[QStringLiteral("scaffold_lobby_600x900_daylight")]);
}

TEST_F(LobbyKitPictures, LobbyBackgroundAndLoadingView)
{
    for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(48, 40, 48, 40);
        column->addWidget(label(QStringLiteral("Configure Game"), 26, 800, Qt::white));
        column->addWidget(label(QStringLiteral("Blinds, buy-in and duration of the private game."), 15, 400,
                                QColor(0xC9, 0xD3, 0xD8)));
        auto *loading = new FelthavenLoadingView;
        column->addSpacing(24);
        column->addWidget(loading, 0, Qt::AlignHCenter);
        column->addStretch(1);
        // The page is passed to the background with the app bar colour, and the background is what
        // gets shown and measured.
        LobbyBackground background(page, AppIdentity::appBarColor());
        showAt(background, size);
        // The manual clock is moved on before rendering, so the loading ring is drawn after time
        // has passed.
        time.clock.advance(300);
        const QImage picture = render(background);
        EXPECT_TRUE(TestingSupport::showsSomething(picture));
        // The page fills the background and the ring shows on it.
        EXPECT_TRUE(shownInside(page, &background));
        // A 2 px slack allows for rounding when the page fills the background's width.
        EXPECT_GE(page->width(), size.width() - 2);
        EXPECT_TRUE(shownInside(loading, &background));
        savePicture(picture, QStringLiteral("lobby_background_%1x%2.png").arg(size.width()).arg(size.height()));
    }
    // A standalone loading view, rendered at double density, is used for the turning check.
    FelthavenLoadingView loading;
    loading.show();
    const QImage first = render(loading, 2.0);
    EXPECT_TRUE(TestingSupport::showsSomething(first));
    // The ring turns as time passes.
    time.clock.advance(250);
    // settle gives the view a chance to act on the advanced clock before the second render.
    TestingSupport::settle();
    const QImage later = render(loading, 2.0);
    EXPECT_NE(first, later);
    savePicture(later, QStringLiteral("loading_view@2x.png"));
}

TEST_F(LobbyKitPictures, ButtonsDividerAndFooter)
{
    auto *sheet = new QWidget;
    auto *grid = new QGridLayout(sheet);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(14);
    const struct
    {
        bool highlight;
        bool green;
        const char *title;
    } looks[] = {{true, false, "Gold"}, {false, true, "Green"}, {false, false, "Teal"}};
    int row = 0;
    for (const auto &look : looks) {
        grid->addWidget(new LuxuryLobbyActionButton(QString::fromLatin1(look.title) + QStringLiteral(" wide"),
                                                    LobbyGlyph::cards, look.highlight, {},
                                                    LuxuryLobbyActionButton::Options()
                                                        .asWide()
                                                        .inPokerGreen(look.green)
                                                        .withSubtitle(QStringLiteral("A subtitle under the title"))),
                        row, 0);
        grid->addWidget(new LuxuryLobbyActionButton(QString::fromLatin1(look.title), LobbyGlyph::chip, look.highlight,
                                                    {}, LuxuryLobbyActionButton::Options().inPokerGreen(look.green)),
                        row, 1, Qt::AlignCenter);
        grid->addWidget(
            new LuxuryLobbyActionButton(QStringLiteral("Compact"), LobbyGlyph::refresh, look.highlight, {},
                                        LuxuryLobbyActionButton::Options().asCompact().inPokerGreen(look.green)),
            row, 2, Qt::AlignCenter);
        ++row;
    }
    // The divider spans all three columns on a row of its own.
    grid->addWidget(new LuxuryLobbyDivider(6), row++, 0, 1, 3);
    grid->addWidget(new PlayPrivateInsteadButton({}, true, false), row, 0);
    grid->addWidget(new PlayPrivateInsteadButton({}, false, true), row, 1, 1, 2);
    ++row;
    grid->addWidget(new PlayPrivateInsteadButton({}), row++, 0);
    auto *footer = new LuxuryLobbyFooter(true, true, true, [](bool) {});
    grid->addWidget(footer, row++, 0, 1, 3);
    // The sheet is put in a panel, the panel in a holder, and the holder on a background, which is
    // the widget shown and measured.
    auto *panel = new LuxuryLobbyPanel(sheet, false);
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->addWidget(panel);
    LobbyBackground background(holder, LobbyStyle::pageColor());
    showAt(background, QSize(900, 640));
    // Every control is on screen, none over another.
    QList<QWidget *> controls;
    for (auto *button : sheet->findChildren<LuxuryLobbyActionButton *>())
        controls.append(button);
    for (auto *button : sheet->findChildren<PlayPrivateInsteadButton *>())
        controls.append(button);
    controls.append(footer);
    // 13 = nine action buttons (three rows of three) + three private-game buttons + the footer. A
    // different count means the sheet changed and the overlap loop would check a different set.
    ASSERT_EQ(controls.size(), 13);
    // Each pair is compared once, since j starts after i: 13 controls give 78 comparisons.
    for (int i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(shownInside(controls[i], &background)) << i;
        const QRect a(controls[i]->mapTo(&background, QPoint(0, 0)), controls[i]->size());
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRect b(controls[j]->mapTo(&background, QPoint(0, 0)), controls[j]->size());
            EXPECT_FALSE(a.intersects(b)) << i << " and " << j;
        }
    }
    // Focus on a button shows its keyboard ring.
    auto *first = sheet->findChild<LuxuryLobbyActionButton *>();
    // Focus is cleared first because showing the window may already have given it to a control,
    // which would make both renders alike.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    ASSERT_FALSE(first->hasFocus());
    const QImage unfocused = render(background);
    EXPECT_TRUE(TestingSupport::showsSomething(unfocused));
    first->setFocus(Qt::TabFocusReason);
    // Focus can arrive only after event processing, so the test waits for it instead of reading
    // hasFocus at once.
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return first->hasFocus(); }));
    const QImage focused = render(background);
    EXPECT_NE(focused, unfocused);
    savePicture(focused, QStringLiteral("buttons_divider_footer.png"));
    savePicture(render(background, 2.0), QStringLiteral("buttons_divider_footer@2x.png"));
}

// The built-in pictures read by the library's own PNG decoder come out as Qt's reader gives them:
// the same size, format and pixels, and their header sizes agree. What is no PNG reads as nothing.
TEST(BuiltInImageTest, BuiltInPngsReadAsQtReadsThem)
{
    int pictures = 0;
    // Walks every PNG in the resource folder, so newly added pictures are checked without changing
    // the test.
    QDirIterator it(QStringLiteral(":/assets/images"), {QStringLiteral("*.png")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        // Qt's own PNG reader is the reference each built-in read is compared with.
        QImageReader qtReader(path, "png");
        const QImage expected = qtReader.read();
        ASSERT_FALSE(expected.isNull());
        const QImage read = BuiltInImage::read(path);
        EXPECT_EQ(read.format(), expected.format());
        EXPECT_EQ(read, expected);
        // sizeOf must report the same size as a full read, so a header-only size lookup agrees
        // with the decoded pixels.
        EXPECT_EQ(BuiltInImage::sizeOf(path), expected.size());
        ++pictures;
    }
    EXPECT_GE(pictures, 3); // the logo, its splash copy and the lobby's backdrops at least
    // A missing resource yields a null image and an invalid size rather than a failure.
    EXPECT_TRUE(BuiltInImage::read(QStringLiteral(":/assets/images/no-such-picture.png")).isNull());
    EXPECT_FALSE(BuiltInImage::sizeOf(QStringLiteral(":/assets/images/no-such-picture.png")).isValid());
}

} // namespace
