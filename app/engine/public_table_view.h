#pragma once

#include "table/public_table_canvas.h"
#include "table/public_table_controls.h"
#include "table/public_table_geometry.h"

#include <QObject>
#include <QPointer>

#include <optional>

class ChipsTableState;
class QWidget;

// What a public table shows on a narrow screen: its canvas (ten seats, six seats or the duel) with
// the seats turned so that the player's own seat keeps its place and empty seats left out, the
// theme selector and the mute toggle at the top, and the MENU and SIT OUT pills at the bottom.
// It reads the engine's state through the screen and acts through the engine.
class PublicTableView : public QObject
{
    Q_OBJECT
public:
    explicit PublicTableView(ChipsTableState &screen);

    PublicTableCanvas *canvas() const { return m_canvas; }
    QWidget *topControls() const { return m_top; }
    QWidget *bottomControls() const { return m_bottom; }
    PublicMenuControl *menuControl() const { return m_menu; }
    PublicSitOutControl *sitOutControl() const { return m_sitOut; }
    PublicThemeSelector *themeSelector() const { return m_selector; }
    MuteToggle *muteToggle() const { return m_mute; }

    // The screen's table theme, as the canvas knows it.
    PublicTableGeometry::Theme theme() const;

    // The logical seat shown at a visual position (0: none).
    int logicalAtVisual(int visual) const;
    // Whether the position shows a seat now: an occupied seat, or an empty one while the player
    // may choose a seat (so that there is something to tap).
    bool shownAtVisual(int visual) const;

    // Follows the engine's state: the seats' places, the pills, the selector.
    void sync();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(const TableThemeOption &option);
    void applyTheme();
    bool isDuel() const;
    bool canvasActive() const;

    ChipsTableState &m_screen;
    // What the canvas and the selector were last set to show.
    struct ThemeShown
    {
        PublicTableGeometry::Theme theme;
        bool wide;
        WideTableTheme wideTheme;
        bool operator==(const ThemeShown &) const = default;
    };
    std::optional<ThemeShown> m_themeShown;
    QPointer<PublicTableCanvas> m_canvas;
    QPointer<QWidget> m_top;
    QPointer<QWidget> m_bottom;
    QPointer<PublicMenuControl> m_menu;
    QPointer<PublicSitOutControl> m_sitOut;
    QPointer<PublicThemeSelector> m_selector;
    QPointer<MuteToggle> m_mute;
};
