/*
 * Builds the shared frame of the legal pages: an app bar above a scroll area whose content is a
 * centred, width-limited column holding the card. The constructor places the over-line and the
 * title in the card's layout, and addBlock appends each later block below them in call order.
 * Margins, padding, title size and scrollbar style depend on whether the frame is wide. applyWidth
 * sets them: it is forced once at construction, and after that resize and show reapply them only
 * when the frame crosses between narrow and wide. Escape and the app bar's back arrow both go
 * through back, which pops the page from the navigation stack.
 */
#include "legal_page_frame.h"

#include "legal_page_blocks.h"
#include "ui/lobby/centred_column.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/page_app_bar.h"
#include "ui/navigation_stack.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The dark translucent card with a thin gold border.
class LegalCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Insetting by half a pixel puts the 1-pixel pen on pixel centres, so the antialiased
        // border stays sharp and is not clipped at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::gold(), 0.45), 1.0));
        p.setBrush(QColor(3, 8, 18, 150));
        p.drawRoundedRect(box, 18, 18);
    }
};

// Wide frames get a 12-pixel bar on a faint track with a bright gold thumb. Narrow frames get an
// 8-pixel bar with a transparent track and a dim white thumb. In both styles, a zero height on
// add-line and sub-line removes the arrow buttons.
QString scrollbarStyle(bool wide)
{
    if (wide) {
        return QStringLiteral(
            "QScrollBar:vertical { background: rgba(255, 255, 255, 22); width: 12px; margin: 4px 2px; border: none;"
            " border-radius: 4px; }"
            "QScrollBar::handle:vertical { background: rgba(232, 200, 114, 200); min-height: 48px; border-radius: 4px; "
            "}"
            "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed {"
            " background: rgba(245, 220, 150, 240); }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
    }
    return QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px; border: none; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 80); min-height: 40px; border-radius: 3px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
}

} // namespace

LegalPageFrame::LegalPageFrame(const QString &appBarTitle, const QString &cardTitle, double titleLineHeight,
                               QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_appBar = new PageAppBar(appBarTitle, LobbyStyle::pageColor(), true, this);
    connect(m_appBar, &PageAppBar::backRequested, this, &LegalPageFrame::back);
    page->addWidget(m_appBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("legalScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget keeps the content as wide as the viewport, so the wrapped labels reflow
    // when the width changes, and only vertical scrolling is needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area takes keyboard focus so that arrow and page keys scroll the text; showEvent
    // gives it focus.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_scroll->setAccessibleName(cardTitle);
    // With no fill on the viewport or the content, the gradient from this widget's paintEvent
    // shows behind the card.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#legalScroll { background: transparent; border: none; }"));
    page->addWidget(m_scroll, 1);

    m_card = new LegalCard;
    m_card->setObjectName(QStringLiteral("legalCard"));
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setSpacing(0);

    auto *overline = new QLabel(QStringLiteral("FELTHAVEN"), m_card);
    overline->setObjectName(QStringLiteral("legalOverline"));
    // Plain text keeps the over-line from being read as rich text.
    overline->setTextFormat(Qt::PlainText);
    QFont overlineFont = LobbyStyle::font(11.5, 700);
    overlineFont.setLetterSpacing(QFont::AbsoluteSpacing, 3.2);
    overline->setFont(overlineFont);
    QPalette overlinePalette = overline->palette();
    overlinePalette.setColor(QPalette::WindowText, LobbyStyle::gold());
    overline->setPalette(overlinePalette);
    m_cardLayout->addWidget(overline);
    m_cardLayout->addSpacing(8);

    // The title's font is set again in applyWidth, which uses 30 on wide frames and 24 on narrow
    // ones instead of the 28 given here.
    m_cardTitle = LegalPage::spacedLabel(cardTitle, LobbyStyle::font(28, 800), LobbyStyle::headingColor(),
                                         titleLineHeight, m_card);
    m_cardTitle->setObjectName(QStringLiteral("legalTitle"));
    m_cardLayout->addWidget(m_cardTitle);

    m_content = new CentredColumn(m_card, kCardMaxWidth, pageMargins());
    m_content->setObjectName(QStringLiteral("legalContent"));
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false); // the page's gradient shows through
    // Forced, because m_wideApplied starts false and would otherwise skip the first application on
    // a narrow frame, leaving the card padding and scrollbar style unset.
    applyWidth(true);
}

bool LegalPageFrame::isWide() const
{
    return LobbyStyle::isWide(this);
}

QMargins LegalPageFrame::pageMargins() const
{
    // The first value is used when isWide is true, for example 40 on each side and 48 below the
    // card.
    return isWide() ? QMargins(40, 32, 40, 48) : QMargins(12, 14, 12, 24);
}

QMargins LegalPageFrame::cardPadding() const
{
    return isWide() ? QMargins(40, 34, 40, 36) : QMargins(20, 20, 20, 22);
}

void LegalPageFrame::applyWidth(bool force)
{
    const bool wide = isWide();
    // Without force, nothing changes while the frame stays on the same side of the wide threshold,
    // so a resize within one side costs nothing.
    if (!force && wide == m_wideApplied)
        return;
    // This flag also answers thumbAlwaysShown, so that method reports the style that was last
    // applied, not the current width.
    m_wideApplied = wide;
    m_content->setMargins(pageMargins());
    m_cardLayout->setContentsMargins(cardPadding());
    m_cardTitle->setFont(LobbyStyle::font(wide ? 30 : 24, 800));
    // The stylesheet goes on the scrollbar itself, so it does not cascade into the scroll area's
    // content.
    m_scroll->verticalScrollBar()->setStyleSheet(scrollbarStyle(wide));
}

void LegalPageFrame::addBlock(QWidget *block)
{
    m_cardLayout->addWidget(block);
}

void LegalPageFrame::back()
{
    NavigationStack::popPage(this);
}

void LegalPageFrame::keyPressEvent(QKeyEvent *event)
{
    // Escape is accepted so that it does not reach the parent widget; every other key goes to
    // QWidget's default handling.
    if (event->key() == Qt::Key_Escape) {
        back();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LegalPageFrame::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so the new size is already set when isWide reads it.
    QWidget::resizeEvent(event);
    applyWidth(false);
}

void LegalPageFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyWidth(false);
    // Focus moves to the scroll area only when nothing inside this page has it, so a focused child
    // keeps focus when the page is shown again.
    if (!focusWidget() || !isAncestorOf(focusWidget()))
        m_scroll->setFocus(Qt::OtherFocusReason);
}

void LegalPageFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The gradient runs top to bottom from the app bar's lower edge to the frame's bottom. The
    // area above that edge gets the first stop's colour, because a linear gradient pads with its
    // end colours.
    QLinearGradient body(0, m_appBar->height(), 0, height());
    body.setColorAt(0.0, QColor::fromRgba(0xFF0B1A33));
    body.setColorAt(0.55, QColor::fromRgba(0xFF081427));
    body.setColorAt(1.0, LobbyStyle::pageColor());
    p.fillRect(rect(), body);
}
