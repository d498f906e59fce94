#pragma once

#include "public/public_auth.h"

#include <QStringList>

class Clock;
class PreferenceStore;

namespace MockAuthKeys {
inline const QString deviceExternalId = QStringLiteral("public_device_external_id");
inline const QString registeredEmails = QStringLiteral("public_mock_registered_emails");
} // namespace MockAuthKeys

// The local substitute of the cloud sign-in: keeps a device identifier and a list of registered
// e-mail addresses in the preference store. It yields no identity token, so nothing it signs in
// can act at the account service.
class MockAuth final : public PublicAuth
{
public:
    explicit MockAuth(PreferenceStore &store, Clock &clock);

    QCoro::Task<AuthIdentity> signInWithGoogle() override;
    QCoro::Task<AuthIdentity> signInWithFacebook() override;
    QCoro::Task<AuthIdentity> signInWithEmail(QString email, QString password) override;
    QCoro::Task<AuthIdentity> registerWithEmail(QString email, QString password, QString username) override;
    QCoro::Task<> sendPasswordResetEmail(QString email) override;
    QCoro::Task<> sendEmailVerification() override;
    QCoro::Task<std::optional<AuthIdentity>> reloadCurrentUser() override;
    QCoro::Task<std::optional<AuthIdentity>> completePendingSocialSignIn() override;
    QCoro::Task<> deleteSignedInAccount() override;
    QCoro::Task<> signOut() override;
    QCoro::Task<std::optional<QString>> identityToken() override;

    // The device's identifier: the stored one, or a new one that is stored.
    QString _stableDeviceId();
    // The registered addresses in registration order; an unreadable list is empty.
    QStringList _registeredEmails() const;
    void _markRegistered(const QString &email);

private:
    AuthIdentity _deviceIdentity();

    PreferenceStore &m_store;
    Clock &m_clock;
};
