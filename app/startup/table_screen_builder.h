#pragma once

#include "engine/engine_ports.h"

#include <QString>

#include <functional>
#include <memory>

class ChipsTable;
class ChipsTableState;
class Clock;
class CreateGameState;
class PublicSignInAccess;
class PublicTableCamera;
class StartPanelScreen;
class QWidget;
class WebSocketManager;

// What a table screen is built with. The running program passes the application's own (see
// application()); tests pass their doubles. The link, store, life-cycle source and clock outlive
// every screen built with them.
struct TableScreenPorts
{
    WebSocketManager *link = nullptr;
    PreferenceStore *store = nullptr;
    LifecycleSource *lifecycle = nullptr;
    Clock *clock = nullptr;
    std::shared_ptr<EngineDialogs> dialogs;
    std::shared_ptr<EnginePages> pages;
    // The public-play services; any left empty does nothing.
    PublicPlayPorts publicPlay;
    // Empty: the action sounds play through Qt Multimedia.
    std::unique_ptr<ActionSoundPlayer> sounds;
    // Empty: the engine's debug lines go to the developer log.
    std::function<void(const QString &line)> debugLog;
    // The public player's sign-in, for the start panel's "Play online" and the session gate; empty:
    // nobody signs in.
    std::shared_ptr<PublicSignInAccess> publicSignIn;
    // The live table camera; null: no camera parts (face tiles, remote audio) on the screen.
    PublicTableCamera *camera = nullptr;
    // Makes the public sign-in form the start panel's sign-in page embeds, handed the page's
    // play-private and signed-in actions; empty: the page says online play is not available.
    std::function<QWidget *(std::function<void()> onPlayPrivate, std::function<void()> onSignedIn)> publicSignInForm;
    // The screen's layers slide and fade into place in real time; off, they are placed at once.
    bool animations = false;

    // The application's link, preference store, life cycle and clock; animated in the running
    // program (see animateApplicationScreens).
    static TableScreenPorts application();
    // The application's preference store (the one application() hands over).
    static PreferenceStore &applicationStore();
    // The running program's start turns the animations of the application's table screens on.
    static void animateApplicationScreens(bool on);
};

// The one place where a table screen meets its link, store and life cycle: the table engine with its
// ports, the seat views, the board, the action panel and the game clock wired to it, the start
// panel's dispatcher installed on the link as the game-table handler, and the start panel's screen
// at the table's bottom edge.
ChipsTableState *buildTableScreen(std::unique_ptr<ChipsTable> table, TableScreenPorts ports, QWidget *parent = nullptr);
// The private home table: an empty private ten-seat table.
ChipsTableState *buildHomeTableScreen(TableScreenPorts ports, QWidget *parent = nullptr);
// The start panel's state (with its dispatcher) of a screen the builder made, or null.
CreateGameState *startPanelStateOf(const ChipsTableState *screen);
// The start panel's screen over a table screen the builder made, or null.
StartPanelScreen *startPanelScreenOf(const ChipsTableState *screen);
