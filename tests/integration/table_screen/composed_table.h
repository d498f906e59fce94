#pragma once

// Devices at one private table, each the table screen as the running program builds it, on real
// links to the game-server double. Seats 1 and 3 are played on the two devices' screens, seat 5 by
// the server itself; the server's own table rules answer sit-outs, rejoins and player settings.

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "hand_script.h"
#include "manual_clock.h"
#include "startup/web_socket_manager.h"
#include "table_rules.h"
#include "ui/navigation_stack.h"
#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace Composed {

struct Device
{
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    QStringList log;
    // The window's page stack, when the device has one (see ComposedTable::onPageStacks): the table
    // screen at the bottom, the settings pages over it. It goes after the screen.
    std::unique_ptr<NavigationStack> window;
    std::unique_ptr<ChipsTableState> screen;
    int connection = -1;
};

class ComposedTable : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A device at the game "HAND01"; the first is the game manager's, the others have joined.
    Device &join(const QString &name);
    // A device as the program starts: the private home table with its start panel, its link up, no
    // game yet.
    Device &openHome();
    // A device that opens the home table and joins "HAND01" from the start panel's join form as
    // `name`; the server is to answer the join.
    Device &joinFromStartPanel(const QString &name);
    // Ava takes seat 1 and Bo seat 3 from their seat views, Cy (the server's) seat 5, and Ava starts
    // the game from her clock.
    ::testing::AssertionResult seatAndStart(Device &ava, Device &bo);

    static void click(QWidget *widget);
    Device *deviceFor(int seat);
    // Plays the hand, each device acting from its own action panel (a call or a check, or a fold);
    // a turn that is to run out runs out once the device's panel shows it.
    ::testing::AssertionResult play(HandScript::HandPlayer &player);
    // Every device shows these stacks.
    ::testing::AssertionResult stacks(const std::map<int, qint64> &expected);
    static bool showsText(QWidget *root, const QString &text);
    static void grab(QWidget *widget, const QString &name);
    // Replaces a field's text key by key, as a user types.
    static void type(QWidget *field, const QString &text);

    // Devices made from here on stand in a window with a page stack, where the settings pages open.
    bool onPageStacks = false;

    void show(Device &d) const;

    ScopedManualClock time;
    GameServerDouble server;
    HandScript::TableRules rules{server};
    std::vector<std::unique_ptr<Device>> devices;
};

} // namespace Composed
