// The game's book a manager settles money from, on the table screens as the running program builds
// them, with the real settings pages, results pages and reports, on real links to the game-server
// double: two games with a reset between them keep their own buy-ins, loans and departed players; a
// device restarted in the middle of a game keeps the game's book and its running state; a seat that
// changes hands twice keeps the chip check exact and gives each newcomer the buy-in he brought. A
// restarted device takes up its stored book as the server names the seats, however late; what no
// seat took up ends with the next hand or a reset; what a player saves on his device outlives a
// restart, and so does the manager role taken at the start.

#include "composed_table.h"
#include "engine/table_chip_check.h"
#include "management/configure_game_state.h"
#include "management/configure_player_state.h"
#include "management/detailed_status.h"
#include "management/my_stopwatch.h"
#include "management/report_file.h"
#include "management/results_page_parts.h"
#include "management/settings_button.h"
#include "management/settings_card.h"
#include "management/settings_drop_down.h"
#include "management/settings_number_field.h"
#include "management/settings_switch.h"
#include "management/stopwatch_state.h"
#include "qt_print.h"
#include "startup/create_game_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/top_notice.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

using Composed::Device;
using HandScript::Move;
using Json = GameServerDouble::Json;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

class GameBookTest : public Composed::ComposedTable
{
protected:
    GameBookTest()
    {
        gameCode = QStringLiteral("BOOK01");
        onPageStack = true;
        screenSize = QSize(1280, 820);
        pictureFolder = QStringLiteral(RESULTS_SCREEN_OUTPUT_DIR);
    }

    void SetUp() override
    {
        ComposedTable::SetUp();
        const QString downloads = folders.filePath(QStringLiteral("Downloads"));
        ReportFile::setFolders({[downloads] { return downloads; }, [] { return QString(); }});
        answerConfigurations();
        answerResets();
    }

    void TearDown() override
    {
        Globals::_hideTopNotice();
        CreateGameState::setPublicCameraHandler({});
        ComposedTable::TearDown();
        ReportFile::setFolders({});
    }

    // The manager saves the game settings page: a tournament with this standard buy-in.
    void configureTournament(Device &manager, const QString &standardBuyIn)
    {
        TestDoubles::internals(*manager.screen).configureGameOnpressed2();
        auto *page = pageOn<ConfigureGameState>(manager);
        ASSERT_NE(page, nullptr);
        page->gameModeSwitch()->toggle()->click();
        type(page->startingChipsField()->edit(), standardBuyIn);
        page->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] {
            for (auto &d : devices)
                if (!d->screen->widget().configured || d->screen->widget().cashGame)
                    return false;
            return manager.window->depth() == 1;
        }));
    }

    // The player's own settings page, opened as the table's "Cashier" does; the fields typed as a
    // user types them (an empty text leaves the field as it is); saved.
    static void savePlayerSettings(Device &d, const QString &buyIn, const QString &addOn, const QString &borrow)
    {
        TestDoubles::internals(*d.screen).showPlayerSettings();
        auto *page = pageOn<ConfigurePlayerState>(d);
        ASSERT_NE(page, nullptr);
        if (!buyIn.isEmpty())
            type(page->buyInField()->edit(), buyIn);
        if (!addOn.isEmpty())
            type(page->rebuyField()->edit(), addOn);
        if (!borrow.isEmpty())
            type(page->borrowField()->edit(), borrow);
        page->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return d.window->depth() == 1; }));
    }

    // A hand of the book's game: these seats, the button on `dealer`, the blinds on `small` and `big`,
    // these hole cards. Its streets, ranking and stacks after it are the test's.
    HandScript::Script bookHand(std::vector<HandScript::SeatSpec> seats, int dealer, int small, int big,
                                std::map<int, QStringList> holeCards) const
    {
        HandScript::Script s;
        s.gameCode = gameCode;
        s.seats = std::move(seats);
        s.dealer = dealer;
        s.smallBlindSeat = small;
        s.bigBlindSeat = big;
        s.holeCards = std::move(holeCards);
        return s;
    }
    // Seat 5 raises to 60 before the flop and the blinds on seats 1 and 3 call; all three check the
    // flop, turn and river of the board to the showdown, where `ranking` decides.
    static void raiseAndCheckDown(HandScript::Script &s, std::vector<std::vector<int>> ranking)
    {
        const std::vector<HandScript::Step> checks = {{1, Move::Check}, {3, Move::Check}, {5, Move::Check}};
        s.board = {"2h", "5c", "9s", "Kc", "3d"};
        s.streets = {{"preflop", {{5, Move::BetTo, 60}, {1, Move::Call}, {3, Move::Call}}},
                     {"flop", checks},
                     {"turn", checks},
                     {"river", checks}};
        s.ranking = std::move(ranking);
    }
    // The seats fold before the flop, in this order.
    static void foldPreflop(HandScript::Script &s, const QList<int> &folders)
    {
        std::vector<HandScript::Step> folds;
        for (int seat : folders)
            folds.push_back({seat, Move::Fold});
        s.streets = {{"preflop", folds}};
    }
    // The hand played through every device, which then show the stacks it leaves.
    ::testing::AssertionResult playHand(const HandScript::Script &s)
    {
        {
            HandScript::HandPlayer player(server, s);
            if (::testing::AssertionResult played = play(player); !played)
                return played;
        }
        return stacks(s.expected);
    }

    // A player the server seats, with the chips he brings.
    ::testing::AssertionResult seatsHere(int seat, const QString &name, int chips)
    {
        server.broadcast({{"type", "player_taken_seat"},
                          {"seat_nr", seat},
                          {"playerName", name.toStdString()},
                          {"buyinchips", chips}});
        return onEveryDevice([&](Device &d) { return d.screen->seat(seat)->playerName == name; });
    }
    ::testing::AssertionResult leaves(int seat, const QString &name)
    {
        server.broadcast({{"type", "player_left_seat"},
                          {"seat_nr", seat},
                          {"playerName", name.toStdString()},
                          {"newGameManager", false},
                          {"newGameManagerInt", 0},
                          {"alone", false},
                          {"leave", true}});
        return onEveryDevice([&](Device &d) { return !d.screen->seat(seat)->occupied; });
    }

    ::testing::AssertionResult onEveryDevice(const std::function<bool(Device &)> &shown)
    {
        for (auto &d : devices)
            if (!waitUntil([&] { return shown(*d); }))
                return ::testing::AssertionFailure() << "device " << d->connection << " does not show it";
        return ::testing::AssertionSuccess();
    }

    // The manager stops the game from the clock; the results page of the game opens.
    static DetailedStatus *stopGame(Device &manager)
    {
        manager.screen->clockView()->stopButton()->click();
        ClockOverlayDialog *stop = ClockOverlayDialog::openOver(manager.screen.get());
        if (!stop)
            return nullptr;
        return results(manager, [&] { stop->button(QStringLiteral("Stop"))->click(); });
    }

    static QStringList rankedNames(DetailedStatus *page)
    {
        QStringList names;
        for (int r = 0; r < page->rankingsTable()->rowCount(); ++r)
            names.append(page->rankingsTable()->item(r, 1)->text().section('\n', 1));
        return names;
    }

    static QString tile(DetailedStatus *page, const QString &label)
    {
        for (const ResultsPage::StatTile *t : page->tiles())
            if (t->label() == label)
                return t->value();
        return {};
    }

    // The lines of a section of the report's text, from its heading to the next one, without blanks.
    static QStringList reportSection(const QString &text, const QString &heading, const QString &next)
    {
        const qsizetype from = text.indexOf(heading);
        if (from < 0)
            return {QStringLiteral("<no %1>").arg(heading)};
        const qsizetype to = next.isEmpty() ? text.size() : text.indexOf(next, from);
        QStringList lines;
        for (const QString &line : text.mid(from + heading.size(), to - from - heading.size()).split('\n'))
            if (!line.trimmed().isEmpty())
                lines.append(line.simplified());
        return lines;
    }

    // Every device's chip check kept quiet, and `device` logged at least one check.
    ::testing::AssertionResult chipsAddUp(const Device &device)
    {
        for (auto &d : devices)
            if (!chipErrors(*d).isEmpty())
                return ::testing::AssertionFailure()
                       << "device " << d->connection << ": " << d->log.filter("[chip-check]").join('\n').toStdString();
        if (device.log.filter("[chip-check] reason=").isEmpty())
            return ::testing::AssertionFailure() << "device " << device.connection << " checked no chips";
        return ::testing::AssertionSuccess();
    }

    // What the server holds at each seat, and so what it answers a device that rejoins:
    // "joined_game", then (with `answerWithReconnect`) "reconnect" with the device's own seat, then a
    // "player_taken_seat" for every other seat it holds. A first join is answered with "joined_game".
    struct Held
    {
        std::string name;
        qint64 chips = 0;
    };
    std::map<int, Held> held;
    bool answerWithReconnect = true;
    bool gameRunning = false;
    // The answer to a rejoin stops after "joined_game"; the test sends the rest (answerAfterJoined).
    bool answerLater = false;
    // The frames of the answer to a rejoin of `name` that follow "joined_game".
    std::vector<Json> answerAfterJoined(const std::string &name)
    {
        std::vector<Json> frames;
        int own = 0;
        for (const auto &[seat, h] : held)
            if (h.name == name)
                own = seat;
        if (answerWithReconnect)
            frames.push_back({{"type", "reconnect"},
                              {"gameCode", gameCode.toStdString()},
                              {"playerName", name},
                              {"seatNr", own},
                              {"manager", false},
                              {"buyinchips", own ? held[own].chips : 0},
                              {"eliminated", false},
                              {"isRunning", gameRunning},
                              {"sittingOut", false}});
        for (const auto &[seat, h] : held)
            if (h.name != name)
                frames.push_back({{"type", "player_taken_seat"},
                                  {"seat_nr", seat},
                                  {"playerName", h.name},
                                  {"buyinchips", h.chips}});
        return frames;
    }
    void answerJoins()
    {
        server.onType("join_game", [this](const Json &m) {
            const bool rejoin = m.value("reconnect", false);
            const std::string name = m.value("playerName", "");
            std::vector<Json> frames{{{"type", "joined_game"},
                                      {"playerName", name},
                                      {"gameCode", gameCode.toStdString()},
                                      {"reconnect", rejoin}}};
            if (!rejoin || answerLater)
                return frames;
            for (const Json &frame : answerAfterJoined(name))
                frames.push_back(frame);
            return frames;
        });
    }

    // The restarted device shows the seats the server answered with, and each of them has taken up
    // what the device stored for it: no time has to pass for that.
    ::testing::AssertionResult rejoined(Device &d, int ownSeat)
    {
        const bool shown = waitUntil([&] {
            if (d.screen->widget().seatNr != ownSeat)
                return false;
            for (const auto &[seat, h] : held)
                if (d.screen->seat(seat)->playerName != QString::fromStdString(h.name))
                    return false;
            return true;
        });
        if (!shown)
            return ::testing::AssertionFailure() << "the restarted device does not show the table it rejoined";
        for (const auto &[seat, h] : held)
            if (TestDoubles::state(*d.screen).chipCheck.restoredLedger.contains(seat))
                return ::testing::AssertionFailure() << "what was stored for seat " << seat << " still waits";
        return ::testing::AssertionSuccess();
    }

    // Bo buys in with 1000, Fay (the server's) adds 200 and borrows 200 from Ava. Bo's program ends
    // and starts again; the server confirms his rejoin with "joined_game" and `answer` sends the
    // rest of its answer. Bo's device takes up the stored first buy-ins, rebuys and loans, and its
    // results page is Dee's, who stayed up.
    void restartedDeviceKeepsTheBook(const std::function<void(Device &bo)> &answer)
    {
        answerJoins();
        Device &ava = join(QStringLiteral("Ava"));
        Device &first = joinFromStartPanel(QStringLiteral("Bo"));
        Device &dee = join(QStringLiteral("Dee"));
        seatFayWithAnAddOn(ava, first, {{"Ava", 200.0}});
        savePlayerSettings(first, QStringLiteral("1000"), QString(), QString());
        ASSERT_TRUE(onEveryDevice([](Device &d) { return d.screen->seat(3)->initialBuyIn == 1000; }));

        held = {{1, {"Ava", 500}}, {3, {"Bo", 1000}}, {5, {"Fay", 700}}};
        answerLater = true;
        Device &bo = restart(first);
        // The join is confirmed: the device waits for the rest of the answer.
        ASSERT_TRUE(waitUntil([&] {
            return bo.screen->widget().seatNr == 3
                   && TestDoubles::state(*bo.screen).chipCheck.restoredBook == ChipCheck::RestoredBook::Answering;
        }));
        answer(bo);
        ASSERT_TRUE(rejoined(bo, 3));
        EXPECT_FALSE(bo.log
                         .filter(QStringLiteral("[chip-check] rejoin complete: 3 stored seat(s) taken up here, 0 "
                                                "left while this device was away"))
                         .isEmpty())
            << bo.log.filter("[chip-check]").join('\n').toStdString();

        const QStringList sections{QStringLiteral("Individual buy-ins"), QStringLiteral("Rebuys & add-ons"),
                                   QStringLiteral("Borrowed money")};
        QMap<QString, QStringList> shown[2];
        QStringList ranked[2];
        Device *const devicesShown[2] = {&dee, &bo};
        for (int i = 0; i < 2; ++i) {
            DetailedStatus *page = results(*devicesShown[i]);
            ASSERT_NE(page, nullptr);
            ranked[i] = rankedNames(page);
            for (const QString &section : sections)
                shown[i][section] = sectionTexts(page, section);
            page->backButton()->click();
        }
        EXPECT_EQ(shown[0][QStringLiteral("Borrowed money")],
                  QStringList{"Fay (Seat 5) borrowed from Ava (Seat 1): 200.0"});
        EXPECT_EQ(shown[0][QStringLiteral("Rebuys & add-ons")],
                  (QStringList{"Seat 5 • Fay", "Rebuys/Add-ons: 1", "Total buy-in chips: 700.0"}));
        for (const QString &section : sections)
            EXPECT_EQ(shown[1][section], shown[0][section]) << section.toStdString();
        EXPECT_EQ(ranked[1], ranked[0]);
    }

    // Ava takes seat 1, Bo seat 3, Ava configures a tournament of 500 a seat, and Fay (the server's)
    // sits at seat 5 and adds 200 before the start, with the loans in `borrowed`.
    void seatFayWithAnAddOn(Device &ava, Device &bo, const Json &borrowed = Json::object())
    {
        ASSERT_TRUE(takeSeat(ava, 1));
        ASSERT_TRUE(takeSeat(bo, 3));
        configureTournament(ava, QStringLiteral("500"));
        ASSERT_TRUE(seatsHere(5, QStringLiteral("Fay"), 500));
        server.broadcast({{"type", "configure_player"},
                          {"seatNr", 5},
                          {"rebuyChips", 200.0},
                          {"buyinchips", 0.0},
                          {"borrowList", borrowed},
                          {"eliminated", false}});
        ASSERT_TRUE(onEveryDevice([&](Device &d) {
            return d.screen->seat(5)->buyInChips == 700.0
                   && std::size_t(d.screen->seat(5)->borrowList.size()) == borrowed.size();
        }));
    }

    QTemporaryDir folders;
};

// Ava manages, Bo plays, Cy is the server's player. In the first game Ava buys in with 800, Bo
// borrows 50 from Ava, Cy borrows 30 from Bo, a hand is played and Cy leaves; Ava stops the game,
// which resets it. In the second game everyone sits down with the standard 500 again, Bo borrows 20
// from Ava and a hand is played: nothing of the first game's book is shown, counted or ranked.
TEST_F(GameBookTest, TwoGamesWithAResetBetweenKeepTheirOwnBooks)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    ASSERT_TRUE(seatElsewhere(5, QStringLiteral("Cy")));
    configureTournament(ava, QStringLiteral("500"));
    savePlayerSettings(ava, QStringLiteral("800"), QString(), QString());
    savePlayerSettings(bo, QString(), QString(), QStringLiteral("50"));
    server.broadcast({{"type", "configure_player"},
                      {"seatNr", 5},
                      {"rebuyChips", "0"},
                      {"buyinchips", "0.0"},
                      {"borrowList", {{"Bo", 30.0}}},
                      {"eliminated", false}});
    ASSERT_TRUE(onEveryDevice([](Device &d) {
        return d.screen->seat(1)->initialBuyIn == 800 && d.screen->seat(3)->borrowList.size() == 1
               && d.screen->seat(5)->borrowList.size() == 1;
    }));

    // The first game: configured, so the clock starts it at once.
    ava.screen->clockView()->startPauseButton()->click();
    ASSERT_TRUE(onEveryDevice([](Device &d) { return TestDoubles::state(*d.screen).gameRun.hasStarted; }));
    HandScript::Script first = bookHand({{1, "Ava", 800}, {3, "Bo", 500}, {5, "Cy", 500}}, 5, 1, 3,
                                        {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}, {5, {"Ac", "Ad"}}});
    raiseAndCheckDown(first, {{5}, {3}, {1}});
    first.expected = {{1, 740}, {3, 440}, {5, 620}};
    ASSERT_TRUE(playHand(first));
    ASSERT_TRUE(leaves(5, QStringLiteral("Cy")));
    EXPECT_TRUE(chipsAddUp(ava));

    // Ava stops the first game: its results and its report hold its whole book.
    DetailedStatus *page = stopGame(ava);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rankedNames(page), (QStringList{"Ava", "Cy", "Bo"}));
    EXPECT_EQ(sectionTexts(page, QStringLiteral("Individual buy-ins")),
              (QStringList{"Seat 1 • Ava", "Buy-in: 800", "Seat 3 • Bo", "Buy-in: 500", "Seat 5 • Cy", "Buy-in: 500"}));
    EXPECT_EQ(
        sectionTexts(page, QStringLiteral("Borrowed money")),
        (QStringList{"Bo (Seat 3) borrowed from Ava (Seat 1): 50.0", "Cy (Seat 5) borrowed from Bo (Seat 3): 30.0"}));
    const QString firstReport = report(page);
    EXPECT_EQ(reportSection(firstReport, QStringLiteral("Individual buy-ins"), QStringLiteral("Rebuys and add-ons")),
              (QStringList{"Player 1", "Ava", "Buy-in: 800", "Player 3", "Bo", "Buy-in: 500", "Player 5", "Cy",
                           "Buy-in: 500"}))
        << firstReport.toStdString();
    EXPECT_EQ(
        reportSection(firstReport, QStringLiteral("Borrowed money"), QString()),
        (QStringList{"Player 3 Bo", "borrowed from player Ava: 50.0", "Player 5 Cy", "borrowed from player Bo: 30.0"}))
        << firstReport.toStdString();
    saveShot(page, QStringLiteral("book_first_game.png"));
    page->backButton()->click();

    // The stop reset the game on every device: between the reset and the next start nobody ranks Cy,
    // no loan is on the book, and the clock tells the mode the results tell.
    ASSERT_TRUE(onEveryDevice([](Device &d) {
        return !TestDoubles::state(*d.screen).gameRun.hasStarted && d.screen->seat(1)->buyInChips == 500.0;
    }));
    page = results(bo);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rankedNames(page), (QStringList{"Ava", "Bo"}));
    EXPECT_EQ(sectionTexts(page, QStringLiteral("Borrowed money")), QStringList{"No borrowing recorded."});
    EXPECT_EQ(tile(page, QStringLiteral("Mode")), QStringLiteral("Cash game"));
    page->backButton()->click();
    for (auto &d : devices) {
        const QString clock = d->screen->clockView()->accessibleDescription();
        EXPECT_TRUE(clock.contains(QStringLiteral("GAME MODE Cash game"))) << clock.toStdString();
        EXPECT_FALSE(clock.contains(QStringLiteral("NEXT BLIND"))) << clock.toStdString();
    }

    // The second game, with the defaults: everyone brings the 500 the reset gave, Bo borrows 20.
    ASSERT_TRUE(startGame(ava));
    savePlayerSettings(bo, QString(), QString(), QStringLiteral("20"));
    ASSERT_TRUE(onEveryDevice([](Device &d) { return !d.screen->seat(3)->borrowList.isEmpty(); }));
    for (auto &d : devices) {
        d->log.clear();
        EXPECT_EQ(d->screen->seat(1)->initialBuyIn, 500) << d->connection;
        EXPECT_EQ(d->screen->seat(3)->borrowList, (QMap<QString, double>{{QStringLiteral("Ava"), 20.0}}));
    }
    time.clock.advance(1000);
    HandScript::Script second =
        bookHand({{1, "Ava", 500}, {3, "Bo", 500}}, 1, 1, 3, {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}});
    foldPreflop(second, {1});
    second.expected = {{1, 490}, {3, 510}};
    ASSERT_TRUE(playHand(second));
    EXPECT_TRUE(chipsAddUp(ava));

    page = results(ava);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rankedNames(page), (QStringList{"Bo", "Ava"}));
    EXPECT_EQ(sectionTexts(page, QStringLiteral("Individual buy-ins")),
              (QStringList{"Seat 1 • Ava", "Buy-in: 500", "Seat 3 • Bo", "Buy-in: 500"}));
    EXPECT_EQ(sectionTexts(page, QStringLiteral("Borrowed money")),
              QStringList{"Bo (Seat 3) borrowed from Ava (Seat 1): 20.0"});
    EXPECT_EQ(page->status().chartData.getChartDataList(),
              (QList<ChartSampleData>{{"Ava", 490, 500}, {"Bo", 510, 500}}));
    const QString secondReport = report(page);
    EXPECT_FALSE(secondReport.contains(QStringLiteral("Cy"))) << secondReport.toStdString();
    EXPECT_EQ(reportSection(secondReport, QStringLiteral("Individual buy-ins"), QStringLiteral("Rebuys and add-ons")),
              (QStringList{"Player 1", "Ava", "Buy-in: 500", "Player 3", "Bo", "Buy-in: 500"}))
        << secondReport.toStdString();
    EXPECT_EQ(reportSection(secondReport, QStringLiteral("Borrowed money"), QString()),
              (QStringList{"Player 3 Bo", "borrowed from player Ava: 20.0"}))
        << secondReport.toStdString();
    saveShot(page, QStringLiteral("book_second_game.png"));
}

// Bo's program ends in the middle of a tournament of 1000 a seat, after he borrowed 50 from Ava, a
// hand was played and Cy left, and starts again: his device knows the game runs and how it was set
// up, keeps the seats' first buy-ins, Bo's loan and the player who left, and an add-on entered there
// is an add-on, as on every other device.
TEST_F(GameBookTest, ADeviceRestartedMidGameKeepsTheBookAndTheRunningGame)
{
    std::map<int, qint64> chips{{1, 1000}, {3, 1000}, {5, 1000}};
    server.onType("join_game", [&chips](const Json &m) {
        std::vector<Json> frames{{{"type", "joined_game"},
                                  {"playerName", m["playerName"]},
                                  {"gameCode", "BOOK01"},
                                  {"reconnect", m.value("reconnect", false)}}};
        if (!m.value("reconnect", false))
            return frames;
        frames.push_back({{"type", "reconnect"},
                          {"gameCode", "BOOK01"},
                          {"playerName", "Bo"},
                          {"seatNr", 3},
                          {"manager", false},
                          {"buyinchips", chips[3]},
                          {"eliminated", false},
                          {"isRunning", true},
                          {"sittingOut", false}});
        for (const auto &[seat, name] : std::map<int, std::string>{{1, "Ava"}, {3, "Bo"}})
            frames.push_back(
                {{"type", "player_taken_seat"}, {"seat_nr", seat}, {"playerName", name}, {"buyinchips", chips[seat]}});
        return frames;
    });
    Device &ava = join(QStringLiteral("Ava"));
    // Bo joins from his start panel, as the program does: his device keeps the game.
    Device &first = joinFromStartPanel(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(first, 3));
    ASSERT_TRUE(seatElsewhere(5, QStringLiteral("Cy")));
    configureTournament(ava, QStringLiteral("1000"));
    ava.screen->clockView()->startPauseButton()->click();
    ASSERT_TRUE(onEveryDevice([](Device &d) { return TestDoubles::state(*d.screen).gameRun.hasStarted; }));
    savePlayerSettings(first, QString(), QString(), QStringLiteral("50"));
    ASSERT_TRUE(onEveryDevice([](Device &d) { return !d.screen->seat(3)->borrowList.isEmpty(); }));

    HandScript::Script hand = bookHand({{1, "Ava", 1000}, {3, "Bo", 1000}, {5, "Cy", 1000}}, 5, 1, 3,
                                       {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}, {5, {"Ac", "Ad"}}});
    raiseAndCheckDown(hand, {{5}, {3}, {1}});
    hand.expected = {{1, 940}, {3, 940}, {5, 1120}};
    ASSERT_TRUE(playHand(hand));
    chips = {{1, 940}, {3, 940}};
    ASSERT_TRUE(leaves(5, QStringLiteral("Cy")));

    Device &bo = restart(first);
    ASSERT_TRUE(waitUntil([&] {
        return bo.screen->widget().seatNr == 3 && bo.screen->seat(1)->occupied && bo.screen->seat(3)->occupied;
    }));
    for (const int seat : {1, 3}) {
        EXPECT_TRUE(bo.screen->seat(seat)->isRunning) << seat;
        EXPECT_EQ(bo.screen->seat(seat)->initialBuyIn, 1000) << seat;
    }
    EXPECT_EQ(bo.screen->seat(3)->borrowList, (QMap<QString, double>{{QStringLiteral("Ava"), 50.0}}));
    EXPECT_EQ(bo.screen->widget().startingChips, 1000.0);
    EXPECT_FALSE(bo.screen->widget().cashGame);
    const QString clock = bo.screen->clockView()->accessibleDescription();
    EXPECT_TRUE(clock.contains(QStringLiteral("GAME MODE Tournament"))) << clock.toStdString();

    // His own settings: the buy-in is locked as on every device; an add-on waits for the next hand.
    TestDoubles::internals(*bo.screen).showPlayerSettings();
    auto *settings = pageOn<ConfigurePlayerState>(bo);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->buyInField()->isEditable());
    EXPECT_EQ(settings->buyInCard()->subtitle(),
              QStringLiteral("Buy-in is locked (already saved, eliminated, game running, or individual config "
                             "disabled)."));
    EXPECT_EQ(settings->recordedBorrowLines(), QStringList{QStringLiteral("From Ava: 50.0")});
    grab(bo.window.get(), QStringLiteral("book_settings_after_restart.png"));
    type(settings->rebuyField()->edit(), QStringLiteral("50"));
    const qsizetype sentBefore = server.receivedOfType("config_player").size();
    settings->saveButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] { return bo.window->depth() == 1 && server.receivedOfType("config_player").size() > sentBefore; }));
    const Json sent = server.receivedOfType("config_player").back();
    EXPECT_EQ(sent["buyinchips"], "940.0");
    EXPECT_EQ(sent["rebuychips"], "50");
    EXPECT_EQ(sent["initialbuyin"], "1000");
    EXPECT_EQ(sent["borrowlist"].dump(), R"({"Ava":50.0})");
    ASSERT_TRUE(onEveryDevice([](Device &d) { return d.screen->seat(3)->rebuyPending; }));
    for (auto &d : devices) {
        EXPECT_EQ(d->screen->seat(3)->buyInChips, 940.0) << d->connection;
        EXPECT_EQ(d->screen->seat(3)->initialBuyIn, 1000) << d->connection;
    }

    // The results on the restarted device rank the player who left and keep the loan.
    DetailedStatus *page = results(bo);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rankedNames(page), (QStringList{"Cy", "Ava", "Bo"}));
    EXPECT_EQ(tile(page, QStringLiteral("Mode")), QStringLiteral("Tournament"));
    EXPECT_EQ(tile(page, QStringLiteral("Standard buy-in")), QStringLiteral("1000"));
    EXPECT_EQ(sectionTexts(page, QStringLiteral("Borrowed money")),
              QStringList{"Bo (Seat 3) borrowed from Ava (Seat 1): 50.0"});
    page->backButton()->click();

    // The next hand deals Bo in with his add-on, and every device's chips add up.
    for (auto &d : devices)
        d->log.clear();
    time.clock.advance(1000);
    HandScript::Script next =
        bookHand({{1, "Ava", 940}, {3, "Bo", 990}}, 1, 1, 3, {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}});
    foldPreflop(next, {1});
    next.expected = {{1, 930}, {3, 1000}};
    ASSERT_TRUE(playHand(next));
    EXPECT_TRUE(chipsAddUp(bo));
}

// While a game runs seat 2 changes hands twice: Dee brings 1000 and leaves, Eve (a long name with
// markup) brings 1000 and is removed, Fay brings 700 and plays. Every newcomer's first buy-in is what
// the server seated him with, and the chip check stays exact on every device.
TEST_F(GameBookTest, ASeatThatChangesHandsTwiceKeepsTheChipCheckExact)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    ASSERT_TRUE(seatElsewhere(5, QStringLiteral("Cy")));
    configureTournament(ava, QStringLiteral("1000"));
    ava.screen->clockView()->startPauseButton()->click();
    ASSERT_TRUE(onEveryDevice([](Device &d) { return TestDoubles::state(*d.screen).gameRun.hasStarted; }));

    const QString eve = QStringLiteral("<b>Eve</b> ") + QString(300, QLatin1Char('e'));
    ASSERT_TRUE(seatsHere(2, QStringLiteral("Dee"), 1000));
    ASSERT_TRUE(leaves(2, QStringLiteral("Dee")));
    ASSERT_TRUE(seatsHere(2, eve, 1000));
    server.broadcast({{"type", "remove_players"}, {"seatNrs", {2}}, {"alone", false}});
    ASSERT_TRUE(onEveryDevice([](Device &d) { return !d.screen->seat(2)->occupied; }));
    ASSERT_TRUE(seatsHere(2, QStringLiteral("Fay"), 700));
    for (auto &d : devices)
        EXPECT_EQ(d->screen->seat(2)->initialBuyIn, 700) << d->connection;

    time.clock.advance(1000);
    HandScript::Script hand = bookHand({{1, "Ava", 1000}, {2, "Fay", 700}, {3, "Bo", 1000}, {5, "Cy", 1000}}, 5, 1, 2,
                                       {{1, {"7c", "2d"}}, {2, {"Ac", "Ad"}}, {3, {"Qc", "Jd"}}, {5, {"9c", "9d"}}});
    foldPreflop(hand, {3, 5, 1});
    hand.expected = {{1, 990}, {2, 710}, {3, 1000}, {5, 1000}};
    ASSERT_TRUE(playHand(hand));
    EXPECT_TRUE(chipsAddUp(ava));
    EXPECT_TRUE(chipsAddUp(bo));
    EXPECT_FALSE(ava.log.filter(QStringLiteral("expected=3700")).isEmpty())
        << ava.log.filter("[chip-check]").join('\n').toStdString();

    DetailedStatus *page = results(ava);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rankedNames(page), (QStringList{"Bo", "Cy", "Dee", eve, "Ava", "Fay"}));
    EXPECT_EQ(sectionTexts(page, QStringLiteral("Individual buy-ins")),
              (QStringList{"Seat 1 • Ava", "Buy-in: 1000", "Seat 2 • Fay", "Buy-in: 700"}));
}

// Fay buys in with 500 and adds 200, loses 60 in a hand, and leaves while Bo's program is closed.
// Bo's rejoin does not name her seat, so what his device stored for it waits, through the next
// hand too: no hand decides about it. Then she sits again with 500: a new sitting, and none of her
// old book is applied to it; the old one is a departed player on Bo's device as on Dee's, who
// stayed up. Bo's chip check counts from what it sees and stays quiet, and his results page and
// report equal Dee's.
TEST_F(GameBookTest, APlayerWhoLeftWhileADeviceWasClosedSitsAgainWithNothingStored)
{
    answerJoins();
    Device &ava = join(QStringLiteral("Ava"));
    Device &first = joinFromStartPanel(QStringLiteral("Bo"));
    Device &dee = join(QStringLiteral("Dee"));
    seatFayWithAnAddOn(ava, first);
    ava.screen->clockView()->startPauseButton()->click();
    ASSERT_TRUE(onEveryDevice([](Device &d) { return TestDoubles::state(*d.screen).gameRun.hasStarted; }));

    HandScript::Script hand = bookHand({{1, "Ava", 500}, {3, "Bo", 500}, {5, "Fay", 700}}, 5, 1, 3,
                                       {{1, {"Ac", "Ad"}}, {3, {"Qc", "Jd"}}, {5, {"7c", "2d"}}});
    raiseAndCheckDown(hand, {{1}, {3}, {5}});
    hand.expected = {{1, 620}, {3, 440}, {5, 640}};
    ASSERT_TRUE(playHand(hand));

    held = {{1, {"Ava", 620}}, {3, {"Bo", 440}}};
    gameRunning = true;
    Device &bo = restart(first, [&] {
        server.broadcast({{"type", "player_left_seat"},
                          {"seat_nr", 5},
                          {"playerName", "Fay"},
                          {"newGameManager", false},
                          {"newGameManagerInt", 0},
                          {"alone", false},
                          {"leave", true}});
        EXPECT_TRUE(onEveryDevice([](Device &d) { return !d.screen->seat(5)->occupied; }));
    });
    EXPECT_TRUE(rejoined(bo, 3));
    EXPECT_TRUE(TestDoubles::state(*bo.screen).chipCheck.restoredLedger.contains(5));

    // Ava and Bo play a hand: what waits for Fay's seat waits on.
    time.clock.advance(1000);
    HandScript::Script between =
        bookHand({{1, "Ava", 620}, {3, "Bo", 440}}, 1, 1, 3, {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}});
    foldPreflop(between, {1});
    between.expected = {{1, 610}, {3, 450}};
    ASSERT_TRUE(playHand(between));
    EXPECT_EQ(TestDoubles::state(*bo.screen).chipCheck.restoredBook, ChipCheck::RestoredBook::Answering);
    EXPECT_TRUE(TestDoubles::state(*bo.screen).chipCheck.restoredLedger.contains(5));
    EXPECT_TRUE(bo.log.filter(QStringLiteral("[chip-check] rejoin complete")).isEmpty());

    ASSERT_TRUE(seatsHere(5, QStringLiteral("Fay"), 500));
    for (auto &d : devices) {
        EXPECT_EQ(d->screen->seat(5)->initialBuyIn, 500) << d->connection;
        EXPECT_TRUE(d->screen->seat(5)->rebuyChips.isEmpty()) << d->connection;
    }
    EXPECT_EQ(TestDoubles::state(*bo.screen).chipCheck.restoredBook, ChipCheck::RestoredBook::None);
    EXPECT_FALSE(bo.log
                     .filter(QStringLiteral("[chip-check] rejoin complete: 2 stored seat(s) taken up here, 1 left "
                                            "while this device was away"))
                     .isEmpty())
        << bo.log.filter("[chip-check]").join('\n').toStdString();

    for (auto &d : devices)
        d->log.clear();
    time.clock.advance(1000);
    HandScript::Script next = bookHand({{1, "Ava", 610}, {3, "Bo", 450}, {5, "Fay", 500}}, 3, 5, 1,
                                       {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}, {5, {"Ac", "Ad"}}});
    foldPreflop(next, {3, 5});
    next.expected = {{1, 620}, {3, 450}, {5, 490}};
    ASSERT_TRUE(playHand(next));
    EXPECT_TRUE(chipsAddUp(bo));

    // Dee saw Fay leave with 640 of the 700 she brought; so does Bo now.
    const QStringList buyIns{"Seat 1 • Ava", "Buy-in: 500", "Seat 3 • Bo",  "Buy-in: 500",
                             "Seat 5 • Fay", "Buy-in: 500", "Seat 5 • Fay", "Buy-in: 500"};
    const QStringList inReport{"Player 1", "Ava", "Buy-in: 500", "Player 3", "Bo",  "Buy-in: 500",
                               "Player 5", "Fay", "Buy-in: 500", "Player 5", "Fay", "Buy-in: 500"};
    Device *const shown[2] = {&dee, &bo};
    QString reports[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "Dee" : "Bo");
        DetailedStatus *page = results(*shown[i]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(rankedNames(page), (QStringList{"Fay", "Ava", "Fay", "Bo"}));
        EXPECT_EQ(sectionTexts(page, QStringLiteral("Individual buy-ins")), buyIns);
        EXPECT_EQ(sectionTexts(page, QStringLiteral("Rebuys & add-ons")),
                  (QStringList{"Seat 5 • Fay", "Rebuys/Add-ons: 1", "Total buy-in chips: 700.0"}));
        if (i == 1)
            saveShot(page, QStringLiteral("book_rejoined_after_a_departure.png"));
        reports[i] = report(page);
        EXPECT_EQ(reportSection(reports[i], QStringLiteral("Individual buy-ins"), QStringLiteral("Rebuys and add-ons")),
                  inReport)
            << reports[i].toStdString();
        page->backButton()->click();
    }
    EXPECT_EQ(reportSection(reports[1], QStringLiteral("Rebuys and add-ons"), QStringLiteral("Borrowed money")),
              reportSection(reports[0], QStringLiteral("Rebuys and add-ons"), QStringLiteral("Borrowed money")));
}

// Fay leaves while Bo's program is closed; at once after Bo's rejoin, while what his device stored
// for her seat still waits, Ava stops the game, which resets it, and configures the next one, where
// Fay sits again with 1000. Nothing of the first game's book that Bo's device restored reaches the
// second: it shows what Dee's shows.
TEST_F(GameBookTest, AResetEndsTheBookARestartedDeviceRestored)
{
    answerJoins();
    Device &ava = join(QStringLiteral("Ava"));
    Device &first = joinFromStartPanel(QStringLiteral("Bo"));
    Device &dee = join(QStringLiteral("Dee"));
    seatFayWithAnAddOn(ava, first);
    ava.screen->clockView()->startPauseButton()->click();
    ASSERT_TRUE(onEveryDevice([](Device &d) { return TestDoubles::state(*d.screen).gameRun.hasStarted; }));

    held = {{1, {"Ava", 500}}, {3, {"Bo", 500}}};
    gameRunning = true;
    Device &bo = restart(first, [&] {
        server.broadcast({{"type", "player_left_seat"},
                          {"seat_nr", 5},
                          {"playerName", "Fay"},
                          {"newGameManager", false},
                          {"newGameManagerInt", 0},
                          {"alone", false},
                          {"leave", true}});
        EXPECT_TRUE(onEveryDevice([](Device &d) { return !d.screen->seat(5)->occupied; }));
    });
    ASSERT_TRUE(rejoined(bo, 3));
    EXPECT_TRUE(TestDoubles::state(*bo.screen).chipCheck.restoredLedger.contains(5));

    DetailedStatus *page = stopGame(ava);
    ASSERT_NE(page, nullptr);
    page->backButton()->click();
    ASSERT_TRUE(onEveryDevice([](Device &d) {
        return !TestDoubles::state(*d.screen).gameRun.hasStarted && d.screen->seat(1)->buyInChips == 500.0;
    }));
    EXPECT_EQ(TestDoubles::state(*bo.screen).chipCheck.restoredBook, ChipCheck::RestoredBook::None);
    EXPECT_TRUE(TestDoubles::state(*bo.screen).chipCheck.restoredLedger.isEmpty());
    configureTournament(ava, QStringLiteral("1000"));
    ASSERT_TRUE(seatsHere(5, QStringLiteral("Fay"), 1000));
    for (auto &d : devices) {
        EXPECT_EQ(d->screen->seat(5)->initialBuyIn, 1000) << d->connection;
        EXPECT_TRUE(d->screen->seat(5)->rebuyChips.isEmpty()) << d->connection;
    }

    QString reports[2];
    Device *const shown[2] = {&dee, &bo};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "Dee" : "Bo");
        page = results(*shown[i]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(rankedNames(page), (QStringList{"Ava", "Bo", "Fay"}));
        EXPECT_EQ(sectionTexts(page, QStringLiteral("Individual buy-ins")),
                  QStringList{"All players used the standard buy-in."});
        EXPECT_EQ(sectionTexts(page, QStringLiteral("Rebuys & add-ons")), QStringList{"No rebuys/add-ons recorded."});
        reports[i] = report(page);
        EXPECT_EQ(reportSection(reports[i], QStringLiteral("Rebuys and add-ons"), QStringLiteral("Borrowed money")),
                  QStringList{})
            << reports[i].toStdString();
    }
    EXPECT_EQ(reportSection(reports[1], QStringLiteral("Current rankings"), QString()),
              reportSection(reports[0], QStringLiteral("Current rankings"), QString()));
}

// The server names the other seats of its answer to Bo's rejoin a moment later, right behind a
// frame that takes long to handle: they wait their turn meanwhile, and still belong to the answer.
TEST_F(GameBookTest, SeatFramesThatWaitedTheirTurnStillBelongToTheRejoinsAnswer)
{
    restartedDeviceKeepsTheBook([this](Device &bo) {
        // Camera signalling, here handled while the clock runs on for a second and a half.
        CreateGameState::setPublicCameraHandler([this](const Wire::Json &) { time.clock.advance(1500); });
        server.sendTo(bo.connection, {{"type", "public_cam"}, {"kind", "bye"}});
        for (const Json &frame : answerAfterJoined("Bo"))
            server.sendTo(bo.connection, frame);
    });
}

// A slow server: the rest of its answer to Bo's rejoin comes two and a half seconds after
// "joined_game", with nothing between and nothing waiting meanwhile. However late, it is the answer.
TEST_F(GameBookTest, ASlowServersAnswerToARejoinStillTakesUpTheStoredBook)
{
    restartedDeviceKeepsTheBook([this](Device &bo) {
        settle();
        ASSERT_EQ(bo.link->framesWaiting(), 0);
        time.clock.advance(2500);
        settle();
        for (const Json &frame : answerAfterJoined("Bo"))
            server.sendTo(bo.connection, frame);
    });
}

// Bo saves a buy-in of 1200 on his own device before the start, and the server tells only the
// other devices. His program ends and rejoins with no "reconnect" answer: the seat comes back whole
// (the buy-in of 1200 on the results page, in the chart and in the report, and the cashier). He
// saves 1300, and a rejoin with a "reconnect" answer brings back 1300. His chips add up in the hand
// that follows.
TEST_F(GameBookTest, WhatAPlayerSavesOnHisDeviceOutlivesARestart)
{
    answerJoins();
    rules.setPlayerSettingsEchoedToSender(false);
    Device &ava = join(QStringLiteral("Ava"));
    Device &first = joinFromStartPanel(QStringLiteral("Bo"));
    Device &dee = join(QStringLiteral("Dee"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(first, 3));
    configureTournament(ava, QStringLiteral("500"));
    savePlayerSettings(first, QStringLiteral("1200"), QString(), QString());
    ASSERT_TRUE(onEveryDevice([](Device &d) { return d.screen->seat(3)->initialBuyIn == 1200; }));

    held = {{1, {"Ava", 500}}, {3, {"Bo", 1200}}};
    answerWithReconnect = false;
    Device &bo = restart(first);
    EXPECT_TRUE(rejoined(bo, 3));
    const QStringList buyIns{"Seat 3 • Bo", "Buy-in: 1200"};
    DetailedStatus *page = results(dee);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sectionTexts(page, QStringLiteral("Individual buy-ins")), buyIns);
    const QList<ChartSampleData> chart = page->status().chartData.getChartDataList();
    page = results(bo);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sectionTexts(page, QStringLiteral("Individual buy-ins")), buyIns);
    EXPECT_EQ(page->status().chartData.getChartDataList(), chart);
    EXPECT_TRUE(chart.contains(ChartSampleData{"Bo", 1200, 1200}));
    const QString text = report(page);
    EXPECT_EQ(reportSection(text, QStringLiteral("Individual buy-ins"), QStringLiteral("Rebuys and add-ons")),
              (QStringList{"Player 3", "Bo", "Buy-in: 1200"}))
        << text.toStdString();
    page->backButton()->click();

    // The cashier is his again: he saves 1300, still before the start.
    savePlayerSettings(bo, QStringLiteral("1300"), QString(), QString());
    ASSERT_TRUE(onEveryDevice([](Device &d) { return d.screen->seat(3)->initialBuyIn == 1300; }));
    held[3].chips = 1300;
    answerWithReconnect = true;
    Device &again = restart(bo);
    EXPECT_TRUE(rejoined(again, 3));
    EXPECT_EQ(again.screen->seat(3)->initialBuyIn, 1300);
    const qsizetype sentBefore = server.receivedOfType("config_player").size();
    savePlayerSettings(again, QString(), QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("config_player").size() > sentBefore; }));
    EXPECT_EQ(server.receivedOfType("config_player").back()["initialbuyin"], "1300");

    ava.screen->clockView()->startPauseButton()->click();
    ASSERT_TRUE(onEveryDevice([](Device &d) { return TestDoubles::state(*d.screen).gameRun.hasStarted; }));
    for (auto &d : devices)
        d->log.clear();
    time.clock.advance(1000);
    HandScript::Script hand =
        bookHand({{1, "Ava", 500}, {3, "Bo", 1300}}, 1, 1, 3, {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}});
    foldPreflop(hand, {1});
    hand.expected = {{1, 490}, {3, 1310}};
    ASSERT_TRUE(playHand(hand));
    EXPECT_TRUE(chipsAddUp(again));
}

// The server answers Bo's rejoin with "joined_game" and "reconnect", then the next hand's first frame
// reaches his device before the other seats of its answer do: what his device stored for them waits
// on through the hand's start, and each seat takes up its own first buy-in, rebuys and loans.
TEST_F(GameBookTest, SeatFramesBehindTheNextHandsFirstFrameStillTakeUpTheStoredBook)
{
    restartedDeviceKeepsTheBook([this](Device &bo) {
        const std::vector<Json> answer = answerAfterJoined("Bo");
        server.sendTo(bo.connection, answer.front());
        server.sendTo(bo.connection, {{"type", "new_round"},
                                      {"subtype", "preflop"},
                                      {"currentDealerSeatNr", 3},
                                      {"smallBlindSeatNr", 5},
                                      {"smallBlind", 10},
                                      {"bigBlindSeatNr", 1},
                                      {"bigBlind", 20},
                                      {"currentTurnseatNr", 3},
                                      {"currentBetSize", 20},
                                      {"potsize", 30},
                                      {"playersTotal", 3}});
        ASSERT_TRUE(waitUntil([&] { return bo.screen->widget().potSize == 30.0; }));
        for (std::size_t i = 1; i < answer.size(); ++i)
            server.sendTo(bo.connection, answer[i]);
    });
}

// Fay buys in with 500, adds 200 and borrows 100 from Ava; while Bo's program is closed she leaves
// the game and sits again at the same seat with 500. Bo's device does not give her new sitting the
// old one's book: the old sitting is a departed player there as on Dee's device, which stayed up,
// and Bo's results page, chart and report equal Dee's.
TEST_F(GameBookTest, APlayerWhoLeftAndSatAgainWhileADeviceWasClosedIsTwoSittingsThere)
{
    answerJoins();
    Device &ava = join(QStringLiteral("Ava"));
    Device &first = joinFromStartPanel(QStringLiteral("Bo"));
    Device &dee = join(QStringLiteral("Dee"));
    seatFayWithAnAddOn(ava, first, {{"Ava", 100.0}});

    held = {{1, {"Ava", 500}}, {3, {"Bo", 500}}, {5, {"Fay", 500}}};
    Device &bo = restart(first, [&] {
        ASSERT_TRUE(leaves(5, QStringLiteral("Fay")));
        ASSERT_TRUE(seatsHere(5, QStringLiteral("Fay"), 500));
    });
    ASSERT_TRUE(rejoined(bo, 3));
    EXPECT_FALSE(bo.log
                     .filter(QStringLiteral("[chip-check] rejoin complete: 2 stored seat(s) taken up here, 1 left "
                                            "while this device was away"))
                     .isEmpty())
        << bo.log.filter("[chip-check]").join('\n').toStdString();
    EXPECT_TRUE(bo.screen->seat(5)->rebuyChips.isEmpty());
    EXPECT_TRUE(bo.screen->seat(5)->borrowList.isEmpty());

    const QStringList sections{QStringLiteral("Individual buy-ins"), QStringLiteral("Rebuys & add-ons"),
                               QStringLiteral("Borrowed money")};
    QMap<QString, QStringList> shown[2];
    QStringList ranked[2];
    QList<ChartSampleData> chart[2];
    QString reports[2];
    Device *const devicesShown[2] = {&dee, &bo};
    for (int i = 0; i < 2; ++i) {
        DetailedStatus *page = results(*devicesShown[i]);
        ASSERT_NE(page, nullptr);
        ranked[i] = rankedNames(page);
        // The chart's rows, whatever order each device met the players in.
        chart[i] = page->status().chartData.getChartDataList();
        std::sort(chart[i].begin(), chart[i].end(),
                  [](const ChartSampleData &a, const ChartSampleData &b) { return a.playerName < b.playerName; });
        for (const QString &section : sections)
            shown[i][section] = sectionTexts(page, section);
        reports[i] = report(page);
        page->backButton()->click();
    }
    EXPECT_EQ(ranked[0], (QStringList{"Fay", "Ava", "Bo", "Fay"}));
    EXPECT_EQ(shown[0][QStringLiteral("Rebuys & add-ons")],
              (QStringList{"Seat 5 • Fay", "Rebuys/Add-ons: 1", "Total buy-in chips: 700.0"}));
    EXPECT_EQ(shown[0][QStringLiteral("Borrowed money")],
              QStringList{"Fay (Seat 5) borrowed from Ava (Seat 1): 100.0"});
    for (const QString &section : sections)
        EXPECT_EQ(shown[1][section], shown[0][section]) << section.toStdString();
    EXPECT_EQ(ranked[1], ranked[0]);
    EXPECT_EQ(chart[1], chart[0]);
    const QStringList headings{QStringLiteral("Current rankings"), QStringLiteral("Individual buy-ins"),
                               QStringLiteral("Rebuys and add-ons"), QStringLiteral("Borrowed money"), QString()};
    for (qsizetype h = 0; h + 1 < headings.size(); ++h)
        EXPECT_EQ(reportSection(reports[1], headings[h], headings[h + 1]),
                  reportSection(reports[0], headings[h], headings[h + 1]))
            << reports[1].toStdString();
}

// Fay buys in with 500, adds 200 and borrows 100 from Ava at seat 5, then gives up her seat and sits
// at seat 6 of the same game. On every device her buy-in, add-on and loan go with her: the results
// page, the chart and the report settle as if she had not moved, and the chip check stays exact in
// the hand that follows.
TEST_F(GameBookTest, APlayerWhoChangesSeatsTakesHerBookWithHer)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    join(QStringLiteral("Dee"));
    seatFayWithAnAddOn(ava, bo, {{"Ava", 100.0}});
    server.broadcast({{"type", "player_left_seat"},
                      {"seat_nr", 5},
                      {"playerName", "Fay"},
                      {"newGameManager", false},
                      {"newGameManagerInt", 0},
                      {"alone", false},
                      {"leave", false}});
    ASSERT_TRUE(onEveryDevice([](Device &d) { return !d.screen->seat(5)->occupied; }));
    ASSERT_TRUE(seatsHere(6, QStringLiteral("Fay"), 700));
    for (auto &d : devices) {
        SCOPED_TRACE(d->connection);
        EXPECT_EQ(d->screen->seat(6)->initialBuyIn, 500);
        EXPECT_EQ(d->screen->seat(6)->rebuyChips, QList<double>{200.0});
        EXPECT_EQ(d->screen->seat(6)->borrowList, (QMap<QString, double>{{QStringLiteral("Ava"), 100.0}}));
        DetailedStatus *page = results(*d);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(rankedNames(page), (QStringList{"Fay", "Ava", "Bo"}));
        EXPECT_EQ(sectionTexts(page, QStringLiteral("Rebuys & add-ons")),
                  (QStringList{"Seat 6 • Fay", "Rebuys/Add-ons: 1", "Total buy-in chips: 700.0"}));
        EXPECT_EQ(sectionTexts(page, QStringLiteral("Borrowed money")),
                  QStringList{"Fay (Seat 6) borrowed from Ava (Seat 1): 100.0"});
        EXPECT_TRUE(page->status().chartData.getChartDataList().contains(ChartSampleData{"Fay", 700, 700}));
        const QString text = report(page);
        EXPECT_EQ(
            reportSection(text, QStringLiteral("Rebuys and add-ons"), QStringLiteral("Borrowed money")),
            (QStringList{"Player 6", "Fay", "Number of rebuys and add-ons: 1", "Total buyin amount chips: 700.0"}))
            << text.toStdString();
        page->backButton()->click();
    }

    ava.screen->clockView()->startPauseButton()->click();
    ASSERT_TRUE(onEveryDevice([](Device &d) { return TestDoubles::state(*d.screen).gameRun.hasStarted; }));
    for (auto &d : devices)
        d->log.clear();
    time.clock.advance(1000);
    HandScript::Script hand = bookHand({{1, "Ava", 500}, {3, "Bo", 500}, {6, "Fay", 700}}, 6, 1, 3,
                                       {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}, {6, {"Ac", "Ad"}}});
    foldPreflop(hand, {6, 1});
    hand.expected = {{1, 490}, {3, 510}, {6, 700}};
    ASSERT_TRUE(playHand(hand));
    EXPECT_TRUE(chipsAddUp(ava));
    EXPECT_TRUE(chipsAddUp(bo));
}

// Bo's cashier is open when the manager removes him and Neo sits at his seat: saving it sends no
// settings for Neo's seat, and nothing of Bo's page reaches Neo's book on any device.
TEST_F(GameBookTest, ACashierOpenWhileItsSeatChangesHandsSavesNothing)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    configureTournament(ava, QStringLiteral("500"));
    TestDoubles::internals(*bo.screen).showPlayerSettings();
    auto *page = pageOn<ConfigurePlayerState>(bo);
    ASSERT_NE(page, nullptr);
    type(page->buyInField()->edit(), QStringLiteral("900"));
    type(page->borrowField()->edit(), QStringLiteral("50"));

    server.broadcast({{"type", "remove_players"}, {"seatNrs", {3}}, {"alone", false}});
    ASSERT_TRUE(onEveryDevice([](Device &d) { return !d.screen->seat(3)->occupied; }));
    ASSERT_TRUE(seatsHere(3, QStringLiteral("Neo"), 500));
    const qsizetype sentBefore = server.receivedOfType("config_player").size();
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return bo.window->depth() == 1; }));
    ASSERT_TRUE(markerArrived(server, bo.connection, *bo.link));
    EXPECT_EQ(server.receivedOfType("config_player").size(), sentBefore);
    for (auto &d : devices) {
        EXPECT_EQ(d->screen->seat(3)->playerName, QStringLiteral("Neo")) << d->connection;
        EXPECT_EQ(d->screen->seat(3)->initialBuyIn, 500) << d->connection;
        EXPECT_TRUE(d->screen->seat(3)->borrowList.isEmpty()) << d->connection;
    }
}

// Bo, who does not manage the game, presses the clock's Start and takes the role it offers; his
// program ends and starts again, and he is still the game manager.
TEST_F(GameBookTest, TheManagerRoleTakenToStartOutlivesARestart)
{
    answerJoins();
    Device &ava = join(QStringLiteral("Ava"));
    Device &first = joinFromStartPanel(QStringLiteral("Bo"));
    join(QStringLiteral("Dee"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(first, 3));
    configureTournament(ava, QStringLiteral("500"));
    ASSERT_FALSE(TestDoubles::state(*first.screen).ownSeat.gameManager);
    first.screen->clockView()->startPauseButton()->click();
    ASSERT_NE(Globals::currentNotice(), nullptr);
    ASSERT_NE(Globals::currentNotice()->actionButton(), nullptr);
    Globals::currentNotice()->actionButton()->click();
    ASSERT_TRUE(onEveryDevice([](Device &d) { return TestDoubles::state(*d.screen).gameRun.hasStarted; }));
    ASSERT_TRUE(TestDoubles::state(*first.screen).ownSeat.gameManager);

    held = {{1, {"Ava", 500}}, {3, {"Bo", 500}}};
    gameRunning = true;
    Device &bo = restart(first);
    EXPECT_TRUE(rejoined(bo, 3));
    EXPECT_TRUE(TestDoubles::state(*bo.screen).ownSeat.gameManager);
    EXPECT_TRUE(bo.screen->clockView()->clock()->gameManager());
}

} // namespace
