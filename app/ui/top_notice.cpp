/*
 * Builds a floating notice card as a child of a window: a scroll area holds the message label and
 * then either a row with a hint and an action button, or a row with "Tap to dismiss" and a drawn
 * close icon. The constructor installs the card as an event filter on the window, so every window
 * resize re-runs relayout. relayout sizes the card from the content's wrapped height at the
 * available width and caps that height at a fraction of the window's height. Each child added to
 * the window queues a raise, so the card stays on top. The card paints its own rounded, nearly
 * opaque background, and a left-button release inside it emits dismissRequested.
 */
#include "top_notice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// kSideMargin is the least gap between the card and each side of the window. kPadding is the
// card's inner horizontal padding; the vertical padding is two pixels less, both in the outer
// layout and in relayout's height sum.
constexpr int kSideMargin = 16;
constexpr int kPadding = 14;
constexpr int kRadius = 12;
const QColor kAccent(0xB8, 0xE2, 0xE6, 0xB0); // light accent border
const QColor kMessageColor(0xF4, 0xF7, 0xF8);
const QColor kHintColor(0x9A, 0xA7, 0xAE);

QLabel *plainLabel(const QString &text, const QColor &color, qreal pointSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // server and player text is never rich text
    label->setText(text);
    label->setWordWrap(true);
    // Presses on the text fall through to the card, so tapping the message itself also counts as a
    // tap that dismisses.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    QFont f = label->font();
    f.setPointSizeF(pointSize);
    label->setFont(f);
    return label;
}

// A light "x", drawn rather than taken from a font that may lack the glyph.
QIcon closeIcon()
{
    // Drawn at 28 px but shown at 14 px through setIconSize, so the 3 px strokes come out thinner
    // on screen.
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC9, 0xD3, 0xD8), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 7), QPointF(21, 21));
    p.drawLine(QPointF(21, 7), QPointF(7, 21));
    p.end();
    return QIcon(pixmap);
}

} // namespace

TopNotice::TopNotice(QWidget *window, const QString &message, const std::optional<Action> &action, QColor cardColor,
                     double heightFraction)
    : QFrame(window)
    , m_window(window)
    , m_message(message)
    , m_cardColor(cardColor)
    , m_heightFraction(heightFraction)
{
    setObjectName(QStringLiteral("TopNotice"));
    // Keeps the corners outside the rounded rectangle painted in paintEvent see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Notice"));
    setAccessibleDescription(message);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content widget follows the viewport's width, so the word-wrapped labels rewrap to the
    // card; with the horizontal bar off, the only scrolling is vertical.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(201, 211, 216, 110); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // Without fill, the card's own painted background shows through the viewport.
    m_scroll->viewport()->setAutoFillBackground(false);

    // Created without a parent; setWidget below hands it to the scroll area.
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QLabel *text = plainLabel(message, kMessageColor, 11.5, m_content);
    text->setObjectName(QStringLiteral("noticeMessage"));
    column->addWidget(text);

    auto *tapHint = plainLabel(QStringLiteral("Tap to dismiss"), kHintColor, 8.5, m_content);
    tapHint->setObjectName(QStringLiteral("tapToDismiss"));
    // Unlike the other labels, this hint stays on one line.
    tapHint->setWordWrap(false);

    if (action) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        QLabel *hint = plainLabel(action->hint, kHintColor, 8.5, m_content);
        hint->setObjectName(QStringLiteral("noticeHint"));
        // Stretch 1 gives the hint all spare width, so it wraps and pushes the button to the row's
        // right end.
        row->addWidget(hint, 1);
        m_actionButton = new QPushButton(action->label, m_content);
        m_actionButton->setObjectName(QStringLiteral("noticeAction"));
        m_actionButton->setAccessibleName(action->label);
        m_actionButton->setCursor(Qt::PointingHandCursor);
        m_actionButton->setStyleSheet(QStringLiteral("QPushButton { color: #10222A; background: #8FD6DD; border: none; "
                                                     "border-radius: 8px; padding: 6px 14px; font-weight: 600; }"
                                                     "QPushButton:pressed { background: #6FC3CB; }"));
        // The button takes the press and the release itself, so the card's release handler does
        // not also emit dismissRequested for that click.
        connect(m_actionButton, &QPushButton::clicked, this, &TopNotice::actionTriggered);
        row->addWidget(m_actionButton, 0, Qt::AlignVCenter);
        column->addLayout(row);
        column->addWidget(tapHint);
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(tapHint, 1, Qt::AlignVCenter);
        auto *close = new QToolButton(m_content);
        close->setObjectName(QStringLiteral("noticeClose"));
        close->setIcon(closeIcon());
        close->setIconSize(QSize(14, 14));
        close->setAccessibleName(QStringLiteral("Dismiss"));
        close->setToolTip(QStringLiteral("Dismiss"));
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 3px; }"));
        // The close icon emits the same signal as a tap anywhere on the card.
        connect(close, &QToolButton::clicked, this, &TopNotice::dismissRequested);
        row->addWidget(close, 0, Qt::AlignVCenter);
        column->addLayout(row);
    }
    m_scroll->setWidget(m_content);

    auto *outer = new QVBoxLayout(this);
    // These vertical margins (kPadding - 2 each) are the 2 * (kPadding - 2) that relayout adds to
    // the content height.
    outer->setContentsMargins(kPadding, kPadding - 2, kPadding, kPadding - 2);
    outer->addWidget(m_scroll);

    // The window's resizes and new children reach eventFilter from here on; the destructor removes
    // the filter again.
    if (m_window)
        m_window->installEventFilter(this);
    // Places the card before it is shown, so it never appears at a default position.
    relayout();
    raise();
    show();
}

TopNotice::~TopNotice()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

int TopNotice::maxWidthFor(int windowWidth)
{
    // Example: a 1000 px window gives 480; a 400 px window gives 400 - 32 = 368.
    return windowWidth >= 850 ? 480 : windowWidth - 2 * kSideMargin;
}

int TopNotice::topFor(int windowWidth, int safeAreaTop)
{
    const bool narrow = windowWidth < 600;
    // Example: a 400 px window with no safe area puts the card at y = 64, a 700 px window at y =
    // 24. relayout passes no safe area, so the default 0 applies there.
    return safeAreaTop + (narrow ? 64 : 24);
}

void TopNotice::relayout()
{
    if (!m_window)
        return;
    const int windowWidth = m_window->width();
    // qMax keeps the width from going negative: a 20 px window gives 20 - 32 = -12, which becomes
    // 0.
    const int width = qMax(0, qMin(maxWidthFor(windowWidth), windowWidth - 2 * kSideMargin));
    const int inner = qMax(0, width - 2 * kPadding);
    m_content->ensurePolished();
    // ensurePolished first, so the stylesheet's sizes count in the measurement. heightForWidth
    // gives the wrapped height at the inner width; taking the larger value with minimumSizeHint
    // covers the -1 that Qt returns when no height-for-width is available.
    const int contentHeight = qMax(m_content->heightForWidth(inner), m_content->minimumSizeHint().height());
    // Example: an 800 px tall window with a fraction of 0.45 caps the card at 360 px.
    const int maxHeight = static_cast<int>(m_window->height() * m_heightFraction);
    // Example: content 100 px high gives 100 + 24 = 124 px under a 360 px cap; content 400 px high
    // is cut to 360 px and scrolls.
    const int height = qMax(0, qMin(contentHeight + 2 * (kPadding - 2), maxHeight));
    // The card scrolls only when the text does not fit under its cap.
    m_scroll->setVerticalScrollBarPolicy(contentHeight + 2 * (kPadding - 2) > maxHeight ? Qt::ScrollBarAlwaysOn
                                                                                        : Qt::ScrollBarAlwaysOff);
    // (windowWidth - width) / 2 centres the card horizontally.
    setGeometry((windowWidth - width) / 2, topFor(windowWidth), width, height);
}

void TopNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset keeps the 1.2 px border inside the widget's bounds, so it is not
    // clipped at the edges.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    QColor fill = m_cardColor;
    // The alpha is always 245, whatever alpha the given card colour carries.
    fill.setAlpha(245);
    p.fillPath(card, fill);
    p.setPen(QPen(kAccent, 1.2));
    p.drawPath(card);
}

void TopNotice::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this widget take the mouse, so the matching release is delivered
    // here.
    event->accept(); // so that the release comes here too
}

void TopNotice::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release that is still inside the card dismisses it, so pressing and then
    // dragging off the card cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit dismissRequested();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

bool TopNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize)
            relayout();
        else if (event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection); // stay above later children
    }
    // Events are always passed on; the filter never swallows a window event.
    return QFrame::eventFilter(watched, event);
}
