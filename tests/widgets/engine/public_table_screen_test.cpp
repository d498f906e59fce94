// A public table screen under the offscreen platform: its canvases with three players, the seats
// that show and vanish, choosing a seat, the public controls, and the cashier's sheet.

#include "engine/chips_table_state.h"
#include "engine/public_table_view.h"
#include "engine/table_screen_dialogs.h"
#include "engine_doubles.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "public_play_recorder.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/public_table_canvas.h"
#include "table/public_table_controls.h"
#include "table/public_table_layout.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "ui/bottom_sheet.h"
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>

namespace {

using PublicTableGeometry::Theme;

// Builds test-output/public_table under the working directory, creates it if it is missing (mkpath
// succeeds if it already exists), and returns its path.
QString pictureDir()
{
    const QString dir = QDir::current().filePath(QStringLiteral("test-output/public_table"));
    QDir().mkpath(dir);
    return dir;
}

// Sends a left-button press and then a release straight to the widget with sendEvent, which
// delivers synchronously, so the click has been handled when this returns. The press lists the
// left button as held; the release lists none, since it is already up.
void clickAt(QWidget *widget, QPoint pos)
{
    const QPointF local(pos);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The table's shape for open(); the defaults are ten seats without faces and own seat 3, and tests
// use designated initializers to change only the fields they need.
struct Shape
{
    int maxSeats = 10;
    bool faces = false;
    int ownSeat = 3;
};

class PublicTableScreenTest : public ::testing::Test
{
protected:
    // Destroys the screen first, then puts the shared statics back (the layout, the seats' green
    // theme on, no seat request in flight) so a test that changed them cannot affect the next.
    void TearDown() override
    {
        screen.reset();
        PublicTableLayout::resetPublicTableLayout();
        SeatValues::seatIsGreenTheme().set(true);
        SeatValues::setSeatRequestInFlight(false);
    }

    // Can be called more than once in a test; the previous screen is destroyed first so only one
    // exists, and view always belongs to the newest.
    void open(Shape shape, QSize size = QSize(390, 700))
    {
        screen.reset();
        SeatState::setAnimationsEnabled(false);
        PublicTableOptions options;
        options.publicMode = true;
        options.publicGameCode = QStringLiteral("PUB-T1");
        options.publicPlayerName = QStringLiteral("Ava");
        options.publicMaxSeats = shape.maxSeats;
        options.publicWithFaces = shape.faces;
        options.publicSeatNr = shape.ownSeat;
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 2, 500.0, 500.0, options);
        table->startPublicTable();
        table->applySeatLayout();
        EnginePorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &clock.clock;
        ports.quietClock = &clock.clock;
        ports.sounds = std::make_unique<TestDoubles::FakeSoundPlayer>();
        // port is a raw pointer kept for assertions; portOwner keeps the recorder alive after
        // screen.reset(), which the closing test relies on when it reads the log afterwards.
        auto play = std::make_shared<TestDoubles::RecordingPublicPlay>();
        // The cashier shows this balance as "From your balance (4200)".
        play->walletBalance = 4200;
        port = play.get();
        portOwner = play;
        ports.publicPlay = PublicPlayPorts::of(play);
        screen = std::make_unique<ChipsTableState>(std::move(table), std::move(ports));
        screen->resize(size);
        screen->show();
        view = screen->publicView();
    }

    // Seats a player at a logical seat as the server would.
    void seatPlayer(int n, const QString &name, int stack)
    {
        // The last argument is true only for the name "Bot", which the duel cases use for their
        // opponent.
        screen->listenSeatTaken(n, name, stack, std::nullopt, name == QStringLiteral("Bot"));
    }

    // Counts seats 1 to 10 that are visible relative to the screen, so a seat hidden itself or
    // through a hidden parent inside the screen is left out.
    QList<SeatState *> visibleSeats() const
    {
        QList<SeatState *> out;
        for (int n = 1; n <= 10; ++n) {
            SeatState *s = screen->seatWidget(n);
            if (s && s->isVisibleTo(screen.get()))
                out.append(s);
        }
        return out;
    }

    // Processes pending events before grabbing, so the picture shows the latest layout and theme;
    // saves it as PNG and returns its path.
    QString shoot(const QString &name)
    {
        QCoreApplication::processEvents();
        const QString path = pictureDir() + QLatin1Char('/') + name;
        screen->grab().toImage().save(path, "PNG");
        return path;
    }

    ScopedManualClock clock;
    TestDoubles::FakeGameLink link;
    TestDoubles::MemoryStore store;
    TestDoubles::RecordingPublicPlay *port = nullptr;
    std::shared_ptr<TestDoubles::RecordingPublicPlay> portOwner;
    std::unique_ptr<ChipsTableState> screen;
    PublicTableView *view = nullptr;
};

TEST_F(PublicTableScreenTest, ATenSeatTableShowsOnlyItsPlayersWithTheOwnSeatAtTheBottom)
{
    // Default ten seats without faces, with the own seat at logical seat 3.
    open({.ownSeat = 3});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->canvas()->kind(), PublicTableCanvas::Kind::TenSeat);
    seatPlayer(3, QStringLiteral("Ava"), 500);
    seatPlayer(7, QStringLiteral("Bo"), 820);
    seatPlayer(9, QStringLiteral("Cyd"), 310);
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleSeats().size(), 3);
    // The own seat sits at visual 5: right of the middle, near the bottom of the felt.
    const QRect own = screen->seatWidget(3)->geometry();
    // Both coordinates past the canvas middle put the own seat right of center and in the lower
    // half.
    EXPECT_GT(own.center().x(), view->canvas()->width() / 2);
    EXPECT_GT(own.center().y(), view->canvas()->height() / 2);
    shoot(QStringLiteral("ten_seat_modern.png"));

    // Switching to classic green must change the view's theme without changing which seats show.
    screen->_setTableThemeMode(TableThemeMode::classicGreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->theme(), Theme::ClassicGreen);
    EXPECT_EQ(visibleSeats().size(), 3);
    shoot(QStringLiteral("ten_seat_classic.png"));

    // A seat that empties vanishes with its chip marker.
    screen->publicTableFlow()._onPublicSeatReleased(9, QStringLiteral("Cyd"), QStringLiteral("spectate"), 0);
    // After the release, two seats remain and seat 9's chip marker is hidden along with the seat.
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleSeats().size(), 2);
    EXPECT_FALSE(screen->markerWidget(9)->isVisibleTo(screen.get()));
}

TEST_F(PublicTableScreenTest, InTheSeatChoiceTheEmptySeatsCanBeTapped)
{
    open({.ownSeat = 3});
    seatPlayer(3, QStringLiteral("Ava"), 500);
    seatPlayer(7, QStringLiteral("Bo"), 820);
    // Releasing the own seat with "change_seat" puts the screen into seat choice, where every seat
    // is drawn.
    screen->publicTableFlow()._onPublicSeatReleased(3, QStringLiteral("Ava"), QStringLiteral("change_seat"), 500);
    QCoreApplication::processEvents();
    ASSERT_TRUE(TestDoubles::state(*screen).publicSeat.publicSeatChoiceMode);
    // Every seat of the table is drawn: the nine empty ones are there to choose from.
    EXPECT_EQ(visibleSeats().size(), 10);
    shoot(QStringLiteral("ten_seat_choice.png"));
    SeatState *empty = screen->seatWidget(5);
    ASSERT_TRUE(empty->isVisibleTo(screen.get()));
    // Cleared so the tap's frame is the only one and link.last() is that frame.
    link.frames.clear();
    clickAt(empty, empty->rect().center());
    ASSERT_EQ(link.sentOfType(QStringLiteral("public_change_seat")).size(), 1);
    // The frame carries the logical seat that was tapped, 5.
    EXPECT_EQ(link.last()["seatNr"], 5);
}

TEST_F(PublicTableScreenTest, SixSeatLayoutsAndTheDuel)
{
    struct Case
    {
        Shape shape;
        TableThemeMode theme;
        PublicTableCanvas::Kind kind;
        const char *picture;
    };
    // Three six-seat themes each pick their own canvas kind, while both duel themes keep the Duel
    // canvas.
    const QList<Case> cases{
        {{.maxSeats = 6, .faces = true, .ownSeat = 5},
         TableThemeMode::responsive,
         PublicTableCanvas::Kind::SixSeatRows,
         "six_seat_rows.png"},
        {{.maxSeats = 6, .faces = true, .ownSeat = 5},
         TableThemeMode::sunset,
         PublicTableCanvas::Kind::SunsetSixSeat,
         "six_seat_sunset.png"},
        {{.maxSeats = 6, .faces = true, .ownSeat = 5},
         TableThemeMode::classicDark,
         PublicTableCanvas::Kind::ClassicSixSeatBox,
         "six_seat_classic_box.png"},
        {{.maxSeats = 2, .ownSeat = 2}, TableThemeMode::responsive, PublicTableCanvas::Kind::Duel, "duel_canvas.png"},
        {{.maxSeats = 2, .ownSeat = 2},
         TableThemeMode::classicGreen,
         PublicTableCanvas::Kind::Duel,
         "duel_stadium.png"},
    };
    for (const Case &c : cases) {
        // A fresh screen per case; the theme is set after open, so the canvas kind is read after
        // the switch.
        open(c.shape);
        screen->_setTableThemeMode(c.theme);
        EXPECT_EQ(view->canvas()->kind(), c.kind) << c.picture;
        seatPlayer(c.shape.ownSeat, QStringLiteral("Ava"), 500);
        seatPlayer(1, c.shape.maxSeats == 2 ? QStringLiteral("Bot") : QStringLiteral("Bo"), 1200);
        // Six-seat tables get a third player at seat 10, so three seats show there against two in
        // the duel.
        if (c.shape.maxSeats == 6)
            seatPlayer(10, QStringLiteral("Cyd"), 640);
        QCoreApplication::processEvents();
        EXPECT_EQ(visibleSeats().size(), c.shape.maxSeats == 2 ? 2 : 3) << c.picture;
        // The own seat is at the bottom of every layout.
        EXPECT_GT(screen->seatWidget(c.shape.ownSeat)->geometry().center().y(),
                  screen->seatWidget(1)->geometry().center().y())
            << c.picture;
        shoot(QString::fromLatin1(c.picture));
    }
}

TEST_F(PublicTableScreenTest, TheBottomPillsFollowTheWidthAndTheSitOut)
{
    // 419 and 420 straddle the narrow limit: below 420 the sit-out pill has no subtitle and the
    // menu pill shows no suit glyphs.
    for (const int width : {419, 420}) {
        open({}, QSize(width, 700));
        const bool narrow = width < 420;
        EXPECT_EQ(view->sitOutControl()->subtitle(), narrow ? QString() : QStringLiteral("skip a hand")) << width;
        EXPECT_EQ(view->menuControl()->showsSuitGlyphs(), !narrow) << width;
    }
    // Acts on the 420-wide screen that the last loop pass opened.
    seatPlayer(3, QStringLiteral("Ava"), 500);
    EXPECT_EQ(view->sitOutControl()->title(), "SIT OUT");
    // The first click sends one sitout and switches the pill to "REJOIN GAME"; while sitting out
    // the subtitle stays empty even at this width.
    view->sitOutControl()->click();
    EXPECT_TRUE(TestDoubles::state(*screen).ownSeat.sittingOut);
    EXPECT_EQ(view->sitOutControl()->title(), "REJOIN GAME");
    EXPECT_EQ(view->sitOutControl()->subtitle(), QString());
    ASSERT_EQ(link.sentOfType(QStringLiteral("game_action"), QStringLiteral("sitout")).size(), 1);
    shoot(QStringLiteral("public_controls_sitting_out.png"));
    // A second click takes the player back in.
    view->sitOutControl()->click();
    EXPECT_FALSE(TestDoubles::state(*screen).ownSeat.sittingOut);

    // The menu pill opens the menu card without closing the create panel.
    view->menuControl()->click();
    EXPECT_TRUE(TestDoubles::state(*screen).panelLayout.menuCardOpen);
    EXPECT_FALSE(TestDoubles::state(*screen).panelLayout.createPanelClosed);
}

TEST_F(PublicTableScreenTest, TheThemeSelectorAndTheMuteToggle)
{
    open({});
    // A narrow ten-seat table without faces: no Sunset, and its sunset look counts as Tropical.
    QStringList labels;
    for (const TableThemeOption &o : view->themeSelector()->options())
        labels << o.label;
    EXPECT_EQ(labels, (QStringList{"Tropical", "Green", "Noir"}));
    EXPECT_EQ(view->themeSelector()->caption(), "TROPICAL");

    // "Noir" turns the seats' green theme off, anything else back on.
    view->themeSelector()->optionButtons().at(2)->click();
    // Option 2, "Noir", selects classicDark for the screen and the view, turns the seats' green
    // theme off and recaptions the selector; option 1, "Green", turns the green theme back on.
    EXPECT_EQ(screen->tableThemeMode(), TableThemeMode::classicDark);
    EXPECT_EQ(view->theme(), Theme::ClassicDark);
    EXPECT_FALSE(SeatValues::seatIsGreenTheme().value());
    EXPECT_EQ(view->themeSelector()->caption(), "NOIR");
    view->themeSelector()->optionButtons().at(1)->click();
    EXPECT_TRUE(SeatValues::seatIsGreenTheme().value());

    // Mute twice: back where it was.
    MuteToggle *mute = view->muteToggle();
    mute->click();
    EXPECT_TRUE(TestDoubles::state(*screen).soundState.soundsMuted);
    EXPECT_EQ(mute->toolTip(), "Unmute");
    mute->click();
    EXPECT_FALSE(TestDoubles::state(*screen).soundState.soundsMuted);
    EXPECT_EQ(mute->toolTip(), "Mute");

    // Face tables and the duel offer Sunset first.
    const auto faces = publicThemeOptions(false, true, Theme::Sunset, WideTableTheme::Mountain);
    EXPECT_EQ(faces.first().label, "Sunset");
    EXPECT_EQ(selectedThemeOption(faces), 0);
    const auto wide = publicThemeOptions(true, false, Theme::Sunset, WideTableTheme::Classic);
    EXPECT_EQ(wide.size(), 2);
    EXPECT_EQ(wide.at(selectedThemeOption(wide)).label, "Tropical");
}

TEST_F(PublicTableScreenTest, TheSelectorAndTheScreenShareOneThemeAndOneMuteToggleShows)
{
    // Exactly one mute toggle must be visible at both the narrow and the wide size; after the loop
    // the 1280-wide screen remains.
    for (const QSize size : {QSize(390, 700), QSize(1280, 720)}) {
        open({}, size);
        seatPlayer(3, QStringLiteral("Ava"), 500);
        QCoreApplication::processEvents();
        int mutes = 0;
        for (MuteToggle *m : screen->findChildren<MuteToggle *>())
            mutes += m->isVisibleTo(screen.get()) ? 1 : 0;
        EXPECT_EQ(mutes, 1) << size.width();
    }
    // Wide: "Tropical" and "Mountain" choose the screen's picture set.
    QStringList labels;
    // At 1280 wide the selector offers the two picture sets, not the table themes.
    for (const TableThemeOption &o : view->themeSelector()->options())
        labels << o.label;
    EXPECT_EQ(labels, (QStringList{"Tropical", "Mountain"}));
    // Wide, the selector is captioned "TABLE" and marks the chosen picture set.
    EXPECT_EQ(view->themeSelector()->caption(), "TABLE");
    // "Tropical", option 0, maps to WideTableTheme::Classic.
    view->themeSelector()->optionButtons().at(0)->click();
    EXPECT_EQ(screen->wideTableTheme(), WideTableTheme::Classic);
    EXPECT_TRUE(view->themeSelector()->optionButtons().at(0)->isChecked());
    // A theme the screen chooses (its own toggle, the duel's clock) shows in the selector.
    screen->_setWideTableTheme(WideTableTheme::Mountain);
    EXPECT_TRUE(view->themeSelector()->optionButtons().at(1)->isChecked());
    EXPECT_FALSE(view->themeSelector()->optionButtons().at(0)->isChecked());
    // Back at 390 wide, the caption follows the table theme again ("NOIR") instead of "TABLE", and
    // the canvas takes the same theme.
    screen->resize(390, 700);
    QCoreApplication::processEvents();
    screen->_setTableThemeMode(TableThemeMode::classicDark);
    EXPECT_EQ(view->themeSelector()->caption(), "NOIR");
    EXPECT_EQ(view->canvas()->theme(), Theme::ClassicDark);
}

TEST_F(PublicTableScreenTest, TheCashierOpensAsASheetOverTheTable)
{
    open({});
    seatPlayer(3, QStringLiteral("Ava"), 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleSeats().size(), 1);
    // Asks the flow to open the cashier; openOver then finds the sheet laid over the screen.
    screen->publicTableFlow().showPublicCashier();
    BottomSheet *sheet = BottomSheet::openOver(screen.get());
    ASSERT_NE(sheet, nullptr);
    QCoreApplication::processEvents();
    shoot(QStringLiteral("cashier_sheet.png"));
    // Choice rows are found by object name; row 0 is adding chips from the wallet balance.
    auto *add = sheet->content()->findChild<QAbstractButton *>(QStringLiteral("ChoiceRow0"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->accessibleDescription(), "From your balance (4200)");
    add->click();
    QCoreApplication::processEvents();
    // The add-chips sheet follows: 500, 1000 and 2500 at a 2-chip blind.
    BottomSheet *amounts = BottomSheet::openOver(screen.get());
    ASSERT_NE(amounts, nullptr);
    auto *first = amounts->content()->findChild<QAbstractButton *>(QStringLiteral("ChoiceRow0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "500 chips");
    first->click();
    QCoreApplication::processEvents();
    // Choosing 500 records one buyIn:500 with the public-play port and sends one public_add_chips
    // frame.
    EXPECT_EQ(port->of(QStringLiteral("buyIn")), QStringList{"buyIn:500"});
    ASSERT_EQ(link.sentOfType(QStringLiteral("public_add_chips")).size(), 1);
}

TEST_F(PublicTableScreenTest, ClosingTheScreenCashesOutOnceAndClearsThePresence)
{
    open({});
    seatPlayer(3, QStringLiteral("Ava"), 740);
    // Seating the own player reports presence once.
    EXPECT_EQ(port->of(QStringLiteral("presence")).size(), 1);
    // Destroying the screen must cash out the 740 stack for game PUB-T1 exactly once and clear the
    // presence; the recorder is still readable because portOwner holds it.
    screen.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(port->of(QStringLiteral("cashOut")), QStringList{"cashOut:740:PUB-T1"});
    EXPECT_TRUE(port->log.contains(QStringLiteral("clearPresence")));
}

} // namespace
