#pragma once

#include "public/social_ports.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

class AccountService;
class Clock;
class DeepLinkSource;
class FilePicker;
class FirebaseBootstrap;
class LocalDeepLinkChannel;
class PreferenceStore;
class PublicAuthSlot;
class PublicSession;
class PublicSignInAccess;
class QNetworkAccessManager;
class SecretStore;
struct AccountServiceConfig;
struct FirebaseOptions;

// The run-long services of public play, made once at start: the sign-in slot (the local
// substitute until the cloud sign-in starts), the cloud start-up, the account service client, the
// public session and the deep-link channel. Screens get them from here through the composition
// root; nothing below the start-up code makes or finds them on its own.
class PublicPlayServices : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        PreferenceStore *preferences = nullptr;
        Clock *clock = nullptr;
        std::unique_ptr<SecretStore> secrets;
        std::unique_ptr<DeepLinkSource> deepLinks;
        // The account service's origin, trust and time-out.
        std::shared_ptr<AccountServiceConfig> accountConfig;
        // The cloud sign-in's options.
        std::shared_ptr<FirebaseOptions> firebaseOptions;
        // Lets the player choose files (the profile photo); may be null (no photo upload).
        std::unique_ptr<FilePicker> filePicker;
    };

    explicit PublicPlayServices(Setup setup, QObject *parent = nullptr);
    ~PublicPlayServices() override;

    // The program's services for this start, with the deep links it receives (the link it was
    // started with and those of later starts): the services are made and a stored public seat has
    // its session restored.
    static PublicPlayServices *startForProgram(std::unique_ptr<DeepLinkSource> links, QObject *parent);
    // The services startForProgram made for this run, or null (tests, or none made yet).
    static PublicPlayServices *application();

    PublicAuthSlot &authSlot() { return *m_authSlot; }
    FirebaseBootstrap &startUp() { return *m_startUp; }
    AccountService &accounts() { return *m_accounts; }
    PublicSession &session() { return *m_session; }
    DeepLinkSource &deepLinks() { return *m_deepLinks; }
    // The deep links and the clock the services were made with; the links may be null.
    DeepLinkSource *deepLinkSource() const { return m_deepLinks.get(); }
    Clock *clock() const { return m_clock; }
    // What the own profile page and the player sheet are opened with (openOwnProfilePage,
    // showPublicPlayerSheet): the session, the file picker and the clock.
    SocialPorts socialPorts() const;
    // The sign-in as the start screens use it (the session gate and the start panel).
    std::shared_ptr<PublicSignInAccess> signInAccess();

    // With a public seat stored for resuming, restores the public session (true when signed in);
    // false at once without one.
    QCoro::Task<bool> restoreForResume();

private:
    PreferenceStore *m_preferences;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<PublicAuthSlot> m_authSlot;
    FirebaseBootstrap *m_startUp = nullptr;
    std::unique_ptr<AccountService> m_accounts;
    PublicSession *m_session = nullptr;
    std::unique_ptr<DeepLinkSource> m_deepLinks;
    std::unique_ptr<FilePicker> m_filePicker;
    Clock *m_clock = nullptr;
};
