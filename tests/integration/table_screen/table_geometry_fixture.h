#pragma once

// The composed table screen at a public or private table of every kind and size, on a real link to
// the game-server double, as the table-screen look tests share it: the table cases and sizes, the
// fixture that opens a table and plays a hand through it, and the checks of what each state shows.

#include "engine/chips_table_state.h"
#include "fake_webrtc.h"
#include "game_server_double.h"
#include "manual_clock.h"
#include "public/public_table_camera.h"
#include "public_play_recorder.h"
#include "public_seats.h"
#include "screen_ports.h"
#include "startup/web_socket_manager.h"
#include <gtest/gtest.h>

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QAccessibleInterface;
class QWidget;

namespace TableLooks {

enum class Kind { privateTen, publicTen, publicSix, publicFaces, duel };

struct TableCase
{
    const char *name;
    Kind kind;
    int maxSeats;
    bool faces;
    int ownSeat;
    QList<int> seats; // every occupied seat, the own one among them
};

inline const TableCase kTables[] = {
    {"private_ten", Kind::privateTen, 10, false, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"public_ten", Kind::publicTen, 10, false, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"public_six", Kind::publicSix, 6, false, 5, {1, 3, 5, 6, 8, 10}},
    {"public_faces", Kind::publicFaces, 10, true, 5, {1, 3, 5, 6, 8, 10}},
    {"duel", Kind::duel, 2, false, 1, {1, 2}},
};

inline const QSize kSizes[] = {QSize(1920, 1080), QSize(1280, 720), QSize(420, 800)};
// The player's name at seat n (1..10).
QString nameOf(int seat);
// The widget's rectangle in `root`'s coordinates.
QRect inRoot(const QWidget *w, const QWidget *root, QRect local);
QRect inRoot(const QWidget *w, const QWidget *root);
// A rectangle of the widget's own, aligned to whole pixels, in `root`'s coordinates.
QRect inRoot(const QWidget *w, const QWidget *root, const QRectF &local);
// Whether `a` is drawn over `b`: the later of their two branches under the common ancestor.
bool drawnOver(const QWidget *a, const QWidget *b);
// The rectangle as "x,y wxh", for failure messages.
QString text(const QRect &r);
// Whether `w` is `ancestor` or lies inside it.
bool inside(const QWidget *w, const QWidget *ancestor);
// A key pressed and released on `to`.
void sendKey(QWidget *to, int key);
// What a screen reader finds for `w`.
QAccessibleInterface *accessible(QWidget *w);

} // namespace TableLooks

class TableGeometryTest : public ::testing::Test
{
protected:
    using TableCase = TableLooks::TableCase;

    void SetUp() override;

    void TearDown() override;

    // What the tables are opened with: the game codes, whether a private table is a cash game, and
    // whether the public player is signed in (with his name in lower case).
    struct Opening
    {
        QString privateGameCode = QStringLiteral("GEO001");
        QString publicGameCode = QStringLiteral("PUB-GEO");
        bool privateCashGame = false;
        bool signedIn = true;
    };

    // The table of `c` as the running program builds it, on a link to the double, every seat of the
    // case taken.
    ::testing::AssertionResult open(const TableCase &c, QSize size, bool startGame = true);
    // The table screen and its link gone, and the seats' shared values back as they start.
    void closeTable();

    // Waits until the link and the double have caught up with each other and the screen has done
    // what the frames asked (see waitCaughtUp).
    bool caughtUp();

    // A hand to the flop with the blinds out; the own seat is to act.
    ::testing::AssertionResult dealToOwnTurn(const TableCase &c);

    // The seats' cards on the screen, by seat number.
    std::map<int, QRect> seatCards() const;

    // Whether the table places every shown seat at its largest (SeatState::placedAtLargest), as it
    // does wherever the window holds them so.
    bool keepsPlaces() const;
    // Where the seats stand at this moment, against where they stood at the first moment asked since
    // the table was opened: the table places them the same way as then and, at their largest, every
    // seat on the same middle (it may grow for its badge or its shown cards, or be drawn smaller
    // where they would meet, but not move).
    QStringList placeFaults(const QString &state);
    // The seats in the order round the table that `reference` (their cards on a large window of the
    // same layout) shows, where two neighbours may have changed places.
    QStringList orderFaults(const QString &state, const std::map<int, QRect> &reference);

    // What a look checks: everything, or (where the window is too small for the table's seats to
    // keep apart) the action panel and what each seat draws over and around its own card.
    enum class Looks { everything, panelAndSeats };

    // Everything that breaks the rules in the state of this moment.
    QStringList violations(const QString &state, Looks looks);

    // The action panel in its room: under the controls at the top of the screen and off them; its
    // cards and controls whole, inside the window or brought into view whole by its scrolling; its
    // rows giving way in their order.
    QStringList panelFaults(const QString &state, const QRect &panelRect);

    // What a seat draws over its own card and beyond it: its state chips apart and inside the
    // card; a hand winner's badge off the other cards and the table's board.
    QStringList seatDrawingFaults(const QString &state, const std::map<int, QRect> &cards, const QList<QRect> &boards);

    // The chip markers, the winners' badges and the seats' tags of this moment. Every marker that
    // shows something stands beside its own seat (its card with its badge): nearer it than any other
    // seat, on the side of it that the table's layout gives it, and so for accessibility too; it
    // covers no badge or tag. Every winner's badge stands whole over its card's top edge, inside the
    // window, shown (nothing drawn over it, the camera tile neither) and over no other card, tag or
    // the board. Every tag lies under nothing. `withMarkers` false: the badges and tags alone.
    QStringList markFaults(const QString &state, bool withMarkers = true);

    // A classic table stands on the screen's own colour: its picture shows no box or edge of its
    // own. Checked at the picture's corners, where no control lies.
    QStringList classicPictureFaults(const QString &state);

    // Saves the screen of this moment as a picture for a person to look at.
    void picture(const QString &name);

    // Checks the state of this moment and saves its picture.
    void look(const QString &state, QStringList &all, Looks looks = Looks::everything);

    // Opens the table of `c` at `size`, plays a hand to its end and looks at every state on the
    // way: the own turn (panel up, then collapsed, and in every theme on a narrow screen), sitting
    // out while the own turn is still on, after the own call, the showdown, every seat a winner,
    // sitting out, the hole cards hidden. panelAndSeats leaves out the themes and the hidden cards.
    void lookThroughAHand(const TableCase &c, QSize size, QStringList &all, Looks looks = Looks::everything);

    Opening opening;
    ScopedManualClock time;
    GameServerDouble server;
    HandScript::PublicSeats seats{server};
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    std::unique_ptr<WebSocketManager> link;
    // The live table camera, as the program installs it: the seats of face tables carry its tiles.
    FakeWebRtc::Factory webrtc;
    std::unique_ptr<PublicTableCamera> camera;
    std::unique_ptr<ChipsTableState> screen;
    QString gameCode;
    int connection = -1;
    TableCase m_case;
    // Where each seat stood at the first moment placeFaults was asked about, and its scale.
    struct Place
    {
        QPointF middle;
        double scale = 0;
    };
    std::map<int, Place> m_places;
    QString m_placesAt;
    bool m_keepsPlaces = false;
    std::shared_ptr<TestDoubles::RecordingPublicPlay> play;
};
