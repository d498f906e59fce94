#pragma once

#include "table/public_table_controls.h"
#include "table/table_themes.h"
#include "ui/paint_cache.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

// The small controls of the table screen: the theme toggles, the mute toggle, the round arrow
// buttons, the game-code badge and the hole-cards control. They only show what they are told; the
// screen acts on their clicks. Each takes the keyboard focus by Tab and is pressed with Space.

class QVariantAnimation;

namespace TableScreenControls {
// Whether the toggles animate their changes (tests and benchmarks switch it off).
void setAnimationsEnabled(bool enabled);

// A number drawn by a control that moves to a new value over a set time, redrawing the control on
// the way; at once while animations are off or the control is not on screen.
class Tween
{
public:
    Tween(QWidget *owner, int ms, double value);
    ~Tween();
    Tween(const Tween &) = delete;
    Tween &operator=(const Tween &) = delete;
    void moveTo(double target);
    double value() const { return m_value; }
    bool moving() const;

private:
    QWidget *m_owner;
    int m_ms;
    double m_value;
    QVariantAnimation *m_motion = nullptr;
};
} // namespace TableScreenControls

// The table-theme toggle of the private clock area: "Theme " and the current theme's label, with a
// small track whose knob sits left (Tropical), in the middle (Dark) or right.
class TableThemeToggle : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TableThemeToggle(QWidget *parent = nullptr);
    void setMode(TableThemeMode mode);
    TableThemeMode mode() const { return m_mode; }
    QSize sizeHint() const override;
    // As drawn now: the knob's place on the track (0 left, 0.5 middle, 1 right) and the share of
    // the teal accent. Both move to the mode's over 180 ms.
    double knob() const { return m_knob.value(); }
    double teal() const { return m_teal.value(); }
    bool moving() const { return m_knob.moving() || m_teal.moving(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw(QPainter &p);
    PaintCache m_cache;
    TableThemeMode m_mode = TableThemeMode::responsive;
    TableScreenControls::Tween m_knob{this, 180, 0.0};
    TableScreenControls::Tween m_teal{this, 180, 0.0};
};

// The wide-screen picture toggle: two segments, "Tropical theme" and "Mountain theme", with a
// highlight under the current one.
class WideThemeToggle : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Size { large, compact };
    explicit WideThemeToggle(Size size, QWidget *parent = nullptr);
    void setTheme(WideTableTheme theme);
    WideTableTheme theme() const { return m_theme; }
    QSize sizeHint() const override;
    // The highlight's place as drawn now: 0 under "Tropical theme", 1 under "Mountain theme". It
    // slides to the theme's over 220 ms.
    double highlight() const { return m_highlight.value(); }
    bool moving() const { return m_highlight.moving(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw(QPainter &p);
    PaintCache m_cache;
    Size m_size;
    WideTableTheme m_theme = WideTableTheme::Mountain;
    TableScreenControls::Tween m_highlight{this, 220, 1.0};
};

// A round (or rounded) button with an arrow: the clock's "Move stopwatch up", "Show stopwatch" and
// "Your turn".
class ArrowButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Direction { up, down };
    ArrowButton(Direction direction, int diameter, bool round, QWidget *parent = nullptr);
    void setAccent(const QColor &accent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw(QPainter &p);
    PaintCache m_cache;
    Direction m_direction;
    int m_diameter;
    bool m_round;
    QColor m_accent;
};

// "#" and the game code on a translucent pill.
class GameCodeBadge : public QLabel
{
    Q_OBJECT
public:
    explicit GameCodeBadge(QWidget *parent = nullptr);
    void setGameCode(const QString &code);
};

// The hole cards in the bottom bar with the "Hide"/"Show" pill. Hidden cards show as logo tiles.
class HoleCardsControl : public QWidget
{
    Q_OBJECT
public:
    explicit HoleCardsControl(QWidget *parent = nullptr);
    // `publicTable`: the toggle's label is upper-cased and carries an eye.
    void setCards(const QStringList &cards, bool hidden, bool publicTable, bool classicTheme);
    QPushButton *toggle() const { return m_toggle; }
    QStringList cards() const { return m_cards; }
    bool cardsHidden() const { return m_hidden; }
    // Where the card tiles are drawn: inside the pill, clear of its border.
    QList<QRectF> cardTiles() const;
    QSize sizeHint() const override;

signals:
    void toggled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw(QPainter &p);
    PaintCache m_cache;

    QPushButton *m_toggle = nullptr;
    QStringList m_cards;
    bool m_hidden = false;
    bool m_public = false;
    bool m_classic = false;
};

// The shared look of the table screen's text pills ("See table", "Menu", "Your turn").
namespace TableScreenStyle {
QString pillButton(const QColor &fill, const QColor &text, int radius = 18);
} // namespace TableScreenStyle
