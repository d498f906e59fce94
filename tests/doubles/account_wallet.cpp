/*
 * Scripts a small wallet service onto an AccountServiceDouble, keeping one Record per player in
 * `records` so tests can set balances up with open() and check buy-ins, cash-outs and presence
 * counts afterwards. All handlers capture `this`, so the AccountWallet must outlive the server's
 * use of them. Except for login, which reads "externalId" from the body, handlers find the player
 * by the id in the path.
 */
#include "account_wallet.h"

#include <QUrl>

namespace {

using Json = AccountServiceDouble::Json;
using Response = AccountServiceDouble::Response;

// Splitting "/api/wallet/p%201/buyin" on '/' gives "", "api", "wallet", "p%201", …, so section 3
// is the id, and decoding it gives "p 1".
QString pathId(const AccountServiceDouble::Request &request)
{
    return QUrl::fromPercentEncoding(request.path.section(QLatin1Char('/'), 3, 3).toUtf8());
}

} // namespace

// Replaces any record already under that id, so its buy-in and cash-out history starts empty
// again.
void AccountWallet::open(const QString &id, const QString &username, qint64 balance)
{
    records[id] = Record{username, balance, {}, {}};
}

void AccountWallet::install(AccountServiceDouble &server)
{
    // Uses records[id], which inserts an empty record when the id is absent; login and profile
    // reads check contains() first.
    const auto profile = [this](const QString &id) {
        const Record &r = records[id];
        return Response::json(
            200,
            Json{{"externalId", id.toStdString()}, {"username", r.username.toStdString()}, {"balance", r.balance}});
    };
    server.on("POST", QStringLiteral("/api/users/login"), [this, profile](const auto &request) {
        const QString id = QString::fromStdString(request.json().value("externalId", ""));
        if (!records.contains(id))
            return Response::json(404, Json{{"error", "no such account"}});
        return profile(id);
    });
    server.on("GET", QStringLiteral("/api/users/*"), [this, profile](const auto &request) {
        const QString id = pathId(request);
        return records.contains(id) ? profile(id) : Response::json(404, Json{{"error", "not found"}});
    });
    server.on("POST", QStringLiteral("/api/users/*/presence"), [this](const auto &request) {
        ++presencePosts;
        if (request.json().value("clearTable", false))
            ++clearTablePosts;
        return Response::json(200, Json::object());
    });
    server.on("POST", QStringLiteral("/api/wallet/*/buyin"), [this](const auto &request) {
        const QString id = pathId(request);
        const Json body = request.json();
        const qint64 amount = body["amount"].is_number() ? body["amount"].template get<qint64>() : 0;
        Record &r = records[id];
        // A missing or non-number amount counts as 0 and fails here. With balance 1000, an amount
        // of 1500 also gets 400, and the balance and buyIns stay unchanged.
        if (amount < 1 || amount > r.balance)
            return Response::json(400, Json{{"error", "Not enough chips."}});
        r.balance -= amount;
        r.buyIns.append(amount);
        return Response::json(200, Json{{"buyIn", amount}, {"balance", r.balance}});
    });
    server.on("POST", QStringLiteral("/api/wallet/*/cashout"), [this](const auto &request) {
        const QString id = pathId(request);
        const Json body = request.json();
        const qint64 amount = body["amount"].template get<qint64>();
        Record &r = records[id];
        r.balance += amount;
        // The room goes into the history only when "roomId" is a string; otherwise an empty text
        // is stored.
        r.cashOuts.append({amount, body["roomId"].is_string() ? QString::fromStdString(body["roomId"]) : QString()});
        return Response::json(200, Json{{"balance", r.balance}});
    });
    server.on("POST", QStringLiteral("/api/wallet/*/purchase"), [this, profile](const auto &request) {
        const QString id = pathId(request);
        // A purchase always adds 5000, whatever the product. An unknown id gets a new record with
        // that balance.
        records[id].balance += 5000;
        return profile(id);
    });
}
