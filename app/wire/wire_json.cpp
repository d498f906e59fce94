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

void renderAt(std::string &out, const Json &value, int depth)
{
    if (depth > kMaxRenderDepth && (value.is_object() || value.is_array())) {
        out += "...";
        return;
    }
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += ", ";
            first = false;
            out += it.key();
            out += ": ";
            renderAt(out, it.value(), depth + 1);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json &element : value) {
            if (!first)
                out += ", ";
            first = false;
            renderAt(out, element, depth + 1);
        }
        out += ']';
        break;
    }
    case Json::value_t::string:
        out += value.get_ref<const std::string &>();
        break;
    default:
        out += value.dump();
        break;
    }
}

} // namespace

void renderTo(std::string &out, const Json &value)
{
    renderAt(out, value, 0);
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
