/*
 * Builds the sign-in exceptions; the UTF-8 copy is made once so what() returns a lasting pointer.
 */
#include "public_auth_exceptions.h"

PublicAuthException::PublicAuthException(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
{}

SocialNeedsPasswordLink::SocialNeedsPasswordLink(QString email, QString provider)
    : m_email(std::move(email))
    , m_provider(std::move(provider))
{}
