/*
 * A RedrawBatch opens a batch on its context when made and closes it when destroyed, unless the
 * context's lifetime object is gone.
 */
#include "engine/table_context.h"

#include <QDebug>
#include <QObject>

#include <exception>

TableContext::RedrawBatch::RedrawBatch(TableContext &context)
    : m_context(&context)
    , m_alive(context.lifetime())
{
    context.beginRedrawBatch();
}

TableContext::RedrawBatch::~RedrawBatch()
{
    // The step may have taken its table screen down.
    if (!m_alive)
        return;
    // An exception leaving a destructor would end the program, so the redraw's errors are logged
    // here.
    try {
        m_context->endRedrawBatch();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[table] redraw at the end of a step failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[table] redraw at the end of a step failed";
    }
}
