/*
 * Builds the About page: an app bar with a back arrow above a body that paints a cover picture.
 * The body holds a transparent scroll area whose content is a centred column around a translucent
 * card of text labels. The card's maximum width is recomputed at construction, on resize and on
 * show, using the window width on narrow screens. The back arrow and Escape both pop the page from
 * the navigation stack.
 */
#include "about_page.h"

#include "information_settings.h"
#include "legal_page_blocks.h"
#include "ui/app_identity.h"
#include "ui/lobby/centred_column.h"
#include "ui/lobby/lobby_images.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/page_app_bar.h"
#include "ui/navigation_stack.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The picture behind the page, covering it from the top centre.
class PictureBody : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The page colour is filled first, so it shows wherever the picture is not drawn.
        p.fillRect(rect(), LobbyStyle::pageColor());
        LobbyImages::drawCover(p, rect(), LobbyImages::load(aboutPage::pictureAsset()),
                               Qt::AlignTop | Qt::AlignHCenter);
    }
};

// The dark translucent card.
class AboutCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 28), 1.0));
        p.setBrush(QColor(4, 10, 20, 200));
        // The half-pixel inset keeps the one-pixel antialiased border inside the widget instead of
        // clipping it at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
};

// The card layout has no spacing, so topGap, set as the label's top margin, is the only gap above
// each label.
QLabel *text(const QString &content, const QFont &font, const QColor &colour, double lineHeight, int topGap,
             QWidget *parent)
{
    QLabel *label = LegalPage::spacedLabel(content, font, colour, lineHeight, parent);
    label->setContentsMargins(0, topGap, 0, 0);
    return label;
}

} // namespace

aboutPage::aboutPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutPage"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_appBar = new PageAppBar(HomeAppbar::title(), HomeAppbar::appBarColor(), false, this);
    connect(m_appBar, &PageAppBar::backRequested, this, &aboutPage::back);
    page->addWidget(m_appBar);

    auto *body = new PictureBody(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the body all the height below the app bar.
    page->addWidget(body, 1);

    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("aboutScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport width, and with the horizontal bar off the page
    // scrolls only vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // StrongFocus lets the scroll area take keyboard focus; showEvent gives it focus so the
    // keyboard can scroll it.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_scroll->setAccessibleName(QStringLiteral("About Felthaven"));
    // With no viewport fill and a transparent style sheet, the picture painted by PictureBody
    // stays visible behind the content.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#aboutScroll { background: transparent; border: none; }"));
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: rgba(5, 13, 26, 150); width: 12px; margin: 0; border: none; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 150); min-height: 48px; border-radius: 4px;"
        " margin: 2px; }"
        "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: rgba(255, 255, 255, "
        "210); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    bodyLayout->addWidget(m_scroll);

    m_card = new AboutCard;
    m_card->setObjectName(QStringLiteral("aboutCard"));
    // The column starts at the wide limit with margins of 16 on the sides, 24 on top and 32 below;
    // applyWidth replaces the limit at the end of the constructor.
    m_content = new CentredColumn(m_card, kWideCardMaxWidth, QMargins(16, 24, 16, 32));
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false); // the picture shows through

    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(28, 26, 28, 28);
    // Gaps between labels come only from each label's topGap.
    card->setSpacing(0);
    const QColor white = Qt::white;
    const QColor heading = LobbyStyle::headingColor();
    const QFont bodyFont = LobbyStyle::font(15);
    const QFont headingFont = LobbyStyle::font(18, 700);
    // Labels get object names so they can be found by name; heading, body and feature labels share
    // names, so those names are not unique.
    auto add = [&](QLabel *label, const char *name) {
        label->setObjectName(QString::fromLatin1(name));
        card->addWidget(label);
    };
    add(text(QStringLiteral("Felthaven – automated Texas Hold’em, your way"), LobbyStyle::font(24, 800), white, 1.2, 0,
             m_card),
        "aboutTitle");
    add(text(QStringLiteral("Felthaven is totally free, with no subscription or payments. Easy to get started and fun "
                            "to play. It runs the Texas Hold’em game for you — turns, chip stacks, blinds, results, "
                            "and positions."),
             bodyFont, white, 1.5, 14, m_card),
        "aboutIntro");
    add(text(QStringLiteral("Private games"), headingFont, heading, 1.2, 20, m_card), "aboutHeading");
    add(text(QStringLiteral("Create a private table for friends and share the game code with the players you invite. "
                            "Private games support flexible settings, rebuys, add-ons, loans, game history, and up to "
                            "10 players—ideal for home games and remote poker nights."),
             bodyFont, white, 1.5, 8, m_card),
        "aboutBody");
    add(text(QStringLiteral("Corvane"), headingFont, heading, 1.2, 20, m_card), "aboutHeading");
    add(text(
            QStringLiteral("Sign in and join Corvane cash tables with players around the world. Choose an available "
                           "table or use auto-join, manage your virtual chip balance through the cashier, spectate, or "
                           "change seats while keeping your table stack."),
            bodyFont, white, 1.5, 8, m_card),
        "aboutBody");
    add(text(QStringLiteral("Included features"), headingFont, heading, 1.2, 20, m_card), "aboutHeading");
    const char *features[] = {
        "Automatic dealing and synchronized game flow",         "Real-time chip stacks, turns, positions, and results",
        "In-app cards or support for a real deck at the table", "Detailed game status and downloadable PDF reports",
        "Public matchmaking and private game-code sessions",    "Responsive play on phones, tablets, and the web",
    };
    bool first = true;
    for (const char *feature : features) {
        // The first bullet sits 8 px below its heading, and each following bullet 2 px below the
        // one before.
        add(text(QStringLiteral("• ") + QString::fromUtf8(feature), bodyFont, white, 1.4, first ? 8 : 2, m_card),
            "aboutFeature");
        first = false;
    }
    // The contact address is read once, when the page is built.
    add(text(QStringLiteral("Questions or suggestions? Contact %1.").arg(InformationSettings::contactEmail()), bodyFont,
             white, 1.5, 20, m_card),
        "aboutContact");
    // Sets an initial limit; resizeEvent and showEvent recompute it once the page sits in its real
    // window.
    applyWidth();
}

QString aboutPage::pictureAsset()
{
    return QStringLiteral("assets/images/vegaspic.jpg");
}

int aboutPage::cardMaxWidth() const
{
    // Uses the top-level window's width, not the page's own width.
    const int screen = window()->width();
    if (LobbyStyle::isWide(this))
        return kWideCardMaxWidth;
    // Example: a window 400 px wide gives floor(400 × 0.92) = 368.
    return int(std::floor(screen * 0.92));
}

void aboutPage::applyWidth()
{
    m_content->setMaxWidth(cardMaxWidth());
}

void aboutPage::back()
{
    NavigationStack::popPage(this);
}

void aboutPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        back();
        // Accepting the event keeps Escape from reaching parent widgets after the page has been
        // popped.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void aboutPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

void aboutPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyWidth();
    // Focus moves to the scroll area only when it is not already inside the page, so focus the
    // user placed inside the page is kept.
    if (!focusWidget() || !isAncestorOf(focusWidget()))
        m_scroll->setFocus(Qt::OtherFocusReason);
}
