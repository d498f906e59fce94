#pragma once

#include <QString>

class ChipsTableState;
class PublicTableCamera;

// Where the live table camera meets the program: its link, its WebRTC plug-in, the dispatcher, the
// seat views and the table screens.
namespace PublicCameraServices {

// The program's camera, made on first use over the application's link and the registered WebRTC
// plug-in, and installed (see install).
PublicTableCamera &applicationCamera();
// Makes `camera` the one the program uses: it receives the dispatcher's "public_cam" frames and
// the seat views of face tables show its face tiles.
void install(PublicTableCamera &camera);
// Takes the camera back out (tests).
void uninstall();
// At a public face table: the camera asks this screen which names hold a seat, the screen carries
// the remote-audio bridge at its bottom-left corner, and the camera is unbound when the screen goes.
void attachToTableScreen(PublicTableCamera &camera, ChipsTableState &screen);
// Told of every plug-in the host registers; the WebRTC plug-in's GStreamer layer is brought up when
// the camera first needs it.
void pluginRegistered(const QString &name);
// The WebRTC plug-in's registration name.
inline const QString kWebRtcPluginName = QStringLiteral("felthaven_webrtc");

} // namespace PublicCameraServices
