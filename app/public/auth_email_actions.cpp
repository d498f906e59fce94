/*
 * Decides whether a link from a sign-in mail is trusted, then reads its action code and mode.
 * isTrusted checks length, scheme, host, port and path. unwrap follows nested-link query values,
 * but only into links that pass isTrusted. oobCodeFrom and modeFrom check the outer link first and
 * then read the query of the unwrapped link. Host lists are compared lower-cased, and the
 * constructor lower-cases them to keep that rule.
 */
#include "auth_email_actions.h"

#include "platform/build_settings.h"

#include <QUrlQuery>

namespace {

const QString kScheme = QStringLiteral("felthaven");

bool tooLong(const QUrl &link)
{
    // The encoded form is measured, so each percent-escape counts three characters.
    return link.toEncoded().size() > AuthEmailActions::maxLinkLength;
}

std::optional<QString> queryValue(const QUrl &link, const QString &key)
{
    // A key that is absent gives none, while a key present with no value gives an empty string;
    // callers tell the two apart.
    const QUrlQuery query(link);
    if (!query.hasQueryItem(key))
        return std::nullopt;
    // Fully decoded, so a nested URL arrives as plain text ready to be parsed.
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

AuthLinkHosts AuthLinkHosts::fromBuildSettings()
{
    AuthLinkHosts hosts;
    // A web address that is unset or has no host leaves webHosts empty, so no web host is trusted.
    const QString web = QUrl(QString::fromUtf8(BuildSettings::webUrl)).host().toLower();
    if (!web.isEmpty())
        hosts.webHosts = {web, QStringLiteral("www.") + web};
    const QString authDomain = QString::fromUtf8(BuildSettings::firebaseAuthDomain).toLower();
    if (!authDomain.isEmpty())
        hosts.authDomains = {authDomain};
    return hosts;
}

AuthEmailActions::AuthEmailActions(AuthLinkHosts hosts)
    : m_hosts(std::move(hosts))
{
    for (QString &host : m_hosts.webHosts)
        host = host.toLower();
    for (QString &host : m_hosts.authDomains)
        host = host.toLower();
}

bool AuthEmailActions::isTrusted(const QUrl &link) const
{
    if (!link.isValid() || tooLong(link))
        return false;
    const QString scheme = link.scheme().toLower();
    const QString host = link.host().toLower();
    // The program's own scheme is trusted with host "auth" and any path.
    if (scheme == kScheme)
        return host == QLatin1String("auth");
    if (scheme != QLatin1String("https") || link.port(443) != 443)
        return false;
    const QString path = link.path().toLower();
    if (m_hosts.webHosts.contains(host))
        return path.startsWith(QLatin1String("/auth"));
    if (m_hosts.authDomains.contains(host))
        return path.startsWith(QLatin1String("/__/auth/"));
    return false;
}

QUrl AuthEmailActions::unwrap(const QUrl &link) const
{
    static const QString nestedKeys[] = {QStringLiteral("link"), QStringLiteral("deep_link_id"),
                                         QStringLiteral("continueUrl")};
    QUrl current = link;
    for (int depth = 0; depth < maxNesting; ++depth) {
        std::optional<QString> nested;
        // The first key present wins even when its value is empty; that empty value then ends the
        // unwrapping without trying the later keys.
        for (const QString &key : nestedKeys) {
            nested = queryValue(current, key);
            if (nested)
                break;
        }
        if (!nested || nested->isEmpty())
            break;
        // Strict parsing makes malformed nested text an invalid URL, and isTrusted refuses invalid
        // URLs.
        const QUrl inner(*nested, QUrl::StrictMode);
        // A nested link that does not parse, or leads anywhere else, ends the unwrapping.
        if (!isTrusted(inner))
            break;
        current = inner;
    }
    return current;
}

std::optional<QString> AuthEmailActions::oobCodeFrom(const QUrl &link) const
{
    // The outer link is checked here, because unwrap checks only the nested links.
    if (!isTrusted(link))
        return std::nullopt;
    const QUrl inner = unwrap(link);
    std::optional<QString> code = queryValue(inner, QStringLiteral("oobCode"));
    if (!code)
        code = queryValue(inner, QStringLiteral("oobcode"));
    if (!code || code->isEmpty())
        return std::nullopt;
    return code;
}

std::optional<QString> AuthEmailActions::modeFrom(const QUrl &link) const
{
    if (!isTrusted(link))
        return std::nullopt;
    // A mode key present but empty answers an empty string, not none.
    return queryValue(unwrap(link), QStringLiteral("mode"));
}

bool AuthEmailActions::isAuthContinueUri(const QUrl &link) const
{
    return isTrusted(link);
}

bool AuthEmailActions::isAppliedMode(const QString &mode)
{
    return mode == QLatin1String("verifyEmail") || mode == QLatin1String("recoverEmail")
           || mode == QLatin1String("verifyAndChangeEmail");
}
