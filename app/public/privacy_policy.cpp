/*
 * Builds the privacy policy page as a fixed run of blocks added to a LegalPageFrame, shown in the
 * order of the addBlock calls. The contact email, web address and store id are read from
 * InformationSettings once, during construction, and written into the texts. The page does not
 * update them afterwards. Loose paragraphs are Body blocks spaced by a top margin, and titled
 * parts are Section blocks. Every block is parented to the page, so Qt deletes them together with
 * it.
 */
#include "privacy_policy.h"

#include "information_settings.h"
#include "legal_page_blocks.h"
#include "ui/lobby/lobby_style.h"

#include <QLabel>

using LegalPage::Body;
using LegalPage::Section;

PrivacyPolicy::PrivacyPolicy(QWidget *parent)
    : LegalPageFrame(QStringLiteral("Privacy Policy"), QStringLiteral("Privacy Policy"), 1.15, parent)
{
    // A fixed object name lets the page be found by name.
    setObjectName(QStringLiteral("PrivacyPolicy"));
    // These three values are read only here. A later change in InformationSettings shows only on a
    // newly built page.
    const QString contact = InformationSettings::contactEmail();
    const QString web = InformationSettings::webAddress();
    const QString store = InformationSettings::storeId();

    // White at 0.7 alpha keeps the date line subdued next to the body text below it.
    QLabel *effective = LegalPage::spacedLabel(QStringLiteral("Effective date: 01-10-2026"), LobbyStyle::font(14),
                                               LobbyStyle::withAlpha(Qt::white, 0.7), 1.3, this);
    effective->setObjectName(QStringLiteral("effectiveDate"));
    // The date line has a 6-pixel top margin.
    effective->setContentsMargins(0, 6, 0, 0);
    addBlock(effective);

    // In the intro, %1 receives the web address and %2 the store id, following the order of the
    // arg call.
    auto *intro = new Body(
        QStringLiteral("Felthaven (%1, store id %2) is a poker app with private tables and Corvane, its public "
                       "online mode. This policy describes the account data we store for Corvane and how you can "
                       "delete it.")
            .arg(web, store),
        this);
    // Each standalone Body gets a 14-pixel top margin to separate it from the block above.
    // Sections are added without one here.
    intro->setContentsMargins(0, 14, 0, 0);
    addBlock(intro);

    // The bullet list is a single string with newline-separated lines, so the whole list forms one
    // Section block.
    addBlock(new Section(QStringLiteral("Information we store"),
                         QStringLiteral("A Corvane account stores:\n"
                                        "• your email address\n"
                                        "• your username and display name\n"
                                        "• which sign-in you used (email and password, Google, or Facebook)\n"
                                        "• the user id of our authentication service\n"
                                        "• your chip balance and a history of chip changes\n"
                                        "• your free-refill count\n"
                                        "• your profile text\n"
                                        "• the avatar you chose\n"
                                        "• an optional profile photo you upload\n"
                                        "• your friends list and gifts\n"
                                        "• whether you are online and at which public table\n"
                                        "• records of chip packs bought in the app\n"
                                        "Play chips are not real money."),
                         this));

    // Like the intro, this Body uses the same 14-pixel spacing.
    auto *signIn = new Body(
        QStringLiteral("Sign-in with email and password, Google and Facebook is handled by Firebase Authentication "
                       "(Google). Google and Facebook process their sign-ins under their own privacy policies. The "
                       "email address and name they return are stored with your account."),
        this);
    signIn->setContentsMargins(0, 14, 0, 0);
    addBlock(signIn);

    // This paragraph is again a Body with the same 14-pixel top margin.
    auto *privateTables = new Body(QStringLiteral("Private tables that do not use an account keep game values on your "
                                                  "device. They are not sent to our account database."),
                                   this);
    privateTables->setContentsMargins(0, 14, 0, 0);
    addBlock(privateTables);

    // Sections take a title and a body string. Unlike the Body paragraphs above, they get no
    // margin set here.
    addBlock(new Section(
        QStringLiteral("Live camera at 6-max tables"),
        QStringLiteral("On some public six-seat tables, seated players may share a live camera and microphone with "
                       "the other players at that table. Sharing is voluntary. The feed is live only and is not "
                       "recorded, saved or stored by Felthaven. Video and audio go only to the other players at the "
                       "same table and stop when you leave the table, sit out or turn your camera off."),
        this));

    addBlock(new Section(
        QStringLiteral("How we use this information"),
        QStringLiteral("We use this information to sign you in, show your username at the table, keep your chip "
                       "balance, show your friends and their online status, and let friends join your public table. "
                       "We do not sell personal data."),
        this));

    addBlock(new Section(QStringLiteral("Financial information"),
                         QStringLiteral("Chip balances are game credits. If you buy a chip pack, the payment is "
                                        "processed by Google Play or Apple. We store which pack was credited to the "
                                        "account. We do not store card numbers."),
                         this));

    // This text has two placeholders: %1 is the web address with the deletion path appended, and
    // %2 is the contact email. The two-argument arg fills both in one pass, so a % sequence inside
    // either value is never substituted again.
    addBlock(new Section(
        QStringLiteral("Delete your account and data"),
        QStringLiteral("You can delete your account and all data listed above. In the app: sign in, open your "
                       "profile and tap Delete account and data. You can also ask for it on our web page at "
                       "%1/delete-account. Without signing in, send an email from your account's email address to "
                       "%2. We delete the account within 30 days. After deletion we do not keep a copy of the "
                       "account. Payment records may remain with Google Play or Apple under their own policies.")
            .arg(web, contact),
        this));

    addBlock(new Section(QStringLiteral("Changes to this privacy policy"),
                         QStringLiteral("We may update this policy when our data practices change. The date at the "
                                        "top is the latest version."),
                         this));

    // This is the last block. A new section appears wherever its addBlock call is placed in this
    // sequence.
    addBlock(
        new Section(QStringLiteral("Contact"), QStringLiteral("Questions about this policy: %1.").arg(contact), this));
}
