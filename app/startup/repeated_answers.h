#pragma once

#include "wire/incoming.h"

#include <QString>

#include <optional>

// The dispatcher's repeat rule. A request to create or join a game is answered: the game created
// or joined, or the request refused, and after a rejoin this device's own state ("reconnect"). The
// same answer again, to the same request on the same channel, is a repeat and changes nothing.
// Every other frame does what it says each time it comes: only answers are ever repeats.
class RepeatedAnswers
{
public:
    // Whether the message answers a create or join request.
    static bool isAnswer(Incoming::Type type);

    // A create or join request went out: the answers that follow are new.
    void noteRequest() { ++m_request; }
    // Whether the frame, on the given channel, is the answer last taken for the current request.
    bool repeats(Incoming::Type type, const QString &frame, quint64 channel) const;
    // The frame was taken (its branch ran); only answers are kept.
    void noteTaken(Incoming::Type type, const QString &frame, quint64 channel);

private:
    struct Taken
    {
        Incoming::Type type;
        QString text;
        quint64 channel = 0;
        quint64 request = 0;
    };
    bool matches(const std::optional<Taken> &taken, Incoming::Type type, const QString &frame, quint64 channel) const;

    // Requests sent so far.
    quint64 m_request = 0;
    // The last answer about the game: created, joined, or refused.
    std::optional<Taken> m_lastAnswer;
    // The last "reconnect" since that answer.
    std::optional<Taken> m_lastOwnState;
};
