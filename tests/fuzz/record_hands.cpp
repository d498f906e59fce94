// Writes the whole hands of the seed corpus: each scripted hand is played by the game-server double
// to a real link, dispatcher and engine, and the frames the device receives are written as one
// sequence, after the frames that seat its players. Run by hand when the scripts or the wire form
// change: FELTHAVEN_FUZZ_RECORD_DIR=<corpus>/hands fuzz_record_hands

#include "fuzz_support.h"
#include "hand_scripts.h"
#include "hand_table.h"
#include "wire/wire_json.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using HandScript::Move;
using HandScript::Script;

namespace {

// The frames a server sends to seat this device's table before the hand: the settings, every
// player's seat, the device's own seat by a reconnect, and the start.
QStringList seating(const Script &s, int ownSeat)
{
    QStringList frames;
    Wire::Json config = {{"type", "configuration"}, {"gameCode", Wire::toStd(s.gameCode)},
                         {"blindIncrease", 2.0},    {"blindIncreaseInterval", 20},
                         {"startingChips", 500},    {"smallBlind", s.smallBlind},
                         {"duration", 6},           {"cashGame", false},
                         {"automatically", true},   {"individualConfig", true},
                         {"withCards", s.withCards}};
    frames << Wire::dumpQ(config);
    for (const HandScript::SeatSpec &seat : s.seats)
        frames << Wire::dumpQ(Wire::Json{{"type", "player_taken_seat"},
                                         {"seat_nr", seat.seat},
                                         {"playerName", Wire::toStd(seat.name)},
                                         {"buyinchips", seat.stack}});
    const HandScript::SeatSpec *own = s.seatSpec(ownSeat);
    frames << Wire::dumpQ(Wire::Json{{"type", "reconnect"},
                                     {"gameCode", Wire::toStd(s.gameCode)},
                                     {"playerName", Wire::toStd(own->name)},
                                     {"seatNr", ownSeat},
                                     {"manager", true},
                                     {"withCards", s.withCards},
                                     {"buyinchips", own->stack},
                                     {"eliminated", false},
                                     {"isRunning", true},
                                     {"sittingOut", false}});
    frames << QStringLiteral(R"({"type":"client_game_start"})");
    return frames;
}

void record(const char *name, const Script &s, int ownSeat)
{
    const QString dir = qEnvironmentVariable("FELTHAVEN_FUZZ_RECORD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "FELTHAVEN_FUZZ_RECORD_DIR is not set";
    ScopedManualClock clock;
    Hands::HandTable table{clock.clock};
    ASSERT_TRUE(table.listen());
    Hands::Device &device = table.join(s, ownSeat);
    QStringList frames = seating(s, ownSeat);
    const WebSocketManager::Handler dispatcher = device.link->gameTableHandler;
    device.link->gameTableHandler = WebSocketManager::makeHandler([dispatcher, &frames](const QString &frame) {
        frames << frame;
        (*dispatcher)(frame);
    });
    HandScript::HandPlayer player(table.server(), s);
    ASSERT_TRUE(table.play(player));
    ASSERT_TRUE(Hands::stacksAsScripted(device, s));

    QDir().mkpath(dir);
    QFile out(dir + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString separator =
        QString::fromLatin1(Fuzz::kFrameSeparator.data(), qsizetype(Fuzz::kFrameSeparator.size()));
    out.write(frames.join(separator).toUtf8() + '\n');
}

TEST(RecordHands, HeadsUpWonBeforeTheFlop)
{
    record("heads_up_fold_preflop", HandScripts::headsUpFoldPreflop(), 1);
}

TEST(RecordHands, FourHandedShowdown)
{
    record("four_handed_showdown", HandScripts::fourHanded(), 1);
}

TEST(RecordHands, RealCardsManagersPick)
{
    record("real_cards_managers_pick", HandScripts::realCardsManagersPick(), 1);
}

TEST(RecordHands, RealCardsSidePotRanked)
{
    record("real_cards_side_pot_ranked", HandScripts::realCardsSidePotRanked(), 4);
}

TEST(RecordHands, AllInSplitWithOddChips)
{
    Script s;
    s.seats = {{2, "Ava", 301}, {5, "Bo", 301}, {9, "Cy", 200}};
    s.dealer = 9;
    s.smallBlindSeat = 2;
    s.bigBlindSeat = 5;
    s.holeCards = {{2, {"Ah", "Kh"}}, {5, {"Ad", "Kd"}}, {9, {"7s", "7c"}}};
    s.board = {"Kc", "Qh", "2d", "3s", "8h"};
    s.streets = {
        {"preflop", {{9, Move::AllIn}, {2, Move::AllIn}, {5, Move::Call}}},
        {"flop", {}},
        {"turn", {}},
        {"river", {}},
    };
    s.ranking = {{2, 5}, {9}};
    s.expected = {{2, 401}, {5, 401}, {9, 0}};
    record("all_in_split_odd_chips", s, 9);
}

} // namespace
