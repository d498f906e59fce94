#pragma once

#include "public/firebase_options.h"
#include "wire/wire_json.h"

#include <QCoroTask>
#include <QString>

class Clock;
class QNetworkAccessManager;

// One request to the cloud sign-in's REST API and its reply. A refusal of the service becomes a
// FirebaseAuthError with its code; a request that gets no reply (no network, refused, time-out,
// certificate not trusted, an endpoint that is not allowed) becomes "network-request-failed". No
// address, key, token, password or code is ever logged.
class FirebaseRest
{
public:
    FirebaseRest(FirebaseOptions options, QNetworkAccessManager &network, Clock &clock);

    // POST <identity toolkit>/accounts:<method>?key=… with a JSON body; the reply's JSON object.
    QCoro::Task<Wire::Json> accounts(QString method, Wire::Json body);
    // POST <secure token>/token?key=… exchanging a refresh token for a fresh ID token.
    QCoro::Task<Wire::Json> refresh(QString refreshToken);

    const FirebaseOptions &options() const { return m_options; }

private:
    QCoro::Task<Wire::Json> _post(QString url, QByteArray contentType, QByteArray payload);

    FirebaseOptions m_options;
    QNetworkAccessManager &m_network;
    Clock &m_clock;
};
