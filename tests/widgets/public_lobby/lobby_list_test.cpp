/*
 * Tests the lobby's table list against the game-server double. It covers sort order, the refresh
 * and presence timers, the waiting, empty and offline states, bad frames, keyboard and
 * screen-reader access, a list of a thousand tables, and that tiles redraw exactly like a fresh
 * list. Every test except the last starts from LobbyFixture. The last builds a PublicTableListView
 * on its own.
 */
#include "lobby_fixture.h"
#include "public/public_table_list_view.h"
#include "ui/progress_ring.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QLabel>

namespace LobbyTesting {
namespace {

using Table = PublicLobbyScript;

// An empty subclass that only gives these tests their own suite name.
class LobbyList : public LobbyFixture
{};

TEST_F(LobbyList, TheLobbyOpensListsTablesInOrderAndRefreshesEveryFourSeconds)
{
    // The tables are sent in one order, and the list must show them in another, with PUBFULL first
    // and PUBIDLE last.
    lobby.tables = Json::array({Table::table("PUBIDLE", 5, 0), Table::table("PUB50", 50, 2),
                                Table::table("PUB10", 10, 1), Table::table("PUBFULL", 10, 3, 6, 0)});
    open();
    EXPECT_FALSE(page->tablesEmpty()->isVisible());
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 4; }));
    QStringList order;
    for (const PublicTable &t : page->tableList()->tables())
        order << t.gameCode;
    EXPECT_EQ(order, (QStringList{"PUBFULL", "PUB10", "PUB50", "PUBIDLE"}));
    EXPECT_TRUE(page->state().tablesLoaded);
    EXPECT_FALSE(page->tablesWaiting()->isVisible());
    // Opening the lobby installs its state's handler on the link, so lobby frames reach it.
    EXPECT_EQ(link->publicLobbyHandler, page->state().handler());
    // Presence at once, as online and at no table.
    ASSERT_TRUE(waitFor([&] { return !bodiesTo("/presence").isEmpty(); }));
    EXPECT_EQ(bodiesTo("/presence").first(), (Json{{"displayName", "Ava"}, {"clearTable", true}, {"online", true}}));

    // Refresh timing: after 3999 ms no new request has gone out, and exactly one follows at the
    // 4000 ms mark.
    const int lists = lobby.listRequests();
    app.clock.advance(3999);
    flush();
    EXPECT_EQ(lobby.listRequests(), lists);
    app.clock.advance(1);
    EXPECT_TRUE(waitFor([&] { return lobby.listRequests() == lists + 1; }));
    // This brings the total to 25000 ms past the count above, by which time a second presence post
    // must have gone.
    app.clock.advance(25000 - 4000);
    EXPECT_TRUE(waitFor([&] { return bodiesTo("/presence").size() == 2; }));
}

TEST_F(LobbyList, NoAnswerShowsTheEmptyStateAfterSixSecondsAndALateListStillReplacesIt)
{
    // The handler sends no replies, so the list request is never answered.
    game.onType("list_public_tables", [](const Json &) { return std::vector<Json>{}; });
    open(900);
    EXPECT_TRUE(page->tablesWaiting()->isVisible());
    // After 5999 ms the list still counts as not loaded. The empty text appears only at 6000.
    app.clock.advance(5999);
    flush();
    EXPECT_FALSE(page->state().tablesLoaded);
    app.clock.advance(1);
    flush();
    EXPECT_TRUE(page->tablesEmpty()->isVisible());
    EXPECT_EQ(page->tablesEmpty()->text(), "No open tables yet \u2014 hit Auto-join to start one.");
    picture(QStringLiteral("lobby_empty.png"));

    // A list that arrives after the empty state still fills the table list and hides the empty
    // text.
    game.send(Json{{"type", "public_tables"}, {"tables", Json::array({Table::table("PUBLATE", 10, 1)})}});
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 1; }));
    EXPECT_FALSE(page->tablesEmpty()->isVisible());
    // A list of nothing (null) empties it again at once; a frame whose tables are no list changes nothing.
    game.send(QStringLiteral(R"({"type":"public_tables","tables":{"PUB":1}})"));
    game.send(QStringLiteral(R"(<html>502 Bad Gateway</html>)"));
    game.send(QStringLiteral(R"({"type":"public_tables","tables":null})"));
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 0; }));
    EXPECT_TRUE(page->tablesEmpty()->isVisible());
}

TEST_F(LobbyList, AServerThatIsDownShowsTheOfflineTextAtOnce)
{
    // The server is shut before opening. The lobby is opened directly rather than with open(),
    // because open() waits for a list request to reach the server.
    game.stopListening();
    game.dropAll();
    window->resize(440, 860);
    page = openPublicLobby(home, launch());
    ASSERT_TRUE(page);
    // With the server down, tablesLoaded still turns true, and the offline flag picks the empty
    // text.
    ASSERT_TRUE(waitFor([&] { return page->state().tablesLoaded; }));
    EXPECT_TRUE(page->state().serverOffline);
    EXPECT_TRUE(page->tablesEmpty()->isVisible());
    EXPECT_EQ(page->tablesEmpty()->text(), "Game server offline. Try again later.");
    picture(QStringLiteral("lobby_offline.png"));
}

TEST_F(LobbyList, TilesAreReachedByKeyboardAndReadByScreenReaders)
{
    // PUBB is built to be full, so its tile is read as "Full" and is disabled.
    lobby.tables = Json::array({Table::table("PUBA", 10, 2), Table::table("PUBB", 20, 0, 10, 0)});
    open();
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 2; }));
    PublicTableListView *list = page->tableList();
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->role(), QAccessible::List);
    ASSERT_EQ(view->childCount(), 2);
    EXPECT_EQ(view->child(0)->text(QAccessible::Name),
              "PLAYERS AT THIS TABLE, Stakes 10 / 20, 2 players here \u00b7 10-max, Join");
    EXPECT_EQ(view->child(1)->text(QAccessible::Name), "Stakes 20 / 40, 10-max \u00b7 Waiting, Full");
    EXPECT_TRUE(view->child(1)->state().disabled);
    EXPECT_EQ(view->indexOfChild(view->child(1)), 1);

    // The full table takes no key press; the open one starts the seat flow.
    list->setFocus();
    // Down moves focus to the full table, and Return there starts nothing, so busy stays false.
    pressKey(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 1);
    pressKey(list, Qt::Key_Return);
    flush();
    EXPECT_FALSE(page->state().busy);
    // Up returns to PUBA, and Space starts the seat flow, whose request names PUBA.
    pressKey(list, Qt::Key_Up);
    pressKey(list, Qt::Key_Space);
    EXPECT_TRUE(page->state().busy);
    ASSERT_TRUE(waitFor([&] { return !lobby.seatRequests().isEmpty(); }));
    EXPECT_EQ(lobby.seatRequests().first().value("gameCode", ""), "PUBA");
}

TEST_F(LobbyList, AThousandTablesReachTheLobbyThroughTheLink)
{
    open();
    Json tables = Json::array();
    for (int i = 0; i < 1000; ++i)
        tables.push_back(Table::table("PUB" + std::to_string(i), 10 + i % 50, i % 3));
    game.send(Json{{"type", "public_tables"}, {"tables", tables}});
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 1000; }));
    // After sorting, a live table comes first and a table that is not live comes last.
    EXPECT_TRUE(page->tableList()->tables().first().live);
    EXPECT_FALSE(page->tableList()->tables().last().live);
}

// A plain TEST with no fixture: the list view is built and painted off screen.
TEST(LobbyTiles, ATileThatChangesDrawsWhatANewListDraws)
{
    // Tiles keep their drawings between repaints; after each change the list must look exactly like
    // a list made fresh with the same tables.
    auto table = [](const QString &code, qint64 small, int humans, int maxSeats = 10) {
        PublicTable t;
        t.gameCode = code;
        t.smallBlind = small;
        t.bigBlind = 2 * small;
        t.maxSeats = maxSeats;
        t.humanCount = humans;
        t.seatsOpen = maxSeats - humans;
        t.live = humans > 0;
        t.running = humans > 1;
        return t;
    };
    QList<PublicTable> tables = {table("PUB1", 10, 2), table("PUB2", 50, 0), table("PUB3", 5, 1, 6)};
    struct Look
    {
        bool narrow = true;
        bool interactive = true;
    } look;
    // Applies the current look and tables, sizes the view to its height at a width of 420, and
    // paints it into a transparent image for a pixel-exact comparison.
    auto shown = [&](PublicTableListView &view) {
        view.setNarrow(look.narrow);
        view.setInteractive(look.interactive);
        view.setTables(tables);
        view.resize(420, view.heightForWidth(420));
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        return image;
    };
    // One view is reused across every change, so it keeps whatever it cached from earlier paints.
    PublicTableListView view;
    QImage before = shown(view);
    // Each change touches either one table or the look flags. The name labels any failing
    // comparison.
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"a player sits", [&] { tables[1].humanCount = 1, tables[1].seatsOpen = 9, tables[1].live = true; }},
        {"stakes", [&] { tables[0].smallBlind = 25, tables[0].bigBlind = 50; }},
        {"full", [&] { tables[2].humanCount = 6, tables[2].seatsOpen = 0; }},
        {"wide", [&] { look.narrow = false; }},
        {"busy", [&] { look.interactive = false; }},
    };
    // The reused view must match a freshly built one pixel for pixel, and must differ from the
    // frame before, so every change actually shows.
    for (const auto &[name, change] : changes) {
        change();
        const QImage after = shown(view);
        PublicTableListView fresh;
        EXPECT_EQ(after, shown(fresh)) << name;
        EXPECT_NE(after, before) << name << " changed nothing";
        before = after;
    }
}

} // namespace
} // namespace LobbyTesting
