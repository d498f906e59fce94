/*
 * Checks Wire::parseFrame against nlohmann's parser, which serves as the reference. sameTree
 * compares two trees by kind, value and key order. agreesWithReference passes when both parsers
 * build the same tree or both reject the text as JSON. The cases are a fixed list of edge texts, a
 * seeded stream of damaged messages, and tests of each FrameLimits bound built with nested,
 * objectWithKeys and longList. The last test covers what a refused frame reports as its type.
 */
#include "wire/frame_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Wire::Json;
using Wire::ParsedFrame;
using Status = ParsedFrame::Status;

// Equal in every respect the readers can see: kinds (an unsigned 5 is not a signed 5), values,
// key order.
::testing::AssertionResult sameTree(const Json &a, const Json &b)
{
    // Unsigned and signed integers are distinct types in nlohmann, so a parser that picked the
    // wrong kind for 5 fails here.
    if (a.type() != b.type())
        return ::testing::AssertionFailure()
               << a.dump() << " is a " << a.type_name() << ", " << b.dump() << " a " << b.type_name();
    switch (a.type()) {
    case Json::value_t::object: {
        // Equal sizes let the walk below advance ib with ia and never run past b's end.
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << "object sizes differ: " << a.dump() << " / " << b.dump();
        // Both objects are walked in iteration order, so the same keys in a different order count
        // as a difference.
        auto ia = a.begin();
        auto ib = b.begin();
        for (; ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key())
                return ::testing::AssertionFailure() << "keys differ: " << ia.key() << " / " << ib.key();
            if (auto r = sameTree(ia.value(), ib.value()); !r)
                return r;
        }
        return ::testing::AssertionSuccess();
    }
    case Json::value_t::array:
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << "list sizes differ: " << a.dump() << " / " << b.dump();
        for (size_t i = 0; i < a.size(); ++i) {
            if (auto r = sameTree(a[i], b[i]); !r)
                return r;
        }
        return ::testing::AssertionSuccess();
    // The bits are compared, not values with ==, so -0.0 against 0.0 is a difference, as in
    // "[-0.0]".
    case Json::value_t::number_float: {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << "floats differ: " << a.dump() << " / " << b.dump();
        return ::testing::AssertionSuccess();
    }
    default:
        // Strings, booleans, null and integers of the same type compare with the library's ==.
        if (a != b)
            return ::testing::AssertionFailure() << a.dump() << " / " << b.dump();
        return ::testing::AssertionSuccess();
    }
}

// The frame parser against nlohmann's own: the same tree, or both refuse the text as JSON.
::testing::AssertionResult agreesWithReference(const std::string &text)
{
    // With exceptions off, nlohmann returns a discarded value instead of throwing on bad text.
    const Json reference = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    const ParsedFrame frame = Wire::parseFrame(text);
    if (reference.is_discarded()) {
        // A reference rejection needs status invalid; a refused status does not count as
        // agreement.
        if (frame.status != Status::invalid)
            return ::testing::AssertionFailure() << "accepted what is not JSON: " << text;
        return ::testing::AssertionSuccess();
    }
    // Refusal on a limit is a failure too, so every text given here must stay within the default
    // limits.
    if (frame.status != Status::ok)
        return ::testing::AssertionFailure() << "rejected JSON (" << frame.error << "): " << text;
    // The text is appended to any failure so the case is named in the output.
    return sameTree(frame.value, reference) << " in " << text;
}

TEST(FrameParser, AgreesWithTheReferenceParserOnEdgeCases)
{
    // Each text is either JSON the reference accepts or text it rejects. The two parsers must
    // match either way, including in number kinds, surrogate escapes, malformed UTF-8, a byte
    // order mark and trailing text.
    const std::vector<std::string> texts = {
        // numbers and their kinds
        R"({"a":0,"b":-0,"c":5,"d":-5,"e":5.0,"f":-0.0,"g":1e5,"h":1E+5,"i":1e-5,"j":2.5e-3})",
        R"([18446744073709551615,18446744073709551616,9223372036854775807,9223372036854775808])",
        R"([-9223372036854775808,-9223372036854775809,123456789012345678901234567890])",
        R"([0.1,0.30000000000000004,1.7976931348623157e308,4.9e-324,1e-400,-1e-400])",
        "[1e400]",
        "[-1e400]",
        "[01]",
        "[-]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[1e]",
        "[1e+]",
        "[--1]",
        "[0x10]",
        "[1.5e3.2]",
        "[NaN]",
        "[Infinity]",
        // literals
        "[true,false,null]",
        "[tru]",
        "[nul]",
        "[True]",
        "[nulls]",
        // texts
        R"(["a\"b\\c\/d\b\f\n\r\t"])",
        R"(["\u0041\u00e9\u20ac\ud83c\udca1\u0000"])",
        R"(["\ud83c"])",
        R"(["\udca1"])",
        R"(["\ud83c\u0041"])",
        R"(["\ud83cx"])",
        R"(["\u12"])",
        R"(["\uzzzz"])",
        R"(["\x"])",
        "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x82\xa1\"]",
        "[\"\xc0\xaf\"]",
        "[\"\xe0\x80\xaf\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xf4\x90\x80\x80\"]",
        "[\"\xf5\x80\x80\x80\"]",
        "[\"\xc3\"]",
        "[\"\x80\"]",
        "[\"\xe2\x82\"]",
        "[\"tab\there\"]",
        "[\"line\nbreak\"]",
        "[\"\x7f\"]",
        std::string("[\"a\0b\"]", 7),
        "[\"unterminated",
        "\"just a text\"",
        // structure
        "{}",
        "[]",
        "{ }",
        "[ ]",
        " \t\r\n{\"a\" : [ 1 , 2 ] } \n",
        "{\"a\":1,}",
        "[1,]",
        "[,1]",
        "{,}",
        "{\"a\"}",
        "{\"a\":}",
        "{a:1}",
        "{'a':1}",
        "{\"a\":1 \"b\":2}",
        "[1 2]",
        "[[]]]",
        "[[]",
        "{}{}",
        "{} x",
        "",
        "   ",
        "\xef\xbb\xbf{\"bom\":true}",
        " \xef\xbb\xbf{}",
        "\xef\xbb{}",
        // repeated keys keep their first place and take the last value
        R"({"type":"a","x":1,"type":"b","y":{"z":1,"z":[2]},"x":null})",
        // a message of the catalogue
        R"({"type":"winners","seatChipsMap":{"2":600,"11":5},"winnersNoSplitPot":[2,0,11],"MapWinnersSeatNrs":{"1":{"players":[2,3,12],"potSize":100.0}},"winningsBySeat":{"2":99.5},"potSize":200,"amount":199.5,"splitPot":false})",
    };
    // EXPECT, not ASSERT, so every disagreeing text in the list is reported.
    for (const std::string &text : texts)
        EXPECT_TRUE(agreesWithReference(text));
}

// Every text of a deterministic stream of damaged messages: bytes flipped, dropped, doubled and
// cut off. Within the limits, both parsers must always agree.
TEST(FrameParser, AgreesWithTheReferenceParserOnDamagedMessages)
{
    // The seeds cover a negative exponent, mixed list element kinds and escaped surrogate pairs,
    // so edits land near many parser paths.
    const std::vector<std::string> seeds = {
        R"({"type":"call","seatNr":3,"amount":50,"chipStack":450,"allIn":false,"sb":false,"bb":true,"potsize":300.0,"currentBet":50,"me":true,"seatStacks":{"3":450,"4":-1e2},"chipsPutInBySeat":{}})",
        R"({"type":"showdown_cards","hands":[{"seatNr":2,"holeCards":["Ah","Kd"]},{"seatNr":"3"},5,null,true]})",
        R"({"type":"public_seat_changed","oldSeat":"2","seatNr":5,"playerName":"Ava \u00e9\ud83c\udca1","stack":"480.5"})",
    };
    // The bytes include fragments of multibyte UTF-8, a lone 0xff and a control byte, so replaced
    // or inserted bytes often break the text's encoding as well as its structure.
    const std::string alphabet = "{}[]\",:\\/-+.0123456789eEtrufalsn \t\nu\xc3\xa9\xed\xa0\x80\xff\x01";
    // A fixed seed makes the 4000 texts the same on every run, so a failure can be reproduced.
    std::mt19937 random(20240613);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        // The seeds are taken in turn: round 0 uses the first seed, round 1 the second, round 3
        // the first again.
        std::string text = seeds[round % seeds.size()];
        // Between one and four edits, from random() % 4 in 0..3.
        const int edits = 1 + static_cast<int>(random() % 4);
        // A cut can empty the text, and the loop then stops, since an index into an empty string
        // has no valid value.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            // at is in [0, size), so each of the four edits stays in range.
            const size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text.erase(at, 1);
                break;
            case 2:
                text.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            default:
                // This cuts the text before index at, dropping that byte and all after it.
                text.resize(at);
                break;
            }
        }
        // ASSERT stops at the first disagreement, so that text is the one shown.
        ASSERT_TRUE(agreesWithReference(text));
        // This counts texts the parser took, to check below that the edits did not make nearly all
        // texts valid or nearly all invalid.
        accepted += Wire::parseFrame(text).status == Status::ok ? 1 : 0;
    }
    // The stream exercised both sides.
    EXPECT_GT(accepted, 100);
    EXPECT_LT(accepted, 3900);
}

// Brackets only, all opening then all closing. For example, nested(2) is "[[]]", two levels deep.
std::string nested(int levels)
{
    return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}

std::string objectWithKeys(int keys)
{
    // The "type" key is the first key, so objectWithKeys(n) has exactly n keys. For example,
    // objectWithKeys(3) is {"type":"wide","k1":1,"k2":2}.
    std::string text = R"({"type":"wide")";
    for (int k = 1; k < keys; ++k)
        text += ",\"k" + std::to_string(k) + "\":" + std::to_string(k);
    return text + "}";
}

// The message, its type, a list and `items` numbers in it.
std::string longList(int items)
{
    // The first item is written here, so the loop adds items - 1 more. For example, longList(2) is
    // {"type":"long","a":[1,1]}.
    std::string text = R"({"type":"long","a":[1)";
    for (int i = 1; i < items; ++i)
        text += ",1";
    return text + "]}";
}

TEST(FrameParser, RefusesWhatNoMessageLooksLike)
{
    // These are the default limits, the same ones parseFrame uses when given no limits.
    const Wire::FrameLimits limits;
    const struct
    {
        const char *what;
        std::string fits;
        std::string beyond;
    } cases[] = {
        {"depth", R"({"type":"deep","a":)" + nested(limits.maxDepth - 1) + "}",
         R"({"type":"deep","a":)" + nested(limits.maxDepth) + "}"},
        {"keys", objectWithKeys(limits.maxKeys), objectWithKeys(limits.maxKeys + 1)},
        {"values", longList(limits.maxValues - 3), longList(limits.maxValues - 2)},
        {"number", R"({"type":"big","a":)" + std::string(static_cast<size_t>(limits.maxNumberChars), '7') + "}",
         R"({"type":"big","a":)" + std::string(static_cast<size_t>(limits.maxNumberChars + 1), '7') + "}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedFrame fits = Wire::parseFrame(c.fits);
        EXPECT_EQ(fits.status, Status::ok) << fits.error;
        const ParsedFrame beyond = Wire::parseFrame(c.beyond);
        // A refused frame has a null value, and the test expects a non-empty type, since "type"
        // comes first in every case.
        EXPECT_EQ(beyond.status, Status::refused);
        EXPECT_TRUE(beyond.value.is_null());
        EXPECT_FALSE(beyond.type.empty());
    }

    // Repeated keys count once.
    std::string repeated = R"({"type":"same")";
    // The one key "k" is repeated 10 * maxKeys times, far more than the key limit, yet it counts
    // as one key.
    for (int k = 0; k < 10 * limits.maxKeys; ++k)
        repeated += ",\"k\":" + std::to_string(k);
    const ParsedFrame same = Wire::parseFrame(repeated + "}");
    ASSERT_EQ(same.status, Status::ok);
    // The two keys are "type" and "k".
    EXPECT_EQ(same.value.size(), 2u);
    // The last of the repeated values wins: 10 * maxKeys - 1.
    EXPECT_EQ(same.value["k"], 10 * limits.maxKeys - 1);

    // A text beyond the link's limit is refused unread.
    const std::string huge = R"({"type":"huge","a":")" + std::string(Wire::kMaxFrameBytes, 'x') + "\"}";
    const ParsedFrame tooBig = Wire::parseFrame(huge);
    EXPECT_EQ(tooBig.status, Status::refused);
    // Refused before reading, so not even the leading type is known.
    EXPECT_TRUE(tooBig.type.empty());
}

TEST(FrameParser, NamesTheTypeOfARefusedFrameOnlyWhenItCameFirst)
{
    // 100 keys go beyond the default maxKeys, as the refused status asserted below shows.
    const std::string wide = objectWithKeys(100);
    const ParsedFrame first = Wire::parseFrame(wide);
    ASSERT_EQ(first.status, Status::refused);
    EXPECT_EQ(first.type, "wide");

    // After the point of refusal the type is unknown; a type of odd bytes is logged tamely.
    const ParsedFrame late = Wire::parseFrame(R"({"a":)" + nested(40) + R"(,"type":"deep"})");
    ASSERT_EQ(late.status, Status::refused);
    EXPECT_TRUE(late.type.empty());
    const ParsedFrame odd =
        Wire::parseFrame(R"({"type":"a\nb\u00e9)" + std::string(100, 'c') + R"(","x":)" + nested(40) + "}");
    ASSERT_EQ(odd.status, Status::refused);
    // The reported type is cut to 64 bytes.
    EXPECT_EQ(odd.type.size(), 64u);
    EXPECT_EQ(odd.type.substr(0, 5), "a?b??");

    // Only the message's own "type" counts, not one inside it.
    const ParsedFrame inner = Wire::parseFrame(R"({"a":{"type":"inner"},"b":)" + nested(40) + "}");
    EXPECT_TRUE(inner.type.empty());
}

} // namespace
