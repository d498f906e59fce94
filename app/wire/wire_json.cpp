#include "wire_json.h"

#include "wire/frame_parser.h"

namespace Wire {

std::optional<Json> parseObject(std::string_view text)
{
    ParsedFrame frame = parseFrame(text);
    if (frame.status != ParsedFrame::Status::ok || !frame.value.is_object())
        return std::nullopt;
    return std::move(frame.value);
}

std::optional<Json> parseObject(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return parseObject(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::optional<Json> parseLobbyObject(std::string_view text)
{
    ParsedFrame frame = parseFrame(text, lobbyFrameLimits());
    if (frame.status != ParsedFrame::Status::ok || !frame.value.is_object())
        return std::nullopt;
    return std::move(frame.value);
}

std::optional<Json> parseLobbyObject(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return parseLobbyObject(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::string dump(const Json &message)
{
    // Invalid UTF-8 in a text field is replaced rather than thrown on.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString dumpQ(const Json &message)
{
    return toQString(dump(message));
}

std::string typeOf(const Json &message)
{
    if (!message.is_object())
        return {};
    const auto it = message.find("type");
    if (it == message.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

QString toQString(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string textForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return value.get_ref<const std::string &>();
    case Json::value_t::object:
    case Json::value_t::array:
        return render(value);
    default:
        // Numbers, booleans and null: the encoder's own form keeps a float's ".0" (500.0).
        return value.dump();
    }
}

namespace {

// Deeper structures are cut short in the rendering: a frame of a million brackets must not
// exhaust the stack of the thread that logs it.
constexpr int kMaxRenderDepth = 32;

// Appends `text`, no further than `limit` bytes in all and never half a character; false when it
// stopped short.
bool appendBounded(std::string &out, std::string_view text, std::size_t limit)
{
    if (out.size() >= limit)
        return text.empty();
    if (text.size() <= limit - out.size()) {
        out += text;
        return true;
    }
    std::size_t keep = limit - out.size();
    // Back to the start of a character: UTF-8 continuation bytes are 10xxxxxx.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    out.append(text.substr(0, keep));
    return false;
}

// False once the rendering was stopped at `limit`.
bool renderAt(std::string &out, const Json &value, int depth, std::size_t limit)
{
    if (depth > kMaxRenderDepth && (value.is_object() || value.is_array()))
        return appendBounded(out, "...", limit);
    switch (value.type()) {
    case Json::value_t::object: {
        if (!appendBounded(out, "{", limit))
            return false;
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first && !appendBounded(out, ", ", limit))
                return false;
            first = false;
            if (!appendBounded(out, it.key(), limit) || !appendBounded(out, ": ", limit)
                || !renderAt(out, it.value(), depth + 1, limit))
                return false;
        }
        return appendBounded(out, "}", limit);
    }
    case Json::value_t::array: {
        if (!appendBounded(out, "[", limit))
            return false;
        bool first = true;
        for (const Json &element : value) {
            if (!first && !appendBounded(out, ", ", limit))
                return false;
            first = false;
            if (!renderAt(out, element, depth + 1, limit))
                return false;
        }
        return appendBounded(out, "]", limit);
    }
    case Json::value_t::string:
        return appendBounded(out, value.get_ref<const std::string &>(), limit);
    default:
        return appendBounded(out, value.dump(), limit);
    }
}

} // namespace

void renderTo(std::string &out, const Json &value)
{
    renderAt(out, value, 0, std::string::npos);
}

bool renderTo(std::string &out, const Json &value, std::size_t maxBytes)
{
    return renderAt(out, value, 0, maxBytes);
}

std::string render(const Json &value)
{
    std::string out;
    renderTo(out, value);
    return out;
}

std::string toStd(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

} // namespace Wire
