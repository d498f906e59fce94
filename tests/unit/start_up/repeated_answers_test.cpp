// The repeat rule on its own: only the same answer to one create or join request, on one channel,
// is a repeat.
#include "startup/repeated_answers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Incoming::Type;

const QString kJoined =
    QStringLiteral(R"({"type":"joined_game","playerName":"Ava","gameCode":"AB12","reconnect":false})");
const QString kCreated = QStringLiteral(R"({"type":"game_created","gameCode":"ZX9"})");
const QString kOwnState = QStringLiteral(R"({"type":"reconnect","seatNr":3})");

TEST(RepeatedAnswersTest, OnlyTheSameAnswerToOneRequestOnOneChannelRepeats)
{
    struct Case
    {
        const char *what;
        // What happens after the first frame was taken on channel 1.
        std::function<void(RepeatedAnswers &)> between;
        Type type;
        QString first;
        QString again;
        quint64 channel;
        bool repeats;
    };
    const auto nothing = [](RepeatedAnswers &) {};
    const Case cases[] = {
        {"the same answer", nothing, Type::joined_game, kJoined, kJoined, 1, true},
        {"the same refusal", nothing, Type::username_taken, "{\"type\":\"username_taken\"}",
         "{\"type\":\"username_taken\"}", 1, true},
        {"the same own state after a rejoin", nothing, Type::reconnect, kOwnState, kOwnState, 1, true},
        {"after a new request", [](RepeatedAnswers &r) { r.noteRequest(); }, Type::joined_game, kJoined, kJoined, 1,
         false},
        {"on a new channel", nothing, Type::joined_game, kJoined, kJoined, 2, false},
        {"another answer of the same kind", nothing, Type::joined_game, kJoined,
         QStringLiteral(R"({"type":"joined_game","playerName":"Ava","gameCode":"CD34","reconnect":false})"), 1, false},
        {"after another answer", [](RepeatedAnswers &r) { r.noteTaken(Type::game_created, kCreated, 1); },
         Type::joined_game, kJoined, kJoined, 1, false},
        {"an own state after a new answer", [](RepeatedAnswers &r) { r.noteTaken(Type::game_created, kCreated, 1); },
         Type::reconnect, kOwnState, kOwnState, 1, false},
        {"a turn told again", nothing, Type::players_turn, "{\"type\":\"players_turn\",\"seatNr\":3}",
         "{\"type\":\"players_turn\",\"seatNr\":3}", 1, false},
        {"a notice told again", nothing, Type::waiting_for_rebuy, "{\"type\":\"waiting_for_rebuy\"}",
         "{\"type\":\"waiting_for_rebuy\"}", 1, false},
    };
    for (const Case &c : cases) {
        RepeatedAnswers rule;
        EXPECT_FALSE(rule.repeats(c.type, c.first, 1)) << c.what;
        rule.noteTaken(c.type, c.first, 1);
        c.between(rule);
        EXPECT_EQ(rule.repeats(c.type, c.again, c.channel), c.repeats) << c.what;
    }
}

// An answer and the own state that follows it are kept side by side: a server that tells both
// again, in turn, repeats each of them.
TEST(RepeatedAnswersTest, AnAnswerAndTheOwnStateAfterItRepeatInTurn)
{
    RepeatedAnswers rule;
    rule.noteTaken(Type::joined_game, kJoined, 1);
    rule.noteTaken(Type::reconnect, kOwnState, 1);
    EXPECT_TRUE(rule.repeats(Type::joined_game, kJoined, 1));
    EXPECT_TRUE(rule.repeats(Type::reconnect, kOwnState, 1));
}

} // namespace
