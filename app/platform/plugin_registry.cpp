/*
 * One registry for the whole process: names keep the order in which they were first registered,
 * while a map holds each name's current function.
 */
#include "plugin_registry.h"

PluginRegistry &PluginRegistry::instance()
{
    static PluginRegistry registry;
    return registry;
}

void PluginRegistry::registerPlugin(const QString &name, Registration registration)
{
    // A name registered again keeps its first place; its new function replaces the old one and
    // runs.
    if (!m_registrations.count(name))
        m_order.append(name);
    m_registrations[name] = std::move(registration);
    // An empty function is stored, so has() answers true, but it is not called.
    if (m_registrations[name])
        m_registrations[name]();
}

bool PluginRegistry::has(const QString &name) const
{
    return m_registrations.count(name) != 0;
}

void PluginRegistry::clear()
{
    m_order.clear();
    m_registrations.clear();
}
