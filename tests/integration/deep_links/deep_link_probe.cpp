// A later start of the program as far as links go: hands over to the one that listens on the given
// socket, with the link of its arguments, if any (an over-long one is refused and only asks the
// running program to come to the front). Exit code 0 when the running program took it, 3 when
// nothing took it.
#include "platform/local_deep_link_channel.h"

#include <QCoreApplication>
#include <QUrl>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString serverName = QString::fromLocal8Bit(argv[1]);
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const std::optional<QUrl> link = LocalDeepLinkChannel::linkFromArguments(arguments);
    // A generous wait for the answer: the test's program answers from its event loop, which a busy
    // machine may keep waiting; the limit only ends a run gone wrong.
    return LocalDeepLinkChannel::handOver(serverName, link, 30000) == LocalDeepLinkChannel::HandOff::taken ? 0 : 3;
}
