#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The origins whose links may carry e-mail actions.
struct AuthLinkHosts
{
    // The product's web hosts: their links count when the path starts with "/auth".
    QStringList webHosts;
    // The sign-in service's own hosts: their links count when the path starts with "/__/auth/".
    QStringList authDomains;

    // The host of the product's built-in web address with its "www." variant, and the built-in
    // authentication domain.
    static AuthLinkHosts fromBuildSettings();
};

// Reads the links of the sign-in service's mails (address verification, address recovery,
// password reset). Only links of the program's own scheme with the host "auth", and https links
// on the trusted hosts above, count; a nested link ("link", then "deep_link_id", then
// "continueUrl") is followed only when it is such a link itself, at most maxNesting deep. A link
// longer than maxLinkLength counts as none.
class AuthEmailActions
{
public:
    static constexpr int maxLinkLength = 4096;
    static constexpr int maxNesting = 4;

    explicit AuthEmailActions(AuthLinkHosts hosts = AuthLinkHosts::fromBuildSettings());

    // The innermost trusted link that the nested-link keys lead to.
    QUrl unwrap(const QUrl &link) const;
    // The action code of the unwrapped link ("oobCode", else "oobcode"); empty counts as none.
    std::optional<QString> oobCodeFrom(const QUrl &link) const;
    // The mode of the unwrapped link, or none.
    std::optional<QString> modeFrom(const QUrl &link) const;
    // Whether the link is an e-mail action link.
    bool isAuthContinueUri(const QUrl &link) const;

    // "verifyEmail", "recoverEmail" and "verifyAndChangeEmail": the modes that are applied.
    static bool isAppliedMode(const QString &mode);

private:
    bool isTrusted(const QUrl &link) const;

    AuthLinkHosts m_hosts;
};
