/*
 * Disables the widgets that lie under an overlay and later re-enables them. Each part keeps a
 * cover count in a dynamic property, so several covers can nest. A part is disabled only by the
 * first cover that reaches it, and only re-enabled when its last cover is released.
 */
#include "ui/modal_cover.h"

#include <QVariant>

#include <utility>

namespace {

// How many open overlays cover the part, and whether the covers disabled it (it was not disabled
// by its owner when the first cover came).
const char *const kCoverCount = "_felthaven_cover_count";
// Set on the first cover: true only when the cover itself disabled the part, so release never
// enables a part its owner had disabled.
const char *const kCoverDisabled = "_felthaven_cover_disabled";

} // namespace

void ModalCover::cover(QWidget *window, QWidget *overlay)
{
    // A cover already in use ignores further calls until it is released.
    if (m_covering || !window || !overlay)
        return;
    m_covering = true;
    const QObjectList children = window->children();
    for (QObject *child : children) {
        // children() lists sibling widgets in stacking order, so every widget after the overlay
        // lies above it and stays usable.
        if (child == overlay)
            break; // the rest is stacked above the overlay
        coverPart(qobject_cast<QWidget *>(child));
    }
}

void ModalCover::coverWhole(QWidget *window)
{
    if (m_covering || !window)
        return;
    m_covering = true;
    const QObjectList children = window->children();
    for (QObject *child : children)
        coverPart(qobject_cast<QWidget *>(child));
}

void ModalCover::coverPart(QWidget *part)
{
    // Non-widget children, and child widgets that are windows of their own, are left alone.
    if (!part || part->isWindow())
        return;
    const int count = part->property(kCoverCount).toInt();
    if (count == 0) {
        // WA_ForceDisabled is set only when the part was disabled explicitly, not when it merely
        // inherits a disabled parent.
        const bool disable = !part->testAttribute(Qt::WA_ForceDisabled);
        part->setProperty(kCoverDisabled, disable);
        if (disable)
            part->setEnabled(false);
    }
    part->setProperty(kCoverCount, count + 1);
    m_parts.append(part);
}

void ModalCover::release()
{
    if (!m_covering)
        return;
    m_covering = false;
    // The list is emptied first; QPointer lets parts deleted meanwhile be skipped.
    const QList<QPointer<QWidget>> parts = std::exchange(m_parts, {});
    for (const QPointer<QWidget> &part : parts) {
        if (!part)
            continue;
        const int count = part->property(kCoverCount).toInt() - 1;
        if (count > 0) {
            part->setProperty(kCoverCount, count);
            continue;
        }
        part->setProperty(kCoverCount, QVariant());
        const bool enable = part->property(kCoverDisabled).toBool();
        part->setProperty(kCoverDisabled, QVariant());
        if (enable)
            part->setEnabled(true);
    }
}
