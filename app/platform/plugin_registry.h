#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// The native plug-ins the host program registers at start, in its fixed order. Each plug-in
// registers under its channel name a function that the library calls once to bring it up.
class PluginRegistry
{
public:
    using Registration = std::function<void()>;

    static PluginRegistry &instance();

    void registerPlugin(const QString &name, Registration registration);
    bool has(const QString &name) const;
    QStringList names() const { return m_order; }
    void clear();

private:
    QStringList m_order;
    std::map<QString, Registration> m_registrations;
};
