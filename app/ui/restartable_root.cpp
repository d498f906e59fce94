#include "ui/restartable_root.h"

#include <QDebug>
#include <QVBoxLayout>

#include <exception>

RestartableRoot::RestartableRoot(Factory factory, QWidget *parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("RestartableRoot"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

RestartableRoot::~RestartableRoot()
{
    // The screen tree goes before anything else the root holds.
    delete m_child.data();
}

void RestartableRoot::tearDown()
{
    m_tornDown = true;
    m_pending = false;
    delete m_child.data();
}

void RestartableRoot::build()
{
    try {
        m_child = m_factory ? m_factory(this) : nullptr;
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("The screen tree could not be built: ") + QString::fromUtf8(e.what());
        m_child = nullptr;
    }
    if (!m_child)
        return;
    m_child->setParent(this);
    layout()->addWidget(m_child);
    if (isVisible())
        m_child->show();
}

void RestartableRoot::restart()
{
    if (m_pending || m_tornDown)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &RestartableRoot::rebuild, Qt::QueuedConnection);
}

void RestartableRoot::rebuild()
{
    if (m_tornDown)
        return;
    m_pending = false;
    // The old tree goes first, so that nothing of it outlives the start of the new one (its
    // life-cycle observers, its wake lock, its handler on the link).
    delete m_child.data();
    build();
    ++m_restarts;
    emit restarted();
}

RestartableRoot *RestartableRoot::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *root = qobject_cast<RestartableRoot *>(const_cast<QWidget *>(w)))
            return root;
    return nullptr;
}
