/*
 * Draws one seat's video inside a seat card, scaled from a 112 × 76 design space to the widget's
 * actual size. The tile asks the camera for a renderer and initializes it asynchronously. From
 * then on attach() points the renderer at the camera's stream for this player, again on each
 * camera or seat change, and each new frame repaints the tile. Without a stream the tile paints a
 * crossed-out camera glyph instead. On the own seat it mirrors the video and toggles the camera
 * feed from its button, letting other presses pass to the seat.
 */
#include "public/seat_face_tile.h"

#include "public/camera_glyphs.h"
#include "public/public_table_camera.h"
#include "wire/outside_text.h"

#include <QMouseEvent>
#include <QPainter>

SeatFaceTile::SeatFaceTile(PublicTableCamera &camera, QString playerName, bool isSelf, QWidget *parent)
    : SeatFaceView(parent)
    , m_camera(&camera)
    , m_playerName(std::move(playerName))
    , m_isSelf(isSelf)
    , m_renderer(camera.createRenderer())
{
    setObjectName(QStringLiteral("seatFaceTile"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A camera change can add, swap or drop this player's stream, so the source is reattached and
    // the tile repainted.
    connect(&camera, &PublicTableCamera::changed, this, [this] {
        attach();
        update();
    });
    if (m_renderer)
        connect(m_renderer.get(), &WebRtc::VideoRenderer::frameChanged, this, qOverload<>(&QWidget::update));
    refreshAccessibleName();
    start();
}

// Disconnects first so that no camera change or frame signal reaches a tile being destroyed, then
// detaches the source and releases the renderer.
SeatFaceTile::~SeatFaceTile()
{
    if (m_camera)
        disconnect(m_camera, nullptr, this, nullptr);
    if (m_renderer) {
        disconnect(m_renderer.get(), nullptr, this, nullptr);
        m_renderer->setSource(nullptr);
        m_renderer->release();
    }
}

// Run without awaiting. After initialize() both the tile and the renderer are rechecked through
// QPointer, since either may be gone by then. On failure m_ready stays false and the placeholder
// keeps showing.
QCoro::Task<void> SeatFaceTile::start()
{
    if (!m_renderer)
        co_return;
    QPointer<SeatFaceTile> self(this);
    WebRtc::VideoRenderer *renderer = m_renderer.get();
    QPointer<WebRtc::VideoRenderer> guard(renderer);
    try {
        co_await renderer->initialize();
    } catch (const std::exception &) {
        co_return;
    }
    if (!self || !guard)
        co_return;
    m_ready = true;
    attach();
    update();
}

void SeatFaceTile::attach()
{
    if (!m_ready || !m_renderer || !m_camera)
        return;
    const WebRtc::StreamPtr stream = m_camera->streamFor(m_playerName, m_isSelf);
    // Sets the source only when it differs, so repeated camera changes do not rebind the same
    // stream.
    if (m_renderer->source() != stream)
        m_renderer->setSource(stream);
    refreshAccessibleName();
}

void SeatFaceTile::setSeat(const QString &playerName, bool isSelf)
{
    if (playerName == m_playerName && isSelf == m_isSelf)
        return;
    m_playerName = playerName;
    m_isSelf = isSelf;
    attach();
    // attach() returns early until the renderer is ready, so the name is also refreshed here for
    // the new player.
    refreshAccessibleName();
    update();
}

bool SeatFaceTile::showsVideo() const
{
    return m_ready && m_camera && m_camera->streamFor(m_playerName, m_isSelf) != nullptr;
}

QRectF SeatFaceTile::feedButton() const
{
    if (!m_isSelf)
        return QRectF();
    // The button is 22 units square, 4 units in from the bottom right, scaled per axis. At a 224 ×
    // 152 widget it becomes 44 × 44 at (172, 100).
    const double sx = width() / double(kWidth);
    const double sy = height() / double(kHeight);
    const double d = 22;
    return QRectF((kWidth - 4 - d) * sx, (kHeight - 4 - d) * sy, d * sx, d * sy);
}

void SeatFaceTile::pressFeedButton()
{
    if (!m_isSelf || !m_camera)
        return;
    if (m_camera->feedEnabled())
        m_camera->disableCameraFeed();
    else
        m_camera->enableCameraFeed();
}

void SeatFaceTile::refreshAccessibleName()
{
    QString name =
        m_isSelf ? QStringLiteral("Your camera") : QStringLiteral("Camera of ") + OutsideText::shownName(m_playerName);
    name += showsVideo() ? QStringLiteral(", live") : QStringLiteral(", off");
    if (accessibleName() != name)
        setAccessibleName(name);
}

void SeatFaceTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.scale(width() / double(kWidth), height() / double(kHeight));
    const QRectF box(0, 0, kWidth, kHeight);
    const QImage frame = (showsVideo() && m_renderer) ? m_renderer->frame() : QImage();
    if (showsVideo()) {
        p.fillRect(box, QColor::fromRgba(0xFF071018));
        if (!frame.isNull()) {
            // Cover: fill the tile, cropping what sticks out; low filter quality.
            const double scale = std::max(kWidth / double(frame.width()), kHeight / double(frame.height()));
            const QSizeF drawn(frame.width() * scale, frame.height() * scale);
            QRectF target(QPointF((kWidth - drawn.width()) / 2, (kHeight - drawn.height()) / 2), drawn);
            p.save();
            p.setClipRect(box);
            // Flips around the tile's vertical centre so the own camera reads like a mirror; the
            // clip rectangle was set before the flip and still covers the tile.
            if (m_isSelf) {
                p.translate(kWidth, 0);
                p.scale(-1, 1);
            }
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(target, frame);
            p.restore();
        }
    } else {
        QLinearGradient bg(box.topLeft(), box.bottomLeft());
        bg.setColorAt(0, QColor::fromRgba(0xFF0F2040));
        bg.setColorAt(1, QColor::fromRgba(0xFF071018));
        p.fillRect(box, bg);
        CameraGlyphs::paint(p, CameraGlyph::cameraOff, QRectF(kWidth / 2.0 - 13, kHeight / 2.0 - 13, 26, 26),
                            QColor(255, 255, 255, int(0.24 * 255)));
    }
    // The overlay and feed button are drawn in widget pixels, since feedButton() already returns
    // scaled coordinates.
    p.resetTransform();
    paintOverlay(p);
    if (m_isSelf) {
        const QRectF b = feedButton();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(0.54 * 255)));
        p.drawEllipse(b);
        const bool on = m_camera && m_camera->feedEnabled();
        // The glyph takes 14 of the button's 22 units, following the button's scaled width.
        const double icon = 14 * b.width() / 22;
        CameraGlyphs::paint(p, on ? CameraGlyph::camera : CameraGlyph::cameraOff,
                            QRectF(b.center().x() - icon / 2, b.center().y() - icon / 2, icon, icon), Qt::white);
    }
}

void SeatFaceTile::mousePressEvent(QMouseEvent *event)
{
    // Only a left press inside the feed button is taken. m_buttonPressed lets the matching release
    // act only after such a press.
    if (event->button() == Qt::LeftButton && feedButton().contains(event->position())) {
        m_buttonPressed = true;
        event->accept();
        return;
    }
    // Anywhere else the press belongs to the seat under the tile.
    event->ignore();
}

void SeatFaceTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_buttonPressed) {
        m_buttonPressed = false;
        // Toggles only when released still inside the button, so dragging out of it before letting
        // go does nothing.
        if (feedButton().contains(event->position()))
            pressFeedButton();
        event->accept();
        return;
    }
    event->ignore();
}
