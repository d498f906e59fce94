#include "seat_accessible.h"

#include "table/seat_state.h"
#include "table/seats.h"

namespace {

QAccessibleInterface *seatAccessibleFactory(const QString &, QObject *object)
{
    if (auto *seat = qobject_cast<SeatState *>(object))
        return new SeatAccessible(seat);
    return nullptr;
}

} // namespace

SeatAccessible::SeatAccessible(SeatState *seat)
    : QAccessibleWidget(seat, QAccessible::StaticText)
{}

void SeatAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(seatAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

SeatState *SeatAccessible::seatView() const
{
    return static_cast<SeatState *>(widget());
}

bool SeatAccessible::canTakeSeat() const
{
    Seats *seat = seatView()->seat();
    return seat && seat->canPickOpenSeat();
}

QString SeatAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return seatView()->accessibleText();
    return QAccessibleWidget::text(t);
}

QAccessible::Role SeatAccessible::role() const
{
    return canTakeSeat() ? QAccessible::Button : QAccessible::StaticText;
}

QStringList SeatAccessible::actionNames() const
{
    if (canTakeSeat())
        return {pressAction()};
    return QAccessibleWidget::actionNames();
}

void SeatAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction() && canTakeSeat()) {
        seatView()->pressTakeSeat();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}
