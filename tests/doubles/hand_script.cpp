/*
 * Plays one scripted hand against real clients through GameServerDouble. start pays the blinds and
 * sends the dealer, the preflop round and the hole cards, then runSteps walks each street's steps:
 * it announces each turn, plays seats that have no bound client itself, and stops at a bound seat
 * until onClientAction checks that client's game_action and plays the step. After the last street,
 * showdown splits the chips into pots with buildPots and waits either for "auto_showdown" (a table
 * with cards) or for the manager's chosen winners; settle then shares each pot with splitPot and
 * sends the result. Anything that differs from the script is recorded as an error and the hand
 * goes on, and finish compares the final stacks with the script and emits handFinished. bindClient
 * has to come before start for a seat to get its hole cards and to be waited for.
 */
#include "hand_script.h"

#include <QPointer>

#include <algorithm>
#include <set>

namespace HandScript {

namespace {

// JSON object keys are strings, so the seat maps use the seat's decimal text; seat 3 becomes "3".
std::string key(int seat)
{
    return std::to_string(seat);
}

Json intList(const QList<int> &seats)
{
    Json list = Json::array();
    for (int s : seats)
        list.push_back(s);
    return list;
}

Json textList(const QStringList &codes)
{
    Json list = Json::array();
    for (const QString &c : codes)
        list.push_back(c.toStdString());
    return list;
}

// Used only to name the scripted move in error texts; BetTo reads "bet".
QString moveName(Move move)
{
    switch (move) {
    case Move::Fold:
        return QStringLiteral("fold");
    case Move::Check:
        return QStringLiteral("check");
    case Move::Call:
        return QStringLiteral("call");
    case Move::BetTo:
        return QStringLiteral("bet");
    case Move::AllIn:
        return QStringLiteral("all-in");
    case Move::TimeOut:
        return QStringLiteral("time-out");
    }
    return {};
}

} // namespace

// A linear search of the script's seats that returns a pointer into that vector, or null when no
// seat has that number.
const SeatSpec *Script::seatSpec(int seat) const
{
    for (const SeatSpec &s : seats)
        if (s.seat == seat)
            return &s;
    return nullptr;
}

// Worked example: seat 1 put in 50 and is all in, seat 2 put in 100, and seat 3 put in 30 and
// folded. The levels are {50, 100}. The first pot takes up to 50 from each seat, 50+50+30 = 130,
// for seats 1 and 2; the second takes what lies between 50 and 100, which is 50 from seat 2 alone.
std::vector<Pot> buildPots(const std::map<int, qint64> &contributed, const QList<int> &folded)
{
    // The levels at which a seat still in the hand stopped putting in chips.
    std::set<qint64> levels;
    for (const auto &[seat, chips] : contributed)
        if (!folded.contains(seat) && chips > 0)
            levels.insert(chips);

    std::vector<Pot> pots;
    qint64 below = 0;
    for (qint64 level : levels) {
        Pot pot;
        for (const auto &[seat, chips] : contributed) {
            // A seat adds only the part of its chips that lies between the previous level and this
            // one.
            pot.size += std::max<qint64>(0, std::min(chips, level) - std::min(chips, below));
            if (!folded.contains(seat) && chips >= level)
                pot.players.append(seat);
        }
        below = level;
        if (pot.size > 0)
            pots.push_back(pot);
    }
    // Chips of folded seats above the highest level of a seat in the hand join the last pot.
    qint64 rest = 0;
    // Example: a folded seat that put in 200 while the seats still in stopped at 100 adds 100 to
    // the last pot.
    for (const auto &[seat, chips] : contributed)
        rest += std::max<qint64>(0, chips - below);
    // When no seat still in the hand put in chips, there are no pots, and the remaining chips are
    // placed in none of them.
    if (rest > 0 && !pots.empty())
        pots.back().size += rest;
    return pots;
}

// Shares a pot equally, and the chips that do not divide go one each to the first winners
// clockwise from the dealer's left, with the distance counted around ten seats. Example: 101
// chips, winners 2 and 7, dealer 5: seat 7 is at distance 1 and seat 2 at distance 6, so seat 7
// gets 51 and seat 2 gets 50. With no winners the result is empty.
std::map<int, qint64> splitPot(qint64 size, const QList<int> &winners, int dealer)
{
    std::map<int, qint64> shares;
    if (winners.isEmpty())
        return shares;
    QList<int> order = winners;
    // Clockwise from the dealer's left: seats after the dealer first, then the rest.
    std::sort(order.begin(), order.end(), [dealer](int a, int b) {
        const int da = (a - dealer + 9) % 10; // seat dealer+1 -> 0
        const int db = (b - dealer + 9) % 10;
        return da < db;
    });
    const qint64 each = size / order.size();
    qint64 odd = size - each * order.size();
    for (int seat : order) {
        shares[seat] = each + (odd > 0 ? 1 : 0);
        if (odd > 0)
            --odd;
    }
    return shares;
}

// The observer holds a QPointer, so a frame heard after this player is destroyed is ignored
// instead of reaching a dead object.
HandPlayer::HandPlayer(GameServerDouble &server, Script script, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_script(std::move(script))
{
    // Each seat starts with its scripted stack, nothing put in, and neither folded nor all in.
    for (const SeatSpec &s : m_script.seats)
        m_seats[s.seat] = SeatState{s.name, s.stack, 0, 0, false, false};
    QPointer<HandPlayer> self(this);
    m_server.addObserver([self](int connection, const Json &message) {
        if (self)
            self->onMessage(connection, message);
    });
}

// A bound seat is waited for in runSteps and gets its hole cards in start; an unbound seat's steps
// are played by the script itself.
void HandPlayer::bindClient(int seat, int connection)
{
    m_clientOf[seat] = connection;
}

int HandPlayer::connectionOf(int seat) const
{
    const auto it = m_clientOf.find(seat);
    return it == m_clientOf.end() ? -1 : it->second;
}

// Returns 0 for a connection that is bound to no seat.
int HandPlayer::seatOf(int connection) const
{
    for (const auto &[seat, c] : m_clientOf)
        if (c == connection)
            return seat;
    return 0;
}

void HandPlayer::error(const QString &text)
{
    m_errors.append(text);
}

qint64 HandPlayer::stack(int seat) const
{
    const auto it = m_seats.find(seat);
    return it == m_seats.end() ? 0 : it->second.stack;
}

// Sums what each seat has put in over the whole hand, not only the current street; after the
// blinds of 10 and 20 it is 30.
qint64 HandPlayer::pot() const
{
    qint64 sum = 0;
    for (const auto &[seat, s] : m_seats)
        sum += s.contributed;
    return sum;
}

// Counts only frames that the server's sendTo reported as sent.
int HandPlayer::framesSentTo(int connection) const
{
    const auto it = m_framesSent.find(connection);
    return it == m_framesSent.end() ? 0 : it->second;
}

QList<int> HandPlayer::dealtSeats() const
{
    QList<int> seats;
    for (const auto &[seat, s] : m_seats)
        seats.append(seat);
    return seats;
}

QList<int> HandPlayer::inHand() const
{
    QList<int> seats;
    for (const auto &[seat, s] : m_seats)
        if (!s.folded)
            seats.append(seat);
    return seats;
}

Json HandPlayer::seatStacks() const
{
    Json map = Json::object();
    for (const auto &[seat, s] : m_seats)
        map[key(seat)] = double(s.stack);
    return map;
}

Json HandPlayer::putIns() const
{
    Json map = Json::object();
    for (const auto &[seat, s] : m_seats)
        map[key(seat)] = s.putIn;
    return map;
}

void HandPlayer::sendTo(int connection, const Json &message)
{
    if (m_server.sendTo(connection, message))
        ++m_framesSent[connection];
}

// Connections are numbered from 0 up to the server's connection count.
void HandPlayer::broadcast(const Json &message)
{
    for (int c = 0; c < m_server.connectionCount(); ++c)
        sendTo(c, message);
}

// The payment is clamped to the stack, so a seat with 15 chips asked for 20 pays 15 and goes all
// in. The current bet rises to the highest amount any seat has put in on this street.
qint64 HandPlayer::pay(int seat, qint64 chips)
{
    SeatState &s = m_seats[seat];
    const qint64 paid = std::clamp<qint64>(chips, 0, s.stack);
    s.stack -= paid;
    s.putIn += paid;
    s.contributed += paid;
    if (s.stack == 0)
        s.allIn = true;
    m_currentBet = std::max(m_currentBet, s.putIn);
    return paid;
}

// Example: when every other seat has folded or is all in, a raise could not be answered, so the
// turn offers only a call.
bool HandPlayer::canOnlyCall(int seat) const
{
    // Nobody else could answer a raise: everyone else has folded or is all in.
    for (const auto &[n, s] : m_seats)
        if (n != seat && !s.folded && !s.allIn)
            return false;
    return true;
}

// Returns what the step adds to the seat's chips on this street, never more than its stack. For a
// call at a current bet of 20 with 10 already in, the seat pays 10. BetTo names a total for the
// street, so betting to 60 with 20 in pays 40; a total below what is already in pays 0.
qint64 HandPlayer::paymentFor(const Step &step) const
{
    const auto it = m_seats.find(step.seat);
    if (it == m_seats.end())
        return 0;
    const SeatState &s = it->second;
    switch (step.move) {
    case Move::Fold:
    case Move::Check:
    case Move::TimeOut:
        return 0;
    case Move::Call:
        return std::clamp<qint64>(m_currentBet - s.putIn, 0, s.stack);
    case Move::BetTo:
        return std::clamp<qint64>(step.to - s.putIn, 0, s.stack);
    case Move::AllIn:
        return s.stack;
    }
    return 0;
}

// Returns what the seat being waited for is due to pay, or 0 when no seat is being waited for.
qint64 HandPlayer::pendingPayment() const
{
    return m_waiting ? paymentFor(*m_waiting) : 0;
}

// Starts the hand only once. The blinds are paid before anything is sent, so the preflop round
// already carries their bet and pot.
void HandPlayer::start()
{
    if (m_started)
        return;
    m_started = true;
    const Script &sc = m_script;
    // The script gives only the small blind; the big blind is always twice that.
    const qint64 bigBlind = sc.smallBlind * 2;

    // Blinds: a short stack pays what it has; a seat named for both blinds pays the big blind once.
    if (sc.smallBlindSeat != sc.bigBlindSeat && m_seats.count(sc.smallBlindSeat))
        pay(sc.smallBlindSeat, sc.smallBlind);
    if (m_seats.count(sc.bigBlindSeat))
        pay(sc.bigBlindSeat, bigBlind);

    broadcast(Json{{"type", "current_dealer"}, {"seatNr", sc.dealer}});

    const Street *first = sc.streets.empty() ? nullptr : &sc.streets.front();
    Json round{{"type", "new_round"},
               {"subtype", "preflop"},
               {"currentDealerSeatNr", sc.dealer},
               {"smallBlindSeatNr", sc.smallBlindSeat},
               {"smallBlind", sc.smallBlind},
               {"bigBlindSeatNr", sc.bigBlindSeat},
               {"bigBlind", bigBlind}};
    // The turn seat of the preflop round is the first scripted step, or null when the first street
    // has no steps.
    if (first && !first->steps.empty())
        round["currentTurnseatNr"] = first->steps.front().seat;
    else
        round["currentTurnseatNr"] = nullptr;
    round["currentBetSize"] = m_currentBet;
    round["potsize"] = pot();
    round["playersTotal"] = int(m_seats.size());
    round["seatStacks"] = seatStacks();
    round["chipsPutInBySeat"] = putIns();
    broadcast(round);

    // Each bound client gets only its own seat's cards, and only at a table that plays with cards.
    if (sc.withCards) {
        for (const auto &[seat, connection] : m_clientOf) {
            const auto cards = sc.holeCards.find(seat);
            if (cards != sc.holeCards.end())
                sendTo(connection, Json{{"type", "hole_cards"}, {"seatNr", seat}, {"cards", textList(cards->second)}});
        }
    }
    // Preflop is entered directly instead of through startStreet, so the blinds stay in the
    // street's put-in amounts and no second preflop round is sent.
    m_street = 0;
    m_step = 0;
    runSteps();
}

// Loops until the hand is finished, a client's turn is pending or the showdown waits; each step
// the script plays itself may end the hand through endOfStep.
void HandPlayer::runSteps()
{
    while (!m_finished && !m_waiting && !m_awaitingShowdown) {
        if (m_street >= m_script.streets.size()) {
            showdown();
            return;
        }
        const Street &street = m_script.streets[m_street];
        // When a street runs out of steps the next one starts; after the last street the showdown
        // follows.
        if (m_step >= street.steps.size()) {
            if (m_street + 1 >= m_script.streets.size()) {
                showdown();
                return;
            }
            startStreet(m_street + 1);
            continue;
        }
        const Step step = street.steps[m_step];
        // A step for a seat that is unknown or has folded is recorded as an error and skipped.
        if (!m_seats.count(step.seat) || m_seats[step.seat].folded) {
            error(QStringLiteral("the script names seat %1, which is not in the hand").arg(step.seat));
            ++m_step;
            continue;
        }
        broadcast(Json{{"type", "players_turn"},
                       {"seatNr", step.seat},
                       {"canOnlyCall", canOnlyCall(step.seat)},
                       {"currentBet", m_currentBet},
                       {"potsize", double(pot())},
                       {"seatStacks", seatStacks()},
                       {"chipsPutInBySeat", putIns()}});
        // A bound seat's step is kept in m_waiting, and onClientAction or expireTurn resumes the
        // loop.
        if (connectionOf(step.seat) >= 0) {
            m_waiting = step;
            return;
        }
        applyStep(step, nullptr, -1);
        ++m_step;
        endOfStep();
    }
}

// When a single seat is left unfolded it wins the pot at once, and the finished hand stops
// runSteps.
void HandPlayer::endOfStep()
{
    const QList<int> left = inHand();
    if (left.size() == 1)
        oneWinner(left.front());
}

// The current bet and each seat's put-in amount restart at 0 for the new street, while the
// contributions to the pots are kept.
void HandPlayer::startStreet(std::size_t index)
{
    m_street = index;
    m_step = 0;
    m_currentBet = 0;
    for (auto &[seat, s] : m_seats)
        s.putIn = 0;
    const Street &street = m_script.streets[index];
    const Script &sc = m_script;

    Json round{{"type", "new_round"},
               {"subtype", street.name.toStdString()},
               {"currentDealerSeatNr", sc.dealer},
               {"smallBlindSeatNr", sc.smallBlindSeat},
               {"smallBlind", sc.smallBlind},
               {"bigBlindSeatNr", sc.bigBlindSeat},
               {"bigBlind", sc.smallBlind * 2}};
    // A street with no steps names no turn seat when the script asks for null, and otherwise the
    // lowest seat still in the hand, or 0 when none is left.
    if (!street.steps.empty())
        round["currentTurnseatNr"] = street.steps.front().seat;
    else if (sc.nullTurnSeatWhenNobodyActs)
        round["currentTurnseatNr"] = nullptr;
    else
        round["currentTurnseatNr"] = inHand().isEmpty() ? 0 : inHand().front();
    round["currentBetSize"] = 0;
    round["potsize"] = pot();
    round["playersTotal"] = int(m_seats.size());
    round["seatStacks"] = seatStacks();
    round["chipsPutInBySeat"] = putIns();
    broadcast(round);

    if (sc.withCards) {
        // The number of board cards shown is 3 on the flop, 4 on the turn, 5 on the river and 0
        // otherwise; on the turn the frame carries the three flop cards plus board card 3.
        const int shown = street.name == QLatin1String("flop")    ? 3
                          : street.name == QLatin1String("turn")  ? 4
                          : street.name == QLatin1String("river") ? 5
                                                                  : 0;
        broadcast(Json{{"type", "board_cards"},
                       {"flop", textList(sc.board.mid(0, std::min<qsizetype>(3, shown)))},
                       {"turn", shown >= 4 ? sc.board.value(3).toStdString() : std::string()},
                       {"river", shown >= 5 ? sc.board.value(4).toStdString() : std::string()},
                       {"street", street.name.toStdString()}});
    }
}

// Counts the step as played. The sb and bb flags are echoed only from a client's own message and
// are false for scripted steps.
void HandPlayer::applyStep(const Step &step, const Json *clientMessage, int clientConnection)
{
    ++m_stepsPlayed;
    SeatState &s = m_seats[step.seat];
    bool sb = false;
    bool bb = false;
    if (clientMessage) {
        sb = clientMessage->value("sb", false);
        bb = clientMessage->value("bb", false);
    }

    if (step.move == Move::Fold || step.move == Move::TimeOut) {
        s.folded = true;
        Json fold{{"type", "fold"}, {"seatNr", step.seat}};
        if (step.move == Move::TimeOut)
            fold["timedOut"] = true;
        broadcast(fold);
        return;
    }
    // A check that faces a bet is recorded as an error and still played; it pays nothing.
    if (step.move == Move::Check && s.putIn != m_currentBet)
        error(QStringLiteral("seat %1 checks facing a bet").arg(step.seat));

    const qint64 betBefore = m_currentBet;
    const qint64 paid = pay(step.seat, paymentFor(step));
    // A step that lifts the seat above the previous bet is sent as a raise. Everything else,
    // including a check of 0 chips and an all in that falls short of the bet, is sent as a call.
    const bool raised = s.putIn > betBefore;
    if (raised) {
        broadcast(Json{{"type", "raise"},
                       {"allIn", s.allIn},
                       {"seatNr", step.seat},
                       {"amount", paid},
                       {"chipStack", s.stack},
                       {"sb", sb},
                       {"bb", bb},
                       {"potsize", double(pot())},
                       {"currentBet", m_currentBet},
                       {"seatStacks", seatStacks()},
                       {"chipsPutInBySeat", putIns()}});
        return;
    }
    // A call or a check: "me" tells the caller's own client that it counted the call already.
    for (int c = 0; c < m_server.connectionCount(); ++c) {
        // "me" is true on the connection that acted and on any connection bound to the acting
        // seat.
        const bool me = c == clientConnection || seatOf(c) == step.seat;
        sendTo(c, Json{{"type", "call"},
                       {"me", me},
                       {"seatNr", step.seat},
                       {"amount", paid},
                       {"chipStack", s.stack},
                       {"allIn", s.allIn},
                       {"sb", sb},
                       {"bb", bb},
                       {"potsize", double(pot())},
                       {"currentBet", m_currentBet},
                       {"seatStacks", seatStacks()},
                       {"chipsPutInBySeat", putIns()}});
    }
}

// Only game_action frames matter here. Requests for "auto_showdown" are counted even after the
// hand has finished, and everything else is ignored once it has.
void HandPlayer::onMessage(int connection, const Json &message)
{
    if (!m_started)
        return;
    const std::string type = message.value("type", std::string());
    if (type != "game_action")
        return;
    const std::string subtype = message.value("subtype", std::string());
    if (subtype == "auto_showdown")
        ++m_autoShowdownRequests;
    if (m_finished)
        return;

    if (subtype == "auto_showdown") {
        if (!m_script.withCards) {
            error(QStringLiteral("\"auto_showdown\" at a real-cards table"));
            return;
        }
        // Every client at the table asks; the hand is settled once.
        if (!m_awaitingShowdown)
            return;
        // The seats named in the request must equal the seats still in the hand, in ascending seat
        // order.
        Json expected = intList(inHand());
        if (message.value("playersInHand", Json::array()) != expected)
            error(QStringLiteral("\"auto_showdown\" names other players than the showdown"));
        m_awaitingShowdown = false;
        Json hands = Json::array();
        for (int seat : inHand()) {
            Json hand{{"seatNr", seat}};
            const auto cards = m_script.holeCards.find(seat);
            hand["holeCards"] = cards == m_script.holeCards.end() ? Json::array() : textList(cards->second);
            hands.push_back(hand);
        }
        broadcast(Json{{"type", "showdown_cards"}, {"hands", hands}});
        // At a table with cards the script's ranking decides the winners.
        settle(m_script.ranking, false);
        return;
    }

    if (subtype == "selected_winners" || subtype == "winners_splitpot") {
        // The manager's choice is accepted only while the showdown waits and only at a table
        // without cards.
        if (!m_awaitingShowdown || m_script.withCards) {
            error(QStringLiteral("\"%1\" when no choice was asked").arg(QString::fromStdString(subtype)));
            return;
        }
        m_awaitingShowdown = false;
        std::vector<std::vector<int>> ranking;
        if (subtype == "selected_winners") {
            std::vector<int> picked;
            for (const Json &s : message.value("winnersNoSplitPot", Json::array()))
                if (s.is_number_integer())
                    picked.push_back(s.get<int>());
            // The pots the manager saw must be the pots of the hand.
            const Json pots = message.value("MapWinnersSeatNrs", Json::array());
            Json own = Json::array();
            for (const Pot &p : m_showdownPots)
                own.push_back(Json{{"players", intList(p.players)}, {"potSize", p.size}});
            if (pots != own)
                error(QStringLiteral("\"selected_winners\" carries other pots than the showdown"));
            // The chosen seats form the first group of the ranking and the other seats still in
            // the hand form the second, so a pot that none of the chosen seats can win goes to the
            // rest.
            ranking.push_back(picked);
            // A pot that no chosen seat can win goes to the seats that can.
            std::vector<int> rest;
            for (int seat : inHand())
                if (std::find(picked.begin(), picked.end(), seat) == picked.end())
                    rest.push_back(seat);
            ranking.push_back(rest);
            settle(ranking, false);
        } else {
            // Ranks are read as "1", "2" and so on, up to the number of entries; a missing or
            // non-positive seat is skipped. Example: {"1":4,"2":7} gives the ranking [[4],[7]].
            const Json ranks = message.value("rankToSeatNrMap", Json::object());
            for (int rank = 1; rank <= int(ranks.size()); ++rank) {
                const Json seat = ranks.value(std::to_string(rank), Json(-1));
                if (seat.is_number_integer() && seat.get<int>() > 0)
                    ranking.push_back({seat.get<int>()});
            }
            settle(ranking, true);
        }
        return;
    }

    // A table action of a client.
    onClientAction(connection, message);
}

// Checks a client's call, raise or fold against the step being waited for, records every mismatch,
// and then plays the scripted step regardless.
void HandPlayer::onClientAction(int connection, const Json &message)
{
    const std::string subtype = message.value("subtype", std::string());
    if (subtype != "call" && subtype != "raise" && subtype != "fold")
        return;
    if (!m_waiting) {
        error(QStringLiteral("\"%1\" from connection %2 out of turn")
                  .arg(QString::fromStdString(subtype))
                  .arg(connection));
        return;
    }
    const Step step = *m_waiting;
    if (connectionOf(step.seat) != connection) {
        error(QStringLiteral("\"%1\" from connection %2 while seat %3 is to act")
                  .arg(QString::fromStdString(subtype))
                  .arg(connection)
                  .arg(step.seat));
        return;
    }
    if (step.move == Move::TimeOut) {
        error(QStringLiteral("seat %1 sent \"%2\" on a turn that was to run out")
                  .arg(step.seat)
                  .arg(QString::fromStdString(subtype)));
        return;
    }
    const qint64 payment = paymentFor(step);
    QString want;
    switch (step.move) {
    case Move::Fold:
        want = QStringLiteral("fold");
        break;
    case Move::Check:
    case Move::Call:
        want = QStringLiteral("call");
        break;
    case Move::BetTo:
        want = QStringLiteral("raise");
        break;
    case Move::AllIn:
        // An all in is a raise only if it lifts the seat above the current bet. With a bet of 100,
        // 20 already in and a stack of 50, the total is 70, so it is a call.
        want = m_seats[step.seat].putIn + payment > m_currentBet ? QStringLiteral("raise") : QStringLiteral("call");
        break;
    case Move::TimeOut:
        break;
    }
    if (QString::fromStdString(subtype) != want)
        error(QStringLiteral("seat %1 sent \"%2\" for a %3")
                  .arg(step.seat)
                  .arg(QString::fromStdString(subtype), moveName(step.move)));
    if (want != QLatin1String("fold")) {
        const Json amount = message.value("amount", Json());
        // The amount must equal the chips the step adds, as paymentFor reckons them, not the
        // seat's total for the street.
        if (!amount.is_number_integer() || amount.get<qint64>() != payment)
            error(QStringLiteral("seat %1 paid %2 for a %3 of %4")
                      .arg(step.seat)
                      .arg(QString::fromStdString(amount.dump()), moveName(step.move))
                      .arg(payment));
        if (message.value("seatNr", 0) != step.seat)
            error(QStringLiteral("seat %1's action names seat %2").arg(step.seat).arg(message.value("seatNr", 0)));
    }
    // The wait is cleared before the step is played, so runSteps can go on to the next step.
    m_waiting.reset();
    applyStep(step, &message, connection);
    ++m_step;
    endOfStep();
    runSteps();
}

// Rebuilds the players_turn frame that runSteps sent for the pending turn; returns a null Json
// when no turn is pending.
Json HandPlayer::turnFrame() const
{
    if (!m_waiting)
        return Json();
    return Json{
        {"type", "players_turn"},      {"seatNr", m_waiting->seat}, {"canOnlyCall", canOnlyCall(m_waiting->seat)},
        {"currentBet", m_currentBet},  {"potsize", double(pot())},  {"seatStacks", seatStacks()},
        {"chipsPutInBySeat", putIns()}};
}

// Only a turn that the script marks as timing out can expire; it is played as a fold flagged
// "timedOut".
void HandPlayer::expireTurn()
{
    if (!m_waiting || m_waiting->move != Move::TimeOut) {
        error(QStringLiteral("no turn is to run out"));
        return;
    }
    const Step step = *m_waiting;
    m_waiting.reset();
    applyStep(step, nullptr, -1);
    ++m_step;
    endOfStep();
    runSteps();
}

// The pots are built from the whole hand's contributions. The frame marks a split pot when there
// is more than one pot, and the hand then waits for the showdown request or the manager's choice.
void HandPlayer::showdown()
{
    if (m_finished || m_awaitingShowdown)
        return;
    QList<int> folded;
    std::map<int, qint64> contributed;
    for (const auto &[seat, s] : m_seats) {
        contributed[seat] = s.contributed;
        if (s.folded)
            folded.append(seat);
    }
    m_showdownPots = buildPots(contributed, folded);
    Json pots = Json::array();
    for (const Pot &p : m_showdownPots)
        pots.push_back(Json{{"players", intList(p.players)}, {"potSize", p.size}});
    m_awaitingShowdown = true;
    broadcast(Json{{"type", "showdown"},
                   {"splitPot", m_showdownPots.size() > 1},
                   {"potSize", double(pot())},
                   {"splitPots", pots},
                   {"playersInHand", intList(inHand())}});
}

// Each pot goes to the first group in the ranking that holds a seat eligible for it, and to all of
// the pot's own players when no group does. Example: ranking [[4],[2,7]] with a side pot for seats
// 2 and 7 only gives that pot to 2 and 7 in equal shares.
void HandPlayer::settle(const std::vector<std::vector<int>> &ranking, bool splitResult)
{
    std::map<int, qint64> won;
    Json potWinners = Json::object();
    int potIndex = 0;
    for (const Pot &p : m_showdownPots) {
        QList<int> winners;
        for (const std::vector<int> &group : ranking) {
            for (int seat : group)
                if (p.players.contains(seat))
                    winners.append(seat);
            if (!winners.isEmpty())
                break;
        }
        if (winners.isEmpty())
            winners = p.players;
        for (const auto &[seat, share] : splitPot(p.size, winners, m_script.dealer))
            won[seat] += share;
        std::sort(winners.begin(), winners.end());
        potWinners[std::to_string(++potIndex)] = Json{{"players", intList(winners)}, {"potSize", p.size}};
    }
    // Taken before the contributions are cleared below, so the result still reports the pot that
    // was won.
    const double potBefore = double(pot());
    for (auto &[seat, s] : m_seats) {
        s.stack += won[seat];
        s.contributed = 0;
        s.putIn = 0;
    }

    QList<int> winners;
    Json winnings = Json::object();
    for (const auto &[seat, chips] : won) {
        if (chips <= 0)
            continue;
        winners.append(seat);
        winnings[key(seat)] = chips;
    }
    Json stacks = Json::object();
    for (const auto &[seat, s] : m_seats)
        stacks[key(seat)] = double(s.stack);

    if (splitResult) {
        ++m_resultsSent;
        broadcast(Json{{"type", "selected_winners_splitpot"}, {"seatNrToPrize", winnings}, {"seatChipsMap", stacks}});
        finish();
        return;
    }

    // "amount" is what each listed winner won; it can say so only when they all won alike.
    qint64 amount = winners.isEmpty() ? 0 : won[winners.front()];
    for (int seat : winners)
        if (won[seat] != amount && m_script.winnersWithoutStacks)
            error(QStringLiteral("the winners won different amounts, which \"amount\" cannot carry"));
    ++m_resultsSent;
    broadcast(Json{{"type", "winners"},
                   {"seatChipsMap", m_script.winnersWithoutStacks ? Json::object() : stacks},
                   {"winnersNoSplitPot", intList(winners)},
                   {"MapWinnersSeatNrs", potWinners},
                   {"winningsBySeat", winnings},
                   {"potSize", potBefore},
                   {"amount", amount},
                   {"splitPot", m_showdownPots.size() > 1 || winners.size() > 1}});
    finish();
}

// The whole pot goes to the last seat still in, with no showdown and no pots.
void HandPlayer::oneWinner(int seat)
{
    const qint64 won = pot();
    for (auto &[n, s] : m_seats) {
        s.contributed = 0;
        s.putIn = 0;
    }
    m_seats[seat].stack += won;
    ++m_resultsSent;
    broadcast(Json{{"type", "one_player_wins"}, {"seatNr", seat}, {"potSize", double(won)}});
    finish();
}

// Clearing the wait and the pending showdown makes any later action or showdown frame do nothing.
// Every seat's final stack is then checked against the script's expected chips.
void HandPlayer::finish()
{
    m_finished = true;
    m_waiting.reset();
    m_awaitingShowdown = false;
    for (const auto &[seat, chips] : m_script.expected)
        if (stack(seat) != chips)
            error(QStringLiteral("seat %1 ends with %2, the script expects %3").arg(seat).arg(stack(seat)).arg(chips));
    emit handFinished();
}

} // namespace HandScript
