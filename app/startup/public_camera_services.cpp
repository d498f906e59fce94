/*
 * Connects the program's single table camera to the rest of the program. applicationCamera makes
 * it once over the WebSocket link and installs it. install sends the dispatcher's camera frames
 * and the seat face tiles to it through a QPointer, so a destroyed camera turns those callbacks
 * into no-ops. attachToTableScreen ties it to one face-table screen, and uninstall clears all
 * three registrations that install made.
 */
#include "startup/public_camera_services.h"

#include "engine/chips_table_state.h"
#include "platform/build_settings.h"
#include "public/public_table_camera.h"
#include "public/public_table_remote_audio_bridge.h"
#include "public/seat_face_tile.h"
#include "startup/create_game_state.h"
#include "startup/web_socket_manager.h"
#include "table/chips_table.h"
#include "table/seat_services.h"
#include "table/seats.h"
#include "webrtc/gst_webrtc_factory.h"

#include <QEvent>
#include <QPointer>

namespace PublicCameraServices {

namespace {

// Keeps the bridge in a 1 × 1 area at the screen's bottom-left corner.
class BridgePlacement : public QObject
{
public:
    // Parented to the bridge, so this helper is deleted with the bridge; it follows the screen
    // through an event filter.
    BridgePlacement(QWidget *screen, QWidget *bridge)
        : QObject(bridge)
        , m_screen(screen)
        , m_bridge(bridge)
    {
        screen->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_screen && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return false;
    }

private:
    void place()
    {
        if (m_screen && m_bridge) {
            // The bridge sits on the screen's bottom row: a screen 600 high puts it at y 599, and
            // std::max keeps a zero-height screen at y 0 instead of -1. raise keeps it above
            // children added later.
            m_bridge->move(0, std::max(0, m_screen->height() - 1));
            m_bridge->raise();
        }
    }
    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_bridge;
};

} // namespace

PublicTableCamera &applicationCamera()
{
    // A function-local static, so the lambda runs only on the first call; the camera is parented
    // to the link singleton, not freed here.
    static PublicTableCamera *camera = [] {
        PublicTableCamera::Ports ports;
        ports.link = &WebSocketManager::instance();
        ports.configuration = PublicTableCamera::configurationFor(WebSocketManager::defaultUri().host(),
                                                                  QString::fromUtf8(BuildSettings::stunHost1),
                                                                  QString::fromUtf8(BuildSettings::stunHost2));
        auto *made = new PublicTableCamera(std::move(ports), &WebSocketManager::instance());
        install(*made);
        return made;
    }();
    return *camera;
}

void install(PublicTableCamera &camera)
{
    PublicTableCamera::setInstance(&camera);
    QPointer<PublicTableCamera> target(&camera);
    CreateGameState::setPublicCameraHandler([target](const Wire::Json &message) {
        if (target)
            target->handleMessage(message);
    });
    // Once the camera is gone, no tile is made and callers get null.
    seatServices().makeFaceTile = [target](QWidget *parent, const QString &playerName, bool isSelf) -> SeatFaceView * {
        if (!target)
            return nullptr;
        return new SeatFaceTile(*target, playerName, isSelf, parent);
    };
}

void uninstall()
{
    PublicTableCamera::setInstance(nullptr);
    CreateGameState::setPublicCameraHandler({});
    seatServices().makeFaceTile = nullptr;
}

void attachToTableScreen(PublicTableCamera &camera, ChipsTableState &screen)
{
    const ChipsTable &table = screen.widget();
    // Only public tables with faces get a seat source, a bridge and the unbind hook; any other
    // screen leaves the camera as it was.
    if (!table.publicMode || !table.publicWithFaces)
        return;
    QPointer<ChipsTableState> host(&screen);
    camera.setSeatSource([host]() -> QStringList {
        QStringList names;
        if (!host)
            return names;
        for (Seats *seat : host->getSeatList()) {
            if (seat && seat->occupied && !seat->playerName.isEmpty())
                names.append(seat->playerName);
        }
        return names;
    });
    auto *bridge = new PublicTableRemoteAudioBridge(camera, &screen);
    new BridgePlacement(&screen, bridge);
    bridge->show();
    QPointer<PublicTableCamera> target(&camera);
    // The camera is the connection's context, so the connection drops if the camera dies first.
    QObject::connect(&screen, &QObject::destroyed, &camera, [target] {
        if (target)
            target->unbind();
    });
}

void pluginRegistered(const QString &name)
{
    // GStreamer starts with the first use of the camera, not with the program.
    if (name == kWebRtcPluginName)
        WebRtc::setPlatformFactoryMaker([] { return GstWebRtc::createFactory(); });
}

} // namespace PublicCameraServices
