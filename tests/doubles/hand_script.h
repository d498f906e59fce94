#pragma once

#include "game_server_double.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// Whole hands for the game-server double: a script says who sits where with which stack, the
// blinds and the dealer, every action in order street by street, the cards and how the showdown
// ends; a HandPlayer plays it to the clients of a GameServerDouble in the server's wire form.
//
// The player keeps the hand's chips itself (stacks, put-ins, pots and side pots, the split of a
// pot with its odd chips), so the stacks it announces are worked out, not copied from the script.
// The script's expected stacks are worked out by hand, which checks the player's arithmetic too.
namespace HandScript {

using Json = GameServerDouble::Json;

enum class Move {
    Fold,
    Check,
    Call,
    BetTo, // bet or raise to a total put-in for the street (`to`)
    AllIn, // the whole stack, as a raise when it tops the bet, else as a call
    // The turn runs out: the server folds the seat and says so ("timedOut"). A client's seat waits
    // until the test lets its time run out (expireTurn); a seat the double plays times out at once.
    TimeOut,
};

struct Step
{
    int seat = 0;
    Move move = Move::Check;
    qint64 to = 0; // BetTo only
};

struct Street
{
    QString name;            // "preflop", "flop", "turn", "river"
    std::vector<Step> steps; // empty: nobody can act (an all-in run-out)
};

struct SeatSpec
{
    int seat = 0;
    QString name;
    qint64 stack = 0;
};

struct Script
{
    QString gameCode = QStringLiteral("HAND01");
    std::vector<SeatSpec> seats;
    qint64 smallBlind = 10;
    int dealer = 0;
    int smallBlindSeat = 0;
    int bigBlindSeat = 0;
    bool withCards = true;
    std::map<int, QStringList> holeCards;
    QStringList board; // up to five codes in deal order
    std::vector<Street> streets;
    // In-app cards: the server's ranking of the hands at showdown, best first; seats in one group tie.
    std::vector<std::vector<int>> ranking;
    // Real cards: the game manager's choice in "Select winner(s)" or "Rank hands" (best first).
    QList<int> managerPicks;
    QList<int> managerRanking;
    // The "winners" message names no stacks ("seatChipsMap" is empty): each listed winner's stack
    // grows by "amount", the chips each winner won.
    bool winnersWithoutStacks = false;
    // A street where nobody can act starts without a turn seat ("currentTurnseatNr": null).
    bool nullTurnSeatWhenNobodyActs = true;
    // The stacks after the hand, worked out by hand.
    std::map<int, qint64> expected;

    const SeatSpec *seatSpec(int seat) const;
};

// One pot: its chips and the seats that can win it.
struct Pot
{
    qint64 size = 0;
    QList<int> players;
};

// The main pot and the side pots of a hand from each seat's total put-in; folded seats pay in but
// cannot win. Each level of an all-in opens a new pot; a pot that only one seat can win (an
// uncalled bet) is returned to it by being its pot.
std::vector<Pot> buildPots(const std::map<int, qint64> &contributed, const QList<int> &folded);

// Shares `size` among `winners`: equal parts, the odd chips one each to the winners nearest the
// dealer's left.
std::map<int, qint64> splitPot(qint64 size, const QList<int> &winners, int dealer);

class HandPlayer : public QObject
{
    Q_OBJECT
public:
    HandPlayer(GameServerDouble &server, Script script, QObject *parent = nullptr);

    // The client on `connection` (0-based, in connecting order) plays `seat`: its turns wait for its
    // "game_action", and its private frames ("hole_cards", "me") go to that connection only.
    void bindClient(int seat, int connection);

    // Deals the hand: dealer, blinds, cards, and plays on until a client's turn or the showdown.
    void start();

    bool finished() const { return m_finished; }
    // The seat whose client the player waits for, or 0.
    int waitingForSeat() const { return m_waiting ? m_waiting->seat : 0; }
    std::optional<Step> pendingStep() const { return m_waiting; }
    // The chips the seat's client should move for the pending step (what a panel would pay).
    qint64 pendingPayment() const;
    // The pending client's turn runs out (a TimeOut step): the server folds the seat.
    void expireTurn();
    // The "players_turn" of the seat the player waits for, with the seat maps as they stand now
    // (what the server sends a client that comes back mid-hand); null when nobody is to act.
    Json turnFrame() const;
    bool awaitingShowdownAnswer() const { return m_awaitingShowdown; }
    // Steps played so far (a client's turn counts once its action has been applied).
    int stepsPlayed() const { return m_stepsPlayed; }

    // What went wrong: a client action that does not match the script, an unexpected message.
    const QStringList &errors() const { return m_errors; }
    qint64 stack(int seat) const;
    qint64 pot() const;
    // Frames sent to one connection, and the "auto_showdown" requests heard in this hand.
    int framesSentTo(int connection) const;
    int autoShowdownRequests() const { return m_autoShowdownRequests; }
    int resultsSent() const { return m_resultsSent; }

signals:
    void handFinished();

private:
    struct SeatState
    {
        QString name;
        qint64 stack = 0;
        qint64 putIn = 0;       // this street
        qint64 contributed = 0; // this hand
        bool folded = false;
        bool allIn = false;
    };

    void onMessage(int connection, const Json &message);
    void onClientAction(int connection, const Json &message);
    void runSteps();
    void applyStep(const Step &step, const Json *clientMessage, int clientConnection);
    void endOfStep();
    void startStreet(std::size_t index);
    void showdown();
    void settle(const std::vector<std::vector<int>> &ranking, bool splitResult);
    void oneWinner(int seat);
    void finish();

    qint64 pay(int seat, qint64 chips);
    qint64 paymentFor(const Step &step) const;
    bool canOnlyCall(int seat) const;
    QList<int> inHand() const;
    QList<int> dealtSeats() const;
    Json seatStacks() const;
    Json putIns() const;
    void broadcast(const Json &message);
    void sendTo(int connection, const Json &message);
    int connectionOf(int seat) const;
    int seatOf(int connection) const;
    void error(const QString &text);

    GameServerDouble &m_server;
    Script m_script;
    std::map<int, SeatState> m_seats;
    std::map<int, int> m_clientOf; // seat -> connection
    qint64 m_currentBet = 0;
    std::size_t m_street = 0;
    std::size_t m_step = 0;
    std::optional<Step> m_waiting;
    bool m_awaitingShowdown = false;
    bool m_finished = false;
    bool m_started = false;
    int m_autoShowdownRequests = 0;
    int m_resultsSent = 0;
    int m_stepsPlayed = 0;
    std::vector<Pot> m_showdownPots;
    std::map<int, int> m_framesSent;
    QStringList m_errors;
};

} // namespace HandScript
