/*
 * Builds and tears down the run-long public-play services. The constructor wires them in
 * dependency order: the auth slot starts on the local mock sign-in, the cloud start-up and the
 * account client are built over the slot, the shared network manager and the clock, and the
 * session sits on top of the slot, the accounts and the start-up. startForProgram fills a Setup
 * for the program, records the result as the application's services and starts restoring a stored
 * public seat. The destructor ends requests in flight, then deletes the session and the start-up
 * before the members they use are released.
 */
#include "public_play_services.h"

#include "file_selector/desktop_file_picker.h"
#include "platform/clock.h"
#include "platform/deep_link_source.h"
#include "platform/preferred_secret_store.h"
#include "public/account_service.h"
#include "public/firebase_bootstrap.h"
#include "public/firebase_options.h"
#include "public/mock_auth.h"
#include "public/public_auth_slot.h"
#include "public/public_session.h"
#include "public/public_table_session.h"
#include "startup/public_sign_in_access.h"
#include "startup/storage_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

// The secrets, deep links and file picker are moved in and owned; the preferences and the clock
// are kept only as raw pointers.
PublicPlayServices::PublicPlayServices(Setup setup, QObject *parent)
    : QObject(parent)
    , m_preferences(setup.preferences)
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_secrets(std::move(setup.secrets))
    , m_deepLinks(std::move(setup.deepLinks))
    , m_filePicker(std::move(setup.filePicker))
    , m_clock(setup.clock)
{
    // The clock, preferences, secrets, options and account config are dereferenced without checks,
    // so the Setup has to carry each of them.
    Clock &clock = *setup.clock;
    // The slot comes first because the start-up takes it by reference and the account service
    // takes its identity token provider.
    m_authSlot = std::make_unique<PublicAuthSlot>(std::make_unique<MockAuth>(*m_preferences, clock));
    // Parented to this object, yet deleted by hand in the destructor: a QObject child would
    // otherwise only go in ~QObject, after m_authSlot and m_network are already destroyed.
    m_startUp = new FirebaseBootstrap(
        *m_authSlot, FirebaseStartUp::cloudInit(*setup.firebaseOptions, *m_network, *m_secrets, clock), this);
    m_accounts =
        std::make_unique<AccountService>(*setup.accountConfig, *m_network, m_authSlot->identityTokenProvider(), clock);
    // Made last over the slot, the accounts and the start-up, and deleted first.
    m_session = new PublicSession(*m_authSlot, *m_accounts, m_startUp, this);
}

PublicPlayServices::~PublicPlayServices()
{
    // Requests still on their way end now, while everything that waits for them is alive: a
    // request dropped with the network would leave its waiters suspended, never to be freed. An
    // aborted reply announces its end by a queued call, delivered here as no event loop may run.
    QList<QPointer<QNetworkReply>> running;
    // Replies are gathered into QPointers first, so a reply deleted by another one's waiters reads
    // as null in the loop below.
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>())
        running.append(reply);
    for (const QPointer<QNetworkReply> &reply : running) {
        // What an earlier one's waiters did may have ended this one.
        if (!reply || !reply->isRunning())
            continue;
        reply->abort();
        // Only the MetaCall events posted to this reply are sent; other queued events stay where
        // they are.
        QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    }
    // The session and the start-up (children) go before the slot and the client they use.
    delete m_session;
    m_session = nullptr;
    delete m_startUp;
    m_startUp = nullptr;
}

namespace {

// A QPointer, so application() returns null once the services are destroyed instead of a dangling
// pointer.
QPointer<PublicPlayServices> &applicationServices()
{
    static QPointer<PublicPlayServices> services;
    return services;
}

} // namespace

PublicPlayServices *PublicPlayServices::application()
{
    return applicationServices().data();
}

std::shared_ptr<PublicSignInAccess> PublicPlayServices::signInAccess()
{
    // Each call makes a new access object over the session.
    return PublicSignInAccess::of(*m_session);
}

PublicPlayServices *PublicPlayServices::startForProgram(std::unique_ptr<DeepLinkSource> links, QObject *parent)
{
    // One preference store for the run, made on the first call and reused after; the services keep
    // only a pointer to it.
    static StorageService preferences;
    Clock &clock = Clock::instance();

    Setup setup;
    setup.preferences = &preferences;
    setup.clock = &clock;
    setup.secrets = PreferredSecretStore::forCurrentUser(clock);
    setup.deepLinks = std::move(links);
    setup.accountConfig = std::make_shared<AccountServiceConfig>(AccountService::defaultConfig());
    setup.firebaseOptions = std::make_shared<FirebaseOptions>(FirebaseOptions::fromBuildSettings());
    setup.filePicker = std::make_unique<DesktopFilePicker>();
    auto *services = new PublicPlayServices(std::move(setup), parent);
    // Recorded before the restore starts, so application() already finds these services during it.
    applicationServices() = services;
    // The returned task is not awaited: startForProgram returns while the restore goes on, and its
    // outcome only reaches the log.
    services->restoreForResume();
    return services;
}

SocialPorts PublicPlayServices::socialPorts() const
{
    // The file picker may be null, which leaves photo upload out.
    return SocialPorts{m_session, m_filePicker.get(), m_clock};
}

QCoro::Task<bool> PublicPlayServices::restoreForResume()
{
    std::optional<PublicTableResume> resume;
    try {
        // A seat that cannot be read is logged and treated as no seat, so start-up goes on without
        // a restore.
        resume = PublicTableSession(*m_preferences).load();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[public] the stored public seat cannot be read:" << e.what();
    }
    if (!resume)
        co_return false;
    QPointer<PublicSession> session(m_session);
    // Only reached with a stored seat; without one the session is not restored at start.
    const bool signedIn = co_await session->tryRestore();
    qInfo().noquote() << "[public] public session restored at start:" << (signedIn ? "yes" : "no");
    co_return signedIn;
}
