/*
 * Keeps the seats in a map keyed by seat number, fed both by the test's commands and by the
 * messages the server double receives, which an observer passes to onMessage. A player is
 * identified by the playerName text of each message, and a seat's connection is stored but never
 * read back here. Each change is broadcast to all connections, while announceTo answers a single
 * connection. A scripted refusal waits in m_refusal until the next seat request consumes it.
 */
#include "public_seats.h"

namespace HandScript {

namespace {

QString text(const PublicSeats::Json &m, const char *key)
{
    // A key that is missing or not a string gives an empty QString.
    const auto it = m.find(key);
    return it != m.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

PublicSeats::PublicSeats(GameServerDouble &server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    m_server.addObserver([this](int connection, const Json &m) { onMessage(connection, m); });
}

std::optional<int> PublicSeats::seatOf(const QString &name) const
{
    // Linear search; the lowest seat number wins if a name sits twice.
    for (const auto &[n, s] : m_seats) {
        if (s.name == name)
            return n;
    }
    return std::nullopt;
}

void PublicSeats::seat(int seatNr, const QString &name, const QString &username, qint64 stack, int connection)
{
    // An occupied seat is overwritten without a release, and the broadcast always says oldSeat 0.
    m_seats[seatNr] = Seat{name, username, stack, connection};
    m_server.broadcast({{"type", "public_seat_changed"},
                        {"oldSeat", 0},
                        {"seatNr", seatNr},
                        {"playerName", name.toStdString()},
                        {"stack", stack},
                        {"username", username.toStdString()}});
}

void PublicSeats::announceTo(int connection)
{
    for (const auto &[n, s] : m_seats) {
        // One message per seat, in ascending seat order, to this connection only; this message
        // uses the keys "seat_nr" and "buyinchips".
        m_server.sendTo(connection, {{"type", "player_taken_seat"},
                                     {"seat_nr", n},
                                     {"playerName", s.name.toStdString()},
                                     {"buyinchips", s.stack},
                                     {"username", s.username.toStdString()}});
    }
}

void PublicSeats::setStack(int seatNr, qint64 stack)
{
    // An unknown seat is ignored, and nothing is broadcast: the stack only matters for later
    // messages.
    if (auto it = m_seats.find(seatNr); it != m_seats.end())
        it->second.stack = stack;
}

void PublicSeats::releaseIdle(int seatNr)
{
    release(seatNr, QStringLiteral("afk_timeout"));
}

void PublicSeats::moveOff(int seatNr)
{
    release(seatNr, QStringLiteral("change_seat"));
}

void PublicSeats::release(int seatNr, const QString &reason)
{
    const auto it = m_seats.find(seatNr);
    // Releasing an empty seat does nothing and broadcasts nothing.
    if (it == m_seats.end())
        return;
    // Copied before the erase, which invalidates the iterator.
    const Seat gone = it->second;
    m_seats.erase(it);
    m_server.broadcast({{"type", "public_seat_released"},
                        {"seatNr", seatNr},
                        {"playerName", gone.name.toStdString()},
                        {"reason", reason.toStdString()},
                        {"stack", gone.stack}});
}

void PublicSeats::onMessage(int connection, const Json &m)
{
    const std::string type = m.value("type", "");
    const QString name = text(m, "playerName");
    if (type == "public_change_seat") {
        // A missing seat number reads as 0, which the range check refuses.
        const int wanted = m.value("seatNr", 0);
        const std::optional<int> old = seatOf(name);
        // A seat the sender already holds counts as taken. A scripted refusal is used up even if
        // the seat was taken anyway: after refuseNext("x"), a request for free seat 4 gets "x" and
        // the next one gets the seat.
        if (m_refusal || m_seats.count(wanted) || wanted < 1 || wanted > 10) {
            const QString message = m_refusal.value_or(QStringLiteral("That seat is taken."));
            m_refusal.reset();
            m_server.sendTo(connection, {{"type", "public_seat_action_error"}, {"message", message.toStdString()}});
            return;
        }
        // A player who already sits keeps that stack; a new one brings "buyinchips", or 0 when it
        // is absent.
        Seat moving{name, text(m, "username"), old ? m_seats[*old].stack : m.value("buyinchips", 0), connection};
        if (old) {
            // The old seat goes first, then the new one is the player's.
            m_server.broadcast({{"type", "public_seat_released"},
                                {"seatNr", *old},
                                {"playerName", name.toStdString()},
                                {"reason", "change_seat"},
                                {"stack", moving.stack}});
            // The old seat is erased only after its release went out, matching the order of the
            // broadcasts.
            m_seats.erase(*old);
        }
        m_seats[wanted] = moving;
        m_server.broadcast({{"type", "public_seat_changed"},
                            {"oldSeat", old.value_or(0)},
                            {"seatNr", wanted},
                            {"playerName", name.toStdString()},
                            {"stack", moving.stack},
                            {"username", moving.username.toStdString()}});
    } else if (type == "public_add_chips") {
        // The seat comes from "seat_nr", not "seatNr" as in a seat change.
        const int n = m.value("seat_nr", 0);
        const auto it = m_seats.find(n);
        if (it == m_seats.end() || it->second.name != name) {
            // Chips for a seat the sender does not hold are noted for the test, and nothing is
            // broadcast.
            m_errors << QStringLiteral("chips added for a seat the player does not hold: %1").arg(n);
            return;
        }
        it->second.stack += m.value("amount", 0);
        Json stacks = Json::object();
        Json putIn = Json::object();
        // All stacks are sent, keyed by seat number as text, with nothing put in: seats 3 (1000)
        // and 5 (2500), adding 500 at 3, give {"3":1500,"5":2500}.
        for (const auto &[seatNr, s] : m_seats) {
            stacks[std::to_string(seatNr)] = s.stack;
            putIn[std::to_string(seatNr)] = 0;
        }
        m_server.broadcast({{"type", "public_chips_added"}, {"seatStacks", stacks}, {"chipsPutInBySeat", putIn}});
    } else if (type == "leave_game") {
        // A "leave_game" from a player with no seat is ignored.
        if (const std::optional<int> n = seatOf(name))
            release(*n, QStringLiteral("leave"));
    }
}

} // namespace HandScript
