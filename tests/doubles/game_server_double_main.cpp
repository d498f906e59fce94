// The game-server double as a program, for a manual session or a test of the real host program:
//   game_server_double [--port N] [--script FILE [--script-after TYPE [--script-once]]
//                      [--close-after-script]] [--flood small|large [--flood-after TYPE]]
//                      [--game CODE [--seat N:NAME:CHIPS]... [--public-seats] [--commands] [--lobby SEAT:SIZE]]
// It listens on 127.0.0.1 (a free port unless given) with the test certificate, prints the URL to
// point the client at (FELTHAVEN_GAME_SERVER_URL), sends every line of the script (one JSON object
// per line; empty lines and lines starting with "#" are skipped) to each client that connects (with
// --script-after: each time a frame of that type arrives, after the double's own answers; with
// --script-once only the first time), answers
// "ping" with nothing, and prints every frame it receives and each connection that ends ("client
// disconnected"). With --close-after-script the script goes out once, and the double then closes
// the connection it went to ("closed after the script"). With --flood it floods every connection
// without end, as fast as the network takes the frames (Flooder: rounds of a few hundred characters,
// or seat frames just under the 1 MiB limit), from the first connection on, or with --flood-after
// once a frame of that type has arrived and been answered ("flooding" is printed when it starts).
//
// With --game it holds a private game of that code with the given seated players: a "join_game" for
// the code is answered with "joined_game" and a "player_taken_seat" for every seated player (any
// other code with "game_code_not_found", a first join under the name of a seated player with
// "username_taken"; a rejoin under that name is the player coming back), and a "seat_taken" seats its
// player for everyone with 500 chips.
//
// With --public-seats the held game is a public table whose seats the double owns (PublicSeats): a
// "public_change_seat" moves its sender or is refused. With --commands it reads commands from its
// standard input, one a line, and prints each it carried out: "move-off N" moves the player of seat N
// off it to choose another ("public_seat_released" with "change_seat"), "refuse-next TEXT" refuses
// the next seat request with that text. With --lobby it is also the public lobby: the held game is
// the one table of its list, of SIZE seats (six: a face table), and a seat request is answered with
// seat SEAT there.
#include "flooder.h"
#include "game_server_double.h"
#include "hand_script.h"
#include "public_lobby_script.h"
#include "public_seats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Seated
{
    int seat;
    std::string name;
    qint64 chips;
};

// One hand at the held game: the dealer is the lowest seat, the blinds the next two (10 and 20); the
// players call preflop and check every later street, and the client's seat wins.
HandScript::Script everyoneChecks(const QString &gameCode, std::vector<Seated> seats, int clientSeat)
{
    using HandScript::Move;
    std::sort(seats.begin(), seats.end(), [](const Seated &a, const Seated &b) { return a.seat < b.seat; });
    HandScript::Script s;
    s.gameCode = gameCode;
    s.smallBlind = 10;
    const int n = int(seats.size());
    const QStringList cards = {"Ah", "Kd", "Qs", "Jc", "9h", "8d", "7s", "6c", "5h", "4d", "3s", "2c"};
    std::vector<int> order;
    std::vector<int> others;
    for (int i = 0; i < n; ++i) {
        const Seated &p = seats[std::size_t(i)];
        s.seats.push_back({p.seat, QString::fromStdString(p.name), p.chips});
        s.holeCards[p.seat] = {cards[(2 * i) % cards.size()], cards[(2 * i + 1) % cards.size()]};
        order.push_back(p.seat);
        if (p.seat != clientSeat)
            others.push_back(p.seat);
    }
    s.dealer = order[0];
    s.smallBlindSeat = order[std::size_t(1 % n)];
    s.bigBlindSeat = order[std::size_t(2 % n)];
    s.board = {"Tc", "8h", "4s", "3d", "2h"};
    HandScript::Street preflop{QStringLiteral("preflop"), {}};
    const int bigBlindAt = 2 % n;
    for (int i = 1; i <= n; ++i) {
        const int seat = order[std::size_t((bigBlindAt + i) % n)];
        preflop.steps.push_back({seat, seat == s.bigBlindSeat ? Move::Check : Move::Call, 0});
    }
    s.streets.push_back(preflop);
    for (const char *name : {"flop", "turn", "river"}) {
        HandScript::Street street{QString::fromLatin1(name), {}};
        for (int i = 1; i <= n; ++i)
            street.steps.push_back({order[std::size_t(i % n)], Move::Check, 0});
        s.streets.push_back(street);
    }
    s.ranking = {{clientSeat}, others};
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption scriptOption(QStringLiteral("script"),
                                          QStringLiteral("Frames to send to each client that connects."),
                                          QStringLiteral("file"));
    const QCommandLineOption gameOption(QStringLiteral("game"), QStringLiteral("Hold a private game of this code."),
                                        QStringLiteral("code"));
    const QCommandLineOption seatOption(QStringLiteral("seat"),
                                        QStringLiteral("A player seated in the held game (N:NAME:CHIPS)."),
                                        QStringLiteral("seat"));
    const QCommandLineOption handOption(QStringLiteral("hand"),
                                        QStringLiteral("Play one hand once a client takes a seat in the held game."));
    const QCommandLineOption scriptAfterOption(QStringLiteral("script-after"),
                                               QStringLiteral("Send the script when a frame of this type arrives."),
                                               QStringLiteral("type"));
    const QCommandLineOption closeAfterScriptOption(QStringLiteral("close-after-script"),
                                                    QStringLiteral("Send the script once, then close the connection."));
    parser.addOption(portOption);
    parser.addOption(scriptOption);
    parser.addOption(scriptAfterOption);
    parser.addOption(closeAfterScriptOption);
    const QCommandLineOption scriptOnceOption(QStringLiteral("script-once"),
                                              QStringLiteral("Send the script after the first such frame only."));
    parser.addOption(scriptOnceOption);
    parser.addOption(gameOption);
    parser.addOption(seatOption);
    const QCommandLineOption publicSeatsOption(QStringLiteral("public-seats"),
                                               QStringLiteral("The held game is a public table whose seats move."));
    const QCommandLineOption commandsOption(QStringLiteral("commands"),
                                            QStringLiteral("Read commands from the standard input."));
    parser.addOption(handOption);
    parser.addOption(publicSeatsOption);
    const QCommandLineOption lobbyOption(QStringLiteral("lobby"),
                                         QStringLiteral("Offer the held game in the public lobby (SEAT:SIZE)."),
                                         QStringLiteral("seat"));
    parser.addOption(commandsOption);
    parser.addOption(lobbyOption);
    const QCommandLineOption floodOption(QStringLiteral("flood"),
                                         QStringLiteral("Flood every connection with small or large frames."),
                                         QStringLiteral("kind"));
    const QCommandLineOption floodAfterOption(QStringLiteral("flood-after"),
                                              QStringLiteral("Start the flood when a frame of this type arrives."),
                                              QStringLiteral("type"));
    parser.addOption(floodOption);
    parser.addOption(floodAfterOption);
    parser.process(app);

    std::vector<Seated> seated;
    for (const QString &seatText : parser.values(seatOption)) {
        const QStringList parts = seatText.split(QLatin1Char(':'));
        if (parts.size() != 3) {
            std::fprintf(stderr, "a seat is N:NAME:CHIPS, not %s\n", qPrintable(seatText));
            return 2;
        }
        seated.push_back({parts[0].toInt(), parts[1].toStdString(), parts[2].toLongLong()});
    }

    QStringList frames;
    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                frames.append(line);
        }
    }

    GameServerDouble server;
    if (parser.isSet(gameOption)) {
        const std::string code = parser.value(gameOption).toStdString();
        server.onType("join_game", [code, seated](const GameServerDouble::Json &m) {
            std::vector<GameServerDouble::Json> replies;
            if (m.value("gameCode", "") != code) {
                replies.push_back({{"type", "game_code_not_found"}});
                return replies;
            }
            for (const Seated &s : seated) {
                if (!m.value("reconnect", false) && m.value("playerName", "") == s.name) {
                    replies.push_back({{"type", "username_taken"}});
                    return replies;
                }
            }
            replies.push_back({{"type", "joined_game"},
                               {"playerName", m.value("playerName", "")},
                               {"gameCode", code},
                               {"reconnect", m.value("reconnect", false)}});
            for (const Seated &s : seated)
                replies.push_back({{"type", "player_taken_seat"},
                                   {"seat_nr", s.seat},
                                   {"playerName", s.name},
                                   {"buyinchips", s.chips}});
            return replies;
        });
        server.addObserver([&server](int, const GameServerDouble::Json &m) {
            if (m.value("type", "") == "seat_taken")
                server.broadcast({{"type", "player_taken_seat"},
                                  {"seat_nr", m.value("seat_nr", 0)},
                                  {"playerName", m.value("playerName", "")},
                                  {"buyinchips", 500}});
        });
    }
    std::unique_ptr<HandScript::PublicSeats> publicSeats;
    if (parser.isSet(gameOption) && parser.isSet(publicSeatsOption)) {
        publicSeats = std::make_unique<HandScript::PublicSeats>(server);
        for (const Seated &s : seated)
            publicSeats->seat(s.seat, QString::fromStdString(s.name), QString(), s.chips, -1);
    }
    std::unique_ptr<PublicLobbyScript> lobby;
    if (parser.isSet(gameOption) && parser.isSet(lobbyOption)) {
        const QStringList parts = parser.value(lobbyOption).split(QLatin1Char(':'));
        const int seat = parts.value(0).toInt();
        const int size = parts.value(1, QStringLiteral("10")).toInt();
        const std::string code = parser.value(gameOption).toStdString();
        lobby = std::make_unique<PublicLobbyScript>(server);
        lobby->tables = PublicLobbyScript::Json::array(
            {PublicLobbyScript::table(code, 10, int(seated.size()), size, size - int(seated.size()))});
        lobby->assignment = {{"gameCode", code}, {"seatNr", seat},   {"smallBlind", 10},      {"bigBlind", 20},
                             {"buyIn", 500},     {"maxSeats", size}, {"withFaces", size == 6}};
        // The seat holds what the player bought in with (heard before the double answers).
        server.addObserver([&lobby](int, const GameServerDouble::Json &m) {
            const std::string type = m.value("type", "");
            if ((type == "public_auto_join" || type == "public_bot_duel") && m.contains("buyIn"))
                lobby->assignment["buyIn"] = m["buyIn"];
        });
    }
    std::unique_ptr<QSocketNotifier> commands;
    if (parser.isSet(commandsOption)) {
        commands = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        auto pending = std::make_shared<QByteArray>();
        QObject::connect(commands.get(), &QSocketNotifier::activated, &server, [&commands, &publicSeats, pending] {
            char buffer[512];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                commands->setEnabled(false);
                return;
            }
            pending->append(buffer, n);
            qsizetype end;
            while ((end = pending->indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending->left(end)).trimmed();
                pending->remove(0, end + 1);
                if (line.isEmpty())
                    continue;
                const QString word = line.section(QLatin1Char(' '), 0, 0);
                const QString rest = line.section(QLatin1Char(' '), 1);
                bool done = true;
                if (word == QLatin1String("move-off") && publicSeats)
                    publicSeats->moveOff(rest.toInt());
                else if (word == QLatin1String("refuse-next") && publicSeats)
                    publicSeats->refuseNext(rest);
                else
                    done = false;
                std::printf("%s: %s\n", done ? "done" : "unknown command", qPrintable(line));
                std::fflush(stdout);
            }
        });
    }
    std::unique_ptr<HandScript::HandPlayer> hand;
    if (parser.isSet(gameOption) && parser.isSet(handOption)) {
        const QString code = parser.value(gameOption);
        server.addObserver([&server, &hand, code, seated](int from, const GameServerDouble::Json &m) {
            if (hand || m.value("type", "") != "seat_taken")
                return;
            const int seat = m.value("seat_nr", 0);
            std::vector<Seated> players = seated;
            players.push_back({seat, m.value("playerName", ""), 500});
            server.broadcast({{"type", "client_game_start"}});
            hand = std::make_unique<HandScript::HandPlayer>(server, everyoneChecks(code, players, seat));
            hand->bindClient(seat, from);
            QObject::connect(hand.get(), &HandScript::HandPlayer::handFinished, hand.get(), [&hand] {
                std::printf("hand finished%s\n",
                            hand->errors().isEmpty() ? "" : qPrintable(": " + hand->errors().join("; ")));
                std::fflush(stdout);
            });
            // Each turn of the client is announced once the double waits for it (heard after the
            // hand's own handling of every frame).
            auto turns = std::make_shared<int>(0);
            auto announcedAt = std::make_shared<int>(-1);
            auto announce = [&hand, turns, announcedAt, seat] {
                if (!hand || hand->waitingForSeat() != seat || hand->stepsPlayed() == *announcedAt)
                    return;
                *announcedAt = hand->stepsPlayed();
                std::printf("client turn %d\n", ++*turns);
                std::fflush(stdout);
            };
            server.addObserver([announce](int, const GameServerDouble::Json &) { announce(); });
            hand->start();
            announce();
        });
    }
    if (!server.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    const std::string scriptAfter = parser.value(scriptAfterOption).toStdString();
    const bool closeAfterScript = parser.isSet(closeAfterScriptOption);
    auto scriptSent = std::make_shared<bool>(false);
    // Sends the script to the newest connection (once, and then closes it, with --close-after-script).
    auto sendScript = [&server, frames, closeAfterScript, scriptSent] {
        if (closeAfterScript && *scriptSent)
            return;
        *scriptSent = true;
        for (const QString &frame : frames)
            server.send(frame);
        if (!closeAfterScript)
            return;
        server.closeAllAfterTheirAnswers();
        std::printf("closed after the script\n");
        std::fflush(stdout);
    };
    if (!scriptAfter.empty()) {
        const bool once = parser.isSet(scriptOnceOption);
        auto sent = std::make_shared<bool>(false);
        server.addObserver([&server, sendScript, scriptAfter, once, sent](int, const GameServerDouble::Json &m) {
            if (m.value("type", "") != scriptAfter || (once && *sent))
                return;
            *sent = true;
            // Observers hear a frame before the double answers it: the script goes out once the
            // answers have, in the same burst.
            QTimer::singleShot(0, &server, sendScript);
        });
    }
    std::unique_ptr<Flooder> flooder;
    if (parser.isSet(floodOption)) {
        const bool large = parser.value(floodOption) == QLatin1String("large");
        auto startFlood = [&server, &flooder, large] {
            if (flooder)
                return;
            flooder = std::make_unique<Flooder>(server, large ? Flooder::largeFrame : Flooder::smallFrame);
            std::printf("flooding\n");
            std::fflush(stdout);
        };
        const std::string floodAfter = parser.value(floodAfterOption).toStdString();
        if (floodAfter.empty()) {
            QObject::connect(&server, &GameServerDouble::clientConnected, &server, startFlood);
        } else {
            server.addObserver([&server, startFlood, floodAfter](int, const GameServerDouble::Json &m) {
                // Heard before the double answers: the flood starts behind the answers.
                if (m.value("type", "") == floodAfter)
                    QTimer::singleShot(0, &server, startFlood);
            });
        }
    }
    QObject::connect(&server, &GameServerDouble::clientConnected, &server, [sendScript, scriptAfter] {
        std::printf("client connected\n");
        std::fflush(stdout);
        if (scriptAfter.empty())
            sendScript();
    });
    QObject::connect(&server, &GameServerDouble::clientDisconnected, &server, [] {
        std::printf("client disconnected\n");
        std::fflush(stdout);
    });
    QObject::connect(&server, &GameServerDouble::frameReceived, &server, [](const QString &text) {
        std::printf("received: %s\n", qPrintable(text));
        std::fflush(stdout);
    });
    std::printf("listening on %s\n", qPrintable(server.url().toString()));
    std::fflush(stdout);
    return app.exec();
}
