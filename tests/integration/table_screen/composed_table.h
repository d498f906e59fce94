#pragma once

// Devices at one private table, each the table screen as the running program builds it, on real
// links to the game-server double. The server seats whoever asks with the standard buy-in and starts
// the game when asked; its own table rules answer sit-outs, rejoins and player settings. A test adds
// what else its server does with its own observer. In the hands played here seats 1 and 3 are the
// two devices' screens and seat 5 the server itself.

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "hand_script.h"
#include "manual_clock.h"
#include "startup/web_socket_manager.h"
#include "table_rules.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include <gtest/gtest.h>

#include <QPointF>
#include <QSize>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class DetailedStatus;
class QAbstractButton;
struct TableScreenPorts;

namespace Composed {

// The controls of `screen` on show whose accessible name holds `part` (in any case), as a screen
// reader finds them.
QList<QAbstractButton *> controlsNamed(QWidget *screen, const QString &part);

// Sitting out, the screen offers one "Rejoin" at every size, wide and narrow, and no sit-out
// control; wide, from the keyboard, the focus goes from the "Rejoin" to the sit-out control that
// comes back as the player is dealt in again, and back as the player sits out again. Every fault
// found, with pictures of each size under `name`.
QStringList oneRejoinFaults(ChipsTableState &screen, const QString &name,
                            const std::function<QString(QWidget *, const QString &)> &grab);

struct Device
{
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    QStringList log;
    // The window's page stack, on a table built onPageStack; the screen goes before it.
    std::unique_ptr<NavigationStack> window;
    std::unique_ptr<ChipsTableState> screen;
    int connection = -1;
};

class ComposedTable : public ::testing::Test
{
public:
    // A left click at the widget's centre, or at `at` in its coordinates.
    static void click(QWidget *widget);
    static void clickAt(QWidget *widget, const QPointF &at);

protected:
    ComposedTable();
    void SetUp() override;
    void TearDown() override;

    // A device at the game; the first is the game manager's, the others have joined.
    Device &join(const QString &name);
    // A device as the program starts: the private home table with its start panel up, its link up,
    // no game yet.
    Device &openHome();
    // A device that opens the home table and joins the game from the start panel's join form as
    // `name`; the test's server is to answer the join.
    Device &joinFromStartPanel(const QString &name);
    // The program ends on the device and starts again over the same preference store: the home
    // table, whose start panel restores the stored game and rejoins it. The test's server is to
    // answer the rejoin. `whileClosed` runs after the program ended and before it starts again (the
    // closed device is no longer in `devices` meanwhile).
    Device &restart(Device &old, const std::function<void()> &whileClosed = {});
    // The server hands every device the game settings a device saved ("configuration"), and the
    // manager's reset ("client_game_reset").
    void answerConfigurations();
    void answerResets();
    // Shows the device's screen as join() does: on its own, or at the bottom of a page stack.
    void showDevice(Device &device) const;
    // Lets a test hand a device's screen ports of its own (its pages, say) before the screen is built.
    virtual void preparePorts(Device &device, TableScreenPorts &ports);

    // The device takes the seat from its seat view, and every device shows the seat as its player's.
    [[nodiscard]] ::testing::AssertionResult takeSeat(Device &device, int seat);
    // A seat played by the server itself, shown on every device.
    [[nodiscard]] ::testing::AssertionResult seatElsewhere(int seat, const QString &name);
    // The manager starts the game from the clock with the default settings; every device starts.
    [[nodiscard]] ::testing::AssertionResult startGame(Device &manager);
    // Ava takes seat 1 and Bo seat 3 from their seat views, Cy (the server's) seat 5, and Ava starts
    // the game from her clock.
    [[nodiscard]] ::testing::AssertionResult seatAndStart(Device &ava, Device &bo);

    Device *deviceFor(int seat);
    // Plays the step on the device's action panel: a fold, a check or a call, or the bet its bet
    // button offers.
    static ::testing::AssertionResult act(Device &device, const HandScript::Step &step);
    // Plays the hand, each device acting from its own action panel; a turn that is to run out runs
    // out once the device's panel shows it.
    ::testing::AssertionResult play(HandScript::HandPlayer &player);
    // Every device shows these stacks.
    ::testing::AssertionResult stacks(const std::map<int, qint64> &expected);
    static bool showsText(QWidget *root, const QString &text);
    // The page on top of the device's window (a table on a page stack), once it is there.
    template <typename Page>
    static Page *pageOn(Device &d)
    {
        Page *page = nullptr;
        TestingSupport::waitUntil([&] { return (page = qobject_cast<Page *>(d.window->top())) != nullptr; });
        return page;
    }
    // The results page over the device's table once `open` brought it up (a menu entry, the clock's
    // stop); without `open`, the table's "Game status". An earlier results page is closed first.
    static DetailedStatus *results(Device &d, const std::function<void()> &open = {});
    // The texts of a detail section of the results page, unfolded.
    static QStringList sectionTexts(DetailedStatus *page, const QString &title);
    // The report the page's "Download" writes, as the text of all its pages; empty when none came.
    static QString report(DetailedStatus *page);
    // The chip check found chips that appeared or vanished.
    static QStringList chipErrors(const Device &d) { return d.log.filter(QStringLiteral("[chip-check][ERROR]")); }
    // Replaces a field's text key by key, as a user types.
    static void type(QWidget *field, const QString &text);
    // Writes a picture of the widget, or of its whole window, into pictureFolder once the theme
    // toggles have come to rest, and returns its path; a picture not written fails the test.
    QString grab(QWidget *widget, const QString &name) const;
    QString saveShot(QWidget *widget, const QString &name) const { return grab(widget->window(), name); }

    // How join() builds each device's table; a test changes these before its first device joins.
    QString gameCode = QStringLiteral("HAND01");
    bool cashGame = false;
    bool withCards = true;
    QSize screenSize{1280, 720};
    // The screen sits at the bottom of the window's page stack, and the pages it opens go over it.
    bool onPageStack = false;
    // Off for a test whose server answers "game_start" itself.
    bool startsGames = true;
    // Where grab() writes: the table screen's pictures, unless a test names its own folder.
    QString pictureFolder;

    ScopedManualClock time;
    GameServerDouble server;
    HandScript::TableRules rules{server};
    std::vector<std::unique_ptr<Device>> devices;
};

} // namespace Composed
