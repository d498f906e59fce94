#pragma once

#include "game_server_double.h"

#include <QList>
#include <QObject>
#include <QString>

#include <map>

// What the game server does around the hands at a table, for the game-server double: a seat that
// sits out or rejoins is announced to every device ("sitout", "rejoin"), a player's new settings
// (a rebuy) go to every device as "configure_player", and the eliminations the game manager reports
// are kept. Frames the double hears are answered as they come.
namespace HandScript {

class TableRules : public QObject
{
    Q_OBJECT
public:
    explicit TableRules(GameServerDouble &server, QObject *parent = nullptr);

    // The seats reported out, one list per "eliminated_players" heard, and the connection it came on.
    struct Report
    {
        int connection = -1;
        QList<int> players;
    };
    const QList<Report> &eliminations() const { return m_eliminations; }
    // The seats now sitting out.
    const QList<int> &sittingOut() const { return m_sittingOut; }
    // The chips each seat rebought, in total.
    double rebought(int seat) const;
    // What went wrong: a frame the rules cannot read.
    const QStringList &errors() const { return m_errors; }
    // Whether a player's new settings go back to the device that sent them too (they do unless a
    // test says otherwise); when not, that device keeps only what it applied itself.
    void setPlayerSettingsEchoedToSender(bool echoed) { m_echoToSender = echoed; }

private:
    void onMessage(int connection, const GameServerDouble::Json &message);

    GameServerDouble &m_server;
    QList<Report> m_eliminations;
    QList<int> m_sittingOut;
    std::map<int, double> m_rebought;
    QStringList m_errors;
    bool m_echoToSender = true;
};

} // namespace HandScript
