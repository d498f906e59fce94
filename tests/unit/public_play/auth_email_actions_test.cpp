// Which deep links count as e-mail action links, and the code and mode read from them.
#include "public/auth_email_actions.h"

#include "qt_print.h"
#include <gtest/gtest.h>

namespace {

// Builds the parser from two host lists: the app's web hosts and the host of the sign-in service's
// action page. Every row below is judged against exactly these hosts, so changing them changes
// which rows count as recognised.
AuthEmailActions actions()
{
    return AuthEmailActions(AuthLinkHosts{{QStringLiteral("felthaven.app"), QStringLiteral("www.felthaven.app")},
                                          {QStringLiteral("felthaven.firebaseapp.com")}});
}

// Percent-encodes a whole link so it travels as a single query value. Without this, its '?', '='
// and '&' would split into the outer query and the nested link would be lost. For example,
// "a?b=1&c=2" becomes "a%3Fb%3D1%26c%3D2".
QString pct(const QString &link)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(link));
}

// One row is a raw link plus its expected readings. code and mode are nullopt where nothing should
// be read. applied is the verdict the test computes itself: true only for a recognised link that
// has a code and a mode accepted by isAppliedMode.
struct LinkCase
{
    const char *name;
    QString link;
    bool recognised;
    std::optional<QString> code;
    std::optional<QString> mode;
    bool applied;
};

std::vector<LinkCase> linkCases()
{
    // Trusted inner links. Rows wrap them with pct to show that a followed nested link replaces
    // the outer code and mode.
    const QString inner = QStringLiteral("felthaven://auth?mode=verifyEmail&oobCode=INNER");
    const QString webInner = QStringLiteral("https://felthaven.app/auth/done?mode=recoverEmail&oobCode=WEB");
    // The rows show several rules. resetPassword is recognised and read but not applied. An empty
    // oobCode reads as nullopt. Scheme, host and path match regardless of case. Web hosts need
    // https on the default port with no user info and a path under /auth. A 5000-character code
    // makes the link unrecognised.
    return {
        {"own scheme, host auth, verify", "felthaven://auth?mode=verifyEmail&oobCode=ABC", true, "ABC", "verifyEmail",
         true},
        {"host in capitals", "FELTHAVEN://AUTH/?mode=verifyEmail&oobCode=ABC", true, "ABC", "verifyEmail", true},
        {"recover", "felthaven://auth/action?mode=recoverEmail&oobCode=R1", true, "R1", "recoverEmail", true},
        {"verify and change", "felthaven://auth?mode=verifyAndChangeEmail&oobCode=V2", true, "V2",
         "verifyAndChangeEmail", true},
        {"lower-case oobcode", "felthaven://auth?mode=verifyEmail&oobcode=low", true, "low", "verifyEmail", true},
        {"empty code counts as none", "felthaven://auth?mode=verifyEmail&oobCode=", true, std::nullopt, "verifyEmail",
         false},
        {"password reset recognised, not applied", "felthaven://auth?mode=resetPassword&oobCode=P", true, "P",
         "resetPassword", false},
        {"nested link wins over the outer code", "felthaven://auth?mode=resetPassword&oobCode=OUTER&link=" + pct(inner),
         true, "INNER", "verifyEmail", true},
        {"continueUrl without a code wins too",
         "felthaven://auth?mode=verifyEmail&oobCode=OUTER&continueUrl=" + pct("https://felthaven.app/auth/done"), true,
         std::nullopt, std::nullopt, false},
        {"web host under /auth", "https://felthaven.app/auth/action?mode=verifyEmail&oobCode=W", true, "W",
         "verifyEmail", true},
        {"www variant", "https://www.felthaven.app/AUTH?mode=verifyEmail&oobCode=W", true, "W", "verifyEmail", true},
        {"service's own action page", "https://felthaven.firebaseapp.com/__/auth/action?mode=verifyEmail&oobCode=F",
         true, "F", "verifyEmail", true},
        {"deep_link_id to the web host", "felthaven://auth?deep_link_id=" + pct(webInner), true, "WEB", "recoverEmail",
         true},
        {"twice nested", "felthaven://auth?link=" + pct("felthaven://auth?link=" + pct(inner)), true, "INNER",
         "verifyEmail", true},
        // Nested links are followed only to trusted origins.
        {"nested link elsewhere is not followed",
         "felthaven://auth?mode=verifyEmail&oobCode=OUTER&link="
             + pct("https://evil.example/auth?mode=verifyEmail&oobCode=EVIL"),
         true, "OUTER", "verifyEmail", true},
        {"malformed nested link stops the unwrapping", "felthaven://auth?mode=verifyEmail&oobCode=O&link=%25%25", true,
         "O", "verifyEmail", true},
        // Anything else is no e-mail action link, code or not.
        {"other scheme with a code", "mailto:auth?mode=verifyEmail&oobCode=X", false, std::nullopt, std::nullopt,
         false},
        {"other host with a code", "https://evil.example/auth?mode=verifyEmail&oobCode=X", false, std::nullopt,
         std::nullopt, false},
        {"own host without /auth", "https://felthaven.app/play?mode=verifyEmail&oobCode=X", false, std::nullopt,
         std::nullopt, false},
        {"http to the web host", "http://felthaven.app/auth?mode=verifyEmail&oobCode=X", false, std::nullopt,
         std::nullopt, false},
        {"web host on another port", "https://felthaven.app:8443/auth?mode=verifyEmail&oobCode=X", false, std::nullopt,
         std::nullopt, false},
        {"user info hiding another host", "https://felthaven.app@evil.example/auth?mode=verifyEmail&oobCode=X", false,
         std::nullopt, std::nullopt, false},
        {"own scheme, other host", "felthaven://table/auth?mode=verifyEmail&oobCode=X", false, std::nullopt,
         std::nullopt, false},
        {"untrusted outer link with a trusted one inside", "https://evil.example/?link=" + pct(inner), false,
         std::nullopt, std::nullopt, false},
        {"over-long link", "felthaven://auth?mode=verifyEmail&oobCode=" + QString(5000, QLatin1Char('a')), false,
         std::nullopt, std::nullopt, false},
    };
}

// Value-parameterised fixture, so each LinkCase runs as its own named test.
class LinkTable : public ::testing::TestWithParam<LinkCase>
{};

TEST_P(LinkTable, RecognisesAndReads)
{
    const LinkCase &c = GetParam();
    const AuthEmailActions a = actions();
    const QUrl link(c.link);
    // Recognition, code and mode are asserted separately, so a failing row shows which reading
    // went wrong.
    EXPECT_EQ(a.isAuthContinueUri(link), c.recognised);
    EXPECT_EQ(a.oobCodeFrom(link), c.code);
    EXPECT_EQ(a.modeFrom(link), c.mode);
    // The && chain short-circuits. The optional from modeFrom is dereferenced only after it has
    // been checked non-empty, so a row without a mode simply yields false.
    const bool applied = a.isAuthContinueUri(link) && a.oobCodeFrom(link) && a.modeFrom(link)
                         && AuthEmailActions::isAppliedMode(*a.modeFrom(link));
    EXPECT_EQ(applied, c.applied);
}

// The name generator turns each non-alphanumeric character of the row name into '_', because gtest
// names allow only letters, digits and underscores. For example, "own scheme, host auth, verify"
// becomes "own_scheme__host_auth__verify". The cast to unsigned char keeps std::isalnum defined
// for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Links, LinkTable, ::testing::ValuesIn(linkCases()),
                         [](const ::testing::TestParamInfo<LinkCase> &info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(AuthEmailActions, NestingIsCappedAndEndsOnDeepChains)
{
    // Six levels: only maxNesting are followed, and the answer is still a trusted link.
    QString link = QStringLiteral("felthaven://auth?mode=verifyEmail&oobCode=DEEP");
    // Each pass wraps the previous link in a new outer link carrying its own code. L0 wraps DEEP,
    // and L5 ends up outermost.
    for (int i = 0; i < 6; ++i)
        link = QStringLiteral("felthaven://auth?oobCode=L%1&mode=verifyEmail&link=").arg(i) + pct(link);
    const AuthEmailActions a = actions();
    // Reading from L5 gives L1. That is four steps (L5 to L4, L3, L2, L1), so unwrapping stops
    // before the L0 level and never reaches DEEP.
    const QUrl unwrapped = a.unwrap(QUrl(link));
    // Even when stopped by the cap, unwrap ends on a link of the app's own scheme rather than on
    // something untrusted.
    EXPECT_EQ(unwrapped.scheme(), QStringLiteral("felthaven"));
    EXPECT_EQ(a.oobCodeFrom(QUrl(link)), QStringLiteral("L1"));
}

} // namespace
