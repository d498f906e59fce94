#pragma once

#include "table/player_settings.h"
#include "wire/wire_json.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The player settings page of one seat as the seat view opens it: the seat's figures, its borrowings
// and the players it may borrow from, and the send operation that carries "config_player" to the
// game server.
class ConfigurePlayer
{
public:
    ConfigurePlayer() = default;
    explicit ConfigurePlayer(const PlayerSettingsRequest &request);

    qint64 initialBuyIn = 500;
    double seatBuyInChips = 500.0;
    double seatBuyInMoney = 20.0;
    bool eliminated = false;
    bool gameRunning = false;
    QString seatLabel;
    int seatNrInt = 0;
    bool individualConfig = true;
    QString gameCode;
    // The page's record of borrowings: lender's name to amount. It starts as the seat's.
    QMap<QString, double> borrowlist;
    QMap<QString, double> seatBorrowList;
    QString playerName;
    // The players at occupied seats, in seat order.
    QStringList playerNames;
    std::shared_ptr<TextController> nameController;
    // Hands one frame to the game-server link; true when it went out.
    std::function<bool(const QString &frame)> sendData;
    // Whether the seat is still its player's (see PlayerSettingsRequest).
    std::function<bool()> seatStillHeld;

    // The buy-in is locked for an eliminated player, a game without individual settings and a game
    // that runs.
    bool buyInLocked() const;
    // "Ava settings": the name field's text, else the seat's label, else the player's name.
    QString headerTitle() const;
    // The name in the title.
    QString headerName() const;
    // The players this seat may borrow from: everyone listed but the seat's own player.
    QStringList lenders() const;
    // What the buy-in field shows at first: the seat's chips without a fraction.
    QString initialBuyInText() const;

    // The entries of the page when "Save" is pressed. `lender` is the name chosen under "From
    // player", empty when there is none.
    struct Entries
    {
        QString buyIn;
        QString rebuy;
        QString borrowAmount;
        QString lender;
    };

    // Everything one save gives, worked out before anything is sent.
    struct Saving
    {
        QString buyInText;                // what "buyinchips" carries
        QMap<QString, double> borrowlist; // the borrowings after this save
        Wire::Json message;               // "config_player"
        QString notice;                   // the saved notice
        BoxedReturns result;              // what the page closes with
    };
    Saving save(const Entries &entries) const;

    // The decimal value of `text`, or `fallback` when it is not a (finite) number.
    static double parseAmount(const QString &text, double fallback);
    // Whether `text` is a (finite) number.
    static bool isAmount(const QString &text);
    // A chip amount as a decimal number, always with a fraction: 500.0, 487.5.
    static QString decimalText(double amount);

    static constexpr int kMaxDigits = 9;
    // Shown when "config_player" could not go out: nothing is saved then.
    static QString linkDownNotice();
};
