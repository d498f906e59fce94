#pragma once

#include "platform/secret_store.h"

#include <functional>
#include <memory>

class Clock;

// The desktop's secret store where one runs, else the user's private file: reads look in the
// first, then in the second; a write that the first refuses goes to the second; a write that the
// first keeps removes any copy from the second.
class PreferredSecretStore final : public SecretStore
{
public:
    // primary may be null (no secret store runs).
    PreferredSecretStore(std::unique_ptr<SecretStore> primary, std::unique_ptr<SecretStore> fallback);
    // The primary is made by `makePrimary` when a secret is first read, written or removed (null:
    // none).
    PreferredSecretStore(std::function<std::unique_ptr<SecretStore>()> makePrimary,
                         std::unique_ptr<SecretStore> fallback);

    // The Secret Service on the session bus when one runs, with the private file as fallback. The
    // session bus is reached with the first secret, not at start. A user without a home folder gets
    // secrets kept in memory only, neither in a file nor in the Secret Service.
    static std::unique_ptr<SecretStore> forCurrentUser(Clock &clock);

    QCoro::Task<std::optional<QString>> readSecret(QString key) override;
    QCoro::Task<> writeSecret(QString key, QString secret) override;
    QCoro::Task<> removeSecret(QString key) override;

private:
    SecretStore *primary();

    std::function<std::unique_ptr<SecretStore>()> m_makePrimary;
    std::unique_ptr<SecretStore> m_primary;
    std::unique_ptr<SecretStore> m_fallback;
};
