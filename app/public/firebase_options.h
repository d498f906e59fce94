#pragma once

#include <QSslConfiguration>
#include <QString>

#include <optional>

// The cloud sign-in's options and where its REST API is reached. The web API key goes with every
// request as "?key=": it identifies the project (the service restricts what it may do) and is
// never logged or shown.
struct FirebaseOptions
{
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    // The account endpoints ("…/v1", followed by "/accounts:signUp" and the like) and the token
    // endpoint ("…/v1", followed by "/token").
    QString identityToolkitBase;
    QString secureTokenBase;
    // Certificate authorities trusted for https (none: the application's, see TlsTrust); certificate
    // errors are never ignored.
    std::optional<QSslConfiguration> tls;

    // The built-in options. With FIREBASE_AUTH_EMULATOR_HOST ("host:port") set, the endpoints are
    // the local emulator's, spoken to in plain http under its path prefix.
    static FirebaseOptions fromBuildSettings();
    // The endpoints of an emulator at "host:port".
    static FirebaseOptions forEmulator(FirebaseOptions options, const QString &hostAndPort);

    // Why these options cannot be used, or none: the endpoints must be https, or http to this
    // machine; an API key is needed outside the emulator.
    std::optional<QString> problem() const;
    bool usesEmulator() const;
};
