/*
 * Shows a timed notice frame along the bottom of a window and finds it again by its object name.
 * show removes any notice already on that window, builds the frame and arms a timer that removes
 * it; a tap removes it sooner. An event filter on the window keeps the frame across the bottom
 * edge as the window resizes.
 */
#include "ui/bottom_notice.h"

#include "platform/clock.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr const char *kNoticeName = "BottomNotice";

} // namespace

BottomNotice::BottomNotice(QWidget *window, const QString &text, QColor background, int seconds)
    : QFrame(window)
    , m_window(window)
    , m_text(text)
    , m_background(background)
    , m_seconds(seconds)
{
    setObjectName(QLatin1String(kNoticeName));
    setAccessibleName(text);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText); // paths and error texts are never rich text
    m_label->setText(text);
    m_label->setWordWrap(true);
    // The label lets mouse events through, so a tap on the text reaches the frame's release
    // handler and dismisses the notice.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = m_label->font();
    f.setPixelSize(14);
    m_label->setFont(f);
    layout->addWidget(m_label);
    window->installEventFilter(this);
    place();
}

BottomNotice *BottomNotice::show(QWidget *context, const QString &text, QColor background, int seconds)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return nullptr;
    if (BottomNotice *old = current(window)) {
        old->hide();
        // Clearing the name at once hides the old bar from current(), which searches by name,
        // while its deleteLater is still pending.
        old->setObjectName(QString());
        old->deleteLater();
    }
    auto *notice = new BottomNotice(window, text, background, seconds);
    notice->QFrame::show();
    notice->raise();
    QPointer<BottomNotice> mine(notice);
    // The QPointer check skips a bar a tap has already removed; a negative time counts as 0.
    Clock::instance().singleShot(qMax(0, seconds) * 1000, notice, [mine] {
        if (mine) {
            mine->hide();
            mine->setObjectName(QString());
            mine->deleteLater();
        }
    });
    return notice;
}

BottomNotice *BottomNotice::current(const QWidget *context)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return nullptr;
    return window->findChild<BottomNotice *>(QLatin1String(kNoticeName), Qt::FindDirectChildrenOnly);
}

void BottomNotice::place()
{
    const int width = m_window->width();
    // The height is heightForWidth when positive, else the size hint, capped by the window: a 400
    // by 300 window with a wanted 60 gives the geometry (0, 240, 400, 60).
    const int height = std::min(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(),
                                std::max(0, m_window->height()));
    setGeometry(0, m_window->height() - height, width, height);
}

void BottomNotice::mouseReleaseEvent(QMouseEvent *)
{
    hide();
    setObjectName(QString());
    deleteLater();
}

bool BottomNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}
