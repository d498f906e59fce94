/*
 * Turns each value a slot receives into text so that a call can be kept as one comparable line.
 * Overloads of fmt cover ints, bools, doubles, strings, lists, maps, optionals and the wire
 * structs. fields joins a struct's values with ", ", and RecordingEngine::record joins a slot's
 * arguments the same way, wraps them as name(...) and appends the result to calls.
 */
#pragma once

#include "contract/create_game.h"
#include "wire/wire_json.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

// A stand-in for the table engine: it owns a CreateGame whose every slot records its call as one
// line, "name(arg, arg, ...)", in the order the calls happen. Numbers keep their kind: an int is
// written 5, a double 5.0.
namespace Recording {

inline QString fmt(int v)
{
    return QString::number(v);
}
inline QString fmt(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString fmt(double v)
{
    // A double is written by the wire layer's JSON writer, so it reads the same as the number
    // would in a frame.
    return Wire::toQString(Wire::textForm(Wire::Json(v)));
}
inline QString fmt(const QString &v)
{
    // No escaping is done: a quote inside the string is written as it stands.
    return QLatin1Char('"') + v + QLatin1Char('"');
}
inline QString fmt(const QStringList &v)
{
    QStringList parts;
    for (const QString &s : v)
        parts.append(fmt(s));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
inline QString fmt(const QList<int> &v)
{
    QStringList parts;
    for (int s : v)
        parts.append(fmt(s));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
inline QString fmt(const SplitPot &p)
{
    return QStringLiteral("pot(%1, %2)").arg(fmt(p.players), fmt(p.potSize));
}
inline QString fmt(const Incoming::ShowdownHand &h)
{
    return QStringLiteral("hand(%1, %2)").arg(fmt(h.seatNr), fmt(h.holeCards));
}
// Used for element types without their own overload, such as a list of SplitPot; QStringList and
// QList<int> match the exact non-template overloads above first.
template <typename T>
QString fmt(const QList<T> &v)
{
    QStringList parts;
    for (const T &s : v)
        parts.append(fmt(s));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
template <typename K, typename V>
QString fmt(const QMap<K, V> &m)
{
    QStringList parts;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        parts.append(fmt(it.key()) + QStringLiteral(": ") + fmt(it.value()));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
template <typename T>
QString fmt(const std::optional<T> &v)
{
    // An empty optional prints as none; a filled one prints as its bare value with no wrapper.
    return v ? fmt(*v) : QStringLiteral("none");
}

// A frame's record, as the values it carries in the order of its fields.
template <typename... Values>
QString fields(const Values &...values)
{
    QStringList parts;
    (parts.append(fmt(values)), ...);
    return parts.join(QStringLiteral(", "));
}
inline QString fmt(const Incoming::NewRound &r)
{
    // Only the listed fields appear in the record; a field added to the struct shows up nowhere
    // until it is added here.
    return fields(r.subtype, r.currentDealerSeatNr, r.smallBlindSeatNr, r.smallBlind, r.bigBlindSeatNr, r.bigBlind,
                  r.currentTurnseatNr, r.currentBetSize, r.playersTotal, r.pot);
}
inline QString fmt(const Incoming::Call &r)
{
    return fields(r.seatNr, r.amount, r.chipStack, r.allIn, r.me, r.sb, r.bb, r.potsize, r.currentBet);
}
inline QString fmt(const Incoming::Raise &r)
{
    return fields(r.allIn, r.seatNr, r.amount, r.chipStack, r.sb, r.bb, r.potsize, r.currentBet);
}
inline QString fmt(const Incoming::Winners &r)
{
    return fields(r.splitPot, r.winnersNoSplitPot, r.pots, r.potSize, r.amount, r.seatChipsMap, r.winningsBySeat);
}
inline QString fmt(const Incoming::Showdown &r)
{
    return fields(r.splitPot, r.potSize, r.splitPots, r.playersInHand);
}
inline QString fmt(const Incoming::SelectedWinnersSplitpot &r)
{
    return fields(r.seatNrToPrize, r.seatChipsMap);
}
inline QString fmt(const Incoming::BoardCards &r)
{
    return fields(r.flop, r.turn, r.river, r.street);
}

class RecordingEngine : public QObject
{
public:
    explicit RecordingEngine(bool publicMode = false);

    std::shared_ptr<CreateGame> panel;
    // One entry per slot call, in call order; nothing in the class ever clears it.
    QStringList calls;

    template <typename... Args>
    void record(const char *name, const Args &...args)
    {
        QStringList parts;
        (parts.append(fmt(args)), ...);
        calls.append(QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QStringLiteral(", "))
                     + QLatin1Char(')'));
    }
};

} // namespace Recording
