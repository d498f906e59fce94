#pragma once

#include "table/panel/action_figures.h"

#include <QIcon>
#include <QSlider>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPainter;

// The pieces the action panel is made of: its translucent cards, the figure chips, the hole cards,
// the board strip, the bet slider and the small icons. Every painted piece tells screen readers what
// it shows.
namespace ActionPanelParts {

// Small line icons of the panel.
enum class Glyph { Timer, Pot, Stack, ArrowUp, ArrowUpRight, Lightning, Info, Eye, EyeOff };

void paintGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour);
QIcon glyphIcon(Glyph glyph, const QColor &colour, int size = 18);

// Installs the accessibility of the painted pieces (once).
void installAccessibility();

} // namespace ActionPanelParts

// A painted piece of the panel: a screen reader reads its accessible name as static text.
class PaintedPart : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    // Sets the accessible name when it changed.
    void announce(const QString &text);
};

// A translucent card with corners of radius 14 and a thin light border; a little brighter, with a
// stronger border, when emphasised.
class GlassCard : public QWidget
{
    Q_OBJECT
public:
    explicit GlassCard(bool emphasized = false, QWidget *parent = nullptr);
    bool emphasized() const { return m_emphasized; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_emphasized;
};

// A small figure tile: an icon and the label in capitals over the value in bold; highlighted tiles
// are tinted light blue. Screen readers hear "Pot: 120".
class InfoChip : public PaintedPart
{
    Q_OBJECT
public:
    InfoChip(const QString &label, ActionPanelParts::Glyph glyph, bool highlight, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString label() const { return m_label; }
    QString value() const { return m_value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QString m_value;
    ActionPanelParts::Glyph m_glyph;
    bool m_highlight;
};

// The player's hole cards: up to two 52 x 78 cards 6 apart, face down (the logo card) while hidden,
// or "—" when there are none.
class HoleCardsView : public PaintedPart
{
    Q_OBJECT
public:
    static constexpr QSizeF kCard{52, 78};
    static constexpr double kGap = 6;

    explicit HoleCardsView(QWidget *parent = nullptr);
    void setCards(const QStringList &codes, bool hidden);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_codes;
    bool m_hidden = false;
};

// The board as the panel shows it: small 36 x 48 faces, the flop cards 3 apart and a gap of 6
// before the turn and before the river.
class BoardStrip : public PaintedPart
{
    Q_OBJECT
public:
    static constexpr QSizeF kCard{36, 48};
    static constexpr double kFlopGap = 3;
    static constexpr double kStreetGap = 6;

    explicit BoardStrip(QWidget *parent = nullptr);

    // The board as the state holds it, with its visibility flags.
    void setBoard(const QStringList &flop, const std::optional<QString> &turn, const std::optional<QString> &river,
                  bool flopVisible, bool turnVisible, bool riverVisible);
    // The codes drawn, with an empty entry for each gap.
    const QStringList &cardSlots() const { return m_slots; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_slots;
};

// The bet sizer: a slider over whole chips from the floor to the stack that stops on at most 40
// steps between its ends, each step snapped to whole chips. Its value is the amount in chips, so
// a screen reader hears the amount. While it is dragged a label over the thumb shows the amount or
// "All in".
class BetSlider : public QSlider
{
    Q_OBJECT
public:
    explicit BetSlider(QWidget *parent = nullptr);

    // Takes the range, the steps and the amount of the figures. Emits nothing.
    void setFigures(const ActionFigures &figures);
    // Moves the sizer to the step nearest `amount` (a screen reader setting the value).
    void chooseAmount(double amount);
    const ActionFigures &figures() const { return m_figures; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The player chose an amount (already on a step).
    void amountChosen(qint64 amount);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void snapAction(int action);
    void onValueChanged(int value);
    QRectF track() const;
    double xOf(qint64 amount) const;
    qint64 amountAtX(double x) const;

    ActionFigures m_figures;
    bool m_settingFigures = false;
};
