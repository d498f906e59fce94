/*
 * Exercises the public lobby's table records, their ordering, tile text and frame reader against
 * literal JSON. Most tests build a PublicTable through the local table helper, which parses text
 * and hands it to PublicTable::fromJson, then check its fields or the text helpers built on them.
 * The frame tests feed raw strings to readLobbyFrame and check whether it reports dropped, other,
 * tables or assigned, and what tables or seat assignment it carries.
 */
#include "public/public_lobby_tables.h"

#include "qt_print.h"
#include <gtest/gtest.h>

namespace {

using Wire::Json;
using namespace PublicLobbyTables;

PublicTable table(const char *json)
{
    return PublicTable::fromJson(Json::parse(json));
}

TEST(PublicLobbyTables, EntriesReadLenientlyWithTheirDerivedFlags)
{
    // The flags are derived rather than copied: withFaces is false in the text but six seats turn
    // it on, and live is false but two humans turn it on.
    const PublicTable full = table(R"({"humanCount":2,"gameCode":"PUB42","smallBlind":25,"bigBlind":50,
        "maxSeats":6,"withFaces":false,"seatsTaken":3,"seatsOpen":3,"botCount":1,"live":false,"running":true})");
    EXPECT_EQ(full.gameCode, "PUB42");
    EXPECT_EQ(full.smallBlind, 25);
    EXPECT_EQ(full.bigBlind, 50);
    EXPECT_EQ(full.maxSeats, 6);
    EXPECT_TRUE(full.withFaces) << "a six-seat table is a face table";
    EXPECT_EQ(full.seatsOpen, 3);
    EXPECT_EQ(full.humanCount, 2);
    EXPECT_EQ(full.botCount, 1);
    EXPECT_TRUE(full.live) << "people seated make a table live";
    EXPECT_TRUE(full.running);

    struct Case
    {
        const char *json;
        qint64 smallBlind;
        bool live;
        bool withFaces;
        bool running;
    };
    // Numbers read leniently: the string "25" gives 25, 25.9 truncates to 25, and unreadable or
    // null values give 0. Flags accept only real booleans, so the string "true" and the number 1
    // read false, while an explicit true survives zero humans or ten seats.
    const Case cases[] = {
        {R"({"smallBlind":"25"})", 25, false, false, false},
        {R"({"smallBlind":25.9})", 25, false, false, false},
        {R"({"smallBlind":"twenty"})", 0, false, false, false},
        {R"({"smallBlind":null,"live":true,"humanCount":0})", 0, true, false, false},
        {R"({"live":"true","withFaces":"true","running":1})", 0, false, false, false},
        {R"({"maxSeats":10,"withFaces":true})", 0, false, true, false},
    };
    for (const Case &c : cases) {
        const PublicTable t = table(c.json);
        EXPECT_EQ(t.smallBlind, c.smallBlind) << c.json;
        EXPECT_EQ(t.live, c.live) << c.json;
        EXPECT_EQ(t.withFaces, c.withFaces) << c.json;
        EXPECT_EQ(t.running, c.running) << c.json;
    }
    // A numeric gameCode becomes its decimal text and a missing one an empty string.
    EXPECT_EQ(table(R"({"gameCode":1234})").gameCode, "1234");
    EXPECT_EQ(table("{}").gameCode, "");
}

TEST(PublicLobbyTables, LiveTablesComeFirstThenSmallerBlindsThenMorePlayers)
{
    QList<PublicTable> tables{
        table(R"({"gameCode":"idle","smallBlind":1,"humanCount":0})"),
        table(R"({"gameCode":"fifty","smallBlind":50,"humanCount":1})"),
        table(R"({"gameCode":"ten-few","smallBlind":10,"humanCount":1})"),
        table(R"({"gameCode":"ten-many","smallBlind":10,"humanCount":4})"),
        table(R"({"gameCode":"live-empty","smallBlind":100,"live":true})"),
        table(R"({"gameCode":"idle-cheap","smallBlind":0})"),
    };
    // Three keys give the expected order. ten-many, ten-few and fifty have humans and live-empty
    // has the live flag, so all four are live; their blinds 10, 10, 50, 100 ascend, and the tie at
    // 10 puts 4 humans before 1. The idle tables follow by blind, 0 before 1.
    sortTables(tables);
    QStringList order;
    for (const PublicTable &t : tables)
        order << t.gameCode;
    EXPECT_EQ(order, (QStringList{"ten-many", "ten-few", "fifty", "live-empty", "idle-cheap", "idle"}));
}

TEST(PublicLobbyTables, TilesSayWhoIsThereAndWhetherASeatIsOpen)
{
    struct Case
    {
        const char *json;
        const char *line;
        const char *action;
    };
    // A human count leads the line, singular for one, and shows even at zero on a live table; with
    // no humans the line shows bots if any, else In play or Waiting depending on running. Six
    // seats or withFaces add camera optional, and zero or negative seatsOpen turns the action to
    // Full.
    const Case cases[] = {
        {R"({"humanCount":1,"maxSeats":10,"seatsOpen":9})", "1 player here \u00b7 10-max", "Join"},
        {R"({"humanCount":3,"maxSeats":6,"seatsOpen":0})", "3 players here \u00b7 6-max \u00b7 camera optional",
         "Full"},
        {R"({"live":true,"humanCount":0,"maxSeats":10,"seatsOpen":10})", "0 players here \u00b7 10-max", "Join"},
        {R"({"maxSeats":10,"running":true,"seatsOpen":-1})", "10-max \u00b7 In play", "Full"},
        {R"({"maxSeats":10,"seatsOpen":4})", "10-max \u00b7 Waiting", "Join"},
        {R"({"maxSeats":6,"botCount":2,"seatsOpen":4})", "2 skilled bots waiting \u00b7 camera optional", "Join"},
        {R"({"maxSeats":10,"botCount":1,"withFaces":true,"seatsOpen":1})", "1 bots waiting \u00b7 camera optional",
         "Join"},
        {R"({"maxSeats":10,"botCount":3,"seatsOpen":1})", "3 bots waiting", "Join"},
    };
    for (const Case &c : cases) {
        const PublicTable t = table(c.json);
        EXPECT_EQ(statusLine(t), QString::fromUtf8(c.line)) << c.json;
        EXPECT_EQ(actionText(t), QString::fromUtf8(c.action)) << c.json;
    }
    const PublicTable live = table(R"({"smallBlind":10,"bigBlind":20,"humanCount":2,"maxSeats":10,"seatsOpen":8})");
    EXPECT_EQ(stakesText(live), "10 / 20");
    // The accessible text joins a heading, the stakes, the status line and the action with commas.
    EXPECT_EQ(accessibleText(live), "PLAYERS AT THIS TABLE, Stakes 10 / 20, 2 players here \u00b7 10-max, Join");
    // Suits cycle every four indexes, so 4 wraps to spade; isRedSuit follows the same cycle,
    // putting 6 on the diamond slot and 3 on the club.
    EXPECT_EQ((QStringList{medallionSuit(0), medallionSuit(1), medallionSuit(2), medallionSuit(3), medallionSuit(4)}),
              (QStringList{"\u2660", "\u2665", "\u2666", "\u2663", "\u2660"}));
    EXPECT_TRUE(isRedSuit(1));
    EXPECT_TRUE(isRedSuit(6));
    EXPECT_FALSE(isRedSuit(3));
}

TEST(PublicLobbyTables, LobbyFramesAreReadOrDroppedWhole)
{
    using Kind = LobbyFrame::Kind;
    // A frame is dropped whole when it is not JSON, not an object, or has a tables value that is
    // not an array; an unknown type is reported as other, not dropped.
    EXPECT_EQ(readLobbyFrame("  <html><body>502</body></html>").kind, Kind::dropped);
    EXPECT_EQ(readLobbyFrame("not json").kind, Kind::dropped);
    EXPECT_EQ(readLobbyFrame("[1,2]").kind, Kind::dropped);
    EXPECT_EQ(readLobbyFrame(R"({"type":"public_tables","tables":{"a":1}})").kind, Kind::dropped);
    EXPECT_EQ(readLobbyFrame(R"({"type":"round_start"})").kind, Kind::other);

    // A null or missing tables list still counts as a tables frame, just an empty one.
    const LobbyFrame none = readLobbyFrame(R"({"type":"public_tables","tables":null})");
    EXPECT_EQ(none.kind, Kind::tables);
    EXPECT_TRUE(none.tables.isEmpty());
    EXPECT_EQ(readLobbyFrame(R"({"type":"public_tables"})").kind, Kind::tables);

    // Non-object entries are skipped and the kept tables come back sorted, so A with blind 5
    // precedes B with blind 20.
    const LobbyFrame mixed = readLobbyFrame(
        R"({"type":"public_tables","tables":[3,{"gameCode":"B","smallBlind":20},"x",{"gameCode":"A","smallBlind":5}]})");
    ASSERT_EQ(mixed.tables.size(), 2);
    EXPECT_EQ(mixed.tables[0].gameCode, "A");
    EXPECT_EQ(mixed.tables[1].gameCode, "B");
}

TEST(PublicLobbyTables, AssignmentsNeedAGameCodeAndDefaultToTenSeats)
{
    // The string "10" reads as 10 and 2000.0 as 2000, a maxSeats of 0 falls back to ten, and the
    // string "true" does not set withFaces.
    const LobbyFrame granted = readLobbyFrame(R"({"type":"public_join_assigned","gameCode":"PUB7","seatNr":4,
        "smallBlind":"10","bigBlind":20,"buyIn":2000.0,"maxSeats":0,"withFaces":"true"})");
    ASSERT_EQ(granted.kind, LobbyFrame::Kind::assigned);
    ASSERT_TRUE(granted.assignment);
    EXPECT_EQ(*granted.assignment, (SeatAssignment{"PUB7", 4, 10, 2000, 10, false}));

    const auto six = SeatAssignment::fromJson(
        Json::parse(R"({"gameCode":"PUB8","seatNr":2,"smallBlind":25,"buyIn":1000,"maxSeats":6,"withFaces":true})"));
    ASSERT_TRUE(six);
    EXPECT_EQ(six->maxSeats, 6);
    EXPECT_TRUE(six->withFaces);

    // An empty or missing gameCode yields no assignment, yet the frame is still reported as
    // assigned.
    EXPECT_FALSE(readLobbyFrame(R"({"type":"public_join_assigned","gameCode":""})").assignment);
    EXPECT_FALSE(readLobbyFrame(R"({"type":"public_join_assigned"})").assignment);
    EXPECT_EQ(readLobbyFrame(R"({"type":"public_join_assigned"})").kind, LobbyFrame::Kind::assigned);
}

TEST(PublicLobbyTables, AThousandTablesFitTheLobbyFrameLimits)
{
    // All thousand entries, dumped into one string, must come back, so a lobby frame of this size
    // is read rather than dropped.
    Json frame{{"type", "public_tables"}, {"tables", Json::array()}};
    for (int i = 0; i < 1000; ++i) {
        frame["tables"].push_back({{"humanCount", i % 4},
                                   {"gameCode", "PUB" + std::to_string(i)},
                                   {"smallBlind", 10},
                                   {"bigBlind", 20},
                                   {"maxSeats", 10},
                                   {"withFaces", false},
                                   {"seatsTaken", 2},
                                   {"seatsOpen", 8},
                                   {"botCount", 0},
                                   {"live", false},
                                   {"running", true}});
    }
    const LobbyFrame read = readLobbyFrame(QString::fromStdString(frame.dump()));
    ASSERT_EQ(read.kind, LobbyFrame::Kind::tables);
    EXPECT_EQ(read.tables.size(), 1000);
}

} // namespace
