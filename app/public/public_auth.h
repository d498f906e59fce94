#pragma once

#include "public/auth_identity.h"
#include "public/public_auth_exceptions.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Sign-in as the rest of the application sees it. Two implementations exist: the cloud one and the
// local substitute MockAuth. A failure meant for the player is a PublicAuthException; the social
// sign-ins and the pending-sign-in query may also end in SocialNeedsPasswordLink or
// AuthCancelledException; any other error passes through unchanged.
class PublicAuth
{
public:
    virtual ~PublicAuth();

    virtual QCoro::Task<AuthIdentity> signInWithGoogle() = 0;
    virtual QCoro::Task<AuthIdentity> signInWithFacebook() = 0;
    virtual QCoro::Task<AuthIdentity> signInWithEmail(QString email, QString password) = 0;
    // Creates an e-mail/password account whose display name is the chosen username.
    virtual QCoro::Task<AuthIdentity> registerWithEmail(QString email, QString password, QString username) = 0;
    virtual QCoro::Task<> sendPasswordResetEmail(QString email) = 0;
    virtual QCoro::Task<> sendEmailVerification() = 0;
    // The signed-in user refreshed from the service; none when nobody is signed in.
    virtual QCoro::Task<std::optional<AuthIdentity>> reloadCurrentUser() = 0;
    // Applies an e-mail action link, then answers as reloadCurrentUser. By default the link is ignored.
    virtual QCoro::Task<std::optional<AuthIdentity>> applyEmailActionLink(QUrl link);
    // Finishes a social sign-in that ended in SocialNeedsPasswordLink. By default it is refused.
    virtual QCoro::Task<AuthIdentity> completeSocialLinkWithPassword(QString password);
    // A social sign-in result waiting when the sign-in page opens; none when there is none.
    virtual QCoro::Task<std::optional<AuthIdentity>> completePendingSocialSignIn() = 0;
    virtual QCoro::Task<> deleteSignedInAccount() = 0;
    virtual QCoro::Task<> signOut() = 0;

    // The proof of the signed-in identity that the account service checks: an identity token of
    // the signed-in user, fresh enough to be accepted; none when there is no such proof. Never
    // logged or shown.
    virtual QCoro::Task<std::optional<QString>> identityToken() = 0;
};

// Yields the proof of the signed-in identity at the moment of each request (see
// PublicAuth::identityToken); none when there is none.
using IdentityTokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;
