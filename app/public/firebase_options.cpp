/*
 * Builds the cloud sign-in options from the build settings and moves the endpoints to a local
 * emulator when FIREBASE_AUTH_EMULATOR_HOST is set. problem() is the check that start-up and every
 * REST request apply: endpoints must use https, or http only to a loopback host, and an API key
 * must be present.
 */
#include "firebase_options.h"

#include "platform/build_settings.h"
#include "public/service_reply.h"

#include <QUrl>

namespace {

const QString kIdentityToolkit = QStringLiteral("identitytoolkit.googleapis.com/v1");
const QString kSecureToken = QStringLiteral("securetoken.googleapis.com/v1");

bool isAllowedEndpoint(const QString &base)
{
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    // Plain http passes only when ServiceReply::isLoopbackHost accepts the host. http to any other
    // host is refused.
    return scheme == QLatin1String("https")
           || (scheme == QLatin1String("http") && ServiceReply::isLoopbackHost(url.host()));
}

} // namespace

FirebaseOptions FirebaseOptions::fromBuildSettings()
{
    FirebaseOptions options;
    options.apiKey = QString::fromUtf8(BuildSettings::firebaseApiKey);
    options.appId = QString::fromUtf8(BuildSettings::firebaseAppId);
    options.messagingSenderId = QString::fromUtf8(BuildSettings::firebaseMessagingSenderId);
    options.projectId = QString::fromUtf8(BuildSettings::firebaseProjectId);
    options.authDomain = QString::fromUtf8(BuildSettings::firebaseAuthDomain);
    options.storageBucket = QString::fromUtf8(BuildSettings::firebaseStorageBucket);
    options.measurementId = QString::fromUtf8(BuildSettings::firebaseMeasurementId);
    options.identityToolkitBase = QStringLiteral("https://") + kIdentityToolkit;
    options.secureTokenBase = QStringLiteral("https://") + kSecureToken;
    // Trimmed, so a value made only of spaces counts as unset.
    const QString emulator = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST").trimmed();
    if (!emulator.isEmpty())
        return forEmulator(std::move(options), emulator);
    return options;
}

FirebaseOptions FirebaseOptions::forEmulator(FirebaseOptions options, const QString &hostAndPort)
{
    const QString origin = QStringLiteral("http://") + hostAndPort + QLatin1Char('/');
    options.identityToolkitBase = origin + kIdentityToolkit;
    options.secureTokenBase = origin + kSecureToken;
    // The emulator takes any key; requests still name one.
    if (options.apiKey.isEmpty())
        options.apiKey = QStringLiteral("emulator-key");
    return options;
}

bool FirebaseOptions::usesEmulator() const
{
    // Only the scheme is checked, so any http endpoint counts as the emulator. problem() is what
    // limits http to this machine.
    return QUrl(identityToolkitBase).scheme() == QLatin1String("http");
}

std::optional<QString> FirebaseOptions::problem() const
{
    // Endpoints are checked before the key, so when both are wrong the endpoint message wins.
    if (!isAllowedEndpoint(identityToolkitBase) || !isAllowedEndpoint(secureTokenBase))
        return QStringLiteral("Sign-in can only use a secure connection, or an emulator on this computer.");
    if (apiKey.isEmpty())
        return QStringLiteral("Online sign-in is not set up in this build of Felthaven.");
    return std::nullopt;
}
