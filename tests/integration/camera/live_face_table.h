#pragma once

// A six-seat face table as the running program builds it, on a real link to the game-server double,
// with every camera live: the own feed on and a stream from each of the five other players, shown in
// the seat cards' face tiles by the WebRTC layer in memory. Shared by the camera's composed tests and
// its benchmark.

#include "engine/chips_table_state.h"
#include "fake_webrtc.h"
#include "game_server_double.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "public/public_table_camera.h"
#include "public_seats.h"
#include "startup/web_socket_manager.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class SeatFaceTile;

class LiveFaceTable
{
public:
    using Json = GameServerDouble::Json;

    static constexpr int kOwnSeat = 5;
    static inline const QList<int> kSeats = {1, 3, 5, 6, 8, 10};
    static inline const QString kGameCode = QStringLiteral("PUB-FACES");

    // The player at seat n (one of kSeats); the own one is "Ann".
    static QString nameOf(int seat);

    LiveFaceTable();
    ~LiveFaceTable();

    // How the link measures its time.
    enum class LinkTime {
        // The table's clock, which stands still but when the fixture moves it: the link then works
        // through whatever has come in one go.
        table,
        // The system's: the link works through what comes in slices of real time, as in the program
        // (the table's time-outs that wait on the link's quiet time run out in real time too).
        system,
    };

    // Opens the table at `size`, seats everybody, binds the camera with the own feed on and brings
    // every other player's stream to its tile. False (with the reason in `error`) when it did not
    // come so far.
    bool open(QSize size, LinkTime linkTime = LinkTime::table);
    // Deals a hand to the flop on which the own seat is to act: the action panel comes up.
    bool dealToOwnTurn();
    // The own seat folds from the panel; the panel goes down.
    bool foldFromPanel();
    // Whether the link and the double have caught up and the screen has done what came.
    bool caughtUp();

    // The face tiles, by seat number, that show video now.
    QList<SeatFaceTile *> liveTiles() const;
    // Every live tile's renderer shows a new frame (its colour taken from `n`).
    void showFrameEverywhere(int n);
    // A frame as a decoded camera picture: 240 × 180 with a pattern that depends on `n`.
    static QImage cameraFrame(int n);

    // Sends a camera signal from `from` to the own player, as the server relays it.
    void sendSignal(const QString &from, const Json &signal);
    // `count` ICE candidates from `from`, each naming another host port; returns how many frames the
    // double has sent the own player by then.
    quint64 floodCandidates(const QString &from, int count);

    QString error;
    ScopedManualClock time;
    SystemClock systemClock;
    GameServerDouble server;
    HandScript::PublicSeats seats{server};
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    FakeWebRtc::Factory webrtc;
    QStringList cameraLog;
    std::unique_ptr<WebSocketManager> link;
    std::unique_ptr<PublicTableCamera> camera;
    std::unique_ptr<ChipsTableState> screen;
    int connection = -1;
};
