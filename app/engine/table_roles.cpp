/*
 * RedrawBatch opens an engine step when made and closes it when destroyed, skipping the close once
 * the lifetime object is gone; a failing closing redraw is logged rather than thrown from the
 * destructor.
 */
#include "engine/table_roles.h"

#include <QDebug>
#include <QObject>

#include <exception>

TableStep::RedrawBatch::RedrawBatch(TableStep &step)
    : m_step(&step)
    , m_alive(step.lifetime())
{
    step.beginRedrawBatch();
}

TableStep::RedrawBatch::~RedrawBatch()
{
    // The step may have taken its table screen down.
    if (!m_alive)
        return;
    try {
        m_step->endRedrawBatch();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[table] redraw at the end of a step failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[table] redraw at the end of a step failed";
    }
}
