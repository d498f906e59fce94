/*
 * Builds the legal page about deleting an account: a LegalPageFrame filled with Body and Section
 * blocks, then a button that opens a prepared deletion e-mail. The addresses and store id come
 * from InformationSettings. deletionRequestUrl builds a mailto link from the contact address and a
 * fixed subject and body, and emailRequest hands that link to the UrlLauncher.
 */
#include "delete_account_page.h"

#include "information_settings.h"
#include "legal_page_blocks.h"
#include "platform/url_launcher.h"

#include <QPushButton>
#include <QVBoxLayout>

using LegalPage::Body;
using LegalPage::Section;

namespace {

// Percent-encodes everything but the unreserved characters, as a mailto header value needs.
QByteArray mailtoValue(const QString &value)
{
    // With no exclude set, toPercentEncoding keeps only letters, digits and -._~ as they are.
    // Spaces become %20, not +, and each CRLF in the body becomes %0D%0A.
    return QUrl::toPercentEncoding(value);
}

} // namespace

DeleteAccountPage::DeleteAccountPage(UrlLauncher &launcher, QWidget *parent)
    : LegalPageFrame(QStringLiteral("Delete account"), QStringLiteral("Delete your account and data"), 1.2, parent)
    , m_launcher(launcher)
{
    setObjectName(QStringLiteral("DeleteAccountPage"));
    // The values are read once, when the page is built, so the texts below do not follow later
    // changes.
    const QString contact = InformationSettings::contactEmail();
    const QString web = InformationSettings::webAddress();
    const QString store = InformationSettings::storeId();

    // The two-argument arg fills %1 with the store id and %2 with the web address in a single
    // pass, so a % sequence inside either value is not replaced again.
    auto *intro = new Body(QStringLiteral("This page is for the Felthaven app (store id %1, %2). You can delete your "
                                          "Corvane account and the data stored for it.")
                               .arg(store, web),
                           this);
    // The Body blocks get their own top margins (16, 14, 14 and 12 pixels) to set them apart from
    // the blocks above them.
    intro->setContentsMargins(0, 16, 0, 0);
    addBlock(intro);

    addBlock(new Section(
        QStringLiteral("What we delete"),
        QStringLiteral("Email address, username, display name, sign-in method (email and password, Google, or "
                       "Facebook), chip balance and chip history, profile text, chosen avatar, optional profile photo, "
                       "friends list, gifts, and chip-purchase records stored by Felthaven. Nothing from that account "
                       "is kept on our servers after deletion. Play chips are not real money and are not paid out."),
        this));

    auto *camera =
        new Body(QStringLiteral("Live camera and microphone at some 6-max tables are not recorded or stored. "
                                "Private tables that do not use an account keep chips only on the device; "
                                "uninstall the app or clear its storage to remove those."),
                 this);
    camera->setContentsMargins(0, 14, 0, 0);
    addBlock(camera);

    auto *payments = new Body(QStringLiteral("Google Play or Apple may keep their own payment records under their "
                                             "policies. We do not keep a copy."),
                              this);
    payments->setContentsMargins(0, 14, 0, 0);
    addBlock(payments);

    addBlock(new Section(QStringLiteral("How to delete"),
                         QStringLiteral("Step 1: Sign in to Felthaven (the Android app or the browser game at %1), "
                                        "open your profile and tap Delete account and data. The account is removed "
                                        "immediately, including the email, Google, or Facebook login.")
                             .arg(web),
                         this));

    // This subject matches the one deletionRequestUrl puts into the link, so the button and the
    // manual route give the same subject line.
    auto *step2 =
        new Body(QStringLiteral("Step 2: Without signing in, email %1 from the email address on your account. "
                                "Use the subject “Delete my Felthaven account” and include the username. We "
                                "delete the account and the data listed above within 30 days and reply when "
                                "it is done.")
                     .arg(contact),
                 this);
    step2->setContentsMargins(0, 12, 0, 0);
    addBlock(step2);

    m_emailButton = new QPushButton(QStringLiteral("Email a deletion request"), this);
    m_emailButton->setObjectName(QStringLiteral("emailDeletionRequest"));
    m_emailButton->setAccessibleName(m_emailButton->text());
    m_emailButton->setCursor(Qt::PointingHandCursor);
    m_emailButton->setFocusPolicy(Qt::StrongFocus);
    // autoDefault makes Enter or Return press the button while it has focus.
    m_emailButton->setAutoDefault(true);
    m_emailButton->setFixedHeight(46);
    m_emailButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_emailButton->setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(212, 175, 55, 230); color: #050D1A; font-weight: 800;"
                       " font-size: 15px; border: none; border-radius: 12px; padding: 0 18px; }"
                       "QPushButton:hover { background: rgba(226, 192, 84, 240); }"
                       "QPushButton:pressed { background: rgba(184, 150, 40, 240); }"
                       "QPushButton:focus { border: 2px solid #FFFFFF; }"));
    connect(m_emailButton, &QPushButton::clicked, this, &DeleteAccountPage::emailRequest);
    // The button sits in its own container, which carries the 22-pixel top margin the way the Body
    // blocks carry theirs.
    auto *buttonRow = new QWidget(this);
    auto *rowLayout = new QVBoxLayout(buttonRow);
    rowLayout->setContentsMargins(0, 22, 0, 0);
    rowLayout->addWidget(m_emailButton);
    addBlock(buttonRow);
}

QUrl DeleteAccountPage::deletionRequestUrl()
{
    const QString subject = QStringLiteral("Delete my Felthaven account");
    const QString body = QStringLiteral("Please delete my Felthaven account and all data stored for it.\r\n"
                                        "\r\n"
                                        "Username:\r\n"
                                        "Email on the account:\r\n");
    // The address is encoded with @ left as it is, so the link reads mailto:name@host. The subject
    // and body go through mailtoValue; for example, the subject becomes
    // Delete%20my%20Felthaven%20account.
    QByteArray link = "mailto:" + QUrl::toPercentEncoding(InformationSettings::contactEmail(), "@")
                      + "?subject=" + mailtoValue(subject) + "&body=" + mailtoValue(body);
    // The bytes are already encoded, so fromEncoded takes them as they are. In strict mode a
    // malformed result gives an invalid QUrl.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

void DeleteAccountPage::emailRequest()
{
    // The link is built afresh on each click, so it uses the contact address current at that
    // moment.
    m_launcher.openUrl(deletionRequestUrl());
}
