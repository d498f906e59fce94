/*
 * Opens a sheet across a whole window: a tinted barrier that closes it on an outside press or
 * Escape, and a bottom panel holding the caller's content. open records the widget that had the
 * focus, builds the sheet, lays it out and moves the focus in; dismiss gives the focus back and
 * runs the close callback. Event filters on the window, the panel and the content drive relayout,
 * focus repair and drag-to-close. m_dismissed makes the close happen once, whether through dismiss
 * or the destructor.
 */
#include "ui/bottom_sheet.h"

#include "ui/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const char *kSheetName = "bottomSheet";

// The panel: a rounded top, square bottom, in the sheet's colour.
class SheetPanel : public QWidget
{
public:
    SheetPanel(QWidget *parent, QColor background, int radius)
        : QWidget(parent)
        , m_background(background)
        , m_radius(radius)
    {
        setObjectName(QStringLiteral("bottomSheetPanel"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        // The rounded rectangle reaches one radius below the panel and is clipped to it, so only
        // the top corners show rounded.
        path.addRoundedRect(r.adjusted(0, 0, 0, m_radius), m_radius, m_radius);
        p.setClipRect(r);
        p.fillPath(path, m_background);
    }

private:
    QColor m_background;
    int m_radius;
};

} // namespace

BottomSheet::BottomSheet(QWidget *window, QWidget *content, const Options &options, std::function<void()> onClosed)
    : QWidget(window)
    , m_window(window)
    , m_content(content)
    , m_options(options)
    , m_onClosed(std::move(onClosed))
{
    // The object name lets openOver find sheets among the window's direct children.
    setObjectName(QLatin1String(kSheetName));
    // The barrier is no stop of the keyboard: the focus goes to the sheet's controls.
    setFocusPolicy(Qt::NoFocus);
    m_panel = new SheetPanel(this, options.background, options.cornerRadius);
    // Holds the focus while the content has no control yet (a profile still loading); it is
    // called what the content is called.
    m_panel->setAccessibleName(content->accessibleName());
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(m_panel);
    layout->addWidget(content);
    m_panel->installEventFilter(this);
    content->installEventFilter(this);
    window->installEventFilter(this);
    setGeometry(window->rect());
}

BottomSheet *BottomSheet::open(QWidget *host, QWidget *content, const Options &options, std::function<void()> onClosed)
{
    QWidget *window = host->window();
    // The opener is taken before the sheet exists, while the focus still sits among the window's
    // own controls.
    const QPointer<QWidget> opener = FocusReturn::currentIn(window);
    auto *sheet = new BottomSheet(window, content, options, std::move(onClosed));
    sheet->m_opener = opener;
    // Nothing can answer a sheet whose screen is gone: whoever waits for it hears it closed.
    if (host != window)
        QObject::connect(host, &QObject::destroyed, sheet, &BottomSheet::dismiss);
    sheet->relayout();
    sheet->show();
    sheet->raise();
    sheet->focusFirstControl();
    sheet->m_cover.cover(window, sheet);
    return sheet;
}

BottomSheet::~BottomSheet()
{
    // Taken down with its window before it closed: whoever waits for it is told all the same.
    if (m_dismissed)
        return;
    m_dismissed = true;
    // Moved out first, so the member is already empty while the callback runs.
    auto onClosed = std::move(m_onClosed);
    if (onClosed)
        onClosed();
}

BottomSheet *BottomSheet::openOver(QWidget *host)
{
    if (!host)
        return nullptr;
    const auto sheets =
        host->window()->findChildren<BottomSheet *>(QLatin1String(kSheetName), Qt::FindDirectChildrenOnly);
    for (BottomSheet *s : sheets) {
        // A dismissed sheet stays a named child until deleteLater runs, so only the flag tells it
        // apart.
        if (!s->m_dismissed)
            return s;
    }
    return nullptr;
}

QRect BottomSheet::panelGeometry() const
{
    return m_panel->geometry();
}

int BottomSheet::maxPanelHeight() const
{
    // A sheet 800 high with a fraction of 0.75 allows a panel 600 high.
    return int(height() * m_options.maxHeightFraction);
}

void BottomSheet::relayout()
{
    if (m_window)
        setGeometry(m_window->rect());
    // The panel is at most maxWidth wide, centred and bottom-aligned, as high as the content wants
    // but no less than its minimum, capped by maxPanelHeight; on a 1000 by 800 sheet with maxWidth
    // 600, fraction 0.75 and a wanted 900, it gets (200, 200, 600, 600) before the drag offset
    // pushes it down.
    const int w = qMin(width(), m_options.maxWidth);
    int wanted = m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : m_content->sizeHint().height();
    wanted = qMax(wanted, m_content->minimumSizeHint().height());
    const int h = qBound(0, wanted, maxPanelHeight());
    m_panel->setGeometry((width() - w) / 2, height() - h + m_dragOffset, w, h);
}

QWidget *BottomSheet::nextControl(QWidget *from, bool forward) const
{
    QWidget *w = from;
    // The guard bounds the walk should the chain never come back to from; reaching from again or
    // the chain's end means no control.
    for (int guard = 0; guard < 4096; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return nullptr;
        if (m_panel->isAncestorOf(w) && FocusReturn::takesFocus(w))
            return w;
    }
    return nullptr;
}

void BottomSheet::focusFirstControl()
{
    // With no control yet the panel holds the focus; the layout-request filter tries again once
    // controls arrive.
    if (QWidget *first = nextControl(m_panel, true))
        first->setFocus(Qt::OtherFocusReason);
    else
        m_panel->setFocus(Qt::OtherFocusReason);
}

bool BottomSheet::focusNextPrevChild(bool next)
{
    // The focus goes round the sheet's controls only.
    QWidget *from = QApplication::focusWidget();
    if (!from || !m_panel->isAncestorOf(from))
        from = m_panel;
    if (QWidget *to = nextControl(from, next)) {
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Returns false only when the walk started from the panel and found no control.
    return from != m_panel;
}

void BottomSheet::dismiss()
{
    // A second close, or the destructor that deleteLater later triggers, finds the flag set and
    // does nothing more.
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_cover.release();
    if (m_window) {
        m_window->removeEventFilter(this);
        // Before hiding: a hidden sheet would keep the focus on a control nobody sees.
        FocusReturn::giveBack(m_window, this, m_opener);
    }
    hide();
    deleteLater();
    // The callback runs last, after the sheet is hidden and the focus given back.
    auto onClosed = std::move(m_onClosed);
    if (onClosed)
        onClosed();
}

bool BottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        relayout();
    } else if ((watched == m_content || watched == m_panel) && event->type() == QEvent::LayoutRequest) {
        // The content's wanted height may have changed, and its first control may have come.
        relayout();
        if (m_panel->hasFocus())
            focusFirstControl();
    } else if (watched == m_panel) {
        // A press that no control took reaches the panel: dragging it down closes the sheet.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                m_dragging = true;
                m_dragStartY = e->globalPosition().y();
            }
            // Every press on the panel is consumed; only the left button starts a drag.
            return true;
        }
        case QEvent::MouseMove: {
            if (!m_dragging)
                break;
            auto *e = static_cast<QMouseEvent *>(event);
            // Upward movement gives an offset of 0, so the panel never rises above its place.
            m_dragOffset = qMax(0, int(e->globalPosition().y() - m_dragStartY));
            relayout();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_dragging)
                break;
            m_dragging = false;
            // A drag of 130 against a dragCloseDistance of 100 closes the sheet; a shorter one
            // snaps the panel back.
            const bool far = m_dragOffset >= m_options.dragCloseDistance;
            m_dragOffset = 0;
            if (far)
                dismiss();
            else
                relayout();
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BottomSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor barrier = m_options.barrierColor;
    // The barrier opacity option, clamped to 0..1, replaces the colour's own alpha.
    barrier.setAlphaF(float(qBound(0.0, m_options.barrierOpacity, 1.0)));
    p.fillRect(rect(), barrier);
}

void BottomSheet::mousePressEvent(QMouseEvent *event)
{
    // A press on the barrier outside the panel closes the sheet; every press is accepted, so none
    // propagates to the window.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    event->accept();
}

void BottomSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
