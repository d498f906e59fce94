#pragma once

#include <QtGlobal>

#include <atomic>
#include <gst/gst.h>
#include <memory>

namespace GstWebRtc {

// What one connection's video did, kept for tests (GstWebRtc::videoCounts). Sending: the frames
// handed to the send branch, those its appsrc dropped (it takes what it can and drops the oldest),
// and the frames it put on the wire with the RTP timestamp of the last. Receiving: the frames that
// came, with the RTP timestamp of the last. Written on streaming threads; -1 is no timestamp yet.
struct VideoAccount
{
    std::atomic<qint64> handed{0};
    std::atomic<qint64> dropped{0};
    std::atomic<qint64> sent{0};
    std::atomic<qint64> lastSent{-1};
    std::atomic<qint64> received{0};
    std::atomic<qint64> lastReceived{-1};
};

// Keeps the account of the send branch from `appsrc` to `end`, its last element (RTP out).
void watchSendBranch(GstElement *appsrc, GstElement *end, const std::shared_ptr<VideoAccount> &account);
// `buffer` is about to be pushed into `appsrc`: handed to the branch, when the branch keeps an account.
void noteHanded(GstElement *appsrc, GstBuffer *buffer);
// Keeps the account of the RTP that reaches the sink pad of `first`, the first element of a receive
// chain.
void watchReceived(GstElement *first, const std::shared_ptr<VideoAccount> &account);

} // namespace GstWebRtc
