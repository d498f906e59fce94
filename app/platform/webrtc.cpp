/*
 * Holds the process-wide WebRTC factory, which is either set directly or built lazily by a
 * registered maker on the first lookup. The interfaces' virtual destructors are defined here, in
 * this library.
 */
#include "platform/webrtc.h"

#include <utility>

namespace WebRtc {

MediaStreamTrack::~MediaStreamTrack() = default;
MediaStream::~MediaStream() = default;
RtpSender::~RtpSender() = default;
PeerConnection::~PeerConnection() = default;
VideoRenderer::~VideoRenderer() = default;
Factory::~Factory() = default;

namespace {

struct FactorySlot
{
    std::shared_ptr<Factory> factory;
    std::function<std::shared_ptr<Factory>()> maker;
};

FactorySlot &factorySlot()
{
    static FactorySlot slot;
    return slot;
}

} // namespace

Factory *platformFactory()
{
    FactorySlot &slot = factorySlot();
    if (!slot.factory && slot.maker) {
        // The maker is cleared before it runs, so it runs at most once; if it returns null, every
        // later call also returns null.
        const auto make = std::exchange(slot.maker, {});
        slot.factory = make();
    }
    return slot.factory.get();
}

void setPlatformFactory(std::shared_ptr<Factory> factory)
{
    // Setting a factory also discards any pending maker.
    factorySlot() = {std::move(factory), {}};
}

void setPlatformFactoryMaker(std::function<std::shared_ptr<Factory>()> maker)
{
    // A maker is ignored once a factory exists.
    if (!factorySlot().factory)
        factorySlot().maker = std::move(maker);
}

} // namespace WebRtc
