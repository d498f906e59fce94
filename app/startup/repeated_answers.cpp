/*
 * Keeps the last answer frame taken for the current request, so the dispatcher can tell a repeat.
 * Two slots are kept, the game answer and the reconnect, and taking a new game answer empties the
 * reconnect slot.
 */
#include "startup/repeated_answers.h"

using Incoming::Type;

bool RepeatedAnswers::isAnswer(Type type)
{
    switch (type) {
    case Type::game_created:
    case Type::joined_game:
    case Type::game_code_not_found:
    case Type::username_taken:
    case Type::game_code_exists:
    case Type::reconnect:
        return true;
    default:
        return false;
    }
}

bool RepeatedAnswers::matches(const std::optional<Taken> &taken, Type type, const QString &frame, quint64 channel) const
{
    // All four must agree: the same joined_game text on the same channel stops matching once
    // noteRequest has raised m_request.
    return taken && taken->type == type && taken->channel == channel && taken->request == m_request
           && taken->text == frame;
}

bool RepeatedAnswers::repeats(Type type, const QString &frame, quint64 channel) const
{
    if (!isAnswer(type))
        return false;
    // A reconnect is checked against the reconnect slot, every other answer against the game
    // answer slot.
    return matches(type == Type::reconnect ? m_lastOwnState : m_lastAnswer, type, frame, channel);
}

void RepeatedAnswers::noteTaken(Type type, const QString &frame, quint64 channel)
{
    if (!isAnswer(type))
        return;
    Taken taken{type, frame, channel, m_request};
    if (type == Type::reconnect) {
        m_lastOwnState = std::move(taken);
        return;
    }
    // A new answer about the game: the device's own state is told afresh.
    m_lastAnswer = std::move(taken);
    m_lastOwnState.reset();
}
