#pragma once

// The doubles of what the engine and its parts show: the top notices and a seat's view.

#include "engine/engine_ports.h"
#include "table/seat_port.h"
#include "table/seats.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace TestDoubles {

class FakeNotices : public EngineNotices
{
public:
    void showSnackBar(int seconds, const QString &text) override { shown.append({seconds, text}); }
    QStringList texts() const;

    QList<std::pair<int, QString>> shown;
};

// A seat view attached to a seat's key for as long as it lives; operations with a model effect
// apply it to the seat's model as the real view does.
class FakeSeatView : public SeatPort
{
public:
    explicit FakeSeatView(SeatKey key, Seats *model = nullptr);
    void refreshState() override { ++refreshes; }
    void resetTimer() override;
    void pauseTimer() override;
    void removeTimer() override;
    void sitout(bool sittingOut) override;
    void resetAll(bool lock, bool wasMine) override;
    void setIDontHaveASeat() override;
    void thisDeviceSitAlready(bool seated) override;
    void setShowdownCards(const QStringList &cards) override;
    QCoro::Task<> navigateAndDisplaySelection() override
    {
        ++settingsOpened;
        co_return;
    }
    bool countdownRunning() const override { return running; }
    int secondsLeft() const override { return 30; }
    double buyInChips() override { return m_model ? m_model->buyInChips : 0.0; }

    int refreshes = 0;
    int timerResets = 0;
    int pauses = 0;
    int settingsOpened = 0; // the player settings page was opened from the seat
    int resets = 0;         // the seat view was emptied (resetAll)
    bool running = false;

private:
    Seats *m_model;
    ViewKeyAttachment<SeatPort> m_attachment;
};

} // namespace TestDoubles
