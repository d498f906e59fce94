/*
 * Stores, reads and removes string secrets as items of a Secret Service over a D-Bus connection,
 * each item found by an attribute map built from its key. Every D-Bus request goes through call(),
 * which awaits the reply and turns any error reply into SecretStoreError; argumentAt() then
 * unpacks reply values by position. Reading and writing open a plain session first and close it on
 * every path out, including throws. Any prompt the service returns is shown and awaited by
 * runPrompt() on the injected clock. The custom struct types must be registered with Qt D-Bus
 * before any call marshals them, which the constructor does.
 */
#include "secret_service_store.h"

#include "platform/async.h"
#include "platform/clock.h"

#include <QCoroDBus>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kDefaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kSessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
const QString kPromptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString kNoPrompt = QStringLiteral("/");
// Applies to each single D-Bus request; the wait for the user's answer to a prompt is bounded
// separately, by the store's prompt time.
const int kCallTimeoutMs = 25000;

} // namespace

// The protocol's secret: (session, parameters, value, content type).
struct SecretServiceSecret
{
    // The session path under which the value travels; with the plain algorithm the parameters stay
    // empty and value holds the raw bytes.
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
// Declared so that the struct and the map keyed by item path can travel in a QVariant;
// registerTypes adds their D-Bus signatures.
Q_DECLARE_METATYPE(SecretServiceSecret)

using SecretServiceSecrets = QMap<QDBusObjectPath, SecretServiceSecret>;
using SecretServiceAttributes = QMap<QString, QString>;
Q_DECLARE_METATYPE(SecretServiceSecrets)

QDBusArgument &operator<<(QDBusArgument &argument, const SecretServiceSecret &secret)
{
    // Marshals as a D-Bus struct (o, ay, ay, s); the field order must match operator>> and the
    // protocol's layout.
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SecretServiceSecret &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

namespace {

void registerTypes()
{
    // A function-local static: the lambda runs once, even if several threads make the first call
    // at the same moment, so each type is registered one time.
    static const bool registered = [] {
        qDBusRegisterMetaType<SecretServiceSecret>();
        qDBusRegisterMetaType<SecretServiceSecrets>();
        qDBusRegisterMetaType<SecretServiceAttributes>();
        return true;
    }();
    (void)registered;
}

// Both the search and CreateItem use this map, so an item written for a key is the one a later
// search for that key finds.
SecretServiceAttributes attributesFor(const QString &key)
{
    return {{QStringLiteral("application"), QStringLiteral("Felthaven")}, {QStringLiteral("key"), key}};
}

QCoro::Task<QDBusMessage> call(QDBusConnection bus, QString path, QString interface, QString method,
                               QVariantList arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    // The reply is either a ReplyMessage or an error message; a call that gets no answer within
    // kCallTimeoutMs also comes back as an error, so it throws below too.
    const QDBusMessage reply = co_await bus.asyncCall(message, kCallTimeoutMs);
    // The message carries only the method name and the D-Bus error name, never the arguments, so
    // no secret reaches it.
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw SecretStoreError(("the secret store refused " + method + ": " + reply.errorName()).toStdString());
    co_return reply;
}

template <typename T>
T argumentAt(const QDBusMessage &reply, int index)
{
    const QList<QVariant> arguments = reply.arguments();
    if (index >= arguments.size())
        throw SecretStoreError("the secret store answered without the expected values");
    const QVariant &value = arguments.at(index);
    // Container and struct values arrive wrapped in a QDBusArgument and need qdbus_cast to be
    // demarshalled; basic types such as a bare object path convert directly.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return qvariant_cast<T>(value);
}

// An open session of the "plain" algorithm: secrets travel unencrypted over the user's session bus.
class Session
{
public:
    static QCoro::Task<QDBusObjectPath> open(QDBusConnection bus)
    {
        // The plain algorithm's input is an empty string in a variant; reply value 0 is the
        // algorithm's output, unused here, and value 1 is the session path.
        const QVariantList arguments{QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))};
        const QDBusMessage reply =
            co_await call(bus, kServicePath, kServiceInterface, QStringLiteral("OpenSession"), arguments);
        co_return argumentAt<QDBusObjectPath>(reply, 1);
    }

    static void close(QDBusConnection bus, const QDBusObjectPath &session)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kService, session.path(), kSessionInterface, QStringLiteral("Close"));
        // Not awaited: the close is sent and its reply or error is ignored, so closing never
        // throws or delays the caller.
        bus.asyncCall(message, kCallTimeoutMs);
    }
};

} // namespace

// Waits for the Completed signal of one prompt.
class SecretServicePromptWatcher : public QObject
{
    Q_OBJECT
public:
    // Starts as dismissed, so the prompt counts as refused unless Completed reports otherwise.
    bool dismissed = true;

public slots:
    void completed(bool wasDismissed, const QDBusVariant &result)
    {
        (void)result;
        dismissed = wasDismissed;
        emit done();
    }

signals:
    void done();
};

namespace {

// Lets the store ask the user (for example to unlock it); true when the user agreed in time.
QCoro::Task<bool> runPrompt(QDBusConnection bus, QDBusObjectPath prompt, Clock &clock, int timeoutMs)
{
    // The service answers with the path "/" when no prompt is needed; an empty path is treated the
    // same way.
    if (prompt.path() == kNoPrompt || prompt.path().isEmpty())
        co_return true;
    SecretServicePromptWatcher watcher;
    // Connected before Prompt is called, so a Completed signal sent right after the call cannot be
    // missed.
    if (!bus.connect(kService, prompt.path(), kPromptInterface, QStringLiteral("Completed"), &watcher,
                     SLOT(completed(bool, QDBusVariant))))
        throw SecretStoreError("the secret store's prompt cannot be watched");
    // The window id argument is an empty string, so no parent window is named for the prompt.
    const QVariantList windowId{QString()};
    co_await call(bus, prompt.path(), kPromptInterface, QStringLiteral("Prompt"), windowId);
    // The wait is measured on the given clock and lasts at most timeoutMs; the slot is then
    // disconnected, because the watcher lives only in this coroutine frame.
    const bool answered = co_await Async::waitForSignal(&watcher, &SecretServicePromptWatcher::done, timeoutMs, clock);
    bus.disconnect(kService, prompt.path(), kPromptInterface, QStringLiteral("Completed"), &watcher,
                   SLOT(completed(bool, QDBusVariant)));
    co_return answered && !watcher.dismissed;
}

struct Found
{
    QList<QDBusObjectPath> unlocked;
    QList<QDBusObjectPath> locked;
};

// SearchItems answers with two lists of item paths, those already unlocked and those still locked;
// either list may be empty.
QCoro::Task<Found> search(QDBusConnection bus, QString key)
{
    const QVariantList arguments{QVariant::fromValue(attributesFor(key))};
    const QDBusMessage reply =
        co_await call(bus, kServicePath, kServiceInterface, QStringLiteral("SearchItems"), arguments);
    Found found;
    found.unlocked = argumentAt<QList<QDBusObjectPath>>(reply, 0);
    found.locked = argumentAt<QList<QDBusObjectPath>>(reply, 1);
    co_return found;
}

} // namespace

SecretServiceStore::SecretServiceStore(QDBusConnection bus, Clock &clock, int promptTimeoutMs)
    : m_bus(std::move(bus))
    , m_clock(clock)
    , m_promptTimeoutMs(promptTimeoutMs)
{
    // Registers the D-Bus types before any method can marshal them.
    registerTypes();
}

bool SecretServiceStore::isAvailable(const QDBusConnection &bus)
{
    // A disconnected bus, or one without a bus interface, cannot reach any service.
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kService))
        return true;
    // Also covers a service that is not running yet but that the bus can start on demand; this
    // call blocks until the bus answers.
    return bus.interface()->activatableServiceNames().value().contains(kService);
}

QCoro::Task<std::optional<QString>> SecretServiceStore::readSecret(QString key)
{
    const Found found = co_await search(m_bus, key);
    QList<QDBusObjectPath> items = found.unlocked;
    // Locked items are unlocked only when no unlocked item matched; Unlock returns the items it
    // could unlock at once and a prompt path for the rest.
    if (items.isEmpty() && !found.locked.isEmpty()) {
        const QVariantList arguments{QVariant::fromValue(found.locked)};
        const QDBusMessage reply =
            co_await call(m_bus, kServicePath, kServiceInterface, QStringLiteral("Unlock"), arguments);
        items = argumentAt<QList<QDBusObjectPath>>(reply, 0);
        const QDBusObjectPath prompt = argumentAt<QDBusObjectPath>(reply, 1);
        // Nothing could be unlocked without asking: the prompt must succeed, after which the items
        // that were locked are the ones read.
        if (items.isEmpty()) {
            if (!co_await runPrompt(m_bus, prompt, m_clock, m_promptTimeoutMs))
                throw SecretStoreError("the secret store stayed locked");
            items = found.locked;
        }
    }
    // No item for the key, locked or not, means there is no secret, which is not a failure.
    if (items.isEmpty())
        co_return std::nullopt;

    const QDBusObjectPath session = co_await Session::open(m_bus);
    QDBusMessage reply;
    try {
        const QVariantList arguments{QVariant::fromValue(items), QVariant::fromValue(session)};
        reply = co_await call(m_bus, kServicePath, kServiceInterface, QStringLiteral("GetSecrets"), arguments);
    } catch (...) {
        Session::close(m_bus, session);
        throw;
    }
    Session::close(m_bus, session);
    // GetSecrets answers with a map from item path to secret. Items are tried in search order, so
    // with several matches the first one present wins: for items [A, B] with only B in the map,
    // B's value is returned.
    const SecretServiceSecrets secrets = argumentAt<SecretServiceSecrets>(reply, 0);
    for (const QDBusObjectPath &item : items) {
        const auto it = secrets.constFind(item);
        if (it != secrets.constEnd())
            co_return QString::fromUtf8(it->value);
    }
    co_return std::nullopt;
}

QCoro::Task<> SecretServiceStore::writeSecret(QString key, QString secret)
{
    // The session is opened first because the secret names the session it travels under.
    const QDBusObjectPath session = co_await Session::open(m_bus);
    SecretServiceSecret value;
    value.session = session;
    value.value = secret.toUtf8();
    value.contentType = QStringLiteral("text/plain; charset=utf8");
    QVariantMap properties;
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Label"), QStringLiteral("Felthaven sign-in"));
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
                      QVariant::fromValue(attributesFor(key)));
    QDBusMessage reply;
    try {
        // The final true asks the service to replace an existing item with the same attributes,
        // which keeps one item per key.
        const QVariantList arguments{properties, QVariant::fromValue(value), true};
        reply = co_await call(m_bus, kDefaultCollection, kCollectionInterface, QStringLiteral("CreateItem"), arguments);
    } catch (...) {
        Session::close(m_bus, session);
        throw;
    }
    // Value 1 of the CreateItem reply is a prompt path, "/" when the item was created without
    // asking.
    const QDBusObjectPath prompt = argumentAt<QDBusObjectPath>(reply, 1);
    bool stored = true;
    // The session is closed only after the prompt has been answered, on each path out.
    try {
        stored = co_await runPrompt(m_bus, prompt, m_clock, m_promptTimeoutMs);
    } catch (...) {
        Session::close(m_bus, session);
        throw;
    }
    Session::close(m_bus, session);
    // A dismissed or unanswered prompt leaves nothing stored and is reported as an error.
    if (!stored)
        throw SecretStoreError("the secret store did not keep the secret");
}

QCoro::Task<> SecretServiceStore::removeSecret(QString key)
{
    // Locked items are deleted too, each through its own prompt if the service asks for one; the
    // first refused prompt stops the loop with an error and leaves later items in place.
    const Found found = co_await search(m_bus, key);
    QList<QDBusObjectPath> items = found.unlocked;
    items.append(found.locked);
    for (const QDBusObjectPath &item : items) {
        const QDBusMessage reply = co_await call(m_bus, item.path(), kItemInterface, QStringLiteral("Delete"));
        // Delete answers only with a prompt path, which is "/" when the item was deleted at once.
        const QDBusObjectPath prompt = argumentAt<QDBusObjectPath>(reply, 0);
        if (!co_await runPrompt(m_bus, prompt, m_clock, m_promptTimeoutMs))
            throw SecretStoreError("the secret store did not remove the secret");
    }
}

#include "secret_service_store.moc"
