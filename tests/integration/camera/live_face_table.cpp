/*
 * Builds a six-seat public table screen against a game-server double and a fake WebRTC layer, and
 * brings it to where every seat shows live camera video. open must run first: it starts the server
 * double, the link and the camera, builds the screen, seats the players through the server, then
 * walks each peer through hello, offer, answer and an arriving stream. The later helpers
 * (dealToOwnTurn, foldFromPanel, showFrameEverywhere, floodCandidates) send server messages or
 * drive the screen, then wait until the link has caught up and animations have settled. The
 * constructor and destructor set and reset process-wide seat, layout and camera-service state
 * around all of this.
 */
#include "live_face_table.h"

#include "public/seat_face_tile.h"
#include "public_play_recorder.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/public_camera_play.h"
#include "startup/public_camera_services.h"
#include "startup/table_screen_builder.h"
#include "table/chips_table.h"
#include "table/panel/action_panel.h"
#include "table/panel/sheet_backdrop.h"
#include "table/public_table_layout.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"

#include <QPainter>
#include <QPushButton>

using TestingSupport::waitUntil;

// Seats 1, 3, 5, 6 and 8 have their own names; any other number, including zero or a negative one,
// falls to Fay, so two unlisted seats would share that name.
QString LiveFaceTable::nameOf(int seat)
{
    switch (seat) {
    case 1:
        return QStringLiteral("Bob");
    case 3:
        return QStringLiteral("Cy");
    case 5:
        return QStringLiteral("Ann");
    case 6:
        return QStringLiteral("Dee");
    case 8:
        return QStringLiteral("Eve");
    default:
        return QStringLiteral("Fay");
    }
}

// These are process-wide switches, set before anything is built: animations off so geometry is
// final at once, no seat request in flight, and prefs counted as loaded.
LiveFaceTable::LiveFaceTable()
{
    SeatState::setAnimationsEnabled(false);
    SeatValues::setSeatRequestInFlight(false);
    CreateGameState::setInitialPrefsLoaded(true);
}

// The screen goes first and events settle while the link still exists, so the widgets' deferred
// deletions and last messages find it; only then do the link, the installed camera services and
// the global layout and seat values go back to their starting state for the next test.
LiveFaceTable::~LiveFaceTable()
{
    screen.reset();
    TestingSupport::settle();
    link.reset();
    PublicCameraServices::uninstall();
    PublicTableLayout::resetPublicTableLayout();
    resetSeatServices();
    SeatValues::setSeatRequestInFlight(false);
    SeatValues::publicSeatedCount().set(0);
}

bool LiveFaceTable::open(QSize size, LinkTime linkTime)
{
    if (!server.listen()) {
        error = QStringLiteral("the double does not listen");
        return false;
    }
    // For LinkTime::system the link runs on the wall clock; otherwise on the test clock, which
    // open advances by 10000 below.
    link = std::make_unique<WebSocketManager>(
        server.url(), linkTime == LinkTime::system ? static_cast<Clock &>(systemClock) : time.clock);
    PublicTableCamera::Ports cameraPorts;
    cameraPorts.link = link.get();
    cameraPorts.webrtc = &webrtc;
    // Every camera log line is kept in cameraLog, which the flood test filters for its drop
    // notice.
    cameraPorts.debugLog = [this](const QString &line) { cameraLog.append(line); };
    camera = std::make_unique<PublicTableCamera>(std::move(cameraPorts));
    PublicCameraServices::install(*camera);

    TableScreenPorts ports = TestDoubles::screenPorts(link.get(), &store, &lifecycle, time.clock);
    auto play = std::make_shared<TestDoubles::RecordingPublicPlay>();
    play->username = nameOf(kOwnSeat).toLower();
    ports.publicPlay = PublicPlayPorts::of(play);
    ports.publicPlay.camera = std::make_shared<PublicCameraPlay>(camera.get());
    ports.camera = camera.get();
    PublicTableOptions options;
    options.publicMode = true;
    options.publicGameCode = kGameCode;
    options.publicPlayerName = nameOf(kOwnSeat);
    options.publicSeatNr = kOwnSeat;
    options.publicMaxSeats = 6;
    options.publicWithFaces = true;
    options.publicCameraEnabled = true;
    auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 12500.0, 12500.0, options);
    table->startPublicTable();
    table->applySeatLayout();
    // The unique_ptr takes ownership of the widget buildTableScreen returns.
    screen.reset(buildTableScreen(std::move(table), std::move(ports)));
    screen->resize(size);
    screen->show();

    link->establishConnection();
    if (!waitUntil([&] { return link->isConnected() && server.connectionCount() > 0; })) {
        error = QStringLiteral("no link");
        return false;
    }
    // Takes the newest accepted connection as the link's.
    connection = server.connectionCount() - 1;
    // The server announces every seat but the own one; the own seat goes through the seats helper
    // on the same connection, so the screen learns it as its own.
    for (int n : kSeats) {
        if (n == kOwnSeat)
            continue;
        server.sendTo(connection, {{"type", "player_taken_seat"},
                                   {"seat_nr", n},
                                   {"playerName", nameOf(n).toStdString()},
                                   {"buyinchips", 12500},
                                   {"username", nameOf(n).toLower().toStdString()}});
    }
    seats.seat(kOwnSeat, nameOf(kOwnSeat), nameOf(kOwnSeat).toLower(), 12500, connection);
    // Ready only when all of kSeats are occupied and the own seat is marked as mine.
    if (!waitUntil([&] {
            for (int n : kSeats)
                if (!screen->seat(n)->occupied)
                    return false;
            return screen->seat(kOwnSeat)->isMine;
        })) {
        error = QStringLiteral("the seats were not taken");
        return false;
    }
    if (!caughtUp()) {
        error = QStringLiteral("the seating was not answered");
        return false;
    }
    // The public start-up's waits and notices run out.
    time.clock.advance(10000);
    if (!caughtUp()) {
        error = QStringLiteral("the link did not catch up");
        return false;
    }

    // The own feed: the engine switches it on for the confirmed seat at a table with the camera on.
    if (!waitUntil([&] { return camera->bound() && camera->feedEnabled(); })) {
        error = QStringLiteral("the own feed did not come on");
        return false;
    }
    // Every other player says hello; the own side offers to each and their streams arrive.
    for (int n : kSeats) {
        if (n == kOwnSeat)
            continue;
        const std::string name = nameOf(n).toStdString();
        server.sendTo(connection, {{"type", "public_cam"},
                                   {"gameCode", kGameCode.toStdString()},
                                   {"playerName", name},
                                   {"action", "hello"},
                                   {"from", name}});
    }
    // Each hello should open one peer: one per seat but the own.
    if (!waitUntil([&] { return camera->peerNames().size() == kSeats.size() - 1; })) {
        error = QStringLiteral("not every player got a connection");
        return false;
    }
    // Each answers the own offer, and its stream arrives.
    const auto offersSent = [&] {
        int offers = 0;
        for (const Json &m : server.receivedOfType("public_cam"))
            offers += m.contains("signal") && m["signal"].value("type", "") == "offer" ? 1 : 0;
        return offers;
    };
    if (!waitUntil([&] { return offersSent() == kSeats.size() - 1; })) {
        error = QStringLiteral("%1 offers were made").arg(offersSent());
        return false;
    }
    // A bare "v=0" answer is enough for the fake peer to mark its remote side set.
    for (int n : kSeats) {
        if (n != kOwnSeat)
            sendSignal(nameOf(n), Json{{"type", "answer"}, {"sdp", "v=0"}});
    }
    const auto peerOf = [&](int n) { return std::static_pointer_cast<FakeWebRtc::Peer>(camera->peerFor(nameOf(n))); };
    if (!waitUntil([&] {
            for (int n : kSeats)
                if (n != kOwnSeat && !(peerOf(n) && peerOf(n)->remoteSet))
                    return false;
            return true;
        })) {
        error = QStringLiteral("the answers were not taken");
        return false;
    }
    // Each peer raises a stream named after its lowercased player, which should switch that seat's
    // tile to video.
    for (int n : kSeats) {
        if (n != kOwnSeat)
            peerOf(n)->raiseTrack(std::make_shared<FakeWebRtc::Stream>(nameOf(n).toLower(), 1, 1));
    }
    // liveTiles also counts the own tile, so all six must show video.
    if (!waitUntil([&] { return liveTiles().size() == kSeats.size(); })) {
        error = QStringLiteral("%1 of %2 tiles show video").arg(liveTiles().size()).arg(kSeats.size());
        return false;
    }
    // Frame 0 is painted and settled here, so the first measured round compares against a picture
    // that already holds video.
    showFrameEverywhere(0);
    TestingSupport::settle();
    return caughtUp();
}

bool LiveFaceTable::dealToOwnTurn()
{
    // Dealer and blinds are the second, third and fourth entries of kSeats; the own seat gets the
    // turn.
    const int dealer = kSeats.value(1);
    const int small = kSeats.value(2);
    const int big = kSeats.value(3);
    Json stacks = Json::object();
    Json putIns = Json::object();
    for (int n : kSeats) {
        // Small blind pays 10 and big blind 20, so their stacks become 12490 and 12480, the rest
        // stay at 12500, and the pot is 30.
        const qint64 paid = n == small ? 10 : n == big ? 20 : 0;
        stacks[std::to_string(n)] = 12500 - paid;
        putIns[std::to_string(n)] = paid;
    }
    server.broadcast({{"type", "current_dealer"}, {"seatNr", dealer}});
    server.broadcast({{"type", "new_round"},
                      {"subtype", "preflop"},
                      {"currentDealerSeatNr", dealer},
                      {"smallBlindSeatNr", small},
                      {"smallBlind", 10},
                      {"bigBlindSeatNr", big},
                      {"bigBlind", 20},
                      {"currentTurnseatNr", kOwnSeat},
                      {"currentBetSize", 20},
                      {"potsize", 30},
                      {"playersTotal", kSeats.size()},
                      {"seatStacks", stacks},
                      {"chipsPutInBySeat", putIns}});
    server.sendTo(connection, {{"type", "hole_cards"}, {"seatNr", kOwnSeat}, {"cards", {"Ah", "Kd"}}});
    server.broadcast(
        {{"type", "board_cards"}, {"flop", {"Qs", "Jh", "Tc"}}, {"turn", ""}, {"river", ""}, {"street", "flop"}});
    server.broadcast({{"type", "players_turn"},
                      {"seatNr", kOwnSeat},
                      {"canOnlyCall", false},
                      {"currentBet", 20},
                      {"potsize", 30.0},
                      {"seatStacks", stacks},
                      {"chipsPutInBySeat", putIns}});
    // The action panel coming up is the sign that the own turn arrived.
    if (!waitUntil([&] { return screen->actionPanel()->isVisible(); })) {
        error = QStringLiteral("the own turn did not bring the panel up");
        return false;
    }
    if (!caughtUp() || !TestingSupport::waitAnimationsEnded(screen.get()))
        return false;
    // The panel's backdrop is drawn a moment after it comes.
    return waitUntil([&] { return !screen->actionPanel()->backdrop().pending(); }) && TestingSupport::settle();
}

bool LiveFaceTable::foldFromPanel()
{
    // Each later wait runs only if the one before it succeeded, since && stops at the first false.
    screen->actionPanel()->foldButton()->click();
    return waitUntil([&] { return !screen->actionPanel()->isVisible(); }) && caughtUp()
           && TestingSupport::waitAnimationsEnded(screen.get()) && TestingSupport::settle();
}

bool LiveFaceTable::caughtUp()
{
    return waitCaughtUp(server, connection, *link);
}

QList<SeatFaceTile *> LiveFaceTable::liveTiles() const
{
    QList<SeatFaceTile *> out;
    for (int n : kSeats) {
        SeatState *seat = screen->seatWidget(n);
        auto *tile = seat ? qobject_cast<SeatFaceTile *>(seat->faceTile()) : nullptr;
        // A tile counts only if the seat exists, the tile is visible and it shows video.
        if (tile && tile->isVisible() && tile->showsVideo())
            out.append(tile);
    }
    return out;
}

QImage LiveFaceTable::cameraFrame(int n)
{
    // Hue is (n*37)%360 and the dark bar starts at x (n*13)%200: n=1 gives hue 37 with the bar at
    // 13, n=2 hue 74 with the bar at 26, so each round's frame differs from the last and a repaint
    // of a shown tile is a real change.
    QImage frame(240, 180, QImage::Format_RGB32);
    frame.fill(QColor::fromHsv((n * 37) % 360, 160, 200));
    QPainter p(&frame);
    p.fillRect(QRect((n * 13) % 200, 40, 40, 100), QColor(20, 20, 20));
    return frame;
}

void LiveFaceTable::showFrameEverywhere(int n)
{
    const QImage frame = cameraFrame(n);
    // The cast relies on every tile's renderer coming from the fake WebRTC layer given to the
    // camera.
    for (SeatFaceTile *tile : liveTiles())
        static_cast<FakeWebRtc::Renderer *>(tile->renderer())->showFrame(frame);
}

// Wraps a signal as a public_cam message from `from`, addressed to the own player.
void LiveFaceTable::sendSignal(const QString &from, const Json &signal)
{
    const std::string name = from.toStdString();
    server.sendTo(connection, {{"type", "public_cam"},
                               {"gameCode", kGameCode.toStdString()},
                               {"playerName", name},
                               {"action", "signal"},
                               {"to", nameOf(kOwnSeat).toStdString()},
                               {"signal", signal},
                               {"from", name}});
}

// Sends one ICE signal per index with a distinct candidate string; the port is 1024 + i%60000, so
// i=60000 reuses port 1024. Returns how many frames the server has sent on the connection, the
// count the flood test waits for the link to have handed on.
quint64 LiveFaceTable::floodCandidates(const QString &from, int count)
{
    for (int i = 0; i < count; ++i) {
        sendSignal(from, Json{{"type", "ice"},
                              {"candidate",
                               {{"candidate", "candidate:" + std::to_string(i) + " 1 udp 2122260223 10.0.0.1 "
                                                  + std::to_string(1024 + i % 60000) + " typ host"},
                                {"sdpMid", "0"},
                                {"sdpMLineIndex", 0}}}});
    }
    return quint64(server.framesSentTo(connection));
}
