#pragma once

#include "table/change_notifier.h"
#include "table/view_key.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ChipsTable;
class GameActionState;

using GameActionKey = std::shared_ptr<ViewKey<GameActionState>>;

// The action panel's model: the figures of the own turn, the bet floor, the engine's call, raise
// and fold callbacks and the cards the panel shows. The engine makes one, writes its fields in place
// and reaches the panel's state through `key`.
class GameAction : public ChangeNotifier
{
    Q_OBJECT
public:
    // (seat, amount, stack that would remain, all-in, from the panel)
    // (seat, amount, stack after, all-in, from the panel); true when the action went out to the server.
    using BetCallback = std::function<bool(int, qint64, qint64, bool, bool)>;
    using FoldCallback = std::function<void(int)>;
    using StackSource = std::function<qint64()>;

    struct Init
    {
        GameActionKey key;
        qint64 currentBet = 0;
        qint64 stack = 0;
        qint64 smallBlind = 0;
        QString gameCode;
        QString playerName;
        BetCallback call;
        BetCallback raise;
        FoldCallback fold;
        int seatNr = 0;
        std::shared_ptr<ViewKeyBase> timerKey;
        StackSource stackSource;
        qint64 chipsPutIn = 0;
        QStringList flopCards;
        std::optional<QString> turnCard;
        std::optional<QString> riverCard;
        bool withCards = true;
    };

    explicit GameAction(Init init);

    // The table-derived inputs: current bet, starting chips (fraction dropped), small blind, game
    // code, player name, own seat, put-in and cards mode. The engine adds the rest.
    static Init tableInit(const ChipsTable &table);

    // The bet floor. Refreshes `stack` from `stackSource` first.
    double lowestValue();
    // The own seat, 0 when below 1.
    int actionSeatNr() const { return seatNr < 1 ? 0 : seatNr; }

    // The slider's value and floor, taken from the floor at first use.
    double value();
    void setValue(double v) { m_value = v; }
    double lowestValueVar();
    void setLowestValueVar(double v) { m_lowestValueVar = v; }

    // Figures back to zero (a game reset or left).
    void resetFigures();
    // Which streets of the board the panel shows face up; the stage follows (5 with the river, 4 with
    // the turn, 3 with the flop, else 0).
    void showBoard(bool flop, bool turn, bool river);

    // What the panel's buttons hand to the engine. The slider runs from the floor to the stack; a
    // floor above the stack (the small blind's floor with a short stack) is held at the stack, and a
    // raise never exceeds the stack: such a bet is an all-in.
    struct BetRequest
    {
        int seat = 0;
        qint64 amount = 0;
        qint64 remaining = 0;
        bool allIn = false;
    };
    qint64 amountToCall() const;
    BetRequest callRequest() const;
    BetRequest raiseRequest(double sliderValue) const;
    double sliderMinimum();
    double sliderMaximum() const { return double(std::max<qint64>(stack, 0)); }

    // Fields.
    const GameActionKey key;
    qint64 currentBet;
    qint64 stack;
    qint64 smallBlind;
    qint64 pot = 0;
    bool canOnlyCall = false;
    QString gameCode;
    QString playerName;
    BetCallback call;
    BetCallback raise;
    FoldCallback fold;
    int seatNr;
    std::shared_ptr<ViewKeyBase> timerKey;
    StackSource stackSource;
    bool firstRound = false;
    bool bigBlindFirstRound = false;
    bool smallBlindFirstRound = false;
    qint64 chipsPutIn;
    QStringList holeCards;
    QStringList flopCards;
    std::optional<QString> turnCard;
    std::optional<QString> riverCard;
    // The board as the panel shows it: its stage (0, 3, 4 or 5 cards) and the streets face up.
    int boardStage = 0;
    bool flopVisible = false;
    bool turnVisible = false;
    bool riverVisible = false;
    bool withCards;

private:
    std::optional<double> m_value;
    std::optional<double> m_lowestValueVar;
};
