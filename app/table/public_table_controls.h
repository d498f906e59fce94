#pragma once

#include "table/public_table_geometry.h"
#include "table/table_themes.h"
#include "ui/paint_cache.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;
class QVariantAnimation;

// The public table's own controls in one look (the public chrome): the MENU and SIT OUT pills of
// the bottom bar, and at the top the table-theme selector and the sound mute toggle.
namespace PublicChrome {

inline const QColor kCyan = QColor(0x00, 0xE5, 0xFF);
inline const QColor kGrey = QColor(0x9A, 0xA5, 0xB1);

// A rounded shape (radius 999: a pill) with a dark diagonal fill, a 1.2-wide accent border, a soft
// accent glow of the given strength (0..1) and a drop shadow.
void paintDecoration(QPainter &painter, const QRectF &rect, double glow, double radius, const QColor &accent = kCyan,
                     double accentAlpha = 0.42);
// A 30 × 30 badge: an accent ring with a faint fill (stronger when on) around a 17-size icon.
enum class BadgeIcon {
    Menu,
    Pause,
    Play,
};
void paintBadge(QPainter &painter, const QPointF &topLeft, BadgeIcon icon, const QColor &accent, bool on);

} // namespace PublicChrome

// One choice of the theme selector.
struct TableThemeOption
{
    QString label;
    QColor swatchA;
    QColor swatchB;
    bool selected = false;
    // What choosing it sets: a table theme, or (wide) a wide picture set.
    bool wide = false;
    PublicTableGeometry::Theme theme = PublicTableGeometry::Theme::Responsive;
    WideTableTheme wideTheme = WideTableTheme::Mountain;
};

// The options offered: "Tropical" and "Mountain" on wide screens; on narrow ones "Sunset" (only at
// face or six-seat tables and at the duel), "Tropical", "Green" and "Noir".
QList<TableThemeOption> publicThemeOptions(bool wide, bool facesOrDuel, PublicTableGeometry::Theme tableTheme,
                                           WideTableTheme wideTheme);
// The selected option's index: the first one marked selected, else 0.
int selectedThemeOption(const QList<TableThemeOption> &options);

// The MENU pill: a badge, "MENU" and, unless the bottom bar is tight, the four suit glyphs.
class PublicMenuControl : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PublicMenuControl(QWidget *parent = nullptr);
    void setTight(bool tight);
    bool isTight() const { return m_tight; }
    bool showsSuitGlyphs() const { return !m_tight; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_tight = false;
};

// The SIT OUT / REJOIN GAME pill.
class PublicSitOutControl : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PublicSitOutControl(QWidget *parent = nullptr);
    void setSittingOut(bool sittingOut);
    void setNarrow(bool narrow);
    bool isSittingOut() const { return m_sittingOut; }
    QString title() const;
    // "skip a hand" below the title, unless sitting out or narrow.
    QString subtitle() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_sittingOut = false;
    bool m_narrow = false;
    double m_look = 0; // 0 sitting in, 1 sitting out (animated over 250 ms)
    QVariantAnimation *m_animation = nullptr;
};

// The sound mute toggle: a rounded square, 46 (large), 30 (compact) or 36 wide.
class MuteToggle : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Size {
        Normal,
        Compact,
        Large,
    };
    explicit MuteToggle(Size size = Size::Normal, QWidget *parent = nullptr);
    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }
    // Light blue in the `responsive` theme, sage green otherwise.
    void setResponsiveAccent(bool responsive);
    QSize sizeHint() const override;

signals:
    // Tapped: the new value.
    void mutedChanged(bool muted);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw(QPainter &p);
    PaintCache m_cache;
    Size m_size;
    bool m_muted = false;
    bool m_responsive = true;
};

// The theme selector pill: "TABLE" and the option buttons when wide; the option buttons and the
// selected label in capitals when narrow.
class PublicThemeSelector : public QWidget
{
    Q_OBJECT
public:
    explicit PublicThemeSelector(QWidget *parent = nullptr);
    void setOptions(const QList<TableThemeOption> &options, bool wide);
    const QList<TableThemeOption> &options() const { return m_options; }
    QList<QAbstractButton *> optionButtons() const { return m_buttons; }
    QString caption() const;
    QSize sizeHint() const override;

signals:
    void chosen(const TableThemeOption &option);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QList<TableThemeOption> m_options;
    QList<QAbstractButton *> m_buttons;
    bool m_wide = false;
};
