#pragma once

#include "table/view_key.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

// What the engine asks of a seat's view through the seat's key. Every operation writes the seat
// model first where it has a model effect, then redraws the seat.
class SeatPort
{
public:
    virtual ~SeatPort() = default;

    // Copies the model's action label into the view and redraws.
    virtual void refreshState() = 0;
    // Restarts the turn countdown at 30 s.
    virtual void resetTimer() = 0;
    // Pauses a running countdown; the seconds left stay.
    virtual void pauseTimer() = 0;
    // Ends the seat's turn on the model; the countdown keeps ticking to 0.
    virtual void removeTimer() = 0;
    virtual void sitout(bool sittingOut) = 0;
    // Empties the seat (see Seats::resetAll).
    virtual void resetAll(bool lock, bool wasMine) = 0;
    virtual void setIDontHaveASeat() = 0;
    virtual void thisDeviceSitAlready(bool seated) = 0;
    virtual void setShowdownCards(const QStringList &cards) = 0;
    // Opens the seat's player settings and applies a saved result; completes when the page closes.
    virtual QCoro::Task<> navigateAndDisplaySelection() = 0;

    // Whether the countdown timer runs (the engine pauses only a running countdown).
    virtual bool countdownRunning() const = 0;
    virtual int secondsLeft() const = 0;
    // A copy of the seat's stack taken the first time this is read, and never updated afterwards
    // (the table-state save reads it).
    virtual double buyInChips() = 0;
};

using SeatKey = std::shared_ptr<ViewKey<SeatPort>>;
