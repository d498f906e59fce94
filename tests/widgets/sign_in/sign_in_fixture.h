#pragma once

#include "account_service_double.h"
#include "manual_clock.h"
#include "platform/lifecycle_observer.h"
#include "platform_doubles.h"
#include "public/account_service.h"
#include "public/firebase_bootstrap.h"
#include "public/public_auth.h"
#include "public/public_auth_slot.h"
#include "public/public_login_page.h"
#include "public/public_session.h"
#include "qt_print.h"
#include "run_task.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class NavigationStack;
class OverlayDialog;
class QLineEdit;

namespace SignInTesting {

using Json = AccountServiceDouble::Json;
using Response = AccountServiceDouble::Response;

// A sign-in that answers as the test scripts it: the only way to reach the social steps on this
// edition. Every call is recorded; a held e-mail sign-in waits until release().
class ScriptedAuth : public QObject, public PublicAuth
{
    Q_OBJECT
public:
    QCoro::Task<AuthIdentity> signInWithGoogle() override;
    QCoro::Task<AuthIdentity> signInWithFacebook() override;
    QCoro::Task<AuthIdentity> signInWithEmail(QString email, QString password) override;
    QCoro::Task<AuthIdentity> registerWithEmail(QString email, QString password, QString username) override;
    QCoro::Task<> sendPasswordResetEmail(QString email) override;
    QCoro::Task<> sendEmailVerification() override;
    QCoro::Task<std::optional<AuthIdentity>> reloadCurrentUser() override;
    QCoro::Task<AuthIdentity> completeSocialLinkWithPassword(QString password) override;
    QCoro::Task<std::optional<AuthIdentity>> completePendingSocialSignIn() override;
    QCoro::Task<> deleteSignedInAccount() override;
    QCoro::Task<> signOut() override;
    QCoro::Task<std::optional<QString>> identityToken() override;

    void release() { emit released(); }

    // What the calls answer (each may throw); unset: an empty identity, or none.
    std::function<AuthIdentity(const QString &provider)> social;
    std::function<AuthIdentity(const QString &email, const QString &password)> emailSignIn;
    std::function<AuthIdentity(const QString &email, const QString &password, const QString &username)> registered;
    std::function<AuthIdentity(const QString &password)> link;
    std::function<std::optional<AuthIdentity>()> pending;
    std::optional<AuthIdentity> current;
    bool holdEmailSignIn = false;

    QStringList calls;
    QStringList linkPasswords;
    QStringList resetAddresses;
    int verificationMails = 0;
    int reloads = 0;
    int signOuts = 0;

signals:
    void released();
};

AuthIdentity emailIdentity(const QString &uid, const QString &email, bool verified);
AuthIdentity socialIdentity(const QString &uid, const QString &provider, const QString &email);

// The sign-in page's services over the scripted sign-in and the account-service double, a window
// with a screen stack, and a manual clock for the verification poll.
class SignInFixture : public ::testing::Test
{
public:
    static void flush();
    static QString savePicture(QWidget *widget, const QString &name);
    // Sends a key press and release to `widget`; `text` is what the key types.
    static void key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString &text = QString());
    static void type(QWidget *widget, const QString &text);
    static void click(QWidget *widget);
    // A click on the window outside any dialog card.
    void clickOutside();

protected:
    void SetUp() override;
    void TearDown() override;

    PublicLoginPorts ports();
    // The embedded form in a host panel inside the window, with both callbacks.
    PublicLoginPage *embedded();
    // The page of its own on the window's screen stack.
    PublicLoginPage *fullPage(std::function<void()> onPlayPrivate = {});
    // The dialog open over the window, or null.
    OverlayDialog *dialog() const;
    QLineEdit *dialogField() const;
    // The login requests the double received, in order.
    QList<Json> logins() const;

    // Fills the sign-in form and submits it with the main Enter key in the password field.
    void signInWith(PublicLoginPage *page, const QString &identifier, const QString &password);

    ScopedManualClock time;
    QNetworkAccessManager network;
    AccountServiceDouble server;
    ScriptedAuth *auth = nullptr;
    std::unique_ptr<PublicAuthSlot> slot;
    std::unique_ptr<FirebaseBootstrap> startUp;
    std::unique_ptr<AccountService> accounts;
    std::unique_ptr<PublicSession> session;
    TestDoubles::FakeLifecycle lifecycle;
    std::unique_ptr<QWidget> window;
    NavigationStack *stack = nullptr;
    int playPrivateRuns = 0;
    int signedInRuns = 0;
};

} // namespace SignInTesting
