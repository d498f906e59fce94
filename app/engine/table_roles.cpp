#include "engine/table_roles.h"

#include <QDebug>
#include <QObject>

#include <exception>

TableRedraw::RedrawBatch::RedrawBatch(TableRedraw &redraw)
    : m_redraw(&redraw)
    , m_alive(redraw.lifetime())
{
    redraw.beginRedrawBatch();
}

TableRedraw::RedrawBatch::~RedrawBatch()
{
    // The step may have taken its table screen down.
    if (!m_alive)
        return;
    try {
        m_redraw->endRedrawBatch();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[table] redraw at the end of a step failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[table] redraw at the end of a step failed";
    }
}
