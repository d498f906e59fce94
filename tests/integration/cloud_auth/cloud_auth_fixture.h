#pragma once

#include "auth_emulator.h"
#include "fake_secret_store.h"
#include "manual_clock.h"
#include "public/firebase_auth_impl.h"
#include "qt_print.h"
#include "run_task.h"
#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include <memory>

// A cloud sign-in against the local emulator, with the secret store in memory and the transfer
// time-outs on a manual clock. A second sign-in object over the same store stands for the program
// started again.
class CloudAuthFixture : public ::testing::Test
{
protected:
    void SetUp() override { REQUIRE_AUTH_EMULATOR(); }

    static AuthEmailActions linkRules()
    {
        return AuthEmailActions(AuthLinkHosts{{QStringLiteral("felthaven.app")}, {}});
    }

    std::unique_ptr<FirebaseAuthImpl> makeAuth(FirebaseOptions options = AuthEmulator::options())
    {
        return std::make_unique<FirebaseAuthImpl>(std::move(options), network, secrets, clock, linkRules());
    }

    // The message of the PublicAuthException the outcome ended in.
    template <typename T>
    static QString refusal(const TestingSupport::TaskOutcome<T> &outcome)
    {
        const PublicAuthException *e = outcome.template errorAs<PublicAuthException>();
        return e ? e->message() : QStringLiteral("(no refusal: %1)").arg(QString::fromStdString(outcome.what()));
    }

    static QUrl actionLink(const QString &mode, const QString &code)
    {
        return QUrl(QStringLiteral("felthaven://auth?mode=%1&oobCode=%2").arg(mode, code));
    }

    // Registers an account and confirms its address with the emulator's code.
    AuthIdentity registerVerified(FirebaseAuthImpl &auth, const QString &email, const QString &password,
                                  const QString &username = QString())
    {
        auto registered = TestingSupport::run(auth.registerWithEmail(email, password, username));
        EXPECT_EQ(registered.error, nullptr) << registered.what();
        const QString code = AuthEmulator::latestCode(email, QStringLiteral("VERIFY_EMAIL"));
        EXPECT_FALSE(code.isEmpty());
        auto applied = TestingSupport::run(auth.applyEmailActionLink(actionLink(QStringLiteral("verifyEmail"), code)));
        EXPECT_EQ(applied.error, nullptr) << applied.what();
        return applied.value && *applied.value ? **applied.value : AuthIdentity{};
    }

    QNetworkAccessManager network;
    FakeSecretStore secrets;
    ManualClock clock;
};
