/*
 * Helpers for the local sign-in emulator. host() reads the address that the fixture wrote into its
 * state folder, and every REST helper returns nothing useful when that file is missing or empty.
 * oobCodes(), latestCode() and resetPassword() each make one blocking HTTP call through
 * httpRequest(). tokenPayload() and bearerUid() only decode a token's payload, for a double that
 * needs to know which player sent a request.
 */
#include "auth_emulator.h"

#include "test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

#include <memory>

namespace AuthEmulator {

namespace {

// Builds a throwaway network manager and waits for the reply to finish before reading it. The body
// comes back whatever the status; with no host, no request is made and the result is empty.
QByteArray httpRequest(const QByteArray &method, const QString &path, const QByteArray &body = {})
{
    const std::optional<QString> at = host();
    if (!at)
        return {};
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://") + *at + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method, body));
    TestingSupport::waitUntil([&] { return reply->isFinished(); });
    return reply->readAll();
}

} // namespace

std::optional<QString> host()
{
    QFile file(QStringLiteral(FELTHAVEN_AUTH_EMULATOR_STATE "/host"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

FirebaseOptions options()
{
    FirebaseOptions o;
    o.apiKey = QStringLiteral("test-key-not-secret");
    o.projectId = projectId;
    o.authDomain = QStringLiteral("demo-felthaven.firebaseapp.com");
    // A fixed fallback address is used when the emulator is absent, so options can still be built
    // for a test that then skips.
    return FirebaseOptions::forEmulator(o, host().value_or(QStringLiteral("127.0.0.1:9")));
}

QString uniqueEmail(const QString &name)
{
    // The random 64-bit suffix, written in base 36, gives every call a new address, so accounts
    // from earlier runs don't collide.
    return QStringLiteral("%1.%2@example.com").arg(name).arg(QRandomGenerator::global()->generate64(), 0, 36);
}

QList<OobCode> oobCodes(const QString &email)
{
    // Fetches every code of the project and keeps only those whose email matches without regard to
    // case, in the emulator's order.
    const QByteArray body = httpRequest("GET", QStringLiteral("/emulator/v1/projects/%1/oobCodes").arg(projectId));
    QList<OobCode> codes;
    const QJsonArray all = QJsonDocument::fromJson(body).object().value(QStringLiteral("oobCodes")).toArray();
    for (const QJsonValue &value : all) {
        const QJsonObject o = value.toObject();
        if (o.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) != 0)
            continue;
        codes.append({o.value(QStringLiteral("email")).toString(), o.value(QStringLiteral("requestType")).toString(),
                      o.value(QStringLiteral("oobCode")).toString()});
    }
    return codes;
}

QString latestCode(const QString &email, const QString &requestType)
{
    QString code;
    // Later matches overwrite earlier ones, so the last code of the kind in the list is returned.
    for (const OobCode &c : oobCodes(email))
        if (c.requestType == requestType)
            code = c.oobCode;
    return code;
}

bool resetPassword(const QString &oobCode, const QString &newPassword)
{
    QJsonObject request{{QStringLiteral("oobCode"), oobCode}, {QStringLiteral("newPassword"), newPassword}};
    const QByteArray reply =
        httpRequest("POST", QStringLiteral("/identitytoolkit.googleapis.com/v1/accounts:resetPassword?key=test-key"),
                    QJsonDocument(request).toJson());
    // Success is judged only by the reply naming an email; any other reply, an empty one included,
    // gives false.
    return QJsonDocument::fromJson(reply).object().contains(QStringLiteral("email"));
}

QByteArray tokenPayload(const QString &idToken)
{
    // A token with fewer than two dot-separated parts has no payload; otherwise the middle part is
    // decoded as base64url.
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return {};
    return QByteArray::fromBase64(parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding);
}

std::optional<QString> bearerUid(const std::optional<QByteArray> &authorization)
{
    if (!authorization || !authorization->startsWith("Bearer "))
        return std::nullopt;
    const QJsonObject claims =
        QJsonDocument::fromJson(tokenPayload(QString::fromLatin1(authorization->mid(7)))).object();
    const QString uid = claims.value(QStringLiteral("user_id")).toString();
    if (uid.isEmpty())
        return std::nullopt;
    return uid;
}

} // namespace AuthEmulator
