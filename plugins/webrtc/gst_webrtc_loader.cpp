// The program's way to the WebRTC layer: its module, with GStreamer, is loaded when the camera is
// first used.
#include "platform/lazy_module.h"
#include "webrtc/gst_webrtc_factory.h"

namespace GstWebRtc {

std::shared_ptr<WebRtc::Factory> createFactory(Options options)
{
    using Make = void (*)(const Options &, std::shared_ptr<WebRtc::Factory> &);
    const auto make = reinterpret_cast<Make>(
        LazyModule::resolve(QStringLiteral("felthaven_webrtc.so"), "felthaven_make_webrtc_factory"));
    std::shared_ptr<WebRtc::Factory> factory;
    if (make)
        make(options, factory);
    return factory;
}

} // namespace GstWebRtc
