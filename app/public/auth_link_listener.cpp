/*
 * Passes e-mail action links from a deep-link source into the sign-in. start() subscribes to later
 * links before it handles the initial one. _onAuthLink drops any link that is not an action link,
 * and _apply waits for the cloud start-up guard before the current sign-in applies the link.
 * Failures are only logged, and handled() follows every action link either way.
 */
#include "auth_link_listener.h"

#include "platform/deep_link_source.h"
#include "public/firebase_bootstrap.h"
#include "public/public_auth_slot.h"

#include <QDebug>
#include <QPointer>

AuthLinkListener::AuthLinkListener(DeepLinkSource &links, FirebaseBootstrap &startUp, PublicAuthSlot &auth,
                                   AuthEmailActions actions, QObject *parent)
    : QObject(parent)
    , m_links(links)
    , m_startUp(startUp)
    , m_auth(auth)
    , m_actions(std::move(actions))
{}

AuthLinkListener::~AuthLinkListener()
{
    stop();
}

void AuthLinkListener::start()
{
    // A repeated start() neither subscribes twice nor replays the initial link.
    if (m_subscription)
        return;
    m_subscription = connect(&m_links, &DeepLinkSource::linkReceived, this, &AuthLinkListener::_onAuthLink);
    if (const std::optional<QUrl> initial = m_links.initialLink())
        _onAuthLink(*initial);
}

void AuthLinkListener::stop()
{
    if (m_subscription)
        disconnect(m_subscription);
    m_subscription = {};
}

void AuthLinkListener::_onAuthLink(const QUrl &link)
{
    if (!m_actions.isAuthContinueUri(link)) {
        qInfo().noquote() << "[auth-link] ignored a link that is not an e-mail action link (scheme"
                          << link.scheme().left(16) << ")";
        return;
    }
    _apply(link);
}

QCoro::Task<> AuthLinkListener::_apply(QUrl link)
{
    // The awaits can outlive the listener; the guard skips handled() once the object is gone.
    QPointer<AuthLinkListener> self(this);
    FirebaseBootstrap &startUp = m_startUp;
    PublicAuthSlot &auth = m_auth;
    try {
        co_await startUp.ensureFirebaseAuthOrThrow();
        co_await auth.current().applyEmailActionLink(link);
    } catch (const std::exception &e) {
        qInfo().noquote() << "[auth-link] the e-mail action was not applied:" << e.what();
    }
    if (self)
        emit self->handled();
}
