// Three clients, Ann, Bob and Cy, seated at one face table of the game-server double, each on its
// own link, with the GStreamer WebRTC layer over loopback: Ann and Bob share test sources, Cy plays
// without.
#include "game_server_double.h"
#include "picture_support.h"
#include "public/public_table_camera.h"
#include "public/public_table_remote_audio_bridge.h"
#include "public/seat_face_tile.h"
#include "public_cam_relay.h"
#include "run_task.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include "webrtc/gst_webrtc_factory.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QMutex>
#include <QWidget>

#include <tuple>

using TestingSupport::waitUntil;

namespace {

constexpr const char *kTable = "PUB42";

// Every line the run writes to the developer log.
QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_log.append(message);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

struct Client
{
    Client(const QString &name, GameServerDouble &server, WebRtc::Factory &factory, QStringList *debug)
        : name(name)
        , link(server.url())
    {
        PublicTableCamera::Ports ports;
        ports.link = &link;
        ports.webrtc = &factory;
        ports.configuration = PublicTableCamera::configurationFor(QStringLiteral("127.0.0.1"), "stun.invalid", "");
        ports.debugLog = [debug](const QString &line) { debug->append(line); };
        camera = std::make_unique<PublicTableCamera>(std::move(ports));
        camera->setSeatSource([] { return QStringList{"Ann", "Bob", "Cy"}; });
        link.gameTableHandler = WebSocketManager::makeHandler([this](const QString &frame) {
            if (auto message = Wire::parseObject(frame); message && Wire::typeOf(*message) == "public_cam")
                camera->handleMessage(*message);
        });
    }

    QString name;
    WebSocketManager link;
    std::unique_ptr<PublicTableCamera> camera;
};

class CameraLoopbackTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { g_previousHandler = qInstallMessageHandler(captureLog); }
    static void TearDownTestSuite() { qInstallMessageHandler(g_previousHandler); }

    void SetUp() override
    {
        const QStringList missing = GstWebRtc::missingElements();
        if (!missing.isEmpty())
            GTEST_SKIP() << "GStreamer elements missing: " << missing.join(", ").toStdString();
        GstWebRtc::Options options;
        options.videoSource = QStringLiteral("videotestsrc is-live=true pattern=smpte");
        options.audioSource = QStringLiteral("audiotestsrc is-live=true wave=sine");
        options.audioSink = QStringLiteral("fakesink sync=false");
        // The microphone's noise suppression and gain run as in the program.
        options.audioProcessing = true;
        factory = GstWebRtc::createFactory(options);
        ASSERT_TRUE(factory);
        ASSERT_TRUE(server.listen());
        relay = std::make_unique<PublicCamRelay>(server);
        for (const char *name : {"Ann", "Bob", "Cy"}) {
            auto client = std::make_unique<Client>(QString::fromLatin1(name), server, *factory, &debugLines);
            const auto outcome = TestingSupport::run(client->link.connect());
            ASSERT_TRUE(outcome.done && !outcome.error && *outcome.value) << name;
            client->link.sendData(Wire::dumpQ(Outgoing::joinGame(kTable, client->name, false)));
            clients.push_back(std::move(client));
            ASSERT_TRUE(waitUntil([&] { return relay->seatedCount() == int(clients.size()); }));
        }
    }

    void TearDown() override
    {
        for (auto &client : clients) {
            if (client->camera->bound())
                TestingSupport::run(client->camera->unbind());
        }
        TestingSupport::settle();
    }

    Client &ann() { return *clients.at(0); }
    Client &bob() { return *clients.at(1); }
    Client &cy() { return *clients.at(2); }

    void bind(Client &client, bool camera)
    {
        const auto outcome = TestingSupport::run(client.camera->bind(camera, kTable, client.name));
        ASSERT_TRUE(outcome.done);
    }

    // The track a client receives from another, of one kind.
    static WebRtc::TrackPtr received(Client &at, const QString &from, const QString &kind)
    {
        const WebRtc::StreamPtr stream = at.camera->streamFor(from, false);
        if (!stream)
            return nullptr;
        const auto tracks = kind == QLatin1String("audio") ? stream->audioTracks() : stream->videoTracks();
        return tracks.isEmpty() ? nullptr : tracks.first();
    }
    static qint64 count(Client &at, const QString &from, const QString &kind)
    {
        const WebRtc::TrackPtr track = received(at, from, kind);
        return track ? GstWebRtc::buffersPlayed(*track) : 0;
    }

    // Frames relayed so far from one client.
    int relayedFrom(const QString &name) const
    {
        int n = 0;
        for (const auto &r : relay->relayed())
            n += r.message.value("from", std::string()) == name.toStdString();
        return n;
    }

    std::shared_ptr<WebRtc::Factory> factory;
    GameServerDouble server;
    std::unique_ptr<PublicCamRelay> relay;
    std::vector<std::unique_ptr<Client>> clients;
    QStringList debugLines;
};

// A strip of tiles as one client sees the table, with its remote-audio bridge.
struct TableView
{
    TableView(Client &client, const QStringList &others)
    {
        window.setStyleSheet(QStringLiteral("background: #050D1A;"));
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(8);
        own = new SeatFaceTile(*client.camera, client.name, true, &window);
        own->setFixedSize(SeatFaceTile::kWidth * 2, SeatFaceTile::kHeight * 2);
        row->addWidget(own);
        for (const QString &other : others) {
            auto *tile = new SeatFaceTile(*client.camera, other, false, &window);
            tile->setFixedSize(SeatFaceTile::kWidth * 2, SeatFaceTile::kHeight * 2);
            row->addWidget(tile);
            tiles.append(tile);
        }
        bridge = new PublicTableRemoteAudioBridge(*client.camera, &window);
        window.show();
    }
    SeatFaceTile *tileFor(const QString &name) const
    {
        for (SeatFaceTile *t : tiles)
            if (t->playerName() == name)
                return t;
        return nullptr;
    }
    bool showsFrames(const QString &name) const
    {
        SeatFaceTile *t = tileFor(name);
        return t && t->showsVideo() && t->renderer() && !t->renderer()->frame().isNull();
    }
    QWidget window;
    SeatFaceTile *own = nullptr;
    QList<SeatFaceTile *> tiles;
    PublicTableRemoteAudioBridge *bridge = nullptr;
};

// Pixels of strong colour: the test pattern's bars, not the dark placeholder.
int colourfulPixels(const QImage &image)
{
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2) {
            const QColor c = rgb.pixelColor(x, y);
            n += c.hsvSaturation() > 150 && c.value() > 150;
        }
    return n;
}

QString savePicture(const QImage &image, const QString &name)
{
    return TestingSupport::savePicture(image, QDir::currentPath(), name);
}

TEST_F(CameraLoopbackTest, ThreeSeatsShareCameraAndMicrophoneOverLoopback)
{
    TableView annView(ann(), {"Bob", "Cy"});
    TableView bobView(bob(), {"Ann", "Cy"});
    TableView cyView(cy(), {"Ann", "Bob"});

    bind(ann(), true);
    bind(bob(), true);
    bind(cy(), false);

    // Every remote tile of a sharing player shows frames, and audio reaches every remote audio sink.
    const bool flowing = waitUntil([&] {
        return annView.showsFrames("Bob") && bobView.showsFrames("Ann") && cyView.showsFrames("Ann")
               && cyView.showsFrames("Bob") && count(ann(), "Bob", "audio") > 0 && count(bob(), "Ann", "audio") > 0
               && count(cy(), "Ann", "audio") > 0 && count(cy(), "Bob", "audio") > 0;
    });
    ASSERT_TRUE(flowing) << "Ann<-Bob " << count(ann(), "Bob", "video") << "/" << count(ann(), "Bob", "audio")
                         << ", Bob<-Ann " << count(bob(), "Ann", "video") << "/" << count(bob(), "Ann", "audio")
                         << ", Cy<-Ann " << count(cy(), "Ann", "video") << "/" << count(cy(), "Ann", "audio")
                         << ", Cy<-Bob " << count(cy(), "Bob", "video") << "/" << count(cy(), "Bob", "audio");
    // Cy sends nothing: Ann's tile for Cy keeps its placeholder; the bridges hold one sink per stream.
    EXPECT_FALSE(annView.tileFor("Cy")->showsVideo());
    EXPECT_EQ(cyView.bridge->sinks().size(), 2);
    EXPECT_EQ(cyView.bridge->size(), QSize(1, 1));
    // The first frames a tile paints may still be dark: wait for one of the test pattern.
    EXPECT_TRUE(waitUntil([&] { return colourfulPixels(cyView.tileFor("Ann")->grab().toImage()) > 200; }));
    const QImage cyPicture = cyView.window.grab().toImage();
    savePicture(cyPicture, QStringLiteral("camera_tiles_cy.png"));
    savePicture(annView.window.grab().toImage(), QStringLiteral("camera_tiles_ann.png"));
    const QImage annOnCy = cyView.tileFor("Ann")->grab().toImage();
    const QImage cyOnAnn = annView.tileFor("Cy")->grab().toImage();
    EXPECT_GT(colourfulPixels(annOnCy), 200);
    EXPECT_EQ(colourfulPixels(cyOnAnn), 0);
    EXPECT_TRUE(annView.own->showsVideo());

    // Ann turns her camera off: no frame goes out and her own tile shows the placeholder. Her stream
    // ends: her connections to Bob and Cy carry no track of hers, and once the frames her camera had
    // handed them are all on the wire (or dropped on the way to it), the last frame each sent is her
    // last. Bob and Cy receive it; nothing of hers comes after it, to the end of her connections.
    const int annFrames = relayedFrom("Ann");
    const WebRtc::PeerPtr annToBob = ann().camera->peerFor("Bob");
    const WebRtc::PeerPtr annToCy = ann().camera->peerFor("Cy");
    const WebRtc::PeerPtr bobFromAnn = bob().camera->peerFor("Ann");
    const WebRtc::PeerPtr cyFromAnn = cy().camera->peerFor("Ann");
    ASSERT_TRUE(annToBob && annToCy && bobFromAnn && cyFromAnn);
    ASSERT_TRUE(TestingSupport::run(ann().camera->disableCameraFeed()).done);
    EXPECT_EQ(relayedFrom("Ann"), annFrames);
    EXPECT_FALSE(annView.own->showsVideo());
    for (const WebRtc::PeerPtr &connection : {annToBob, annToCy}) {
        const auto senders = TestingSupport::run(connection->getSenders());
        ASSERT_TRUE(senders.done && senders.value);
        for (const WebRtc::SenderPtr &sender : *senders.value)
            EXPECT_EQ(sender->track(), nullptr) << sender->track()->kind().toStdString();
    }
    const auto video = [](const WebRtc::PeerPtr &connection) { return GstWebRtc::videoCounts(*connection); };
    ASSERT_TRUE(waitUntil([&] { return video(annToBob).underWay == 0 && video(annToCy).underWay == 0; }))
        << video(annToBob).underWay << " and " << video(annToCy).underWay << " frames still under way";
    const GstWebRtc::VideoCounts toBob = video(annToBob);
    const GstWebRtc::VideoCounts toCy = video(annToCy);
    ASSERT_GE(toBob.lastSent, 0);
    ASSERT_GE(toCy.lastSent, 0);
    EXPECT_TRUE(waitUntil([&] {
        return video(bobFromAnn).lastReceived == toBob.lastSent && video(cyFromAnn).lastReceived == toCy.lastSent;
    })) << "Bob's last "
        << video(bobFromAnn).lastReceived << " of " << toBob.lastSent << ", Cy's last " << video(cyFromAnn).lastReceived
        << " of " << toCy.lastSent;

    // Ann leaves: "bye", and her tiles elsewhere fall back to the placeholder.
    ASSERT_TRUE(TestingSupport::run(ann().camera->unbind()).done);
    EXPECT_TRUE(
        waitUntil([&] { return !bobView.tileFor("Ann")->showsVideo() && !cyView.tileFor("Ann")->showsVideo(); }));
    EXPECT_TRUE(bob().camera->streamFor("Ann", false) == nullptr);
    EXPECT_FALSE(bob().camera->peerNames().contains("Ann"));
    // Her connections have ended: from her camera's off to their end, no frame of hers went out, and
    // none came after her last.
    for (const auto &[from, to, last] :
         {std::tuple{annToBob, bobFromAnn, toBob}, std::tuple{annToCy, cyFromAnn, toCy}}) {
        EXPECT_EQ(video(from).sent, last.sent);
        EXPECT_EQ(video(from).lastSent, last.lastSent);
        EXPECT_EQ(video(to).lastReceived, last.lastSent);
    }

    // Ann comes back without her camera; then Ann and Bob switch on together: one connection each.
    bind(ann(), false);
    ASSERT_TRUE(waitUntil([&] { return annView.showsFrames("Bob"); }));
    ASSERT_TRUE(TestingSupport::run(bob().camera->disableCameraFeed()).done);
    auto annOn = TestingSupport::start(ann().camera->enableCameraFeed());
    auto bobOn = TestingSupport::start(bob().camera->enableCameraFeed());
    ASSERT_TRUE(waitUntil([&] { return annOn->done && bobOn->done; }));
    EXPECT_TRUE(waitUntil([&] { return bobView.showsFrames("Ann") && annView.showsFrames("Bob"); }));
    const qint64 before = count(bob(), "Ann", "video");
    EXPECT_TRUE(waitUntil([&] { return count(bob(), "Ann", "video") > before; }));
    EXPECT_EQ(ann().camera->peerNames().count("Bob"), 1);
    EXPECT_EQ(bob().camera->peerNames().count("Ann"), 1);

    // Every candidate relayed is on 127.0.0.1.
    int candidates = 0;
    for (const auto &r : relay->relayed()) {
        const auto &signal = r.message.value("signal", GameServerDouble::Json::object());
        if (signal.value("type", std::string()) != "ice")
            continue;
        ++candidates;
        const QStringList parts =
            QString::fromStdString(signal["candidate"].value("candidate", std::string())).split(' ');
        ASSERT_GE(parts.size(), 5);
        EXPECT_EQ(parts.at(4), "127.0.0.1");
    }
    EXPECT_GT(candidates, 0);

    // The log holds no session description and no candidate.
    QStringList log;
    {
        QMutexLocker lock(&g_logMutex);
        log = g_log + debugLines;
    }
    for (const QString &line : log) {
        for (const char *secret : {"v=0", "a=candidate", "candidate:", "ice-pwd", "ice-ufrag", "a=fingerprint"})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
    }
}

} // namespace

namespace {

TEST(CameraDescriptionTest, AFirstOfferNamesTheSsrcOfBothStreams)
{
    // Made before either stream has sent anything: a receiver must still learn which SSRC belongs
    // to which media line, or webrtcbin guesses and can route video to the audio pad.
    if (!GstWebRtc::missingElements().isEmpty())
        GTEST_SKIP() << "GStreamer elements missing";
    GstWebRtc::Options options;
    options.videoSource = QStringLiteral("videotestsrc is-live=true");
    options.audioSource = QStringLiteral("audiotestsrc is-live=true");
    options.audioSink = QStringLiteral("fakesink sync=false");
    const auto factory = GstWebRtc::createFactory(options);
    ASSERT_TRUE(factory);
    WebRtc::Configuration configuration;
    configuration.localAddresses = {QStringLiteral("127.0.0.1")};
    const WebRtc::PeerPtr peer = factory->createPeerConnection(configuration);
    const auto offer = TestingSupport::run(peer->createOffer(WebRtc::OfferOptions{}));
    ASSERT_TRUE(offer.done && !offer.error);
    const QStringList sections = offer.value->sdp.split(QStringLiteral("m="), Qt::SkipEmptyParts).mid(1);
    ASSERT_EQ(sections.size(), 2);
    for (const QString &section : sections)
        EXPECT_TRUE(section.contains(QStringLiteral("a=ssrc:"))) << section.left(5).toStdString();
    TestingSupport::run(peer->close());
}

} // namespace
