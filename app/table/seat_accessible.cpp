/*
 * Gives Qt accessibility a view of each painted seat: a factory, registered once by install, wraps
 * every SeatState in a SeatAccessible. The name comes from the seat's text and the bounds from
 * SeatPainter's card geometry. The role and actions come from the seat's state at the moment of
 * each query. doAction hands each action back to the seat's press methods.
 */
#include "seat_accessible.h"

#include "table/seat_painter.h"
#include "table/seat_state.h"
#include "table/seats.h"

namespace {

QAccessibleInterface *seatAccessibleFactory(const QString &, QObject *object)
{
    // Any other object gets null, so this factory serves seat views alone.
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
    // The static's initializer runs once, so repeated calls never register the factory twice.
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
    // A seat view with no seat cannot be taken.
    return seat && seat->canPickOpenSeat();
}

QString SeatAccessible::leaveSeatAction()
{
    return QStringLiteral("Leave seat");
}

QString SeatAccessible::openProfileAction()
{
    return QStringLiteral("Open profile");
}

QString SeatAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return seatView()->accessibleText();
    return QAccessibleWidget::text(t);
}

QRect SeatAccessible::rect() const
{
    const SeatState *seat = seatView();
    const SeatPainter::Input in = seat->paintInput();
    const QRectF card = SeatPainter::cardRect(in, seat->size());
    if (card.isEmpty() || !seat->isVisible())
        return QAccessibleWidget::rect();
    // The badge rect is null unless the seat won the hand, and a union with a null rect is the
    // card alone. The result is mapped to screen coordinates, as Qt expects.
    const QRect shown = card.united(SeatPainter::winnerBadgeRect(in, seat->size())).toAlignedRect();
    return QRect(seat->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::Role SeatAccessible::role() const
{
    // Button whenever a press or tap does something; otherwise plain text.
    return canTakeSeat() || seatView()->canOpenProfile() ? QAccessible::Button : QAccessible::StaticText;
}

QStringList SeatAccessible::actionNames() const
{
    QStringList names;
    // A seat under an open dialog offers nothing until the dialog closes.
    if (!seatView()->isEnabled())
        return QAccessibleWidget::actionNames();
    if (canTakeSeat())
        names << pressAction();
    if (seatView()->canLeaveSeat())
        names << leaveSeatAction();
    if (seatView()->canOpenProfile())
        names << openProfileAction();
    return names + QAccessibleWidget::actionNames();
}

QString SeatAccessible::localizedActionDescription(const QString &actionName) const
{
    if (actionName == leaveSeatAction())
        return QStringLiteral("Leaves this seat");
    if (actionName == openProfileAction())
        return QStringLiteral("Opens the player's profile");
    // The press is described only while the seat can be taken, matching actionNames.
    if (actionName == pressAction() && canTakeSeat())
        return QStringLiteral("Takes this seat");
    return QAccessibleWidget::localizedActionDescription(actionName);
}

QStringList SeatAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == leaveSeatAction())
        return {QStringLiteral("Delete")};
    if (actionName == openProfileAction() || (actionName == pressAction() && canTakeSeat()))
        return {QStringLiteral("Return")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

void SeatAccessible::doAction(const QString &actionName)
{
    // A disabled seat ignores every action, the base ones included.
    if (!seatView()->isEnabled())
        return;
    // A press on a seat that cannot be taken falls through to the base widget action.
    if (actionName == pressAction() && canTakeSeat()) {
        seatView()->pressTakeSeat();
        return;
    }
    if (actionName == leaveSeatAction()) {
        seatView()->pressLeaveSeat();
        return;
    }
    if (actionName == openProfileAction()) {
        seatView()->pressProfile();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}
