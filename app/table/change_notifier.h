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

    // Tells every listener that the model was written; while the model is held, only notes it.
    void notifyChanged()
    {
        if (m_holds > 0) {
            m_changedWhileHeld = true;
            return;
        }
        emit changed();
    }

    // Gathers the notifications of a run of writes (one engine step): while held, the listeners
    // hear nothing; when the last hold ends they hear once that the model was written, if it was.
    void hold() { ++m_holds; }
    void release()
    {
        if (m_holds == 0 || --m_holds > 0)
            return;
        if (std::exchange(m_changedWhileHeld, false))
            emit changed();
    }

signals:
    void changed();

private:
    int m_holds = 0;
    bool m_changedWhileHeld = false;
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
