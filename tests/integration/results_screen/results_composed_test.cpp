// The results page and the game report on two composed table screens against the game-server
// double: the clock's stop opens the real results page over the manager's table, its "Download"
// writes the report, and a player's table screen saves the report of the table as it stands.

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "management/bar_default.h"
#include "management/detailed_status.h"
#include "management/game_report_pdf.h"
#include "management/report_file.h"
#include "management/stopwatch_state.h"
#include "manual_clock.h"
#include "run_task.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/bottom_notice.h"
#include "ui/clock_overlay_dialog.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using TestingSupport::pump;
using TestingSupport::waitUntil;

namespace {

struct Device
{
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    std::unique_ptr<ChipsTableState> screen;
    int connection = -1;
};

QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ResultsComposedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        CreateGameState::setInitialPrefsLoaded(true);
        const QString downloads = dir.filePath("Downloads");
        ReportFile::setFolders({[downloads] { return downloads; }, [] { return QString(); }});
        ASSERT_TRUE(server.listen());
        server.addObserver([this](int from, const GameServerDouble::Json &m) {
            const std::string type = m.value("type", "");
            if (type == "seat_taken") {
                ++seated;
                server.broadcast({{"type", "player_taken_seat"},
                                  {"seat_nr", m["seat_nr"]},
                                  {"playerName", m["playerName"]},
                                  {"buyinchips", 500}});
            } else if (type == "game_start") {
                if (seated < 2)
                    server.sendTo(from, {{"type", "1_player_error"}});
                else
                    server.broadcast({{"type", "client_game_start"}});
            }
        });
    }

    void TearDown() override
    {
        for (auto &d : devices)
            d->screen.reset();
        ReportFile::setFolders({});
        SeatValues::setSeatRequestInFlight(false);
    }

    Device &join(const QString &name)
    {
        auto device = std::make_unique<Device>();
        Device &d = *device;
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        // No pages port: the screen opens its own results page.
        TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock);
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
        table->gameCode = QStringLiteral("SEAT01");
        table->playerName = name;
        table->cashGame = false;
        d.screen.reset(buildTableScreen(std::move(table), std::move(ports)));
        d.screen->resize(1280, 800);
        d.screen->show();
        d.link->establishConnection();
        d.connection = int(devices.size());
        devices.push_back(std::move(device));
        EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
        if (d.connection > 0) {
            server.sendTo(d.connection, {{"type", "joined_game"},
                                         {"playerName", name.toStdString()},
                                         {"gameCode", "SEAT01"},
                                         {"reconnect", false}});
            EXPECT_TRUE(waitUntil([&] { return !d.screen->gameManager; }));
        }
        return d;
    }

    // Presses an empty seat, as the player does.
    void takeSeat(Device &d, int seatNr)
    {
        SeatValues::setSeatRequestInFlight(false);
        SeatState *view = d.screen->seatWidget(seatNr);
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
        ASSERT_TRUE(waitUntil([&] { return d.screen->widget().seatNr == seatNr; }));
    }

    QString saveShot(QWidget *widget, const QString &name)
    {
        const QString out = QStringLiteral(RESULTS_SCREEN_OUTPUT_DIR);
        QDir().mkpath(out);
        const QString path = QDir(out).filePath(name);
        widget->window()->grab().save(path, "PNG");
        return path;
    }

    QStringList reports() const { return QDir(dir.filePath("Downloads")).entryList(QDir::Files); }

    QTemporaryDir dir;
    ScopedManualClock time;
    GameServerDouble server;
    std::vector<std::unique_ptr<Device>> devices;
    int seated = 0;
};

TEST_F(ResultsComposedTest, TheClocksStopOpensTheResultsPageAndBothReportsAreSaved)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    takeSeat(ava, 1);
    takeSeat(bo, 3);
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied && bo.screen->seat(1)->occupied; }));
    ava.screen->start_game();
    ASSERT_TRUE(waitUntil([&] { return ava.screen->hasStarted && bo.screen->hasStarted; }));
    server.broadcast({{"type", "raise"},
                      {"allIn", false},
                      {"seatNr", 1},
                      {"amount", 20},
                      {"chipStack", 620},
                      {"sb", false},
                      {"bb", false},
                      {"potsize", 0.0},
                      {"currentBet", 20},
                      {"seatStacks", {{"1", 620.5}, {"3", 380}}},
                      {"chipsPutInBySeat", {{"1", 0}, {"3", 0}}}});
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(1)->buyInChips == 620.5; }));

    // A player saves the table's report from the table screen: ranks count from 1.
    const auto saved = TestingSupport::run(bo.screen->generateAndDownloadPDF(), 20000);
    ASSERT_TRUE(saved.done);
    ASSERT_TRUE(GameReportPdf::lastOutcome().ok()) << GameReportPdf::lastOutcome().error.toStdString();
    const QString tableReport = pdfText(GameReportPdf::lastOutcome().path);
    EXPECT_TRUE(tableReport.contains("Game code SEAT01"));
    EXPECT_TRUE(tableReport.contains(QRegularExpression("\\n *1 +Player 3 +0 +380.0"))) << tableReport.toStdString();
    EXPECT_TRUE(tableReport.contains(QRegularExpression("\\n *2 +Player 1 +0 +620.5")));
    EXPECT_TRUE(tableReport.contains("Chips pool: 1001")); // 1000.5, halves away from zero
    ASSERT_NE(BottomNotice::current(bo.screen.get()), nullptr);
    EXPECT_TRUE(BottomNotice::current(bo.screen.get())->text().startsWith("PDF saved to "));

    // The manager stops the game from the clock: the results page covers the manager's table.
    ava.screen->clockView()->stopButton()->click();
    ClockOverlayDialog *confirm = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(confirm, nullptr);
    confirm->button(QStringLiteral("Stop"))->click();
    DetailedStatus *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = ava.screen->findChild<DetailedStatus *>()) != nullptr; }));
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->geometry(), ava.screen->rect());
    EXPECT_EQ(page->headingLabel()->text(), "Tournament results");
    ASSERT_NE(page->gameCodeLabel(), nullptr);
    EXPECT_EQ(page->gameCodeLabel()->text(), "SEAT01");
    QTableWidget *rankings = page->rankingsTable();
    ASSERT_EQ(rankings->rowCount(), 2);
    EXPECT_EQ(rankings->item(0, 1)->text(), "Seat 1\nAva");
    EXPECT_EQ(rankings->item(0, 3)->text(), "620.5");
    EXPECT_EQ(rankings->item(1, 1)->text(), "Seat 3\nBo");
    EXPECT_EQ(rankings->item(1, 3)->text(), "380.0");
    EXPECT_EQ(page->chart()->shownCategoryLabels(), (QStringList{"Ava", "Bo"}));
    pump(50);
    saveShot(page, "results_over_the_table.png");

    // "Download" on the page writes the page's report.
    const QString tablePath = GameReportPdf::lastOutcome().path;
    page->downloadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return GameReportPdf::lastOutcome().path != tablePath; }, 20000));
    EXPECT_EQ(reports().size(), 2);
    const QString pageReport = pdfText(GameReportPdf::lastOutcome().path);
    EXPECT_TRUE(pageReport.contains(QRegularExpression("\\n *1 +Player 1 +0 +620.5")));
    EXPECT_TRUE(pageReport.contains(QRegularExpression("\\n *2 +Player 3 +0 +380.0")));

    // The back arrow closes the page and leaves the table.
    QPointer<DetailedStatus> open(page);
    page->backButton()->click();
    pump(30);
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(ava.screen->isVisible());
}

} // namespace
