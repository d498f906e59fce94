#include "table/panel/sheet_backdrop.h"

#include "table/table_art.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace {

// The picture is blurred at a third of its size: softer for less work.
constexpr int kShrink = 3;
constexpr double kSigma = 4.0; // in the shrunk picture's pixels
// Drawn a little beyond the area, so that its edges blur from what lies there, not from nothing.
constexpr int kPad = 3 * kShrink * 4;

} // namespace

SheetBackdrop::SheetBackdrop(QWidget *sheet)
    : QObject(sheet)
    , m_sheet(sheet)
{
    sheet->installEventFilter(this);
}

void SheetBackdrop::invalidate()
{
    m_area = QRect();
    schedule();
}

void SheetBackdrop::schedule()
{
    if (m_scheduled || !m_sheet || !m_sheet->isVisible())
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &SheetBackdrop::draw, Qt::QueuedConnection);
}

bool SheetBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sheet && m_sheet->parentWidget()) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            // A sheet sliding within the part drawn keeps the picture.
            if (m_area.isNull() || !m_area.contains(m_sheet->geometry().intersected(m_sheet->parentWidget()->rect())))
                schedule();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

QRect SheetBackdrop::areaBeneath() const
{
    QWidget *parent = m_sheet->parentWidget();
    const QRect sheet = m_sheet->geometry();
    // From the top the sheet has in place, at the parent's bottom edge, down to that edge: the
    // sheet slides in and out below it.
    const int top = std::max(0, std::min(sheet.top(), parent->height() - sheet.height()));
    return QRect(sheet.left(), top, sheet.width(), parent->height() - top).intersected(parent->rect());
}

void SheetBackdrop::draw()
{
    m_scheduled = false;
    if (!m_sheet || !m_sheet->isVisible() || !m_sheet->parentWidget())
        return;
    QWidget *parent = m_sheet->parentWidget();
    const QRect area = areaBeneath();
    if (area.isEmpty())
        return;
    const QRect drawn = area.adjusted(-kPad, -kPad, kPad, kPad).intersected(parent->rect());

    // The parent's own picture, then every sibling below the sheet, as they are on the screen.
    QImage beneath(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    beneath.fill(Qt::black);
    {
        QPainter p(&beneath);
        p.translate(-drawn.topLeft());
        parent->render(&p, drawn.topLeft(), QRegion(drawn), QWidget::DrawWindowBackground);
        for (QObject *child : parent->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w == m_sheet)
                break;
            if (!w || w->isWindow() || !w->isVisible() || !w->geometry().intersects(drawn))
                continue;
            w->render(&p, w->pos(), QRegion(), QWidget::DrawChildren);
        }
    }

    // Blurred small, darkened, and cut to the area.
    QImage small = beneath.scaled(std::max(1, drawn.width() / kShrink), std::max(1, drawn.height() / kShrink),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    TableArt::blur(small, kSigma);
    // The blur thins the picture towards its edges (and by its rounding a little everywhere), as if
    // it faded out there: each pixel is made whole again, the average of what lies around it, so
    // that the picture stays opaque and nothing beneath shows through it.
    QImage opaque(small.size(), QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        for (int x = 0; x < small.width(); ++x)
            to[x] = qAlpha(from[x]) == 0 ? qRgb(0, 0, 0) : (qUnpremultiply(from[x]) | 0xFF000000u);
    }
    {
        QPainter p(&opaque);
        p.fillRect(opaque.rect(), QColor(0x05, 0x0C, 0x16, 120));
    }
    const QImage full = opaque.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_picture = QPixmap::fromImage(full.copy(area.translated(-drawn.topLeft())));
    m_area = area;
    ++m_drawings;
    m_sheet->update();
    emit pictureDrawn();
}

bool SheetBackdrop::paint(QPainter &painter, const QPainterPath &shape) const
{
    if (!m_sheet || m_picture.isNull() || m_area.isNull())
        return false;
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.drawPixmap(m_area.topLeft() - m_sheet->pos(), m_picture);
    painter.restore();
    return true;
}
