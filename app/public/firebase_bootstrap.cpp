/*
 * Runs the cloud sign-in start-up with at most one attempt at a time. ensurePublicAuthReady has
 * three paths: it returns at once after an earlier success, it waits on settled while another
 * caller's attempt runs, or it runs _init itself. _init calls the injected Init, installs the
 * result in the slot and marks success, or turns any exception into the remembered failure text
 * and logs it. ensureFirebaseAuthOrThrow adds a PublicAuthException when the attempt did not
 * succeed. cloudInit builds the Init that checks the options, builds FirebaseAuthImpl and restores
 * the stored user.
 */
#include "firebase_bootstrap.h"

#include "public/firebase_auth_impl.h"
#include "public/firebase_options.h"
#include "public/public_auth.h"
#include "public/public_auth_slot.h"

#include <QCoroSignal>
#include <QDebug>

FirebaseBootstrap::FirebaseBootstrap(PublicAuthSlot &slot, Init init, QObject *parent)
    : QObject(parent)
    , m_slot(slot)
    , m_init(std::move(init))
{}

QCoro::Task<> FirebaseBootstrap::ensurePublicAuthReady()
{
    if (m_ready)
        co_return;
    // A caller that arrives during an attempt shares that attempt's outcome. It resumes on settled
    // and reads m_ready and m_failure instead of starting a second attempt. After a failure, the
    // next call starts a new attempt.
    if (m_inFlight) {
        co_await qCoro(this, &FirebaseBootstrap::settled);
        co_return;
    }
    m_inFlight = true;
    co_await _init();
    // Cleared before settled is emitted, so a caller woken by the signal that calls again starts a
    // fresh attempt instead of waiting for a later signal.
    m_inFlight = false;
    emit settled();
}

QCoro::Task<> FirebaseBootstrap::_init()
{
    try {
        if (!m_init)
            throw std::runtime_error("no cloud sign-in in this build");
        std::unique_ptr<PublicAuth> cloud = co_await m_init();
        // A factory that yields null counts as a failure. Its empty message leaves m_failure as
        // none, so callers get the default text.
        if (!cloud)
            throw std::runtime_error("");
        m_slot.installCloud(std::move(cloud));
        m_ready = true;
        m_failure.reset();
    } catch (const PublicAuthException &e) {
        // An empty message is stored as none, so the default text in ensureFirebaseAuthOrThrow
        // applies instead of an empty one.
        m_failure = e.message().isEmpty() ? std::nullopt : std::optional<QString>(e.message());
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        m_failure = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    } catch (...) {
        // An exception of unknown type carries no text, so no reason is remembered.
        m_failure.reset();
    }
    if (!m_ready)
        qWarning().noquote() << "[auth] the cloud sign-in did not start:"
                             << m_failure.value_or(QStringLiteral("(no reason)"));
}

QCoro::Task<> FirebaseBootstrap::ensureFirebaseAuthOrThrow()
{
    co_await ensurePublicAuthReady();
    // After a failed attempt, each call to this method starts a new attempt before it throws
    // again.
    if (!m_ready)
        throw PublicAuthException(
            m_failure.value_or(QStringLiteral("Firebase sign-in failed to start. Try again, or reinstall the app.")));
}

namespace {

// Parameters by value: the coroutine keeps its own copies while it waits.
QCoro::Task<std::unique_ptr<PublicAuth>> startCloud(FirebaseOptions options, QNetworkAccessManager *network,
                                                    SecretStore *secrets, Clock *clock)
{
    if (const std::optional<QString> problem = options.problem())
        throw PublicAuthException(*problem);
    auto cloud = std::make_unique<FirebaseAuthImpl>(std::move(options), *network, *secrets, *clock);
    co_await cloud->restoreSignedInUser();
    std::unique_ptr<PublicAuth> installed = std::move(cloud);
    co_return installed;
}

} // namespace

namespace FirebaseStartUp {

FirebaseBootstrap::Init cloudInit(FirebaseOptions options, QNetworkAccessManager &network, SecretStore &secrets,
                                  Clock &clock)
{
    return [options = std::move(options), network = &network, secrets = &secrets, clock = &clock] {
        return startCloud(options, network, secrets, clock);
    };
}

} // namespace FirebaseStartUp
