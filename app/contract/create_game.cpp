/*
 * Checks and helpers behind each slot call: slots run only while the owner lives and they are
 * bound, slots register a probe used to list unbound ones, and work is wrapped in the engine's
 * step runner.
 */
#include "create_game.h"

#include <QDebug>

CreateGame::CreateGame(QObject *owner, bool publicMode)
    : m_owner(owner)
    , publicMode(publicMode)
{}

bool CreateGame::ready(bool bound, const char *name) const
{
    if (m_owner.isNull())
        return false; // the table is gone: its steps do nothing
    if (!bound) {
        qWarning().noquote() << "CreateGame slot" << name << "is not bound; skipped";
        return false;
    }
    return true;
}

void CreateGame::registerSlot(const char *name, std::function<bool()> bound)
{
    m_slots.append({name, std::move(bound)});
}

QStringList CreateGame::missingSlots() const
{
    QStringList missing;
    for (const auto &[name, bound] : m_slots) {
        if (!bound())
            missing.append(QString::fromLatin1(name));
    }
    return missing;
}

void CreateGame::runStep(const std::function<void()> &work) const
{
    // With a step already open the work joins it rather than opening a nested step; with no runner
    // or a destroyed owner it runs directly.
    if (m_stepRunner && !m_owner.isNull() && !stepOpen())
        m_stepRunner(work);
    else
        work();
}
