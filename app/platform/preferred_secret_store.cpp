/*
 * Combines two secret stores: a primary, made on first use, and a fallback. Reads take the
 * primary's secret when it has one, else ask the fallback. Writes go to the primary and then clear
 * the fallback's copy, or land in the fallback when there is no primary or it throws. Removals are
 * tried in both, and a SecretStoreError from the primary is logged and passed over.
 */
#include "preferred_secret_store.h"

#include "platform/memory_secret_store.h"
#include "platform/secret_service_store.h"
#include "platform/user_file_secret_store.h"

#include <QDBusConnection>
#include <QDebug>

#include <utility>

namespace {

void logFallback(const std::exception &e)
{
    qWarning().noquote() << "[secrets] the desktop's secret store failed (" << e.what()
                         << "); using the private file instead";
}

} // namespace

PreferredSecretStore::PreferredSecretStore(std::unique_ptr<SecretStore> primary, std::unique_ptr<SecretStore> fallback)
    : m_primary(std::move(primary))
    , m_fallback(std::move(fallback))
{}

PreferredSecretStore::PreferredSecretStore(std::function<std::unique_ptr<SecretStore>()> makePrimary,
                                           std::unique_ptr<SecretStore> fallback)
    : m_makePrimary(std::move(makePrimary))
    , m_fallback(std::move(fallback))
{}

std::unique_ptr<SecretStore> PreferredSecretStore::forCurrentUser(Clock &clock)
{
    const QString folder = UserFileSecretStore::defaultFolder();
    if (folder.isEmpty()) {
        // Like the settings: nothing of the user's goes to a folder shared with other users.
        qWarning().noquote() << "[secrets] there is no home folder (HOME is not set); the sign-in is kept only until "
                                "the program closes";
        return std::make_unique<MemorySecretStore>();
    }
    // The clock is captured by reference and used only when the first secret is touched, so it
    // must outlive the store.
    auto makePrimary = [&clock]() -> std::unique_ptr<SecretStore> {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        // An unreachable session bus gives no primary, and every secret then goes to the file.
        if (!bus.isConnected())
            return nullptr;
        return std::make_unique<SecretServiceStore>(bus, clock);
    };
    return std::make_unique<PreferredSecretStore>(std::move(makePrimary),
                                                  std::make_unique<UserFileSecretStore>(folder));
}

SecretStore *PreferredSecretStore::primary()
{
    // std::exchange empties m_makePrimary, so the factory runs at most once, even when it returns
    // null.
    if (const auto make = std::exchange(m_makePrimary, {}))
        m_primary = make();
    return m_primary.get();
}

QCoro::Task<std::optional<QString>> PreferredSecretStore::readSecret(QString key)
{
    if (SecretStore *first = primary()) {
        try {
            std::optional<QString> secret = co_await first->readSecret(key);
            // A primary that answers without the secret is not final: the file may hold one
            // written while the primary failed.
            if (secret)
                co_return secret;
        } catch (const SecretStoreError &e) {
            logFallback(e);
        }
    }
    // Errors from the fallback are not caught and reach the caller.
    std::optional<QString> secret = co_await m_fallback->readSecret(key);
    co_return secret;
}

QCoro::Task<> PreferredSecretStore::writeSecret(QString key, QString secret)
{
    if (SecretStore *first = primary()) {
        bool kept = false;
        try {
            co_await first->writeSecret(key, secret);
            kept = true;
        } catch (const SecretStoreError &e) {
            logFallback(e);
        }
        if (kept) {
            // No older copy may stay behind in the file.
            try {
                // A failed cleanup is ignored, since the secret was already kept by the primary.
                co_await m_fallback->removeSecret(key);
            } catch (const SecretStoreError &) {
            }
            co_return;
        }
    }
    co_await m_fallback->writeSecret(key, secret);
}

QCoro::Task<> PreferredSecretStore::removeSecret(QString key)
{
    if (SecretStore *first = primary()) {
        try {
            co_await first->removeSecret(key);
        } catch (const SecretStoreError &e) {
            logFallback(e);
        }
    }
    // The fallback is cleared even after the primary succeeded, since an earlier write may have
    // landed there.
    co_await m_fallback->removeSecret(key);
}
