/*
 * Small helpers shared by the layer: queued calls onto the UI thread, fresh ids, element and bin
 * creation that throws WebRtc::Error instead of returning null, and copying an RGBx sample into a
 * QImage.
 */
#include "webrtc/gst_support.h"

#include "platform/webrtc.h"

#include <QMetaObject>
#include <QObject>
#include <QUuid>

namespace GstWebRtc {

void toUiThread(QObject *context, std::function<void()> fn)
{
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

GstElement *make(const char *factory, const char *name)
{
    GstElement *e = gst_element_factory_make(factory, name);
    if (!e)
        throw WebRtc::Error(std::string("missing GStreamer element ") + factory);
    return e;
}

GstElement *parseBin(const QString &description)
{
    GError *error = nullptr;
    // TRUE ghosts the bin's unlinked pads, so the bin can be linked like a single element.
    GstElement *bin = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (!bin) {
        const std::string message = error ? error->message : "unknown";
        if (error)
            g_error_free(error);
        throw WebRtc::Error("cannot make " + description.toStdString() + ": " + message);
    }
    return bin;
}

QImage imageOf(GstSample *sample)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer)
        return QImage();
    const GstStructure *s = gst_caps_get_structure(caps, 0);
    int width = 0;
    int height = 0;
    if (!gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height) || width <= 0
        || height <= 0)
        return QImage();
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return QImage();
    QImage image;
    // RGBx uses four bytes per pixel: a 240-pixel row is 960 bytes, so a 240 by 180 frame needs at
    // least 172800 mapped bytes.
    const qsizetype stride = ((width * 4) + 3) & ~3;
    if (qsizetype(map.size) >= stride * height)
        image = QImage(map.data, width, height, stride, QImage::Format_RGBX8888).copy();
    gst_buffer_unmap(buffer, &map);
    return image;
}

} // namespace GstWebRtc
