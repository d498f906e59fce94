#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

// Animations that run only when the test moves them on, a frame at a time.
class SteppedAnimations : public QAnimationDriver
{
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    SteppedAnimations(const SteppedAnimations &) = delete;
    SteppedAnimations &operator=(const SteppedAnimations &) = delete;

    void step(int ms)
    {
        m_elapsed += ms;
        advance();
        QCoreApplication::sendPostedEvents();
    }
    qint64 elapsed() const override { return m_elapsed; }

protected:
    // Qt starts the driver again when an animation starts after all had ended, and counts from
    // there: so does the driver, so that the new animation's first frame is one step long.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};
