#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PublicAuth;
class PublicAuthSlot;

// The start-up of the cloud sign-in: one start at a time, shared by every caller that asks while
// it runs. A start that succeeds installs the cloud implementation in the slot for the rest of the
// run; one that fails leaves the local substitute in place, remembers why, and is tried again at
// the next call.
class FirebaseBootstrap : public QObject
{
    Q_OBJECT
public:
    // Makes the cloud implementation; its failure (any exception) is the start-up's failure.
    using Init = std::function<QCoro::Task<std::unique_ptr<PublicAuth>>()>;

    FirebaseBootstrap(PublicAuthSlot &slot, Init init, QObject *parent = nullptr);

    // Returns once a start-up has run (at once when one succeeded before); never fails.
    QCoro::Task<> ensurePublicAuthReady();
    // As ensurePublicAuthReady, then fails with PublicAuthException carrying the remembered
    // failure when the cloud sign-in is still not ready.
    QCoro::Task<> ensureFirebaseAuthOrThrow();

    bool isReady() const { return m_ready; }
    const std::optional<QString> &failure() const { return m_failure; }

signals:
    // A start-up ended (either way).
    void settled();

private:
    QCoro::Task<> _init();

    PublicAuthSlot &m_slot;
    Init m_init;
    bool m_ready = false;
    bool m_inFlight = false;
    std::optional<QString> m_failure;
};

class Clock;
class QNetworkAccessManager;
class SecretStore;
struct FirebaseOptions;

namespace FirebaseStartUp {

// The start-up of the cloud implementation with these options: refuses options that cannot be
// used (no API key outside the emulator, an endpoint that is not https or on this machine), then
// takes up the user stored from the last run.
FirebaseBootstrap::Init cloudInit(FirebaseOptions options, QNetworkAccessManager &network, SecretStore &secrets,
                                  Clock &clock);

} // namespace FirebaseStartUp
