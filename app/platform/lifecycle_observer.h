#pragma once

// App life-cycle notifications, as every screen and model below the start-up code sees them.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

class LifecycleObserver
{
public:
    virtual ~LifecycleObserver() = default;
    virtual void didChangeAppLifecycleState(AppLifecycleState state) = 0;
};

// Where observers register. Observers are told in the order in which they registered.
class LifecycleSource
{
public:
    virtual ~LifecycleSource() = default;
    virtual void addObserver(LifecycleObserver *observer) = 0;
    virtual void removeObserver(LifecycleObserver *observer) = 0;
};
