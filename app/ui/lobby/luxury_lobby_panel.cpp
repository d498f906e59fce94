#include "luxury_lobby_panel.h"

#include "lobby_style.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {

constexpr int kShadow = 12;
constexpr double kRadius = LuxuryLobbyPanel::kRadius;
// The shadow and the tint change only near the corners and across the edges; beyond this margin
// from the panel's edge they are the same along each edge and inside.
constexpr int kPatchMargin = 2 * kShadow + int(kRadius) + 6;

// A soft shadow a little below the frame, then the glass's dark tint.
void paintShadowAndTint(QPainter &p, const QRectF &frame)
{
    p.setPen(Qt::NoPen);
    for (int i = kShadow; i >= 1; --i) {
        const double t = double(i) / kShadow;
        p.setBrush(QColor(0, 0, 0, int(16 * (1.0 - t) + 1)));
        p.drawRoundedRect(frame.adjusted(-i, -i + 4, i, i + 4), kRadius + i, kRadius + i);
    }
    QPainterPath glass;
    glass.addRoundedRect(frame, kRadius, kRadius);
    p.setBrush(LobbyStyle::withAlpha(LobbyStyle::pageColor(), 0.5));
    p.drawPath(glass);
}

// The shadow and the tint of a small panel, drawn once per device scale and stretched over any panel
// in nine parts: a large panel then costs no more to draw than a small one.
QPixmap shadowAndTint(double dpr)
{
    static QHash<int, QPixmap> cache;
    const int key = qRound(dpr * 100);
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    const int side = 2 * kPatchMargin + 2;
    QPixmap patch(QSize(side, side) * dpr);
    patch.setDevicePixelRatio(dpr);
    patch.fill(Qt::transparent);
    QPainter p(&patch);
    p.setRenderHint(QPainter::Antialiasing);
    paintShadowAndTint(p,
                       QRectF(0, 0, side, side).adjusted(kShadow + 0.5, kShadow + 0.5, -kShadow - 0.5, -kShadow - 0.5));
    p.end();
    cache.insert(key, patch);
    return patch;
}

} // namespace

LuxuryLobbyPanel::LuxuryLobbyPanel(QWidget *child, bool flush, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_flush(flush)
{
    setObjectName(QStringLiteral("LuxuryLobbyPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    const int s = shadowMargin();
    if (flush)
        layout->setContentsMargins(4, 4, 4, 4);
    else
        layout->setContentsMargins(s + 28, s + 22, s + 28, s + 22);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
}

int LuxuryLobbyPanel::shadowMargin() const
{
    return m_flush ? 0 : kShadow;
}

QRect LuxuryLobbyPanel::frameRect() const
{
    const int s = shadowMargin();
    return rect().adjusted(s, s, -s, -s);
}

void LuxuryLobbyPanel::paintEvent(QPaintEvent *)
{
    if (m_flush)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(frameRect()).adjusted(0.5, 0.5, -0.5, -0.5);

    // The shadow and the dark tint of the glass.
    if (width() > 2 * kPatchMargin && height() > 2 * kPatchMargin) {
        qDrawBorderPixmap(&p, rect(), QMargins(kPatchMargin, kPatchMargin, kPatchMargin, kPatchMargin),
                          shadowAndTint(devicePixelRatioF()));
    } else {
        paintShadowAndTint(p, frame);
    }

    // Frosted glass: a light sheen from the top left.
    QPainterPath glass;
    glass.addRoundedRect(frame, kRadius, kRadius);
    p.setPen(Qt::NoPen);
    QLinearGradient sheen(frame.topLeft(), frame.bottomRight());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 26));
    sheen.setColorAt(0.45, QColor(255, 255, 255, 8));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 14));
    p.setBrush(sheen);
    p.drawPath(glass);

    // The gold hairline.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::gold(), 0.38), 1.0));
    p.drawPath(glass);
}
