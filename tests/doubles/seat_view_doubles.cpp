/*
 * Counts the calls a test checks on a fake seat view, and passes the calls that change the seat on
 * to the seat's model when one was given; without a model those calls only count or do nothing.
 * FakeNotices keeps each notice with its duration, and texts drops the durations but keeps the
 * order the notices were shown in.
 */
#include "seat_view_doubles.h"

namespace TestDoubles {

QStringList FakeNotices::texts() const
{
    QStringList out;
    for (const auto &[seconds, text] : shown)
        out.append(text);
    return out;
}

FakeSeatView::FakeSeatView(SeatKey key, Seats *model)
    : m_model(model)
    , m_attachment(std::move(key), this)
{}

void FakeSeatView::resetTimer()
{
    // running is what countdownRunning reports: set by a reset, cleared by a pause, and left alone
    // by removeTimer.
    ++timerResets;
    running = true;
}

void FakeSeatView::pauseTimer()
{
    ++pauses;
    running = false;
}

void FakeSeatView::removeTimer()
{
    if (m_model)
        m_model->removeTimer();
}

void FakeSeatView::sitout(bool sittingOut)
{
    if (m_model)
        m_model->sitout(sittingOut);
}

void FakeSeatView::resetAll(bool lock, bool wasMine)
{
    ++resets;
    if (m_model)
        m_model->resetAll(lock, wasMine);
}

void FakeSeatView::setIDontHaveASeat()
{
    if (m_model)
        m_model->setIDontHaveASeat();
}

void FakeSeatView::thisDeviceSitAlready(bool seated)
{
    if (m_model)
        m_model->thisDeviceSitAlready(seated);
}

void FakeSeatView::setShowdownCards(const QStringList &cards)
{
    if (m_model)
        m_model->setShowdownCards(cards);
}

} // namespace TestDoubles
