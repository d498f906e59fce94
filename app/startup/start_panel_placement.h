#pragma once

#include "engine/chips_table_state.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class QPropertyAnimation;
class StartPanelScreen;

// Where the start panel sits on its table screen. At a private table it rests at the bottom edge
// while the engine has shown it (`createPanelShown`) and not closed it (`createPanelClosed`); when
// wide it is centred and at most 400 wide, else as wide as the screen. Otherwise it lies below the
// screen, moved down by the screen's height plus 48, and slides there in 500 ms. It is shown while
// the table has no game code, or while it slides away; it takes no input while closed, and takes the
// keyboard focus when it comes into place (after a dialog over the window has been answered).
class StartPanelPlacement : public QObject
{
    Q_OBJECT
public:
    StartPanelPlacement(ChipsTableState &screen, StartPanelScreen &panel);

    // Tests place the panel at once.
    static void setAnimationsEnabled(bool enabled);

    // Whether the panel rests in place (at the bottom edge).
    bool inPlace() const;
    // Whether the panel is shown at all (in place, sliding, or waiting below the screen).
    bool shown() const;
    // Where the panel goes now.
    QRect targetGeometry() const;

    static constexpr int kMaxWideWidth = 400;
    static constexpr int kSlideMs = 500;
    static constexpr int kResizeMs = 180;
    static constexpr int kBelowMargin = 48;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync(int animateMs);
    void takeFocus();

    QPointer<ChipsTableState> m_screen;
    QPointer<StartPanelScreen> m_panel;
    QPropertyAnimation *m_animation = nullptr;
    bool m_wasInPlace = false;
    bool m_synced = false;
};
