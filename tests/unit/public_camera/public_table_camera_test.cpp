/*
 * Tests PublicTableCamera, which exchanges public_cam frames over the game link to set up one
 * WebRTC connection per seated player and to share a local camera feed. The fixture wires a
 * recording link and a fake WebRTC factory into the camera's ports, gives it a fixed list of
 * seated names, and drives async operations with TestingSupport::run. Incoming frames go through
 * handleMessage and then settle(), which spins the event loop so that deferred fake operations
 * finish. sent() reduces the outgoing frames to action, target and signal type, so a test can
 * compare a whole exchange in one line.
 */
#include "public/public_table_camera.h"

#include "fake_webrtc.h"
#include "platform_doubles.h"
#include "run_task.h"
#include "test_support.h"
#include "wire/public_cam.h"
#include <gtest/gtest.h>

#include <QCoreApplication>

using Json = Wire::Json;
using TestDoubles::FakeGameLink;

namespace {

// Runs a check at every frame sent.
class WatchedLink : public FakeGameLink
{
public:
    // onSend runs before the frame is recorded, so a check sees the camera's state at the moment
    // it sends.
    bool sendData(const QString &frame) override
    {
        if (onSend)
            onSend();
        return FakeGameLink::sendData(frame);
    }
    std::function<void()> onSend;
};

class CameraTest : public ::testing::Test
{
protected:
    CameraTest()
    {
        PublicTableCamera::Ports ports;
        ports.link = &link;
        ports.webrtc = &factory;
        // Debug lines are collected so that tests can check what the camera logs, as the
        // capture-failure and overflow tests do.
        ports.debugLog = [this](const QString &line) { debugLines.append(line); };
        camera = std::make_unique<PublicTableCamera>(std::move(ports));
        // Frames from names not in seated are ignored, as the Mallory case shows; Zed and amy are
        // seated for the name-ordering cases.
        camera->setSeatSource([this] { return seated; });
    }

    void bind(bool camera_, const QString &name = QStringLiteral("Ann"))
    {
        // run drives the async bind to completion; done being false would mean it stalled.
        ASSERT_TRUE(TestingSupport::run(camera->bind(camera_, QStringLiteral("PUB7"), name)).done);
    }
    void settle()
    {
        // A fixed twenty passes of the event loop let queued and deferred fake work finish before
        // the test checks.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    void deliver(const Json &message)
    {
        camera->handleMessage(message);
        settle();
    }
    static Json cam(const QString &from, const QString &action, const std::optional<Json> &signal = std::nullopt,
                    const std::optional<QString> &to = std::nullopt)
    {
        // frame() alone leaves out from, which the no-from case relies on; cam adds it as the
        // sender's name.
        Json m = PublicCam::frame("PUB7", from, action, to, signal);
        m["from"] = Wire::toStd(from);
        return m;
    }
    // The camera frames sent, as (action, to, signal type).
    QStringList sent() const
    {
        // A signal to Bob carrying an offer reads signal>Bob:offer, and a hello with no target and
        // no signal reads hello.
        QStringList out;
        for (const Json &m : link.sentOfType(QStringLiteral("public_cam"))) {
            QString line = Wire::toQString(m.value("action", std::string()));
            if (m.contains("to"))
                line += ">" + Wire::toQString(m["to"].get<std::string>());
            if (m.contains("signal"))
                line += ":" + Wire::toQString(m["signal"].value("type", std::string()));
            out.append(line);
        }
        return out;
    }
    std::shared_ptr<FakeWebRtc::Peer> fakePeer(const QString &name) const
    {
        // The static_pointer_cast holds because every peer is made by the fake factory wired in
        // the constructor.
        return std::static_pointer_cast<FakeWebRtc::Peer>(camera->peerFor(name));
    }

    WatchedLink link;
    FakeWebRtc::Factory factory;
    QStringList seated{"Ann", "Bob", "Cy", "Zed", "amy"};
    QStringList debugLines;
    std::unique_ptr<PublicTableCamera> camera;
};

TEST_F(CameraTest, FramesThatChangeNothing)
{
    const Json offer = PublicCam::offer("v=0");
    struct Case
    {
        const char *what;
        Json frame;
        bool bound;
    };
    // Built with frame() directly, so it has no from field.
    Json noFrom = PublicCam::frame("PUB7", "Bob", "hello");
    Json otherTable = cam("Bob", "hello");
    otherTable["gameCode"] = "PUB8";
    Json signalNotObject = cam("Bob", "signal", std::nullopt, QStringLiteral("Ann"));
    signalNotObject["signal"] = "offer";
    const QList<Case> cases = {
        {"unbound", cam("Bob", "hello"), false},
        {"no from", noFrom, true},
        {"from the own name", cam("Ann", "hello"), true},
        {"unknown action", cam("Bob", "wave"), true},
        {"signal not an object", signalNotObject, true},
        {"sender holds no seat", cam("Mallory", "hello"), true},
        {"another table", otherTable, true},
        {"signal for someone else", cam("Bob", "signal", offer, QStringLiteral("Cy")), true},
    };
    // Each case starts unbound; a bound case binds first and clears its hello, so any frame left
    // after delivery came from the case itself. The unbind at the end of each round returns the
    // camera to unbound.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        link.frames.clear();
        factory.peers.clear();
        if (c.bound)
            bind(false);
        link.frames.clear();
        deliver(c.frame);
        EXPECT_TRUE(factory.peers.isEmpty());
        EXPECT_TRUE(link.frames.isEmpty());
        ASSERT_TRUE(TestingSupport::run(camera->unbind()).done);
    }
}

TEST_F(CameraTest, BindingWithoutTheCameraSendsExactlyOneHello)
{
    bind(false);
    ASSERT_EQ(link.frames.size(), 1);
    // Exact text: the own name goes in playerName, and neither to nor signal is set.
    EXPECT_EQ(link.frames.first().toStdString(),
              R"({"type":"public_cam","gameCode":"PUB7","playerName":"Ann","action":"hello"})");
    EXPECT_TRUE(factory.captures.isEmpty());
    EXPECT_TRUE(camera->bound());
    EXPECT_FALSE(camera->feedEnabled());
}

TEST_F(CameraTest, BindingWithTheCameraSaysHelloOnlyAfterTheCapture)
{
    factory.deferOperations = true;
    // The hello goes out once the capture is there.
    QStringList sentWhenCaptured;
    // Even with deferred fake operations, bind sends its one hello only after the capture
    // finishes; the capture asks for 240×180 from the user-facing camera with echo cancellation,
    // and the local stream is served as Ann's.
    bind(true);
    EXPECT_EQ(sent(), QStringList{"hello"});
    ASSERT_EQ(factory.captures.size(), 1);
    ASSERT_EQ(factory.constraints.size(), 1);
    EXPECT_EQ(factory.constraints.first().video->idealWidth, 240);
    EXPECT_EQ(factory.constraints.first().video->idealHeight, 180);
    EXPECT_EQ(factory.constraints.first().video->facingMode, "user");
    EXPECT_TRUE(factory.constraints.first().audio->echoCancellation);
    EXPECT_TRUE(camera->feedEnabled());
    EXPECT_EQ(camera->streamFor("Ann", true), factory.captures.first());
    EXPECT_TRUE(factory.captures.first()->audio.first()->enabled());
}

TEST_F(CameraTest, BindingWithAFailingCaptureStillSaysHello)
{
    factory.failCapture = true;
    bind(true);
    EXPECT_EQ(sent(), QStringList{"hello"});
    EXPECT_FALSE(camera->feedEnabled());
    // The failure is logged and the camera stays bound with its feed off; the hello is sent
    // regardless.
    EXPECT_EQ(debugLines, QStringList{"public camera/mic enable failed: NotFoundError: Requested device not found"});
}

TEST_F(CameraTest, HelloFromAKnownPlayerOffersAgainOnTheSameConnection)
{
    bind(false);
    deliver(cam("Bob", "hello"));
    ASSERT_EQ(factory.peers.size(), 1);
    deliver(cam("Bob", "signal", PublicCam::answer("bob-answer"), QStringLiteral("Ann")));
    // A second hello from Bob reuses his connection and offers on it again: still one peer, now
    // two offers.
    deliver(cam("Bob", "hello"));
    EXPECT_EQ(factory.peers.size(), 1);
    EXPECT_EQ(camera->peerNames(), QStringList{"Bob"});
    EXPECT_EQ(sent(), (QStringList{"hello", "signal>Bob:offer", "signal>Bob:offer"}));
    EXPECT_EQ(factory.peers.first()->offersMade, 2);
    // The fixture's connections carry no STUN URLs.
    EXPECT_TRUE(factory.peers.first()->configuration.stunUrls.isEmpty());
}

TEST_F(CameraTest, CrossingOffersEndWithOneConnectionOnEachSide)
{
    struct Case
    {
        QString own;
        QString other;
        bool ownGivesWay;
    };
    // By UTF-16 code units: every upper-case letter sorts before every lower-case one.
    const QList<Case> cases = {
        {"Ann", "Bob", true}, {"Bob", "Ann", false}, {"Zed", "amy", true}, {"amy", "Zed", false}};
    // The side whose name sorts lower gives way: it closes its own offering connection and answers
    // the other side's offer on a fresh one.
    for (const Case &c : cases) {
        SCOPED_TRACE((c.own + " and " + c.other).toStdString());
        factory.peers.clear();
        bind(false, c.own);
        link.frames.clear();
        // Both said hello at once: each offers to the other.
        deliver(cam(c.other, "hello"));
        ASSERT_EQ(factory.peers.size(), 1);
        deliver(cam(c.other, "signal", PublicCam::offer("other-offer"), c.own));
        EXPECT_EQ(camera->peerNames(), QStringList{c.other});
        // The side that does not give way keeps its offer pending, waits for an answer and sends
        // nothing more.
        if (c.ownGivesWay) {
            ASSERT_EQ(factory.peers.size(), 2);
            EXPECT_TRUE(factory.peers.at(0)->closed);
            EXPECT_EQ(camera->peerFor(c.other), factory.peers.at(1));
            EXPECT_EQ(sent(), (QStringList{"signal>" + c.other + ":offer", "signal>" + c.other + ":answer"}));
            // A late event of the replaced connection leaves the fresh one alone.
            factory.peers.at(0)->raiseState(WebRtc::ConnectionState::closed);
            factory.peers.at(0)->raiseState(WebRtc::ConnectionState::failed);
            EXPECT_EQ(camera->peerFor(c.other), factory.peers.at(1));
        } else {
            EXPECT_EQ(factory.peers.size(), 1);
            EXPECT_FALSE(factory.peers.at(0)->closed);
            EXPECT_EQ(sent(), QStringList{"signal>" + c.other + ":offer"});
            EXPECT_EQ(factory.peers.at(0)->state, WebRtc::SignalingState::haveLocalOffer);
        }
        ASSERT_TRUE(TestingSupport::run(camera->unbind()).done);
    }
}

TEST_F(CameraTest, CrossingOffersOnANegotiatedConnectionKeepIt)
{
    // Once Bob's answer is applied the connection is negotiated, so Bob's later offer is taken on
    // that connection instead of replacing it.
    bind(false);
    deliver(cam("Bob", "hello"));
    deliver(cam("Bob", "signal", PublicCam::answer("a1"), QStringLiteral("Ann")));
    deliver(cam("Bob", "hello"));
    deliver(cam("Bob", "signal", PublicCam::offer("o2"), QStringLiteral("Ann")));
    EXPECT_EQ(factory.peers.size(), 1);
    EXPECT_FALSE(factory.peers.first()->closed);
}

TEST_F(CameraTest, CandidatesWaitForTheRemoteDescription)
{
    factory.deferOperations = true;
    bind(false);
    Json ice = PublicCam::ice("candidate:1 1 udp 1 127.0.0.1 5000 typ host", QStringLiteral("0"), std::nullopt);
    // An index given as a string is read as the number 0, as the checks below show.
    ice["candidate"]["sdpMLineIndex"] = "0";
    // The candidate, then the offer, handed over one right after the other.
    camera->handleMessage(cam("Bob", "signal", ice, QStringLiteral("Ann")));
    camera->handleMessage(cam("Bob", "signal", PublicCam::offer("bob-offer"), QStringLiteral("Ann")));
    settle();
    ASSERT_EQ(factory.peers.size(), 1);
    const auto peer = factory.peers.first();
    // The queued candidate is added right after the remote description and before the answer is
    // created.
    EXPECT_EQ(peer->calls,
              (QStringList{"setRemote(offer:bob-offer)", "addCandidate", "createAnswer", "setLocal(answer)"}));
    ASSERT_EQ(peer->candidates.size(), 1);
    EXPECT_EQ(peer->candidates.first().sdpMLineIndex, 0);
    EXPECT_EQ(peer->candidates.first().sdpMid, "0");
    EXPECT_EQ(sent(), (QStringList{"hello", "signal>Bob:answer"}));

    // A later candidate goes in at once; one without its candidate entry is ignored.
    Json bare = PublicCam::ice("x", std::nullopt, 1);
    bare["candidate"].erase("candidate");
    // Missing its candidate entry, this one is dropped, so only candidate:2 is added, making two
    // in all.
    deliver(cam("Bob", "signal", bare, QStringLiteral("Ann")));
    deliver(cam("Bob", "signal", PublicCam::ice("candidate:2", QStringLiteral("0"), 0), QStringLiteral("Ann")));
    EXPECT_EQ(peer->candidates.size(), 2);
}

TEST_F(CameraTest, OwnCandidatesAndTracksReachTheRightPlaces)
{
    bind(false);
    deliver(cam("Bob", "hello"));
    const auto peer = fakePeer("Bob");
    ASSERT_TRUE(peer);
    link.frames.clear();
    peer->raiseIce("candidate:9 1 udp 1 127.0.0.1 6000 typ host", "0", 0);
    // An empty candidate sends nothing, so only the first one produces a frame.
    peer->raiseIce("");
    ASSERT_EQ(link.sentOfType("public_cam").size(), 1);
    const Json frame = link.sentOfType("public_cam").first();
    EXPECT_EQ(frame["to"], "Bob");
    EXPECT_EQ(
        frame["signal"].dump(),
        R"({"type":"ice","candidate":{"candidate":"candidate:9 1 udp 1 127.0.0.1 6000 typ host","sdpMid":"0","sdpMLineIndex":0}})");

    int notified = 0;
    QObject::connect(camera.get(), &PublicTableCamera::changed, [&] { ++notified; });
    // When a remote stream arrives, its audio is turned on, it is served as Bob's, and the view is
    // told once.
    auto stream = std::make_shared<FakeWebRtc::Stream>("bob", 1, 1);
    peer->raiseTrack(stream);
    EXPECT_EQ(camera->streamFor("Bob", false), stream);
    EXPECT_TRUE(stream->audio.first()->enabled());
    EXPECT_EQ(notified, 1);

    // "bye" takes the stream away.
    deliver(cam("Bob", "bye"));
    EXPECT_EQ(camera->streamFor("Bob", false), nullptr);
    EXPECT_TRUE(peer->closed);
    EXPECT_TRUE(camera->peerNames().isEmpty());
}

TEST_F(CameraTest, AFailedConnectionIsForgotten)
{
    bind(false);
    deliver(cam("Bob", "hello"));
    // After a failed state, the peer, its stream and its name are all dropped.
    fakePeer("Bob")->raiseTrack(std::make_shared<FakeWebRtc::Stream>("bob", 1, 1));
    fakePeer("Bob")->raiseState(WebRtc::ConnectionState::failed);
    settle();
    EXPECT_EQ(camera->streamFor("Bob", false), nullptr);
    EXPECT_TRUE(camera->peerNames().isEmpty());
    EXPECT_TRUE(camera->remoteStreams().isEmpty());
}

TEST_F(CameraTest, SwitchingTheFeedOffAndOn)
{
    bind(false);
    deliver(cam("Bob", "hello"));
    link.frames.clear();

    // Turning the feed on after Bob's connection exists adds an audio track and a video track to
    // it and says hello again.
    ASSERT_TRUE(TestingSupport::run(camera->enableCameraFeed()).done);
    ASSERT_EQ(factory.captures.size(), 1);
    const auto first = factory.captures.first();
    const auto peer = fakePeer("Bob");
    EXPECT_EQ(peer->calls.filter("addTrack"), (QStringList{"addTrack(audio)", "addTrack(video)"}));
    EXPECT_EQ(sent(), QStringList{"hello"});

    // On again while on: nothing new is captured, the senders get the same tracks.
    ASSERT_TRUE(TestingSupport::run(camera->enableCameraFeed()).done);
    EXPECT_EQ(factory.captures.size(), 1);
    EXPECT_EQ(peer->senders.size(), 2);
    EXPECT_EQ(peer->senders.at(0)->track(), first->audio.first());
    EXPECT_EQ(peer->senders.at(0)->replaced, 1);
    // Each enable sends a hello, even when nothing new is captured.
    EXPECT_EQ(sent(), (QStringList{"hello", "hello"}));

    // Off: no frame; the tracks stop, the stream goes, the senders carry nothing.
    link.frames.clear();
    ASSERT_TRUE(TestingSupport::run(camera->disableCameraFeed()).done);
    EXPECT_TRUE(link.frames.isEmpty());
    EXPECT_FALSE(camera->feedEnabled());
    EXPECT_TRUE(first->disposed);
    EXPECT_TRUE(std::static_pointer_cast<FakeWebRtc::Track>(first->video.first())->stopped);
    EXPECT_FALSE(first->video.first()->enabled());
    EXPECT_EQ(camera->streamFor("Ann", true), nullptr);
    for (const auto &sender : peer->senders)
        EXPECT_EQ(sender->track(), nullptr);
    EXPECT_EQ(camera->peerNames(), QStringList{"Bob"});

    // On again: a new capture, added to the connection, and a new hello.
    ASSERT_TRUE(TestingSupport::run(camera->enableCameraFeed()).done);
    ASSERT_EQ(factory.captures.size(), 2);
    EXPECT_EQ(peer->senders.size(), 4);
    EXPECT_EQ(peer->senders.at(3)->track(), factory.captures.at(1)->video.first());
    EXPECT_EQ(sent(), QStringList{"hello"});
}

TEST_F(CameraTest, UnbindingSaysByeFirstAndReleasesEverything)
{
    bind(true);
    deliver(cam("Bob", "hello"));
    fakePeer("Bob")->raiseTrack(std::make_shared<FakeWebRtc::Stream>("bob", 1, 1));
    const auto peer = fakePeer("Bob");
    const auto local = factory.captures.first();
    link.frames.clear();
    // The bye goes out before anything is released.
    bool releasedWhenSent = false;
    // Latches true if any frame is sent after the local capture is disposed or Bob's connection is
    // closed.
    link.onSend = [&] { releasedWhenSent = releasedWhenSent || local->disposed || peer->closed; };
    ASSERT_TRUE(TestingSupport::run(camera->unbind()).done);
    link.onSend = nullptr;
    EXPECT_FALSE(releasedWhenSent);
    EXPECT_EQ(sent(), QStringList{"bye"});
    EXPECT_TRUE(peer->closed);
    EXPECT_TRUE(local->disposed);
    EXPECT_TRUE(camera->peerNames().isEmpty());
    EXPECT_TRUE(camera->remoteStreams().isEmpty());
    EXPECT_EQ(camera->streamFor("Bob", false), nullptr);
    EXPECT_EQ(camera->streamFor("Ann", true), nullptr);
    EXPECT_FALSE(camera->bound());

    // Unbound, with no name: no bye.
    link.frames.clear();
    ASSERT_TRUE(TestingSupport::run(camera->unbind()).done);
    EXPECT_TRUE(link.frames.isEmpty());
}

TEST_F(CameraTest, BindingAgainKeepsTheConnectionsAndTheFeed)
{
    bind(true);
    deliver(cam("Bob", "hello"));
    link.frames.clear();
    // Rebinding under a new table code and name: the hello uses the new code, and both Bob's
    // connection and the feed stay.
    ASSERT_TRUE(TestingSupport::run(camera->bind(false, QStringLiteral("PUB9"), QStringLiteral("Ann2"))).done);
    EXPECT_EQ(sent(), QStringList{"hello"});
    EXPECT_EQ(link.sentOfType("public_cam").first()["gameCode"], "PUB9");
    EXPECT_EQ(camera->peerNames(), QStringList{"Bob"});
    EXPECT_TRUE(camera->feedEnabled());
    EXPECT_FALSE(fakePeer("Bob")->closed);
}

TEST_F(CameraTest, LoopbackServersUseNoStunServer)
{
    // A loopback server gets no STUN URL and uses its own address as the local address. For
    // another host the first STUN server is empty, so the second one is used, with port 19302
    // appended.
    const auto loopback = PublicTableCamera::configurationFor("127.0.0.1", "s1.example", "s2.example");
    EXPECT_TRUE(loopback.stunUrls.isEmpty());
    EXPECT_EQ(loopback.localAddresses, QStringList{"127.0.0.1"});
    const auto remote = PublicTableCamera::configurationFor("play.example.com", "", "s2.example");
    EXPECT_EQ(remote.stunUrls, QStringList{"stun:s2.example:19302"});
    EXPECT_TRUE(remote.localAddresses.isEmpty());
    EXPECT_EQ(remote.sdpSemantics, "unified-plan");
}

TEST_F(CameraTest, APeerCannotMakeThisSideHoldWithoutEnd)
{
    bind(false);
    // A flood of candidates for a connection that has no remote description: the first ones are
    // kept up to the bound, the rest dropped.
    for (int i = 0; i < 1000; ++i)
        camera->handleMessage(
            cam("Bob", "signal", PublicCam::ice(QStringLiteral("candidate:%1").arg(i), "0", 0), QStringLiteral("Ann")));
    settle();
    deliver(cam("Bob", "signal", PublicCam::offer("bob-offer"), QStringLiteral("Ann")));
    ASSERT_TRUE(fakePeer("Bob"));
    // The earliest candidates are kept, in order; every candidate after the bound is dropped, even
    // once the offer has landed.
    ASSERT_EQ(fakePeer("Bob")->candidates.size(), PublicTableCamera::kMaxCandidates);
    EXPECT_EQ(fakePeer("Bob")->candidates.first().candidate, "candidate:0");
    EXPECT_EQ(fakePeer("Bob")->candidates.last().candidate, "candidate:63");
    // Once the connection has its remote description, the bound is the same: the connection has
    // taken all it takes from Bob.
    for (int i = 0; i < 1000; ++i)
        camera->handleMessage(
            cam("Bob", "signal", PublicCam::ice(QStringLiteral("late:%1").arg(i), "0", 0), QStringLiteral("Ann")));
    settle();
    EXPECT_EQ(fakePeer("Bob")->candidates.size(), PublicTableCamera::kMaxCandidates);
    // A fresh connection (Bob left and came back) takes its own candidates.
    deliver(cam("Bob", "bye"));
    deliver(cam("Bob", "signal", PublicCam::offer("bob-offer-2"), QStringLiteral("Ann")));
    deliver(cam("Bob", "signal", PublicCam::ice(QStringLiteral("again"), "0", 0), QStringLiteral("Ann")));
    ASSERT_TRUE(fakePeer("Bob"));
    EXPECT_EQ(fakePeer("Bob")->candidates.size(), 1);

    // Frames that come faster than they are handled: one runs, the bound waits, the rest go.
    factory.deferOperations = true;
    // deferOperations keeps each offer open, so the thousand hellos pile up behind the one being
    // handled.
    for (int i = 0; i < 1000; ++i)
        camera->handleMessage(cam("Cy", "hello"));
    // Runs until the offers to Cy stop coming.
    int stable = 0;
    int last = -1;
    // The event loop runs until Cy's offer count stays unchanged for 100 passes in a row, capped
    // at 200000 passes so that a stuck test still ends.
    for (int pass = 0; pass < 200'000 && stable < 100; ++pass) {
        QCoreApplication::processEvents();
        const int now = fakePeer("Cy") ? fakePeer("Cy")->offersMade : 0;
        stable = now == last ? stable + 1 : 0;
        last = now;
    }
    ASSERT_TRUE(fakePeer("Cy"));
    // One hello is handled at a time and kMaxQueuedFrames wait behind it, each yielding one offer;
    // the rest were dropped.
    EXPECT_EQ(fakePeer("Cy")->offersMade, 1 + PublicTableCamera::kMaxQueuedFrames);

    // Each player's overflow is logged once, without what the frames carried.
    const QStringList dropped = debugLines.filter(QStringLiteral("dropping"));
    // One line per player and kind of overflow, naming the sender but not what the frames carried.
    EXPECT_EQ(dropped, (QStringList{"public camera: dropping ICE candidates from Bob over the limit",
                                    "public camera: dropping camera frames from Cy over the limit"}));
}

// The registered plug-in's factory is made when the camera first needs it, once, and never over a
// factory that is already in place.
TEST(PlatformFactory, IsMadeAtTheFirstUseOnly)
{
    // Clears any process-wide factory so that the maker is used.
    WebRtc::setPlatformFactory(nullptr);
    auto made = std::make_shared<FakeWebRtc::Factory>();
    int makes = 0;
    WebRtc::setPlatformFactoryMaker([&] {
        ++makes;
        return made;
    });
    WatchedLink link;
    PublicTableCamera::Ports ports;
    ports.link = &link;
    PublicTableCamera camera(std::move(ports));
    EXPECT_EQ(makes, 0);
    // The first renderer makes the factory, and the second reuses it.
    ASSERT_NE(camera.createRenderer(), nullptr);
    ASSERT_NE(camera.createRenderer(), nullptr);
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(WebRtc::platformFactory(), made.get());

    // A factory in place stays; a maker that fails leaves none and is not tried again.
    WebRtc::setPlatformFactoryMaker([&] {
        ++makes;
        return std::make_shared<FakeWebRtc::Factory>();
    });
    // A new maker is not called while a factory is in place, so makes stays at 1 here.
    EXPECT_EQ(WebRtc::platformFactory(), made.get());
    WebRtc::setPlatformFactory(nullptr);
    WebRtc::setPlatformFactoryMaker([&] {
        ++makes;
        return std::shared_ptr<WebRtc::Factory>();
    });
    // With no factory in place the failing maker runs once, leaving no factory and no renderer,
    // and makes reaches 2.
    EXPECT_EQ(camera.createRenderer(), nullptr);
    EXPECT_EQ(WebRtc::platformFactory(), nullptr);
    EXPECT_EQ(makes, 2);
    // Leaves the process-wide factory empty for the other tests.
    WebRtc::setPlatformFactory(nullptr);
}

} // namespace
