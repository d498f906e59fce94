// The start panel of a device that comes to a game, as the running program builds it, on real links
// to the game-server double: a refused join leaves nothing that the next join from the form would
// send in place of what is typed, while a refused name keeps the typed code; a field left empty is
// named; a create the server never answers is heard waiting and ends with a word and a usable form;
// and the action panel's messages carry the name the player joined with.

#include "composed_table.h"
#include "management/stopwatch_state.h"
#include "qt_print.h"
#include "startup/create_game_state.h"
#include "startup/start_panel_placement.h"
#include "startup/start_panel_screen.h"
#include "startup/table_screen_builder.h"
#include "table/panel/action_panel.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/top_notice.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using HandScript::Move;
using Json = GameServerDouble::Json;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

class ComposedStartPanelTest : public Composed::ComposedTable
{
protected:
    void SetUp() override
    {
        ComposedTable::SetUp();
        // The panel stands in its place at once, so that its pictures show it.
        StartPanelPlacement::setAnimationsEnabled(false);
        // The game "HAND01" holds Ava already; any other code is unknown.
        server.onType("join_game", [](const Json &m) {
            if (m.value("gameCode", "") != "HAND01")
                return std::vector<Json>{{{"type", "game_code_not_found"}}};
            if (m.value("playerName", "") == "Ava")
                return std::vector<Json>{{{"type", "username_taken"}}};
            return std::vector<Json>{{{"type", "joined_game"},
                                      {"playerName", m["playerName"]},
                                      {"gameCode", m["gameCode"]},
                                      {"reconnect", m["reconnect"]}}};
        });
    }

    void TearDown() override
    {
        Globals::_hideTopNotice();
        ComposedTable::TearDown();
        StartPanelPlacement::setAnimationsEnabled(true);
    }

    static StartPanelScreen *panelOf(const Composed::Device &d) { return startPanelScreenOf(d.screen.get()); }

    // The private-games page's form, as the player opens it.
    static void openForm(const Composed::Device &d, const QString &form)
    {
        StartPanelScreen *panel = panelOf(d);
        ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
        panel->button(QStringLiteral("Private games"))->click();
        panel->button(form)->click();
    }

    static QString notice()
    {
        TopNotice *n = Globals::currentNotice();
        return n ? n->message() : QString();
    }

    // What a screen reader reads of a widget: its name and its state.
    static QString spoken(QWidget *widget)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->text(QAccessible::Name) : QString();
    }
    static QAccessible::State spokenState(QWidget *widget)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->state() : QAccessible::State();
    }

    // The join frames the device sent, as written.
    QStringList joinsFrom(const Composed::Device &d) const
    {
        QStringList out;
        for (const auto &r : server.received())
            if (r.connection == d.connection && r.message.value("type", "") == "join_game")
                out.append(QString::fromStdString(r.message.dump()));
        return out;
    }
};

// Every try from the form carries what the form holds; a refusal leaves behind no name or code that
// a later join, or a rejoin after the app comes back, would send instead.
TEST_F(ComposedStartPanelTest, EveryJoinFromTheFormCarriesWhatIsTyped)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    click(ava.screen->seatWidget(1));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(1)->occupied; }));
    SeatValues::setSeatRequestInFlight(false);

    Composed::Device &d = openHome();
    openForm(d, QStringLiteral("Join with game code"));
    StartPanelScreen *panel = panelOf(d);

    const struct
    {
        const char *what;
        QString name;
        QString code;
        QString dialogTitle;
        QString notice;
    } refused[] = {
        {"a name taken", QStringLiteral("Ava"), QStringLiteral("HAND01"), QStringLiteral("Username taken"), {}},
        {"a code not found", QStringLiteral("Dana"), QStringLiteral("NOPE42"), QStringLiteral("Game Code Not Found"),
         QStringLiteral("Game code not found.")},
        {"a name taken again", QStringLiteral("Ava"), QStringLiteral("HAND01"), QStringLiteral("Username taken"), {}},
    };
    int sent = 0;
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        type(panel->nameField(), r.name);
        type(panel->codeField(), r.code);
        panel->button(QStringLiteral("Join table"))->click();
        ASSERT_TRUE(waitUntil([&] { return joinsFrom(d).size() == sent + 1; }));
        EXPECT_EQ(joinsFrom(d)[sent],
                  QStringLiteral(R"({"type":"join_game","gameCode":"%1","playerName":"%2","reconnect":false})")
                      .arg(r.code, r.name));
        ++sent;
        ClockOverlayDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = ClockOverlayDialog::openOver(d.screen.get())) != nullptr; }));
        EXPECT_EQ(dialog->card()->accessibleName(), r.dialogTitle);
        if (!r.notice.isEmpty()) {
            EXPECT_EQ(notice(), r.notice);
        }
        dialog->button(QStringLiteral("Close"))->click();
        EXPECT_FALSE(TestDoubles::state(*d.screen).panelLayout.createPanelClosed);
        // The next try comes at once: the refusal answered this one.
    }

    // Coming back to the app rejoins nothing: no refused name or code is left to rejoin with.
    d.lifecycle.notify(AppLifecycleState::paused);
    d.lifecycle.notify(AppLifecycleState::resumed);
    ASSERT_TRUE(waitUntil([&] { return d.link->isConnected(); }));
    for (int i = 0; i < CreateGameState::kResumePolls; ++i)
        time.clock.advance(CreateGameState::kRestorePollMs);
    ASSERT_TRUE(markerArrived(server, server.connectionCount() - 1, *d.link));
    for (const auto &r : server.received())
        EXPECT_FALSE(r.message.value("type", "") == "join_game" && r.message.value("reconnect", false))
            << r.message.dump();

    // The name and the code typed now are the ones sent, and the ones the table shows.
    type(panel->nameField(), QStringLiteral("Dana"));
    type(panel->codeField(), QStringLiteral("HAND01"));
    grab(d.screen.get(), QStringLiteral("join_form_after_refusals.png"));
    panel->button(QStringLiteral("Join table"))->click();
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*d.screen).panelLayout.createPanelClosed; }));
    const QStringList joins = [&] {
        QStringList all;
        for (const auto &r : server.received())
            if (r.message.value("type", "") == "join_game")
                all.append(QString::fromStdString(r.message.dump()));
        return all;
    }();
    EXPECT_EQ(joins.last(), R"({"type":"join_game","gameCode":"HAND01","playerName":"Dana","reconnect":false})");
    EXPECT_EQ(d.screen->widget().playerName, QStringLiteral("Dana"));
    SeatValues::setSeatRequestInFlight(false);
    click(d.screen->seatWidget(3));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied; }));
    EXPECT_EQ(ava.screen->seat(3)->playerName, QStringLiteral("Dana"));
    EXPECT_EQ(server.receivedOfType("seat_taken").last()["playerName"], "Dana");
}

// A refused name leaves the typed code where it was: the player types another name and joins.
// "Join table" with a field left empty says which, on the field; only an unknown code empties the
// code field.
TEST_F(ComposedStartPanelTest, ARefusedNameKeepsTheTypedCode)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    click(ava.screen->seatWidget(1));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(1)->occupied; }));
    SeatValues::setSeatRequestInFlight(false);

    Composed::Device &d = openHome();
    openForm(d, QStringLiteral("Join with game code"));
    StartPanelScreen *panel = panelOf(d);
    QWidget *window = panel->window();

    const struct
    {
        const char *what;
        QString name;
        QString code;
        QString notice;
        QLineEdit *(StartPanelScreen::*field)() const;
    } missing[] = {
        {"both empty", {}, {}, StartPanelScreen::kNoNameNotice, &StartPanelScreen::nameField},
        {"no name", {}, QStringLiteral("HAND01"), StartPanelScreen::kNoNameNotice, &StartPanelScreen::nameField},
        {"no code", QStringLiteral("Dana"), {}, StartPanelScreen::kNoCodeNotice, &StartPanelScreen::codeField},
        {"a blank code", QStringLiteral("Dana"), QStringLiteral("   "), StartPanelScreen::kNoCodeNotice,
         &StartPanelScreen::codeField},
    };
    for (const auto &m : missing) {
        SCOPED_TRACE(m.what);
        Globals::_hideTopNotice();
        type(panel->nameField(), m.name);
        type(panel->codeField(), m.code);
        window->setFocus();
        panel->button(QStringLiteral("Join table"))->click();
        ASSERT_TRUE(waitSentArrived(server, *d.link, d.connection));
        EXPECT_EQ(notice(), m.notice);
        EXPECT_EQ(window->focusWidget(), (panel->*m.field)());
        EXPECT_TRUE(joinsFrom(d).isEmpty());
    }

    // An unknown code is the one refusal that empties the code field.
    type(panel->nameField(), QStringLiteral("Dana"));
    type(panel->codeField(), QStringLiteral("NOPE42"));
    panel->button(QStringLiteral("Join table"))->click();
    ASSERT_TRUE(waitUntil([&] { return notice() == QStringLiteral("Game code not found."); }));
    EXPECT_EQ(panel->codeField()->text(), QString());
    EXPECT_EQ(panel->nameField()->text(), QStringLiteral("Dana"));
    ClockOverlayDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = ClockOverlayDialog::openOver(d.screen.get())) != nullptr; }));
    dialog->button(QStringLiteral("Close"))->click();

    // A taken name: the code stays as typed, and the new name joins with it.
    type(panel->nameField(), QStringLiteral("Ava"));
    type(panel->codeField(), QStringLiteral("HAND01"));
    panel->button(QStringLiteral("Join table"))->click();
    ASSERT_TRUE(waitUntil([&] { return (dialog = ClockOverlayDialog::openOver(d.screen.get())) != nullptr; }));
    EXPECT_EQ(dialog->card()->accessibleName(), QStringLiteral("Username taken"));
    dialog->button(QStringLiteral("Close"))->click();
    EXPECT_EQ(panel->codeField()->text(), QStringLiteral("HAND01"));
    grab(d.screen.get(), QStringLiteral("join_form_after_taken_name.png"));

    type(panel->nameField(), QStringLiteral("Dana"));
    panel->button(QStringLiteral("Join table"))->click();
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*d.screen).panelLayout.createPanelClosed; }));
    EXPECT_EQ(joinsFrom(d).last(), R"({"type":"join_game","gameCode":"HAND01","playerName":"Dana","reconnect":false})");
    EXPECT_EQ(d.screen->widget().gameCode, QStringLiteral("HAND01"));
}

// "Create table" waits for the server's answer, and says so; without one in 10 s the player is told
// and may try again. An answer that comes later still opens the game.
TEST_F(ComposedStartPanelTest, ACreateWithoutAnAnswerEndsWithAWordAndAUsableForm)
{
    Composed::Device &d = openHome();
    openForm(d, QStringLiteral("Create a new game"));
    StartPanelScreen *panel = panelOf(d);
    type(panel->nameField(), QStringLiteral("Dana"));
    LuxuryLobbyActionButton *create = panel->button(QStringLiteral("Create table"));
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isEnabled());

    create->click();
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("create_game").size() == 1; }));
    create = panel->button(QStringLiteral("Create table"));
    EXPECT_FALSE(create->isEnabled());
    EXPECT_EQ(create->subtitle(), StartPanelScreen::kCreateWaiting);
    EXPECT_EQ(create->accessibleDescription(), StartPanelScreen::kCreateWaiting);
    // A screen reader hears the waiting, as it is drawn: in the name and as the busy state.
    EXPECT_EQ(spoken(create), QStringLiteral("Create table, ") + StartPanelScreen::kCreateWaiting);
    EXPECT_TRUE(spokenState(create).busy);
    EXPECT_TRUE(spokenState(create).disabled);
    grab(d.screen.get(), QStringLiteral("create_waiting.png"));
    // Neither the button nor Enter sends a second request.
    create->click();
    panel->submit();
    time.clock.advance(CreateGameState::kCreateAnswerMs - 1);
    ASSERT_TRUE(waitSentArrived(server, *d.link, d.connection));
    EXPECT_EQ(server.receivedOfType("create_game").size(), 1);
    EXPECT_FALSE(create->isEnabled());
    EXPECT_NE(notice(), CreateGameState::kNoAnswerNotice);

    time.clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return create->isEnabled(); }));
    EXPECT_EQ(notice(), QStringLiteral("The game server did not answer. Please try again."));
    EXPECT_TRUE(create->subtitle().isEmpty());
    EXPECT_EQ(spoken(create), QStringLiteral("Create table"));
    EXPECT_FALSE(spokenState(create).busy);
    EXPECT_FALSE(spokenState(create).disabled);
    EXPECT_FALSE(TestDoubles::state(*d.screen).panelLayout.createPanelClosed);
    grab(d.screen.get(), QStringLiteral("create_not_answered.png"));
    create->click();
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("create_game").size() == 2; }));

    // The server's late answer is taken.
    server.sendTo(d.connection, {{"type", "game_created"}, {"gameCode", "LATE01"}});
    ASSERT_TRUE(waitUntil([&] { return d.screen->widget().gameCode == QStringLiteral("LATE01"); }));
    EXPECT_TRUE(TestDoubles::state(*d.screen).panelLayout.createPanelClosed);
    EXPECT_TRUE(TestDoubles::state(*d.screen).ownSeat.gameManager);
    EXPECT_EQ(d.screen->widget().playerName, QStringLiteral("Dana"));
}

// A player who came through the start panel folds and calls from the action panel under the name
// the game knows.
TEST_F(ComposedStartPanelTest, TheActionPanelCarriesTheNameThePlayerJoinedWith)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    click(ava.screen->seatWidget(1));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(1)->occupied; }));
    SeatValues::setSeatRequestInFlight(false);
    Composed::Device &dana = joinFromStartPanel(QStringLiteral("Dana"));
    click(dana.screen->seatWidget(3));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied && dana.screen->widget().seatNr == 3; }));
    server.broadcast({{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}});
    ASSERT_TRUE(waitUntil([&] { return dana.screen->seat(5)->occupied; }));
    ava.screen->clockView()->startPauseButton()->click();
    ClockOverlayDialog *start = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(start, nullptr);
    start->button(QStringLiteral("Use defaults"))->click();
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*dana.screen).gameRun.hasStarted; }));

    // Dana calls, checks and folds from her panel.
    HandScript::Script call;
    call.seats = {{1, "Ava", 500}, {3, "Dana", 500}, {5, "Cy", 500}};
    call.dealer = 5;
    call.smallBlindSeat = 1;
    call.bigBlindSeat = 3;
    call.holeCards = {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}, {5, {"Ac", "Ad"}}};
    call.board = {"2h", "5c", "9s", "Kc", "3d"};
    call.streets = {{"preflop", {{5, Move::BetTo, 40}, {1, Move::Fold}, {3, Move::Call}}},
                    {"flop", {{3, Move::Check}, {5, Move::BetTo, 60}, {3, Move::Fold}}}};
    call.expected = {{1, 490}, {3, 460}, {5, 550}};
    {
        HandScript::HandPlayer player(server, call);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(call.expected));

    QList<Json> fromDana;
    for (const auto &r : server.received())
        if (r.connection == dana.connection && r.message.value("type", "") == "game_action")
            fromDana.append(r.message);
    QStringList subtypes;
    for (const Json &m : fromDana) {
        subtypes.append(QString::fromStdString(m.value("subtype", "")));
        EXPECT_EQ(m.value("playerName", ""), "Dana") << m.dump();
    }
    // A check goes out as a call of 0.
    EXPECT_EQ(subtypes, (QStringList{"call", "call", "fold"}));
    for (const Json &fold : server.receivedOfType("game_action", "fold"))
        EXPECT_NE(fold.value("playerName", ""), "") << fold.dump();
}

} // namespace

// The server no longer knows the game while it is played: the game ends on the device as after
// leaving it (its seats go, the start panel comes back), frames of that game that follow are not
// taken, and a new join opens the table to the frames of the game joined.
TEST_F(ComposedStartPanelTest, AGameTheServerNoLongerKnowsEndsOnTheDevice)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = joinFromStartPanel(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    ASSERT_FALSE(bo.store.values.value(QStringLiteral("game_code")).toString().isEmpty());

    server.sendTo(bo.connection, {{"type", "game_code_not_found"}});
    server.sendTo(bo.connection,
                  {{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}});
    // A notice that belongs to no game: once it shows, every frame before it has been handled.
    server.sendTo(bo.connection, {{"type", "max_connections_reached"}});
    ASSERT_TRUE(waitUntil([&] { return notice() == QStringLiteral("max_connections_reached"); }));

    for (int seat = 1; seat <= 10; ++seat)
        EXPECT_FALSE(bo.screen->seat(seat)->occupied) << "seat " << seat;
    EXPECT_TRUE(bo.screen->widget().gameCode.isEmpty());
    EXPECT_EQ(bo.screen->widget().seatNr, 0);
    EXPECT_TRUE(bo.store.values.value(QStringLiteral("game_code")).toString().isEmpty());
    ClockOverlayDialog *dialog = ClockOverlayDialog::openOver(bo.screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->card()->accessibleName(), QStringLiteral("Game Code Not Found"));
    dialog->button(QStringLiteral("Close"))->click();
    time.clock.advance(ChipsTableStateBackend::kStartPanelDelayMs);
    ASSERT_TRUE(waitUntil([&] { return panelOf(bo)->isVisible(); }));
    grab(bo.screen.get(), QStringLiteral("game_gone_during_play.png"));

    // Joined again: the frames of the game joined are taken.
    openForm(bo, QStringLiteral("Join with game code"));
    type(panelOf(bo)->nameField(), QStringLiteral("Bo"));
    type(panelOf(bo)->codeField(), QStringLiteral("HAND01"));
    panelOf(bo)->button(QStringLiteral("Join table"))->click();
    ASSERT_TRUE(waitUntil([&] { return bo.screen->widget().gameCode == QStringLiteral("HAND01"); }));
    server.sendTo(bo.connection,
                  {{"type", "player_taken_seat"}, {"seat_nr", 1}, {"playerName", "Ava"}, {"buyinchips", 500}});
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(1)->occupied; }));
}
