/*
 * Satisfies the two default PublicAuth methods that an implementation may leave unchanged.
 */
#include "public_auth.h"

PublicAuth::~PublicAuth() = default;

QCoro::Task<std::optional<AuthIdentity>> PublicAuth::applyEmailActionLink(QUrl link)
{
    (void)link;
    // The link is ignored and the result is whatever reloadCurrentUser yields.
    co_return co_await reloadCurrentUser();
}

QCoro::Task<AuthIdentity> PublicAuth::completeSocialLinkWithPassword(QString password)
{
    (void)password;
    throw PublicAuthException(QStringLiteral("Social link is only available when Firebase auth is active."));
    // This co_return makes the method a coroutine, so the exception travels inside the returned
    // task.
    co_return AuthIdentity{};
}
