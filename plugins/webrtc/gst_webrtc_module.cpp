// The entry of the WebRTC layer's module (data/felthaven_webrtc.so), which the library loads when
// the camera is first used.
#include "webrtc/gst_webrtc_factory.h"

extern "C" Q_DECL_EXPORT void felthaven_make_webrtc_factory(const GstWebRtc::Options &options,
                                                            std::shared_ptr<WebRtc::Factory> &factory)
{
    factory = GstWebRtc::createFactory(options);
}
