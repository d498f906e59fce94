#include "platform/webrtc.h"

namespace WebRtc {

MediaStreamTrack::~MediaStreamTrack() = default;
MediaStream::~MediaStream() = default;
RtpSender::~RtpSender() = default;
PeerConnection::~PeerConnection() = default;
VideoRenderer::~VideoRenderer() = default;
Factory::~Factory() = default;

namespace {
std::shared_ptr<Factory> &factorySlot()
{
    static std::shared_ptr<Factory> factory;
    return factory;
}
} // namespace

Factory *platformFactory()
{
    return factorySlot().get();
}

void setPlatformFactory(std::shared_ptr<Factory> factory)
{
    factorySlot() = std::move(factory);
}

} // namespace WebRtc
