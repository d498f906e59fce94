// The lower layer of the reading rules and the lobby records; the game-table messages themselves
// are read through the dispatcher in tests/integration/dispatcher.
#include "wire/incoming.h"

#include "wire/read.h"
#include <gtest/gtest.h>

namespace {

using Wire::Json;
namespace rd = Wire::Read;

// Parses without catching; a mistyped literal fails the test with the library's exception.
Json obj(const char *text)
{
    return Json::parse(text);
}

TEST(WireText, TextFormAndRenderingKeepNumberKinds)
{
    const Json m =
        obj(R"({"type":"call","n":5,"f":5.0,"g":12.5,"b":true,"z":null,"s":"x y","l":[1,"a",2.0],"o":{"k":1}})");
    // An integer prints with no fraction, while the float 5.0 keeps its ".0", so the two kinds
    // stay apart in text.
    EXPECT_EQ(Wire::textForm(m["n"]), "5");
    EXPECT_EQ(Wire::textForm(m["f"]), "5.0");
    EXPECT_EQ(Wire::textForm(m["g"]), "12.5");
    EXPECT_EQ(Wire::textForm(m["b"]), "true");
    EXPECT_EQ(Wire::textForm(m["s"]), "x y");
    // Keys and strings print without quotes, in the message's own key order, with null spelled
    // out.
    EXPECT_EQ(Wire::render(m),
              "{type: call, n: 5, f: 5.0, g: 12.5, b: true, z: null, s: x y, l: [1, a, 2.0], o: {k: 1}}");
}

// A bounded rendering stops at its bound, never inside a character, and says so; within the bound
// it is the whole rendering.
TEST(WireText, BoundedRenderingStopsAtACharacter)
{
    // The padding mixes one-byte ASCII and the two-byte é, so a byte bound can fall inside a
    // character.
    const Json m = obj(R"({"type":"x","pad":"ab\u00e9\u00e9cd"})");
    std::string whole;
    // True means the whole rendering fit within the bound.
    EXPECT_TRUE(Wire::renderTo(whole, m, 1000));
    EXPECT_EQ(whole, Wire::render(m));
    std::string exact;
    // A bound equal to the full size still fits; it is not exceeded.
    EXPECT_TRUE(Wire::renderTo(exact, m, whole.size()));
    EXPECT_EQ(exact, whole);
    // "{type: x, pad: ab" is 17 bytes; each "\u00e9" is two: a bound of 20 ends after the first.
    std::string cut;
    // "{type: x, pad: ab" plus one é is 19 bytes, and a second é would need 21, so rendering stops
    // at 19 and returns false.
    EXPECT_FALSE(Wire::renderTo(cut, m, 20));
    EXPECT_EQ(cut, "{type: x, pad: ab\xc3\xa9");
    cut.clear();
    // A bound of 18 falls inside the first é, so rendering stops before it at 17 bytes.
    EXPECT_FALSE(Wire::renderTo(cut, m, 18));
    EXPECT_EQ(cut, "{type: x, pad: ab");
}

TEST(WireRead, NumbersAreReadByValue)
{
    const Json m = obj(R"({"i":300,"f":300.0,"h":300.5,"s":"300","neg":-4,"big":3000000000,"bigf":1e12,"t":true})");
    EXPECT_EQ(rd::strictInt(m, "i"), 300);
    // A float with no fraction counts as a whole number and is read as an int.
    EXPECT_EQ(rd::strictInt(m, "f"), 300);
    EXPECT_THROW(rd::strictInt(m, "h"), rd::ReadError);
    EXPECT_THROW(rd::strictInt(m, "s"), rd::ReadError);
    // 3000000000 lies beyond int, so the strict read fails instead of wrapping.
    EXPECT_THROW(rd::strictInt(m, "big"), rd::ReadError);
    EXPECT_THROW(rd::strictInt(m, "missing"), rd::ReadError);
    EXPECT_DOUBLE_EQ(rd::strictFloat(m, "i"), 300.0);
    EXPECT_DOUBLE_EQ(rd::strictFloat(m, "h"), 300.5);
    // A boolean is not a number, even though JSON libraries can convert it.
    EXPECT_THROW(rd::strictFloat(m, "t"), rd::ReadError);
    // Parsed integers: whole values of either kind, decimal text with white space and a sign.
    EXPECT_EQ(rd::parsedInt(m, "f", 7), 300);
    EXPECT_EQ(rd::parsedInt(m, "h", 7), 7);
    // Text is accepted here, unlike strictInt, which threw on the same "300".
    EXPECT_EQ(rd::parsedInt(m, "s", 7), 300);
    EXPECT_EQ(rd::parsedInt(m, "big", 7), 7);
    EXPECT_EQ(rd::parsedInt(m, "t", 7), 7);
    EXPECT_EQ(rd::parsedInt(m, "missing", 7), 7);
    // Rounding is half away from zero; a value beyond int fails instead of overflowing.
    EXPECT_EQ(rd::roundToInt(37.5, "x"), 38);
    EXPECT_EQ(rd::roundToInt(-37.5, "x"), -38);
    // Cutting goes toward zero: -3.9 becomes -3, not -4.
    EXPECT_EQ(rd::cutToInt(-3.9, "x"), -3);
    // 1e12 rounded is beyond int, so the read throws instead of overflowing.
    EXPECT_THROW(rd::numberRounded(m, "bigf"), rd::ReadError);
}

TEST(WireRead, TextIsParsedAsDecimalsOnly)
{
    // Surrounding spaces and a leading '+' are accepted.
    EXPECT_EQ(rd::parseInt(" +42 "), 42);
    EXPECT_EQ(rd::parseInt("-7"), -7);
    EXPECT_EQ(rd::parseInt("5.0"), std::nullopt);
    EXPECT_EQ(rd::parseInt("0x10"), std::nullopt);
    // Eleven digits lie beyond int, so the result is empty and does not wrap.
    EXPECT_EQ(rd::parseInt("99999999999"), std::nullopt);
    EXPECT_EQ(rd::parseInt(""), std::nullopt);
    EXPECT_EQ(rd::parseDecimal(" 120.5 "), 120.5);
    // An exponent is accepted; non-finite values, overflow to infinity, hex floats and trailing
    // letters are not.
    EXPECT_EQ(rd::parseDecimal("1e3"), 1000.0);
    for (const char *bad : {"NaN", "nan", "Infinity", "inf", "1e400", "0x1p3", "12abc", ""})
        EXPECT_EQ(rd::parseDecimal(bad), std::nullopt) << bad;
}

TEST(WireRead, SeatsOutsideTheTableNeverGetThrough)
{
    // Seat numbers 0 to 10 pass a strict read; 11 and -1 throw.
    const Json m = obj(R"({"a":0,"b":10,"c":11,"d":-1,"e":"11","l":[1,0,10,11,-3],"bad":[1,"2"]})");
    EXPECT_EQ(rd::strictSeat(m, "a"), 0);
    EXPECT_EQ(rd::strictSeat(m, "b"), 10);
    EXPECT_THROW(rd::strictSeat(m, "c"), rd::ReadError);
    EXPECT_THROW(rd::strictSeat(m, "d"), rd::ReadError);
    // The text "11" and -1 both fall back to 0 in a lenient read.
    EXPECT_EQ(rd::parsedSeat(m, "e"), 0);
    EXPECT_EQ(rd::parsedSeat(m, "d"), 0);
    // Lists drop 0 as well as 11 and -3, keeping seats 1 to 10, though strictSeat takes 0.
    EXPECT_EQ(rd::seatList(m["l"], "l"), (QList<int>{1, 10}));
    // An element given as text fails the whole list.
    EXPECT_THROW(rd::seatList(m["bad"], "bad"), rd::ReadError);
    // Lenient maps drop keys that are not seats; strict maps fail on keys that are not numbers.
    const Json maps = obj(R"({"s":{"0":1,"x":2,"3":3.5,"11":4," 4 ":5},"p":{"0":"x","3":2.5},"k":{"x":1}})");
    // Keys "0", "x" and "11" are dropped. " 4 " is read as seat 4, since key text is parsed with
    // spaces allowed.
    EXPECT_EQ(rd::lenientStacks(maps["s"], "s"), (QMap<int, double>{{3, 3.5}, {4, 5.0}}));
    // Key "0" is dropped and 2.5 rounds half away from zero to 3.
    EXPECT_EQ(rd::lenientRounded(maps["p"], "p"), (QMap<int, int>{{3, 3}}));
    EXPECT_THROW(rd::strictSeatMapFloat(maps["k"], "k"), rd::ReadError);
    // Seat 12 is dropped without a throw; only keys that are not numbers make the strict maps
    // fail.
    EXPECT_EQ(rd::strictSeatMapInt(obj(R"({"2":5,"12":6})"), "m"), (QMap<int, int>{{2, 5}}));
}

TEST(WireIncoming, CardCodesAreKeptAndJudgedByTheView)
{
    // A code is a rank then a lower-case suit, with T for ten.
    EXPECT_TRUE(Incoming::isValidCardCode("Ah"));
    EXPECT_TRUE(Incoming::isValidCardCode("Tc"));
    EXPECT_TRUE(Incoming::isValidCardCode("9s"));
    for (const char *bad : {"", "A", "1h", "AH", "Ahx", "10h", "Zz", "../x"})
        EXPECT_FALSE(Incoming::isValidCardCode(QString::fromLatin1(bad))) << bad;
    // Invalid codes such as "A" are kept as they are, and null becomes an empty string; judging
    // the codes is left to the view.
    const auto board = Incoming::BoardCards::fromJson(obj(R"({"flop":["A","Kd",null]})"));
    EXPECT_EQ(board.flop, (QStringList{"A", "Kd", ""}));
}

TEST(WireIncoming, EveryDispatchedTypeHasItsName)
{
    // The name table has 46 entries.
    EXPECT_EQ(Incoming::kDispatchTypeNames.size(), 46u);
    // nameOf and typeFromName are checked as inverses for every dispatched type.
    for (int i = 0; i < Incoming::kDispatchTypeCount; ++i) {
        const auto type = static_cast<Incoming::Type>(i);
        EXPECT_EQ(Incoming::typeFromName(Incoming::nameOf(type)), type);
    }
    // The wire name starts with a digit, so it cannot match the enumerator's spelling.
    EXPECT_EQ(Incoming::typeFromName("1_player_error"), Incoming::Type::one_player_error);
    // public_tables is not in the dispatch table, so typeFromName finds no type for it.
    EXPECT_EQ(Incoming::typeFromName("public_tables"), std::nullopt);
    // Names are matched case for case.
    EXPECT_EQ(Incoming::typeFromName("Call"), std::nullopt);
}

TEST(WireIncoming, LobbyFrames)
{
    // The 7 is not an object and is skipped. The third entry has bad or missing fields and is
    // still kept.
    const auto list = Incoming::PublicTables::fromJson(obj(
        R"({"type":"public_tables","tables":[{"gameCode":"PUB1","smallBlind":"25","bigBlind":50,"maxSeats":6,"withFaces":false,"seatsOpen":2,"humanCount":0,"botCount":25.9,"live":true,"running":"true"},7,{"humanCount":2,"maxSeats":10,"smallBlind":"x"}]})"));
    ASSERT_EQ(list.tables.size(), 2);
    const auto &first = list.tables[0];
    EXPECT_EQ(first.gameCode, "PUB1");
    EXPECT_EQ(first.smallBlind, 25);
    // 25.9 is cut to 25, not rounded.
    EXPECT_EQ(first.botCount, 25);
    EXPECT_TRUE(first.withFaces); // six seats
    EXPECT_TRUE(first.live);
    // running given as the text "true" is not a boolean, so it reads as false.
    EXPECT_FALSE(first.running);
    // No live key, but a seated human makes the table live.
    EXPECT_TRUE(list.tables[1].live); // a human is seated
    // The smallBlind text "x" cannot be parsed and falls back to 0.
    EXPECT_EQ(list.tables[1].smallBlind, 0);
    // A null list gives no tables; an object in its place throws.
    EXPECT_TRUE(Incoming::PublicTables::fromJson(obj(R"({"type":"public_tables","tables":null})")).tables.isEmpty());
    EXPECT_THROW(Incoming::PublicTables::fromJson(obj(R"({"type":"public_tables","tables":{}})")), rd::ReadError);

    const auto seat = Incoming::PublicJoinAssigned::fromJson(obj(
        R"({"type":"public_join_assigned","gameCode":"PUB1","seatNr":12,"smallBlind":5,"buyIn":"500","maxSeats":0,"withFaces":"true"})"));
    EXPECT_EQ(seat.gameCode, "PUB1");
    // Seat 12 lies beyond the table and falls back to 0.
    EXPECT_EQ(seat.seatNr, 0);
    EXPECT_EQ(seat.buyIn, 500);
    // maxSeats 0 falls back to 10.
    EXPECT_EQ(seat.maxSeats, 10);
    // The text "true" is not a boolean, so withFaces reads as false.
    EXPECT_FALSE(seat.withFaces);
    // A message with nothing but its type is read with empty fields, not refused.
    EXPECT_TRUE(Incoming::PublicJoinAssigned::fromJson(obj(R"({"type":"public_join_assigned"})")).gameCode.isEmpty());
}

} // namespace
