#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <gst/gst.h>

class QObject;

// What the GStreamer layer's classes share: the media's fixed figures, the hand-over to the UI
// thread and making elements.
namespace GstWebRtc {

constexpr int kVideoPayload = 96;
constexpr int kAudioPayload = 97;
constexpr int kWidth = 240;
constexpr int kHeight = 180;

// Runs `fn` on the UI thread later, unless `context` is gone by then. Never waits.
void toUiThread(QObject *context, std::function<void()> fn);
QString newId();
// An element of `factory`; throws WebRtc::Error when GStreamer has none.
GstElement *make(const char *factory, const char *name = nullptr);
// A bin from a pipeline description; throws WebRtc::Error when it cannot be made.
GstElement *parseBin(const QString &description);
// Copies an RGBx sample into an image.
QImage imageOf(GstSample *sample);

} // namespace GstWebRtc
