/*
 * Plays the game server's part for sit-outs, rejoins, player settings and elimination reports on a
 * GameServerDouble. The constructor registers an observer, and every frame the double reports goes
 * through onMessage. onMessage answers by broadcasting or by sending to each other connection, and
 * records the sitting-out seats, the rebuy totals per seat, the elimination reports and the frames
 * it could not read. Tests query these records afterwards.
 */
#include "table_rules.h"

#include <QPointer>

namespace HandScript {

namespace {

using Json = GameServerDouble::Json;

// "buyinchips" and "rebuychips" travel as text.
double amountOf(const Json &value)
{
    // A number is read directly and a string is parsed as a double, so "12.5" gives 12.5; an
    // unparsable string such as "abc", a null or any other type gives 0.
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        return ok ? parsed : 0.0;
    }
    return 0.0;
}

} // namespace

TableRules::TableRules(GameServerDouble &server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    // The QPointer goes null when this object is destroyed, so an observer the server still holds
    // afterwards does nothing instead of calling into a deleted object.
    QPointer<TableRules> self(this);
    m_server.addObserver([self](int connection, const Json &message) {
        if (self)
            self->onMessage(connection, message);
    });
}

double TableRules::rebought(int seat) const
{
    const auto it = m_rebought.find(seat);
    return it == m_rebought.end() ? 0.0 : it->second;
}

void TableRules::onMessage(int connection, const Json &message)
{
    const std::string type = message.value("type", std::string());
    const std::string subtype = message.value("subtype", std::string());
    if (type == "game_action" && (subtype == "sitout" || subtype == "rejoin")) {
        const Json seat = message.value("seatNr", Json());
        // Only a lower bound is enforced: any integer of 1 or more is accepted as a seat.
        if (!seat.is_number_integer() || seat.get<int>() < 1) {
            m_errors.append(QStringLiteral("\"%1\" without a seat").arg(QString::fromStdString(subtype)));
            return;
        }
        const int n = seat.get<int>();
        // Removing first keeps each seat in the list at most once: a repeated sitout does not add
        // it twice, and a rejoin leaves it out.
        m_sittingOut.removeAll(n);
        if (subtype == "sitout") {
            m_sittingOut.append(n);
            m_server.broadcast(Json{{"type", "sitout"}, {"seatNr", n}, {"alone", false}});
        } else {
            m_server.broadcast(Json{{"type", "rejoin"}, {"seatNr", n}});
        }
        return;
    }
    if (type == "game_action" && subtype == "eliminated_players") {
        Report report;
        report.connection = connection;
        for (const Json &n : message.value("players", Json::array()))
            if (n.is_number_integer())
                report.players.append(n.get<int>());
        m_eliminations.append(report);
        return;
    }
    if (type == "config_player") {
        const Json seat = message.value("seatNrInt", Json());
        if (!seat.is_number_integer()) {
            m_errors.append(QStringLiteral("\"config_player\" without a seat"));
            return;
        }
        const int n = seat.get<int>();
        const double rebuy = amountOf(message.value("rebuychips", Json()));
        // Only a positive rebuy adds to the seat's total, but the echo still carries the amount as
        // read, including 0 or a negative figure.
        if (rebuy > 0)
            m_rebought[n] += rebuy;
        Json borrow = message.value("borrowlist", Json::object());
        // A borrowlist that is present but is not an object is sent on as an empty object.
        if (!borrow.is_object())
            borrow = Json::object();
        const Json echo{{"type", "configure_player"}, {"seatNr", n},
                        {"rebuyChips", rebuy},        {"buyinchips", amountOf(message.value("buyinchips", Json()))},
                        {"borrowList", borrow},       {"eliminated", message.value("eliminated", false)}};
        if (m_echoToSender) {
            m_server.broadcast(echo);
            return;
        }
        // Without the echo, every connection except the sender gets the frame, in index order.
        for (int c = 0; c < m_server.connectionCount(); ++c)
            if (c != connection)
                m_server.sendTo(c, echo);
    }
}

} // namespace HandScript
