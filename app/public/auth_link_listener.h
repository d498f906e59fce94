#pragma once

#include "public/auth_email_actions.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QUrl>

class DeepLinkSource;
class FirebaseBootstrap;
class PublicAuthSlot;

// Applies the e-mail action links that reach the program while a sign-in page listens: the link
// the program was started with, then every later one. A link that is not an e-mail action link is
// ignored (and logged without its contents); an action link goes through the cloud start-up guard
// to PublicAuth::applyEmailActionLink; every failure is silent. After each action link, handled()
// tells the page, which then checks whether the address is now confirmed.
class AuthLinkListener : public QObject
{
    Q_OBJECT
public:
    AuthLinkListener(DeepLinkSource &links, FirebaseBootstrap &startUp, PublicAuthSlot &auth,
                     AuthEmailActions actions = AuthEmailActions(), QObject *parent = nullptr);
    ~AuthLinkListener() override;

    // Handles the initial link, if any, then listens to later ones until stop() or destruction.
    void start();
    void stop();
    bool isListening() const { return static_cast<bool>(m_subscription); }

signals:
    // An action link was handed to the sign-in (whether or not the service applied it).
    void handled();

private:
    void _onAuthLink(const QUrl &link);
    QCoro::Task<> _apply(QUrl link);

    DeepLinkSource &m_links;
    FirebaseBootstrap &m_startUp;
    PublicAuthSlot &m_auth;
    AuthEmailActions m_actions;
    QMetaObject::Connection m_subscription;
};
