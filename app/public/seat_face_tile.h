#pragma once

#include "platform/webrtc.h"
#include "table/seat_face_view.h"

#include <QPointer>

#include <memory>

class PublicTableCamera;

// One seated player's live video inside the seat card at face tables (112 × 76): the player's
// stream once the renderer is ready, else a crossed-out camera on a dark gradient. The own seat's
// tile is mirrored and carries a small round button that switches the own feed off and on.
class SeatFaceTile : public SeatFaceView
{
    Q_OBJECT
public:
    static constexpr int kWidth = 112;
    static constexpr int kHeight = 76;

    SeatFaceTile(PublicTableCamera &camera, QString playerName, bool isSelf, QWidget *parent = nullptr);
    ~SeatFaceTile() override;

    void setSeat(const QString &playerName, bool isSelf) override;

    const QString &playerName() const { return m_playerName; }
    bool isSelf() const { return m_isSelf; }
    bool ready() const { return m_ready; }
    // Whether the video is drawn (a stream for this seat and a ready renderer), not the placeholder.
    bool showsVideo() const;
    WebRtc::VideoRenderer *renderer() const { return m_renderer.get(); }
    // The own seat's feed button, in the tile's coordinates; empty on the others' tiles.
    QRectF feedButton() const;
    // What the feed button does on a press.
    void pressFeedButton();

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<void> start();
    void attach();
    void refreshAccessibleName();

    QPointer<PublicTableCamera> m_camera;
    QString m_playerName;
    bool m_isSelf;
    std::unique_ptr<WebRtc::VideoRenderer> m_renderer;
    bool m_ready = false;
    bool m_buttonPressed = false;
};
