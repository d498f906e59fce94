/*
 * A card laid over the top-level window, made of two plain-text labels in a column and painted as
 * a rounded, nearly opaque fill with a thin accent outline. relayout() places it, and filtering
 * the window's resize events places it again on every resize. A mouse press anywhere on it, or
 * Space, Return, Enter or Escape while it has focus, only emits dismissRequested. The bubble never
 * deletes itself; its owner does that.
 */
#include "startup/start_panel_help_bubble.h"

#include "ui/app_constants.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 14;
constexpr double kRadius = 12;
const QColor kAccent(0xB8, 0xE2, 0xE6, 0xB0);

// The labels let clicks through, so a press anywhere on the card reaches the frame's
// mousePressEvent. PlainText shows any markup in the text as it stands.
QLabel *plainLabel(const QString &text, const QColor &colour, qreal pointSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    QFont f = label->font();
    f.setPointSizeF(pointSize);
    label->setFont(f);
    return label;
}

} // namespace

StartPanelHelpBubble::StartPanelHelpBubble(QWidget *window, const QString &text)
    : QFrame(window)
    , m_window(window)
    , m_text(text)
{
    setObjectName(QStringLiteral("StartPanelHelpBubble"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Help"));
    setAccessibleDescription(text);

    auto *column = new QVBoxLayout(this);
    // Two pixels less above and below than at the sides: 12 vertical, 14 horizontal.
    column->setContentsMargins(kPadding, kPadding - 2, kPadding, kPadding - 2);
    column->setSpacing(10);
    QLabel *message = plainLabel(text, QColor(0xF4, 0xF7, 0xF8), 11.5, this);
    message->setObjectName(QStringLiteral("helpBubbleText"));
    column->addWidget(message);
    QLabel *hint = plainLabel(QStringLiteral("Tap to dismiss"), QColor(0x9A, 0xA7, 0xAE), 8.5, this);
    hint->setObjectName(QStringLiteral("tapToDismiss"));
    column->addWidget(hint);

    if (m_window)
        m_window->installEventFilter(this);
    relayout();
    raise();
    show();
}

StartPanelHelpBubble::~StartPanelHelpBubble()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void StartPanelHelpBubble::relayout()
{
    if (!m_window)
        return;
    // Example: in a 400×700 window the bubble is 368 wide at x 16, y 80. Its height is what the
    // layout asks for at that width, cut to the 620 pixels left below kTop.
    const int width = std::max(0, m_window->width() - 2 * kSideMargin);
    const int height = std::min(layout()->heightForWidth(width), std::max(0, m_window->height() - kTop));
    setGeometry(kSideMargin, kTop, width, height);
}

void StartPanelHelpBubble::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The rect is inset by half a pixel so that the 1-pixel outline drawn on the path falls inside
    // the widget and is not clipped at its edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    QColor fill = AppConstants::appBarColor();
    // Alpha 245 of 255 gives the app bar colour, barely see-through, over the translucent
    // background set in the constructor.
    fill.setAlpha(245);
    p.fillPath(card, fill);
    p.setPen(QPen(kAccent, 1.0));
    p.drawPath(card);
}

void StartPanelHelpBubble::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit dismissRequested();
}

void StartPanelHelpBubble::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Escape) {
        event->accept();
        emit dismissRequested();
        return;
    }
    // Other keys go on to QFrame, so Tab still moves the focus.
    QFrame::keyPressEvent(event);
}

bool StartPanelHelpBubble::eventFilter(QObject *watched, QEvent *event)
{
    // The base result is returned, so the window's own resize handling still runs.
    if (watched == m_window && event->type() == QEvent::Resize)
        relayout();
    return QFrame::eventFilter(watched, event);
}
