#pragma once

#include "table/change_notifier.h"

#include <QObject>

// Counts the change notifications of a model while it lives.
class ChangeCounter : public QObject
{
public:
    explicit ChangeCounter(ChangeNotifier &notifier)
    {
        connect(&notifier, &ChangeNotifier::changed, this, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};
