/*
 * Builds the outgoing "public_cam" frames and their offer, answer and ice signal objects, and
 * reads received frames and signals leniently. Reading never throws: a missing field or one of
 * another kind becomes an empty string or none. A caller reads the frame first with `read`, then
 * passes its `signal` object to `readSignal`.
 */
#include "wire/public_cam.h"

#include "wire/read.h"

namespace PublicCam {

namespace {

// Absent, non-text and empty text all give an empty QString, so the caller cannot tell them apart.
QString textOf(const Wire::Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return QString();
    return Wire::toQString(it->get<std::string>());
}

// Unlike `textOf`, this keeps an absent or non-text value (none) apart from empty text.
std::optional<QString> optionalTextOf(const Wire::Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return Wire::toQString(it->get<std::string>());
}

} // namespace

Wire::Json frame(const Wire::Text &gameCode, const Wire::Text &playerName, const Wire::Text &action,
                 const std::optional<QString> &to, const std::optional<Wire::Json> &signal)
{
    Wire::Json m;
    m["type"] = "public_cam";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["action"] = action.utf8;
    // "to" and "signal" are written only when given, never as null.
    if (to)
        m["to"] = Wire::toStd(*to);
    if (signal)
        m["signal"] = *signal;
    return m;
}

Wire::Json offer(const QString &sdp)
{
    Wire::Json s;
    s["type"] = "offer";
    s["sdp"] = Wire::toStd(sdp);
    return s;
}

Wire::Json answer(const QString &sdp)
{
    Wire::Json s;
    s["type"] = "answer";
    s["sdp"] = Wire::toStd(sdp);
    return s;
}

Wire::Json ice(const QString &candidate, const std::optional<QString> &sdpMid, const std::optional<int> &sdpMLineIndex)
{
    Wire::Json c;
    c["candidate"] = Wire::toStd(candidate);
    // A missing mid or index is written as an explicit null, not left out, so the candidate object
    // always has all three keys.
    c["sdpMid"] = sdpMid ? Wire::Json(Wire::toStd(*sdpMid)) : Wire::Json(nullptr);
    c["sdpMLineIndex"] = sdpMLineIndex ? Wire::Json(*sdpMLineIndex) : Wire::Json(nullptr);
    Wire::Json s;
    s["type"] = "ice";
    s["candidate"] = std::move(c);
    return s;
}

Received read(const Wire::Json &message)
{
    Received r;
    // A frame that is not an object reads as all fields empty.
    if (!message.is_object())
        return r;
    r.from = textOf(message, "from");
    r.action = textOf(message, "action");
    r.gameCode = optionalTextOf(message, "gameCode");
    r.to = optionalTextOf(message, "to");
    const auto it = message.find("signal");
    // A signal that is not an object is dropped, so `signal` holds a value only when it can go
    // straight to `readSignal`.
    if (it != message.end() && it->is_object())
        r.signal = *it;
    return r;
}

Signal readSignal(const Wire::Json &signal)
{
    Signal s;
    if (!signal.is_object())
        return s;
    s.type = textOf(signal, "type");
    s.sdp = textOf(signal, "sdp");
    const auto c = signal.find("candidate");
    if (c == signal.end() || !c->is_object())
        return s;
    const auto text = c->find("candidate");
    // `hasCandidate` turns on as soon as the inner "candidate" key exists, even when its value is
    // not text; the candidate text is then empty.
    if (text == c->end())
        return s;
    s.hasCandidate = true;
    s.candidate = text->is_string() ? Wire::toQString(text->get<std::string>()) : QString();
    s.sdpMid = optionalTextOf(*c, "sdpMid");
    const auto index = c->find("sdpMLineIndex");
    // The index is taken from an integer or parsed from text: 0 gives 0, " 1 " gives 1. A float
    // such as 1.0 is neither, so the index stays none.
    if (index != c->end()) {
        if (index->is_number_integer())
            s.sdpMLineIndex = Wire::Read::asWhole(*index);
        else if (index->is_string())
            s.sdpMLineIndex = Wire::Read::parseInt(index->get<std::string>());
    }
    return s;
}

} // namespace PublicCam
