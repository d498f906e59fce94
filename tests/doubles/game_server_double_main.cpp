// The game-server double as a program, for a manual session or a test of the real host program:
//   game_server_double [--port N] [--script FILE [--script-after TYPE]] [--game CODE [--seat N:NAME:CHIPS]...]
// It listens on 127.0.0.1 (a free port unless given) with the test certificate, prints the URL to
// point the client at (FELTHAVEN_GAME_SERVER_URL), sends every line of the script (one JSON object
// per line; empty lines and lines starting with "#" are skipped) to each client that connects (with
// --script-after: each time a frame of that type arrives, after the double's own answers), answers
// "ping" with nothing, and prints every frame it receives.
//
// With --game it holds a private game of that code with the given seated players: a "join_game" for
// the code is answered with "joined_game" and a "player_taken_seat" for every seated player (any
// other code with "game_code_not_found", a first join under the name of a seated player with
// "username_taken"; a rejoin under that name is the player coming back), and a "seat_taken" seats its
// player for everyone with 500 chips.
#include "game_server_double.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <string>
#include <vector>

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
    const QCommandLineOption scriptAfterOption(QStringLiteral("script-after"),
                                               QStringLiteral("Send the script when a frame of this type arrives."),
                                               QStringLiteral("type"));
    parser.addOption(portOption);
    parser.addOption(scriptOption);
    parser.addOption(scriptAfterOption);
    parser.addOption(gameOption);
    parser.addOption(seatOption);
    parser.process(app);

    struct Seated
    {
        int seat;
        std::string name;
        qint64 chips;
    };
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
    if (!server.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    const std::string scriptAfter = parser.value(scriptAfterOption).toStdString();
    if (!scriptAfter.empty()) {
        server.addObserver([&server, frames, scriptAfter](int, const GameServerDouble::Json &m) {
            if (m.value("type", "") == scriptAfter) {
                for (const QString &frame : frames)
                    server.send(frame);
            }
        });
    }
    QObject::connect(&server, &GameServerDouble::clientConnected, &server, [&server, frames, scriptAfter] {
        std::printf("client connected\n");
        std::fflush(stdout);
        if (!scriptAfter.empty())
            return;
        for (const QString &frame : frames)
            server.send(frame);
    });
    QObject::connect(&server, &GameServerDouble::frameReceived, &server, [](const QString &text) {
        std::printf("received: %s\n", qPrintable(text));
        std::fflush(stdout);
    });
    std::printf("listening on %s\n", qPrintable(server.url().toString()));
    std::fflush(stdout);
    return app.exec();
}
