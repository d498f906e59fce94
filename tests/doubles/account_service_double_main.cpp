// The account-service double as a program, for a manual session against the client:
//
//   account_service_double [--port N] [--script FILE]
//
// It listens on https://127.0.0.1 with the test certificate authority and prints the two settings
// that point the client at it. Without a script it answers every operation with a plausible reply
// for one account whose balance follows buy-ins and cash-outs. A script is a JSON object whose keys
// are "METHOD /path" ("*" matches one path segment) and whose values give "status", "body" (any
// JSON), "contentType" and "delayMs" (-1 never answers); scripted routes win over the built-in ones.
#include "account_service_double.h"
#include "test_support.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

using Double = AccountServiceDouble;
using Json = Double::Json;

// The single account that every built-in route reads and changes. Login renames it, purchases and
// cash-outs add to the balance, and buy-ins take from it.
struct Account
{
    std::string username = "player";
    qint64 balance = 10000;
};

// Only the username and balance vary; the refill, mystery-box and id fields are fixed.
Json profileJson(const Account &a)
{
    return Json{{"externalId", "manual"}, {"username", a.username}, {"balance", a.balance}, {"freeRefillsRemaining", 3},
                {"canFreeRefill", false}, {"mysteryBoxChips", 0},   {"mysteryBoxKind", ""}};
}

// Any name gets a profile: online, not a friend, with empty gift and friend lists.
Json socialJson(const std::string &username)
{
    return Json{{"username", username},   {"displayName", username}, {"description", ""},
                {"avatarIndex", 1},       {"photoBase64", nullptr},  {"isFriend", false},
                {"online", true},         {"gameCode", ""},          {"smallBlind", 0},
                {"maxSeats", 0},          {"withFaces", false},      {"giftCounts", Json::array()},
                {"gifts", Json::array()}, {"friends", Json::array()}};
}

// Returns body[key] only when the body is an object and the key holds an integer. {"amount": 2.5},
// a missing key or a non-object body all give d.
qint64 wholeOr(const Json &body, const char *key, qint64 d)
{
    return body.is_object() && body.contains(key) && body[key].is_number_integer() ? body[key].get<qint64>() : d;
}

// The routes capture `account` by reference, so it has to live as long as the server answers; main
// keeps both until exec() returns.
void installDefaults(Double &server, Account &account)
{
    const auto ok = [](const Json &body) { return Double::Response::json(200, body); };
    server.on("POST", "/api/users/login", [&account, ok](const Double::Request &r) {
        const Json body = r.json();
        // The username changes only when the body is an object whose "username" is a string;
        // otherwise the stored name stays.
        if (body.is_object() && body.value("username", Json()).is_string())
            account.username = body["username"].get<std::string>();
        return ok(profileJson(account));
    });
    server.on("POST", "/api/username/check", [ok](const Double::Request &) { return ok(Json{{"available", true}}); });
    server.on("POST", "/api/users/lookup-email", [](const Double::Request &) {
        return Double::Response::json(404, Json{{"error", "Not found."}});
    });
    server.on("POST", "/api/users/resolve-login", [](const Double::Request &) {
        return Double::Response::json(404, Json{{"error", "No account with that username."}});
    });
    // "*" matches one segment, so "/api/users/x" comes here while "/api/users/x/presence" and the
    // other longer paths need routes of their own.
    server.on("GET", "/api/users/*", [&account, ok](const Double::Request &) { return ok(profileJson(account)); });
    // An empty content type leaves the Content-Type header out of the 204 reply.
    server.on("DELETE", "/api/users/*", [](const Double::Request &) { return Double::Response{204, {}, {}, 0, {}}; });
    server.on("POST", "/api/users/*/presence", [ok](const Double::Request &) { return ok(Json{{"ok", true}}); });
    server.on("GET", "/api/users/*/social-profile",
              [&account, ok](const Double::Request &) { return ok(socialJson(account.username)); });
    server.on("GET", "/api/social/lookup", [ok](const Double::Request &r) {
        // A missing "name" query gives a profile with an empty username.
        return ok(socialJson(r.queryValue("name").value_or(QString()).toStdString()));
    });
    for (const char *path : {"/api/users/*/profile", "/api/users/*/avatar", "/api/users/*/friends"}) {
        // The profile route takes PUT; avatar and friends take POST. All three return the current
        // social profile.
        const QByteArray method = QByteArray(path).endsWith("/profile") ? "PUT" : "POST";
        server.on(method, path, [&account, ok](const Double::Request &) { return ok(socialJson(account.username)); });
    }
    server.on("POST", "/api/users/*/gifts", [ok](const Double::Request &r) {
        // The gift goes to "toUsername", or to "friend" when the body has no such key.
        return ok(Json{{"profile", socialJson(r.json().value("toUsername", std::string("friend")))}});
    });
    for (const char *path : {"/api/wallet/*/purchase", "/api/wallet/*/refill", "/api/wallet/*/reconcile"}) {
        // `path` points to a string literal, so capturing it by value stays valid. Only purchase
        // changes the balance: product "100000_for_60" adds 100000 and any other product adds
        // 5000. Refill and reconcile only return the profile.
        server.on("POST", path, [&account, ok, path](const Double::Request &r) {
            if (QByteArray(path).endsWith("/purchase"))
                account.balance += r.json().value("product", std::string()) == "100000_for_60" ? 100000 : 5000;
            return ok(profileJson(account));
        });
    }
    server.on("POST", "/api/wallet/*/buyin", [&account, ok](const Double::Request &r) {
        const Json body = r.json();
        // An explicit "amount" is used as is; otherwise 100 × smallBlind, with a default blind of
        // 10, giving 1000. It is capped at the balance: with 10000 and {"smallBlind": 20}, 2000
        // leaves 8000; with 500 left, 500 leaves 0.
        const qint64 amount = std::min(account.balance, wholeOr(body, "amount", 100 * wholeOr(body, "smallBlind", 10)));
        account.balance -= amount;
        return ok(Json{{"buyIn", amount}, {"balance", account.balance}});
    });
    server.on("POST", "/api/wallet/*/cashout", [&account, ok](const Double::Request &r) {
        // A negative or missing amount adds nothing.
        account.balance += std::max<qint64>(0, wholeOr(r.json(), "amount", 0));
        return ok(Json{{"balance", account.balance}});
    });
    server.on("GET", "/api/wallet/*/autobuyin", [&account, ok](const Double::Request &) {
        return ok(Json{{"smallBlind", 10}, {"bigBlind", 20}, {"buyIn", 1000}, {"balance", account.balance}});
    });
}

// Returns false when the file won't open, isn't a JSON object, or has an entry without a
// method-and-space prefix or with a non-object value. Entries before a bad one are already
// installed by then.
bool installScript(Double &server, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Parsing without exceptions turns bad text into a discarded value, which fails the object
    // check below.
    const Json script = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!script.is_object())
        return false;
    for (const auto &[key, reply] : script.items()) {
        const QString route = QString::fromStdString(key);
        const qsizetype space = route.indexOf(u' ');
        if (space <= 0 || !reply.is_object())
            return false;
        Double::Response response;
        response.status = reply.value("status", 200);
        if (reply.contains("body"))
            response.body = QByteArray::fromStdString(reply["body"].dump());
        response.contentType = QByteArray::fromStdString(reply.value("contentType", std::string("application/json")));
        response.delayMs = reply.value("delayMs", 0);
        // "GET /api/x" splits at its first space into method "GET" and path "/api/x".
        server.on(route.left(space).toLatin1(), route.mid(space + 1), response);
    }
    return true;
}

} // namespace

// Routes are installed before listen(), and the two settings are printed only after it succeeds,
// so the URL carries the real port. A bad script exits with 2 and a failed listen with 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A scripted account service on 127.0.0.1 for manual sessions."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                      QStringLiteral("port"), QStringLiteral("0")});
    parser.addOption(
        {QStringLiteral("script"), QStringLiteral("JSON file of scripted replies."), QStringLiteral("file")});
    parser.process(app);

    Double server;
    Account account;
    installDefaults(server, account);
    if (parser.isSet(QStringLiteral("script")) && !installScript(server, parser.value(QStringLiteral("script")))) {
        std::fprintf(stderr, "could not read the script %s\n", qPrintable(parser.value(QStringLiteral("script"))));
        return 2;
    }
    // Text that isn't a number reads as 0, which asks for any free port.
    if (!server.listen(static_cast<quint16>(parser.value(QStringLiteral("port")).toUInt()))) {
        std::fprintf(stderr, "could not listen on 127.0.0.1\n");
        return 1;
    }
    QTextStream out(stdout);
    out << "FELTHAVEN_ACCOUNT_BASE_URL=" << server.baseUrl() << "\n"
        << "FELTHAVEN_EXTRA_CA_CERTS=" << TestingSupport::certDir() << "/ca.pem\n";
    out.flush();
    // `out` lives in main's frame, which outlasts the event loop that delivers this signal.
    QObject::connect(&server, &Double::requestReceived, &server, [&out](const Double::Request &r) {
        out << r.method << " " << r.path << (r.query.isEmpty() ? QString() : "?" + r.query);
        // The identity proof is a secret: only its presence is shown.
        if (const auto auth = r.header("Authorization"))
            out << "  [Authorization: " << auth->size() << " bytes]";
        if (!r.body.isEmpty())
            out << "  " << QString::fromUtf8(r.body.left(200));
        out << "\n";
        out.flush();
    });
    return app.exec();
}
