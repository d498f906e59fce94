/*
 * Counts one connection's video frames with GLib data and pad probes. watchSendBranch hangs an
 * account on the appsrc. noteHanded then tags each buffer pushed there with a record that onTaken
 * marks as the buffer leaves the appsrc; if the record was never marked, its destroy callback
 * counts the buffer as dropped. Probes at the branch's end and at the start of a receive chain
 * count the RTP packets that end a frame. Every pointer GLib holds is its own heap shared_ptr, so
 * the account lives while any probe or tagged buffer does.
 */
#include "webrtc/gst_video_account.h"

namespace GstWebRtc {

namespace {

GQuark accountQuark()
{
    static const GQuark quark = g_quark_from_static_string("felthaven-video-account");
    return quark;
}

GQuark handedQuark()
{
    static const GQuark quark = g_quark_from_static_string("felthaven-video-handed");
    return quark;
}

// A buffer handed to a send branch: dropped, unless its appsrc let it go downstream before it ended.
struct HandedBuffer
{
    std::shared_ptr<VideoAccount> account;
    bool taken = false;
};

void endHanded(gpointer data)
{
    auto *handed = static_cast<HandedBuffer *>(data);
    // This runs when the buffer is freed: a buffer that never passed the appsrc's src pad was
    // dropped there.
    if (!handed->taken)
        ++handed->account->dropped;
    delete handed;
}

void deleteAccountRef(gpointer data)
{
    delete static_cast<std::shared_ptr<VideoAccount> *>(data);
}

gpointer newAccountRef(const std::shared_ptr<VideoAccount> &account)
{
    return new std::shared_ptr<VideoAccount>(account);
}

VideoAccount &accountOf(gpointer data)
{
    return **static_cast<std::shared_ptr<VideoAccount> *>(data);
}

// The RTP timestamp of a packet that ends a frame (its marker bit is set); -1 for any other buffer.
qint64 frameEnd(GstBuffer *buffer)
{
    guint8 header[8];
    // An RTP header has version 2 in the top two bits of byte 0 and the marker in the top bit of
    // byte 1; a buffer shorter than 8 bytes is not counted.
    if (gst_buffer_extract(buffer, 0, header, sizeof header) != sizeof header || (header[0] >> 6) != 2
        || !(header[1] & 0x80))
        return -1;
    // Bytes 4 to 7 hold the big-endian timestamp: 00 00 0F A0 gives 4000.
    return qint64(quint32(header[4]) << 24 | quint32(header[5]) << 16 | quint32(header[6]) << 8 | header[7]);
}

GstPadProbeReturn onTaken(GstPad *, GstPadProbeInfo *info, gpointer)
{
    if (GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info)) {
        if (auto *handed =
                static_cast<HandedBuffer *>(gst_mini_object_get_qdata(GST_MINI_OBJECT(buffer), handedQuark())))
            handed->taken = true;
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn onSent(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    if (GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info)) {
        if (const qint64 timestamp = frameEnd(buffer); timestamp >= 0) {
            VideoAccount &account = accountOf(data);
            account.lastSent = timestamp;
            ++account.sent;
        }
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn onReceived(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    if (GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info)) {
        if (const qint64 timestamp = frameEnd(buffer); timestamp >= 0) {
            VideoAccount &account = accountOf(data);
            account.lastReceived = timestamp;
            ++account.received;
        }
    }
    return GST_PAD_PROBE_OK;
}

void probe(GstElement *element, const char *padName, GstPadProbeCallback callback,
           const std::shared_ptr<VideoAccount> &account)
{
    if (GstPad *pad = gst_element_get_static_pad(element, padName)) {
        // deleteAccountRef releases this probe's own copy when the probe is removed; a pad that
        // does not exist adds nothing.
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, callback, newAccountRef(account), deleteAccountRef);
        gst_object_unref(pad);
    }
}

} // namespace

void watchSendBranch(GstElement *appsrc, GstElement *end, const std::shared_ptr<VideoAccount> &account)
{
    g_object_set_qdata_full(G_OBJECT(appsrc), accountQuark(), newAccountRef(account), deleteAccountRef);
    probe(appsrc, "src", onTaken, account);
    probe(end, "src", onSent, account);
}

void noteHanded(GstElement *appsrc, GstBuffer *buffer)
{
    gpointer data = g_object_get_qdata(G_OBJECT(appsrc), accountQuark());
    if (!data)
        return;
    const std::shared_ptr<VideoAccount> &account = *static_cast<std::shared_ptr<VideoAccount> *>(data);
    ++account->handed;
    // The record keeps its own copy of the account, so the drop is still counted after the
    // connection lets go of its account.
    gst_mini_object_set_qdata(GST_MINI_OBJECT(buffer), handedQuark(), new HandedBuffer{account}, endHanded);
}

void watchReceived(GstElement *first, const std::shared_ptr<VideoAccount> &account)
{
    probe(first, "sink", onReceived, account);
}

} // namespace GstWebRtc
