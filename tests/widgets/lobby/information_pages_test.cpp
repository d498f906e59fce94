/*
 * Drives the lobby's about page, privacy policy and account-deletion page through a navigation
 * stack, with a manual clock and a URL launcher that records each request. Each test builds its
 * pages and shows them at a fixed window size with showAt. It then acts through clicks and key
 * presses, and checks the stack's depth and top page, the layout geometry, the scroll bars or the
 * label text. The clock and launcher belong to the fixture, so all pages in one test share them,
 * and the launcher's list of opened URLs grows across calls within a test.
 */
#include "lobby_test_support.h"
#include "manual_clock.h"
#include "picture_support.h"
#include "platform/build_settings.h"
#include "platform/url_launcher.h"
#include "public/about_page.h"
#include "public/delete_account_page.h"
#include "public/information_page_links.h"
#include "public/legal_page_blocks.h"
#include "public/privacy_policy.h"
#include "test_support.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_footer_link.h"
#include "ui/lobby/luxury_lobby_scaffold.h"
#include "ui/lobby/page_app_bar.h"
#include "ui/navigation_stack.h"
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>

using namespace LobbyTestSupport;

namespace {

// Stands in for the platform launcher: it keeps every URL asked for, in order, and reports
// whatever `answer` holds, so a test can make a launch fail without any mail program.
class RecordingUrlLauncher : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }
    QList<QUrl> opened;
    // Set to false to make later openUrl calls report failure; the URL is still appended to
    // `opened` first.
    bool answer = true;
};

class InformationPagesTest : public ::testing::Test
{
protected:
    ScopedManualClock time;
    // Passed by reference to each DeleteAccountPage a test builds, so the URLs its mail button
    // sends can be read back afterwards.
    RecordingUrlLauncher launcher;
};

// Every section heading of a legal page, in order.
QStringList headings(QWidget &page)
{
    QStringList result;
    // The order comes from findChildren over the page, which the heading-order checks below rely
    // on.
    for (auto *section : page.findChildren<LegalPage::Section *>())
        result.append(section->heading());
    return result;
}

// All the text of a page's labels, for checks on what it says.
QString allText(QWidget &page)
{
    QStringList parts;
    for (auto *l : page.findChildren<QLabel *>())
        parts.append(l->accessibleName().isEmpty() ? l->text() : l->accessibleName());
    return parts.join(QLatin1Char('\n'));
}

TEST_F(InformationPagesTest, TheFooterLinksOpenTheAboutPageAndThePrivacyPolicy)
{
    NavigationStack stack;
    LuxuryLobbyScaffold::Fields f;
    f.content = new QLabel(QStringLiteral("Lobby"));
    f.backdrop = LuxuryLobbyBackdrop::insidePublic;
    f.maxWidth = 470;
    f.links = InformationPageLinks::forFooter();
    auto *lobby = new LuxuryLobbyScaffold(std::move(f));
    stack.push(lobby);
    showAt(stack, QSize(1280, 720));

    // A footer link pushes its page over the lobby, giving depth 2.
    lobby->footer()->aboutLink()->click();
    ASSERT_EQ(stack.depth(), 2);
    auto *about = qobject_cast<aboutPage *>(stack.top());
    ASSERT_NE(about, nullptr);
    // Its back arrow returns to the lobby, and so does Escape.
    about->appBar()->backButton()->click();
    // The stack is read only after settle, so the pop has had its pending events processed.
    TestingSupport::settle();
    EXPECT_EQ(stack.top(), lobby);
    // The first about page was popped, so this click pushes a fresh one for the Escape check.
    lobby->footer()->aboutLink()->click();
    auto *second = qobject_cast<aboutPage *>(stack.top());
    ASSERT_NE(second, nullptr);
    pressKey(second->scrollArea(), Qt::Key_Escape);
    TestingSupport::settle();
    EXPECT_EQ(stack.top(), lobby);

    lobby->footer()->privacyLink()->click();
    ASSERT_EQ(stack.depth(), 2);
    auto *privacy = qobject_cast<PrivacyPolicy *>(stack.top());
    ASSERT_NE(privacy, nullptr);
    // Escape acts as the back arrow.
    pressKey(privacy->scrollArea(), Qt::Key_Escape);
    TestingSupport::settle();
    EXPECT_EQ(stack.top(), lobby);
    // Depth 1 confirms Escape popped exactly the policy page and nothing beneath it.
    EXPECT_EQ(stack.depth(), 1);
}

TEST_F(InformationPagesTest, TheMailButtonOpensTheExactDeletionRequestWithoutAnAccount)
{
    NavigationStack stack;
    auto *page = new DeleteAccountPage(launcher);
    stack.push(page);
    showAt(stack, QSize(600, 900));

    // The exact encoded URL expected: spaces as %20, line breaks as %0D%0A and colons as %3A,
    // giving a subject and a body whose Username and account-email lines are left empty to fill
    // in.
    const QString expected = QStringLiteral("mailto:") + QString::fromUtf8(BuildSettings::contactEmail)
                             + QStringLiteral("?subject=Delete%20my%20Felthaven%20account"
                                              "&body=Please%20delete%20my%20Felthaven%20account%20and%20all%20data%20"
                                              "stored%20for%20it.%0D%0A%0D%0AUsername%3A%0D%0AEmail%20on%20the%20"
                                              "account%3A%0D%0A");
    EXPECT_EQ(QString::fromUtf8(BuildSettings::contactEmail), QStringLiteral("support@felthaven.app"));
    page->emailButton()->click();
    ASSERT_EQ(launcher.opened.size(), 1);
    // Compared through toEncoded, so any difference in percent-encoding fails even where the
    // decoded URLs would match.
    EXPECT_EQ(QString::fromUtf8(launcher.opened.first().toEncoded()), expected);
    EXPECT_EQ(launcher.opened.first().scheme(), QStringLiteral("mailto"));

    // The mail program's refusal changes nothing on the page; the button can be pressed again, also
    // from the keyboard.
    launcher.answer = false;
    // Tab focus must reach the button, so the Return press below starts from keyboard navigation.
    ASSERT_TRUE(tabTo(&stack, page->emailButton()));
    EXPECT_EQ(accessibleName(page->emailButton()), QStringLiteral("Email a deletion request"));
    pressKey(page->emailButton(), Qt::Key_Return);
    ASSERT_EQ(launcher.opened.size(), 2);
    // The second request equals the first: a refused launch does not alter what the button sends.
    EXPECT_EQ(launcher.opened.last(), launcher.opened.first());
    // The page stays on top; a refusal neither pops nor replaces it.
    EXPECT_EQ(stack.top(), page);
}

TEST_F(InformationPagesTest, TheAboutCardIsAtMost760WideOnWideScreensAnd92PercentOtherwise)
{
    const struct
    {
        int width;
        int max;
    } cases[] = {{850, 760}, {1280, 760}, {849, 781}, {800, 736}, {400, 368}};
    for (const auto &c : cases) {
        aboutPage page;
        showAt(page, QSize(c.width, 720));
        EXPECT_EQ(page.cardMaxWidth(), c.max) << c.width;
        EXPECT_LE(page.card()->width(), c.max) << c.width;
        // Below 800 the card may be narrower than its maximum, so only the upper bound is checked
        // there.
        if (c.width >= 800) { // room enough for the card's full width
            EXPECT_EQ(page.card()->width(), c.max) << c.width;
        }
        // Centred.
        const QRect card(page.card()->mapTo(&page, QPoint()), page.card()->size());
        const int viewport = page.scrollArea()->viewport()->width();
        // The centre is measured against the viewport, so a vertical scroll bar does not shift the
        // expected middle; 2 px allows for rounding.
        EXPECT_NEAR(card.center().x(), viewport / 2.0, 2.0) << c.width;
    }
}

TEST_F(InformationPagesTest, TheLegalPagesUseWideMarginsAndAVisibleThumbFrom850)
{
    // 849 and 850 sit on either side of the breakpoint, so each side is checked once.
    for (const int width : {850, 849}) {
        const bool wide = width >= 850;
        PrivacyPolicy privacy;
        DeleteAccountPage deletion(launcher);
        // Both pages share the LegalPageFrame layout, so the same checks run on each through the
        // base pointer.
        for (LegalPageFrame *page :
             {static_cast<LegalPageFrame *>(&privacy), static_cast<LegalPageFrame *>(&deletion)}) {
            showAt(*page, QSize(width, 720));
            EXPECT_EQ(page->isWide(), wide) << width;
            EXPECT_EQ(page->thumbAlwaysShown(), wide) << width;
            const QMargins margins = page->pageMargins();
            // Wide pages get 40/32/40/48 margins, narrow ones 12/14/12/24 (left, top, right,
            // bottom).
            EXPECT_EQ(margins, wide ? QMargins(40, 32, 40, 48) : QMargins(12, 14, 12, 24)) << width;
            // The card starts right at the top margin, with nothing between them.
            EXPECT_EQ(page->card()->geometry().top(), margins.top()) << width;
            EXPECT_LE(page->card()->width(), LegalPageFrame::kCardMaxWidth);
            // The legal texts are longer than one screen: the thumb is there to drag.
            QScrollBar *bar = page->scrollArea()->verticalScrollBar();
            EXPECT_TRUE(bar->isVisible()) << width;
            EXPECT_GT(bar->maximum(), 0);
            if (wide) {
                // The 12 px thumb width is checked only on wide pages, where the thumb is always
                // shown.
                EXPECT_EQ(bar->width(), 12);
            }
            page->hide();
        }
    }
}

TEST_F(InformationPagesTest, TheDeletionPageAloneStaysOpenWhenItsBackArrowIsPressed)
{
    NavigationStack stack;
    auto *page = new DeleteAccountPage(launcher);
    stack.push(page);
    showAt(stack, QSize(1280, 720));
    // As the stack's only page, the deletion page is not popped by the back arrow or by Escape.
    page->appBar()->backButton()->click();
    pressKey(page->scrollArea(), Qt::Key_Escape);
    TestingSupport::settle();
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_EQ(stack.top(), page);
    EXPECT_TRUE(page->isVisible());

    // Over another page, the arrow closes it.
    auto *home = new QLabel(QStringLiteral("home"));
    // resetTo leaves home as the only page, so the next push gives depth 2 and the arrow has a
    // page to return to.
    stack.resetTo(home);
    auto *over = new DeleteAccountPage(launcher);
    stack.push(over);
    ASSERT_TRUE(tabTo(&stack, over->appBar()->backButton()));
    EXPECT_EQ(accessibleName(over->appBar()->backButton()), QStringLiteral("Back"));
    // Space on the focused back button acts as a click and pops the page.
    pressKey(over->appBar()->backButton(), Qt::Key_Space);
    TestingSupport::settle();
    EXPECT_EQ(stack.top(), home);
}

TEST_F(InformationPagesTest, ThePagesSayWhatTheyShould)
{
    PrivacyPolicy privacy;
    EXPECT_EQ(privacy.appBar()->titleLabel()->text(), QStringLiteral("Privacy Policy"));
    EXPECT_EQ(privacy.cardTitle()->accessibleName(), QStringLiteral("Privacy Policy"));
    EXPECT_EQ(headings(privacy),
              (QStringList{QStringLiteral("Information we store"), QStringLiteral("Live camera at 6-max tables"),
                           QStringLiteral("How we use this information"), QStringLiteral("Financial information"),
                           QStringLiteral("Delete your account and data"),
                           QStringLiteral("Changes to this privacy policy"), QStringLiteral("Contact")}));
    // Checked by containment in the joined label text, so a sentence passes wherever it sits, as
    // long as it is not split across labels.
    const QString policy = allText(privacy);
    // The contact address comes from build settings, so the expected sentences follow whatever
    // address is configured.
    const QString contact = QString::fromUtf8(BuildSettings::contactEmail);
    for (const QString &text :
         {QStringLiteral("FELTHAVEN"), QStringLiteral("Effective date: 01-10-2026"),
          QStringLiteral("Play chips are not real money."),
          QStringLiteral("Private tables that do not use an account keep game values on your device. They are not "
                         "sent to our account database."),
          QStringLiteral("We do not sell personal data."),
          QStringLiteral("Chip balances are game credits. If you buy a chip pack, the payment is processed by Google "
                         "Play or Apple. We store which pack was credited to the account. We do not store card "
                         "numbers."),
          QStringLiteral("We delete the account within 30 days. After deletion we do not keep a copy of the account."),
          QStringLiteral("We may update this policy when our data practices change. The date at the top is the "
                         "latest version."),
          QStringLiteral("Questions about this policy: ") + contact + QStringLiteral("."),
          QStringLiteral("felthaven.app/delete-account"), QString::fromUtf8(BuildSettings::storeId)}) {
        EXPECT_TRUE(policy.contains(text)) << text.toStdString();
    }

    DeleteAccountPage deletion(launcher);
    EXPECT_EQ(deletion.appBar()->titleLabel()->text(), QStringLiteral("Delete account"));
    EXPECT_EQ(deletion.cardTitle()->accessibleName(), QStringLiteral("Delete your account and data"));
    // The deletion page has exactly two sections, in this order.
    EXPECT_EQ(headings(deletion), (QStringList{QStringLiteral("What we delete"), QStringLiteral("How to delete")}));
    const QString steps = allText(deletion);
    for (const QString &text :
         {QStringLiteral("Nothing from that account is kept on our servers after deletion. Play chips are not real "
                         "money and are not paid out."),
          QStringLiteral("Live camera and microphone at some 6-max tables are not recorded or stored."),
          QStringLiteral("Google Play or Apple may keep their own payment records under their policies. We do not "
                         "keep a copy."),
          QStringLiteral("The account is removed immediately, including the email, Google, or Facebook login."),
          QStringLiteral("Use the subject “Delete my Felthaven account” and include the username. We delete the "
                         "account and the data listed above within 30 days and reply when it is done.")}) {
        EXPECT_TRUE(steps.contains(text)) << text.toStdString();
    }

    aboutPage about;
    EXPECT_EQ(about.appBar()->titleLabel()->text(), QStringLiteral("Felthaven"));
    // The about page's bar has its own fixed opaque background, compared as an ARGB value.
    EXPECT_EQ(about.appBar()->background(), QColor::fromRgba(0xFF1B262C));
    const QString aboutText = allText(about);
    for (const QString &text :
         {QStringLiteral("Felthaven – automated Texas Hold’em, your way"), QStringLiteral("Private games"),
          QStringLiteral("Corvane"), QStringLiteral("Included features"),
          QStringLiteral("• Responsive play on phones, tablets, and the web"),
          QStringLiteral("Questions or suggestions? Contact ") + contact + QStringLiteral(".")}) {
        EXPECT_TRUE(aboutText.contains(text)) << text.toStdString();
    }
}

TEST_F(InformationPagesTest, TextsFromSettingsShowExactlyAsWritten)
{
    // The pages' text goes through rich text only for its line height; markup in it stays text.
    QLabel *label = LegalPage::spacedLabel(QStringLiteral("<b>a & b</b>"), QFont(), Qt::white, 1.5);
    label->resize(400, 100);
    // The accessible name keeps the raw markup, while the displayed text has <, > and & escaped,
    // so the string shows literally instead of in bold.
    EXPECT_EQ(label->accessibleName(), QStringLiteral("<b>a & b</b>"));
    EXPECT_TRUE(label->text().contains(QStringLiteral("&lt;b&gt;a &amp; b&lt;/b&gt;")));
    // The label has no parent, so the test deletes it.
    delete label;
}

TEST_F(InformationPagesTest, PicturesOfThePagesWideAndNarrow)
{
    for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
        // For example, 1280×720 gives "_1280x720.png", naming each picture by its window size.
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        // Each page shows its top, scrolls to show more, and never needs a sideways scroll bar.
        auto picture = [&](QWidget &page, QScrollArea *scroll, int to, const QString &name) {
            const QImage top = render(page);
            EXPECT_TRUE(TestingSupport::showsSomething(top)) << name.toStdString();
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << name.toStdString();
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << name.toStdString();
            savePicture(top, name + suffix);
            scroll->verticalScrollBar()->setValue(to);
            const QImage scrolled = render(page);
            EXPECT_NE(scrolled, top) << name.toStdString() << " did not scroll";
            return scrolled;
        };
        aboutPage about;
        showAt(about, size);
        QScrollBar *aboutBar = about.scrollArea()->verticalScrollBar();
        savePicture(picture(about, about.scrollArea(), aboutBar->maximum(), QStringLiteral("about_page")),
                    QStringLiteral("about_page_end") + suffix);

        PrivacyPolicy privacy;
        showAt(privacy, size);
        QScrollBar *privacyBar = privacy.scrollArea()->verticalScrollBar();
        // The privacy page is pictured at half its scroll range, its middle.
        savePicture(picture(privacy, privacy.scrollArea(), privacyBar->maximum() / 2, QStringLiteral("privacy_policy")),
                    QStringLiteral("privacy_policy_middle") + suffix);

        DeleteAccountPage deletion(launcher);
        showAt(deletion, size);
        QScrollBar *deletionBar = deletion.scrollArea()->verticalScrollBar();
        picture(deletion, deletion.scrollArea(), deletionBar->maximum(), QStringLiteral("delete_account"));
        // At the end of the page its mail button is in view.
        deletion.emailButton()->setFocus();
        const QRect button(deletion.emailButton()->mapTo(&deletion, QPoint(0, 0)), deletion.emailButton()->size());
        EXPECT_TRUE(deletion.rect().contains(button)) << size.width() << "x" << size.height();
        savePicture(render(deletion), QStringLiteral("delete_account_end") + suffix);
        // The double-density copy is made only for the wide size.
        if (size.width() == 1280)
            savePicture(render(deletion, 2.0), QStringLiteral("delete_account@2x.png"));
    }
}

} // namespace
