// The game-server double as a program, for a manual session or a test of the real host program:
//   game_server_double [--port N] [--script FILE]
// It listens on 127.0.0.1 (a free port unless given) with the test certificate, prints the URL to
// point the client at (FELTHAVEN_GAME_SERVER_URL), sends every line of the script (one JSON object
// per line; empty lines and lines starting with "#" are skipped) to each client that connects,
// answers "ping" with nothing, and prints every frame it receives.
#include "game_server_double.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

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
    parser.addOption(portOption);
    parser.addOption(scriptOption);
    parser.process(app);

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
    if (!server.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    QObject::connect(&server, &GameServerDouble::clientConnected, &server, [&server, frames] {
        std::printf("client connected\n");
        std::fflush(stdout);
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
