#pragma once

#include "wire/wire_json.h"

#include <QString>

#include <optional>

// The camera signalling frames ("public_cam") between the seated players of a face table. The game
// server adds "from" and hands a signal only to the player named in "to".
namespace PublicCam {

// {"type":"public_cam","gameCode","playerName","action"[,"to"][,"signal"]}
Wire::Json frame(const Wire::Text &gameCode, const Wire::Text &playerName, const Wire::Text &action,
                 const std::optional<QString> &to = std::nullopt,
                 const std::optional<Wire::Json> &signal = std::nullopt);

// Signal objects.
Wire::Json offer(const QString &sdp);  // {"type":"offer","sdp"}
Wire::Json answer(const QString &sdp); // {"type":"answer","sdp"}
// {"type":"ice","candidate":{"candidate","sdpMid","sdpMLineIndex"}}; a missing mid or index goes as null.
Wire::Json ice(const QString &candidate, const std::optional<QString> &sdpMid, const std::optional<int> &sdpMLineIndex);

// What a received frame says; fields that are missing or of another kind read as empty.
struct Received
{
    QString from;
    QString action;
    std::optional<QString> gameCode;  // when present as text
    std::optional<QString> to;        // when present as text
    std::optional<Wire::Json> signal; // when present as an object
};
Received read(const Wire::Json &message);

// A signal, as read from its object.
struct Signal
{
    QString type; // "offer", "answer", "ice" or anything else
    QString sdp;  // offer and answer
    // ice: the candidate entry is present.
    bool hasCandidate = false;
    QString candidate;
    std::optional<QString> sdpMid;
    // An integer as it stands, else parsed from its text; none when that fails.
    std::optional<int> sdpMLineIndex;
};
Signal readSignal(const Wire::Json &signal);

} // namespace PublicCam
