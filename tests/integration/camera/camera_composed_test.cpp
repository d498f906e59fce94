// The camera as the running program wires it: a public face table screen built by the composition
// root, its dispatcher handing "public_cam" frames to the camera, the engine's public-play port in
// front of the camera, the face tiles in the seat cards and the remote-audio bridge on the screen.
#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "fake_webrtc.h"
#include "game_server_double.h"
#include "platform_doubles.h"
#include "public/public_table_camera.h"
#include "public/public_table_remote_audio_bridge.h"
#include "public/seat_face_tile.h"
#include "run_task.h"
#include "startup/create_game_state.h"
#include "startup/public_camera_play.h"
#include "startup/public_camera_services.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/chips_table.h"
#include "table/public_table_layout.h"
#include "table/seat_services.h"
#include "table/seat_state.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QDir>

using TestingSupport::waitUntil;
using Json = GameServerDouble::Json;

namespace {

// Builds a public face table screen through buildTableScreen, with a camera on a fake WebRTC
// factory. The fixture connects the screen's link to the game-server double before each test.
class CameraComposedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both calls are static switches and are set before any seat or state object is created.
        SeatState::setAnimationsEnabled(false);
        CreateGameState::setInitialPrefsLoaded(true);
        ASSERT_TRUE(server.listen());
        link = std::make_unique<WebSocketManager>(server.url());
        PublicTableCamera::Ports cameraPorts;
        cameraPorts.link = link.get();
        cameraPorts.webrtc = &factory;
        camera = std::make_unique<PublicTableCamera>(std::move(cameraPorts));
        // install() makes this camera reachable outside the ports; TearDown() undoes it with
        // uninstall().
        PublicCameraServices::install(*camera);

        TableScreenPorts ports;
        ports.link = link.get();
        ports.store = &store;
        ports.lifecycle = &lifecycle;
        ports.clock = &Clock::instance();
        ports.sounds = std::make_unique<TestDoubles::FakeSoundPlayer>();
        ports.camera = camera.get();
        // The engine's public-play port wraps the same camera instance, so the flow and the test
        // act on one camera.
        ports.publicPlay = PublicPlayPorts::of(std::make_shared<PublicCameraPlay>(camera.get()));
        PublicTableOptions options;
        options.publicMode = true;
        options.publicWithFaces = true;
        options.publicMaxSeats = 6;
        // Ann sits in seat 1 of a six-seat face table called PUB42.
        options.publicGameCode = QStringLiteral("PUB42");
        options.publicPlayerName = QStringLiteral("Ann");
        options.publicSeatNr = 1;
        auto table = std::make_unique<ChipsTable>(0, 0, 0, 10, 500.0, 500.0, options);
        table->gameCode = QStringLiteral("PUB42");
        table->playerName = QStringLiteral("Ann");
        screen.reset(buildTableScreen(std::move(table), std::move(ports)));
        // Six seats with faces; TearDown() resets this layout.
        PublicTableLayout::applyPublicTableLayout(6, true, true);
        screen->resize(1280, 720);
        screen->show();
        link->establishConnection();
        // The link is connected before the test starts, so the frames the tests count reach the
        // server double.
        ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    }

    // The screen is destroyed first, and its queued events are settled while the camera services
    // are still installed. Only then are the global camera services, the layout and the seat
    // services reset for the next test.
    void TearDown() override
    {
        screen.reset();
        TestingSupport::settle();
        PublicCameraServices::uninstall();
        PublicTableLayout::resetPublicTableLayout();
        resetSeatServices();
    }

    // Returns every public_cam frame the server has received, in order; tests step through the
    // exchange by counting them.
    QList<Json> camFrames() const { return server.receivedOfType("public_cam"); }

    GameServerDouble server;
    std::unique_ptr<WebSocketManager> link;
    FakeWebRtc::Factory factory;
    std::unique_ptr<PublicTableCamera> camera;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    std::unique_ptr<ChipsTableState> screen;
};

TEST_F(CameraComposedTest, AFaceTableCarriesTheCameraFromBindingToDisposal)
{
    // Bob is seated before any camera traffic, because camera frames from names without a seat are
    // dropped.
    server.broadcast({{"type", "player_taken_seat"}, {"seat_nr", 3}, {"playerName", "Bob"}, {"buyinchips", 500}});
    ASSERT_TRUE(waitUntil([&] { return screen->seat(3)->occupied; }));

    // The engine's port binds the camera: Ann greets the table.
    ASSERT_TRUE(TestingSupport::run(screen->publicTableFlow().camera().bindCamera(false, "PUB42", "Ann")).done);
    EXPECT_TRUE(screen->publicTableFlow().camera().isCameraBound());
    ASSERT_TRUE(waitUntil([&] { return camFrames().size() == 1; }));
    // Ann's hello must match this exact serialized text, key order included.
    EXPECT_EQ(camFrames().first().dump(),
              R"({"type":"public_cam","gameCode":"PUB42","playerName":"Ann","action":"hello"})");

    // Bob's hello comes through the dispatcher; one from a name without a seat is dropped.
    server.send(Json{
        {"type", "public_cam"}, {"gameCode", "PUB42"}, {"playerName", "Mal"}, {"action", "hello"}, {"from", "Mal"}});
    server.send(Json{
        {"type", "public_cam"}, {"gameCode", "PUB42"}, {"playerName", "Bob"}, {"action", "hello"}, {"from", "Bob"}});
    // Reaching two frames, and not three, shows that Mal got no reply. The second frame is the
    // offer addressed to Bob.
    ASSERT_TRUE(waitUntil([&] { return camFrames().size() == 2; }));
    const Json offer = camFrames().at(1);
    EXPECT_EQ(offer["to"], "Bob");
    EXPECT_EQ(offer["signal"]["type"], "offer");
    EXPECT_EQ(camera->peerNames(), QStringList{"Bob"});

    // Bob's first track: his seat card shows his face tile, and the bridge keeps his audio.
    auto stream = std::make_shared<FakeWebRtc::Stream>("bob", 1, 1);
    // Raising a track on the fake peer stands for Bob's media arriving, and it should put a face
    // tile in his seat card.
    std::static_pointer_cast<FakeWebRtc::Peer>(camera->peerFor("Bob"))->raiseTrack(stream);
    SeatState *bobSeat = screen->seatWidget(3);
    ASSERT_TRUE(bobSeat);
    ASSERT_TRUE(waitUntil([&] { return bobSeat->faceTile() != nullptr; }));
    auto *tile = qobject_cast<SeatFaceTile *>(bobSeat->faceTile());
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->playerName(), "Bob");
    EXPECT_FALSE(tile->isSelf());
    ASSERT_TRUE(waitUntil([&] { return tile->showsVideo(); }));
    QImage frame(240, 180, QImage::Format_RGB32);
    frame.fill(QColor(0xE0, 0x40, 0x40));
    static_cast<FakeWebRtc::Renderer *>(tile->renderer())->showFrame(frame);
    auto *bridge = screen->findChild<PublicTableRemoteAudioBridge *>();
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->sinks().size(), 1);
    // The audio bridge is a 1×1 widget at the screen's bottom-left corner.
    EXPECT_EQ(bridge->geometry(), QRect(0, screen->height() - 1, 1, 1));
    TestingSupport::settle();
    // The seat card is saved to the working directory as a picture for inspection.
    bobSeat->grab().save(QDir::current().filePath("camera_seat_card.png"));

    // The screen goes: the camera says "bye" and lets everything go.
    screen.reset();
    // Destroying the screen unbinds the camera. The third frame is "bye", and every peer is
    // released.
    ASSERT_TRUE(waitUntil([&] { return camFrames().size() == 3; }));
    EXPECT_EQ(camFrames().at(2)["action"], "bye");
    EXPECT_FALSE(camera->bound());
    EXPECT_TRUE(camera->peerNames().isEmpty());
}

// Bob sends 2000 ice candidates before any offer.
TEST_F(CameraComposedTest, AFloodOfCandidatesFromASeatedPeerIsBounded)
{
    server.broadcast({{"type", "player_taken_seat"}, {"seat_nr", 3}, {"playerName", "Bob"}, {"buyinchips", 500}});
    ASSERT_TRUE(waitUntil([&] { return screen->seat(3)->occupied; }));
    ASSERT_TRUE(TestingSupport::run(screen->publicTableFlow().camera().bindCamera(false, "PUB42", "Ann")).done);

    // Bob's client sends candidates without ever offering, then finally an offer.
    const auto signal = [](const Json &body) {
        return Json{{"type", "public_cam"}, {"gameCode", "PUB42"}, {"playerName", "Bob"}, {"action", "signal"},
                    {"to", "Ann"},          {"signal", body},      {"from", "Bob"}};
    };
    for (int i = 0; i < 2000; ++i) {
        server.send(signal(Json{
            {"type", "ice"},
            {"candidate", {{"candidate", "candidate:" + std::to_string(i)}, {"sdpMid", "0"}, {"sdpMLineIndex", 0}}}}));
    }
    server.send(signal(Json{{"type", "offer"}, {"sdp", "v=0"}}));
    // Even after the flood, the offer is answered.
    ASSERT_TRUE(waitUntil([&] { return camFrames().size() == 2; })) << "no answer to the offer";
    EXPECT_EQ(camFrames().at(1)["signal"]["type"], "answer");
    const auto bob = std::static_pointer_cast<FakeWebRtc::Peer>(camera->peerFor("Bob"));
    ASSERT_TRUE(bob);
    // Bob's peer holds exactly kMaxCandidates candidates; the rest are dropped rather than queued
    // without bound.
    EXPECT_EQ(bob->candidates.size(), PublicTableCamera::kMaxCandidates);
}

} // namespace
