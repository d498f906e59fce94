// A second start of the program as far as links go: hands its link to the one that listens on the
// given socket. Exit code 0 when it was taken, 3 when nothing took it.
#include "platform/local_deep_link_channel.h"

#include <QCoreApplication>
#include <QUrl>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString serverName = QString::fromLocal8Bit(argv[1]);
    const QUrl link = QUrl::fromEncoded(QByteArray(argv[2]), QUrl::StrictMode);
    return LocalDeepLinkChannel::handOff(serverName, link) ? 0 : 3;
}
