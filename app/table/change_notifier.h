#pragma once

#include <QObject>

#include <utility>

// Change notification for the table's models and shared values. Views connect to changed() and
// redraw; the connection ends by itself when the view goes away.
class ChangeNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Tells every listener that the model was written.
    void notifyChanged() { emit changed(); }

signals:
    void changed();
};

// One observable value. Setting a value equal to the present one notifies nobody.
template <typename T>
class Observable : public ChangeNotifier
{
public:
    explicit Observable(T initial = T())
        : m_value(std::move(initial))
    {}

    const T &value() const { return m_value; }
    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        notifyChanged();
    }

private:
    T m_value;
};
