/*
 * Draws a widget into a pixmap and copies that pixmap onto the widget on later paints. It redraws
 * only when the key, the size in device pixels or the pixel ratio changes. The keyed paint() turns
 * a key comparison into the stale flag of the other paint(), which does the drawing. paintShared()
 * also checks a process-wide table keyed on class, key, size, ratio and font, so equal widgets
 * share one drawing. CachedPushButton builds its key from everything its style reads.
 */
#include "ui/paint_cache.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <typeinfo>

void PaintCache::paint(QWidget &widget, const QByteArray &key, const std::function<void(QPainter &)> &paint)
{
    // An empty first key equals the default m_key, but the null picture still forces the first
    // draw.
    const bool stale = key != m_key;
    m_key = key;
    this->paint(widget, stale, paint);
}

namespace {

// The pictures paintShared() drew, by what they show. A screen holds a few dozen; the bound only
// keeps a long run of changing looks from piling up.
constexpr int kSharedPictures = 256;

QHash<QByteArray, QPixmap> &sharedPictures()
{
    static QHash<QByteArray, QPixmap> pictures;
    // Pixmaps go with the application, not after it.
    static const bool dropsAtExit = [] {
        // qAddPostRoutine runs when the application object goes away, so the pixmaps are freed
        // while the GUI still exists. The static initialiser makes the registration happen once.
        qAddPostRoutine([] { sharedPictures().clear(); });
        return true;
    }();
    (void)dropsAtExit;
    return pictures;
}

} // namespace

void PaintCache::paintShared(QWidget &widget, const QByteArray &key, const std::function<void(QPainter &)> &paint)
{
    const double dpr = widget.devicePixelRatioF();
    // QSize times a double rounds each side: a 100×40 widget at ratio 1.5 gives 150×60.
    const QSize device = widget.size() * dpr;
    if (device.isEmpty())
        return;
    // The shared table is consulted only on a local miss, so an unchanged widget repaints without
    // hashing.
    if (key != m_key || m_picture.isNull() || m_picture.size() != device || m_picture.devicePixelRatio() != dpr) {
        QByteArray full;
        {
            QDataStream out(&full, QIODevice::WriteOnly);
            // The class name keeps different widget types with equal keys apart, and the font key
            // covers the font the drawing uses.
            out << QByteArray(typeid(widget).name()) << key << device << dpr << widget.font().key();
        }
        QHash<QByteArray, QPixmap> &shared = sharedPictures();
        const auto kept = shared.constFind(full);
        if (kept != shared.constEnd()) {
            // QPixmap is implicitly shared, so a hit copies no pixels.
            m_picture = *kept;
        } else {
            m_picture = QPixmap(device);
            m_picture.setDevicePixelRatio(dpr);
            m_picture.fill(Qt::transparent);
            {
                // The painter closes before the pixmap is stored, so the table holds the finished
                // picture.
                QPainter cache(&m_picture);
                cache.setFont(widget.font());
                paint(cache);
            }
            // At the bound the whole table is dropped; each widget keeps its own m_picture, so
            // only later lookups miss.
            if (shared.size() >= kSharedPictures)
                shared.clear();
            shared.insert(full, m_picture);
        }
        m_key = key;
    }
    QPainter p(&widget);
    p.drawPixmap(0, 0, m_picture);
}

void PaintCache::forgetShared()
{
    // Only the shared table is cleared; each cache's own picture and key stay, so an unchanged
    // widget keeps copying its picture until its key or size changes.
    sharedPictures().clear();
}

void PaintCache::paint(QWidget &widget, bool stale, const std::function<void(QPainter &)> &paint)
{
    const double dpr = widget.devicePixelRatioF();
    const QSize device = widget.size() * dpr;
    if (device.isEmpty())
        return;
    if (stale || m_picture.isNull() || m_picture.size() != device || m_picture.devicePixelRatio() != dpr) {
        m_picture = QPixmap(device);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter cache(&m_picture);
        cache.setFont(widget.font());
        paint(cache);
    }
    QPainter p(&widget);
    p.drawPixmap(0, 0, m_picture);
}

void CachedPushButton::paintEvent(QPaintEvent *)
{
    // What the button's own paint reads: its style option, its style sheet and its font.
    QStyleOptionButton option;
    initStyleOption(&option);
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        // Every field is serialised, so any change in state, text, icon, palette, rect, direction,
        // font, style sheet, default flag or style gives a new key and a redraw.
        out << int(option.state) << int(option.features) << option.text << option.icon.cacheKey() << option.iconSize
            << option.rect << option.palette.cacheKey() << option.direction << font().key() << styleSheet()
            << isDefault() << style()->name();
    }
    // `option` is captured by reference; the lambda runs only inside this call, while `option`
    // still exists.
    m_cache.paint(*this, key,
                  [this, &option](QPainter &p) { style()->drawControl(QStyle::CE_PushButton, &option, &p, this); });
}
