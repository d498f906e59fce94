#pragma once

#include "platform/lifecycle_observer.h"
#include "public/auth_identity.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AccountService;
class AuthLinkListener;
class AuthModeSwitch;
class Clock;
class DeepLinkSource;
class FirebaseBootstrap;
class LuxuryLobbyActionButton;
class LuxuryLobbyScaffold;
class PlayPrivateInsteadButton;
class ProgressRing;
class PublicAuth;
class PublicAuthSlot;
class PublicSession;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Timer;

// Makes the public lobby page that takes the sign-in page's place after a sign-in: handed the
// play-private action and the action the lobby runs after it signed the account out. Returns the
// new page (not yet placed anywhere), or null when there is no lobby to open.
using PublicLobbyPageFactory =
    std::function<QWidget *(std::function<void()> onPlayPrivate, std::function<void()> onSignedOut)>;

// What the sign-in page is made with. The composition root hands in the program's public services;
// tests hand in their own. Everything but the deep links, the life cycle and the lobby outlives the
// page.
struct PublicLoginPorts
{
    PublicAuthSlot *auth = nullptr;
    FirebaseBootstrap *startUp = nullptr;
    AccountService *accounts = nullptr;
    PublicSession *session = nullptr;
    // E-mail action links reach the page through it; null: the page works without links.
    DeepLinkSource *deepLinks = nullptr;
    // Tells the page when the window comes back; null: no resume check on return.
    LifecycleSource *lifecycle = nullptr;
    // Drives the verification poll; null: the application clock.
    Clock *clock = nullptr;
    // The lobby opened after a sign-in without an onSignedIn callback; empty: the page stays.
    PublicLobbyPageFactory makeLobbyPage;
    // The address the password-reset mails come from; empty: the built-in setting.
    QString resetSender;

    Clock &clockOrDefault() const;
    bool isComplete() const { return auth && startUp && accounts && session; }
};

// Where a player creates an account, signs in, confirms the e-mail address and asks for a new
// password before public play. Embedded, it is the form alone inside a host panel; as a page of its
// own it stands in the lobby frame with a heading, a back button and "Play private game instead".
// A completed sign-in ends with the public session signed in and its profile loaded, then runs
// onSignedIn or replaces the page by the lobby.
//
// The main Enter key submits the page wherever the focus is inside it; the keypad's Enter does
// nothing. One step runs at a time; its failure lands on the error line.
class PublicLoginPage : public QWidget, private LifecycleObserver
{
    Q_OBJECT
public:
    static constexpr int kVerifyPollMs = 3000;
    static constexpr int kUsernameMax = 12;
    static constexpr int kMinPasswordLength = 6;
    static constexpr int kMaxWidth = 420;

    PublicLoginPage(PublicLoginPorts ports, std::function<void()> onPlayPrivate = {},
                    std::function<void()> onSignedIn = {}, bool embedded = false, QWidget *parent = nullptr);
    ~PublicLoginPage() override;

    bool isEmbedded() const { return m_embedded; }
    bool isRegisterMode() const { return m_registerMode; }
    bool isBusy() const { return m_busy; }
    bool isVerifying() const { return m_verifying; }
    const std::optional<QString> &pendingEmail() const { return m_pendingEmail; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<QString> &infoText() const { return m_info; }
    bool isPollRunning() const;
    // The page left its place (its route closed, its host panel went): later replies change nothing.
    bool isClosed() const { return m_closed; }
    void markClosed();

    // The title under the heading ("Verify email", "Create account" or "Sign in").
    QString title() const;

    // The controls, for tests and screen readers.
    QLineEdit *usernameField() const { return m_usernameField; }
    QLineEdit *identifierField() const { return m_identifierField; }
    QLineEdit *emailField() const { return m_emailField; }
    QLineEdit *passwordField() const { return m_passwordField; }
    QLineEdit *confirmField() const { return m_confirmField; }
    AuthModeSwitch *modeSwitch() const { return m_modeSwitch; }
    LuxuryLobbyActionButton *primaryButton() const { return m_primary; }
    QPushButton *googleButton() const { return m_google; }
    QPushButton *facebookButton() const { return m_facebook; }
    QPushButton *forgotButton() const { return m_forgot; }
    LuxuryLobbyActionButton *verifiedButton() const { return m_verified; }
    QPushButton *resendButton() const { return m_resend; }
    QPushButton *backToSignInButton() const { return m_backToSignIn; }
    PlayPrivateInsteadButton *playPrivateButton() const { return m_playPrivate; }
    QToolButton *backButton() const { return m_back; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QLabel *verifyText() const { return m_verifyText; }
    ProgressRing *busyRing() const { return m_ring; }

    // Switches the mode as a tap on the other segment does (a tap on the current one does nothing).
    void setRegisterMode(bool registerMode);
    // Enter: nothing while busy; completes the verified sign-in while verifying, else registers or
    // signs in.
    void submit();
    // The back button and Escape of the page of its own: its route closes if it can.
    void goBack();

    // The texts of the page that more than one place uses.
    static QString unreachableText();
    static QString genericFailureText();
    static QString socialRefusalSuffix();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void didChangeAppLifecycleState(AppLifecycleState state) override;

    void buildView();
    QWidget *buildColumn();
    QWidget *buildVerifyView(QWidget *parent);
    QWidget *buildForm(QWidget *parent);
    QLineEdit *buildField(const QString &hint, const QString &name, QWidget *parent);
    QPushButton *buildSocialButton(const QString &label, const QString &glyph, QWidget *parent);
    void refresh();
    void setBusy(bool busy);
    PublicAuth &auth() const;

    // One step at a time: busy while it runs, its failure sorted onto the error line.
    QCoro::Task<> _run(std::function<QCoro::Task<>()> step);
    QCoro::Task<std::optional<QString>> _failureText(std::exception_ptr failure);

    QCoro::Task<> _loginWithPassword();
    QCoro::Task<> _register();
    QCoro::Task<> _requireAvailable(QString username);
    QCoro::Task<> _enterIfVerified(AuthIdentity identity, std::optional<QString> username,
                                   std::optional<QString> notice);
    QCoro::Task<> _finishSignIn(AuthIdentity identity, std::optional<QString> username);
    void _goToLobby();

    QCoro::Task<> _beginEmailVerification(AuthIdentity identity, std::optional<QString> notice);
    void _startVerifyPoll();
    void _stopVerifyPoll();
    QCoro::Task<> _tryCompleteAfterResume();
    QCoro::Task<> _completeVerifiedSignIn();
    QCoro::Task<> _completeVerifiedStep(std::shared_ptr<bool> completed);
    void _cancelVerification();
    QCoro::Task<> _resendVerification();
    QCoro::Task<> _forgotPassword();
    QCoro::Task<> _sendReset(QString identifier);
    QCoro::Task<> _bootstrap();

    // Social sign-in and what follows a social identity.
    QCoro::Task<> _loginWithProvider(QString provider);
    QCoro::Task<> _finishSocialSignIn(AuthIdentity identity);
    QCoro::Task<> _completeSocialAfterPassword(QString email, QString provider);
    QCoro::Task<std::optional<QString>> _promptUsername();
    QCoro::Task<std::optional<QString>> _promptSocialLinkPassword(QString email, QString provider);

    PublicLoginPorts m_ports;
    std::function<void()> m_onPlayPrivate;
    std::function<void()> m_onSignedIn;
    const bool m_embedded;

    bool m_registerMode = true;
    bool m_busy = false;
    bool m_verifying = false;
    bool m_closed = false;
    bool m_checking = false;
    bool m_observing = false;
    std::optional<QString> m_pendingEmail;
    std::optional<QString> m_error;
    std::optional<QString> m_info;
    std::unique_ptr<Timer> m_poll;
    AuthLinkListener *m_links = nullptr;

    LuxuryLobbyScaffold *m_scaffold = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_verifyView = nullptr;
    QLabel *m_verifyText = nullptr;
    LuxuryLobbyActionButton *m_verified = nullptr;
    QPushButton *m_resend = nullptr;
    QPushButton *m_backToSignIn = nullptr;
    QWidget *m_form = nullptr;
    QLabel *m_hint = nullptr;
    AuthModeSwitch *m_modeSwitch = nullptr;
    QLineEdit *m_usernameField = nullptr;
    QLineEdit *m_identifierField = nullptr;
    QLineEdit *m_emailField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLineEdit *m_confirmField = nullptr;
    QWidget *m_forgotRow = nullptr;
    QPushButton *m_forgot = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QWidget *m_actions = nullptr;
    LuxuryLobbyActionButton *m_primary = nullptr;
    QPushButton *m_google = nullptr;
    QPushButton *m_facebook = nullptr;
    PlayPrivateInsteadButton *m_playPrivate = nullptr;
    QToolButton *m_back = nullptr;
    ProgressRing *m_ring = nullptr;
};

// Opens the sign-in page as a page of its own on the screen stack that holds `context`, with no
// onSignedIn (a sign-in opens the lobby). onClosed runs once when the page, or the page that took
// its place, leaves the stack. Returns the page, or null when there is no stack or the ports are
// incomplete (onClosed then runs at once).
PublicLoginPage *openPublicLoginPage(QWidget *context, PublicLoginPorts ports, std::function<void()> onPlayPrivate = {},
                                     std::function<void()> onClosed = {});
// The same, completing when the page's route closes.
QCoro::Task<> openPublicLoginPageAsync(QWidget *context, PublicLoginPorts ports,
                                       std::function<void()> onPlayPrivate = {});
