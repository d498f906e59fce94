/*
 * Paints and drives the public table's own controls. Two painting helpers draw the dark pill with
 * its glow and the round badge, and the MENU, SIT OUT and theme-selector paint events build on
 * them. publicThemeOptions builds the theme choices from the screen width and the table kind. The
 * selector turns those choices into checkable round buttons, rebuilding them only when the labels
 * or the width mode change and otherwise just moving the check. The sit-out pill fades its accent
 * between grey and cyan through a QVariantAnimation that writes m_look. The mute toggle flips
 * itself on a click and emits the new value.
 */
#include "table/public_table_controls.h"

#include "table/table_art.h"

#include <QDataStream>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIODevice>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVariantAnimation>

using PublicTableGeometry::Theme;

namespace PublicChrome {

void paintDecoration(QPainter &p, const QRectF &rect, double glow, double radius, const QColor &accent,
                     double accentAlpha)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The radius is capped at half the shorter side, so radius 999 always gives a pill: for a 124
    // × 48 rect, r becomes 24.
    const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    // The drop shadow, then the glow as widening faint outlines.
    p.setPen(Qt::NoPen);
    // The shadow is drawn first, 3 px lower, so that everything after it covers its upper part.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(rect.translated(0, 3), r, r);
    // Four outlines on the same rect, widest first (pens 8, 6, 4, 2), with alpha glow × 0.22 ×
    // 1/4, 2/4, 3/4, 4/4. At glow 1 the narrowest ring is at alpha 0.22, and the wide faint pens
    // reach furthest out.
    for (int i = 4; i >= 1; --i) {
        QColor g = accent;
        g.setAlphaF(std::clamp(glow, 0.0, 1.0) * 0.22 * (5 - i) / 4.0);
        p.setPen(QPen(g, i * 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect, r, r);
    }
    // The fill comes last, so it hides the inner halves of the centred glow pens and the glow
    // shows only outside the edge.
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0.0, QColor(0x0E, 0x16, 0x2A, 237));
    fill.setColorAt(1.0, QColor(0x05, 0x0A, 0x16, 237));
    QColor border = accent;
    border.setAlphaF(accentAlpha);
    p.setBrush(fill);
    p.setPen(QPen(border, 1.2));
    p.drawRoundedRect(rect, r, r);
    p.restore();
}

void paintBadge(QPainter &p, const QPointF &topLeft, BadgeIcon icon, const QColor &accent, bool on)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The badge is a fixed 30 × 30 at any widget size, so callers centre it by placing its top at
    // centre − 15.
    const QRectF circle(topLeft, QSizeF(30, 30));
    QColor fill = accent;
    fill.setAlphaF(on ? 0.28 : 0.10);
    p.setBrush(fill);
    p.setPen(QPen(accent, 1.4));
    p.drawEllipse(circle.adjusted(0.7, 0.7, -0.7, -0.7));
    const QColor ink = on ? accent : QColor(Qt::white);
    // The icons are drawn in a 17 × 17 box centred in the circle; all their offsets below are
    // relative to this box.
    const QRectF box(circle.center() - QPointF(8.5, 8.5), QSizeF(17, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (icon) {
    case BadgeIcon::Menu:
        // Three bars, 13 × 2, stepping 4.5 down from 3 below the box top.
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(box.left() + 2, box.top() + 3 + i * 4.5, 13, 2), 1, 1);
        break;
    case BadgeIcon::Pause:
        p.drawRoundedRect(QRectF(box.left() + 4, box.top() + 3, 3.2, 11), 1, 1);
        p.drawRoundedRect(QRectF(box.left() + 9.8, box.top() + 3, 3.2, 11), 1, 1);
        break;
    // A right-pointing triangle from x + 5 to x + 14, spanning the box height less 3 at each end.
    case BadgeIcon::Play: {
        QPainterPath tri;
        tri.moveTo(box.left() + 5, box.top() + 3);
        tri.lineTo(box.left() + 14, box.center().y());
        tri.lineTo(box.left() + 5, box.bottom() - 3);
        tri.closeSubpath();
        p.drawPath(tri);
        break;
    }
    }
    p.restore();
}

} // namespace PublicChrome

// ---- theme options ----

QList<TableThemeOption> publicThemeOptions(bool wide, bool facesOrDuel, Theme tableTheme, WideTableTheme wideTheme)
{
    QList<TableThemeOption> out;
    // Builds one option with only its look and selection; the caller then sets which theme it
    // applies.
    const auto option = [](QString label, QColor a, QColor b, bool selected) {
        TableThemeOption o;
        o.label = std::move(label);
        o.swatchA = a;
        o.swatchB = b;
        o.selected = selected;
        return o;
    };
    // Wide screens get only the two wide picture sets, selected by wideTheme alone; tableTheme and
    // facesOrDuel are ignored.
    if (wide) {
        TableThemeOption tropical = option(QStringLiteral("Tropical"), QColor(0x1F, 0x6B, 0x7A),
                                           QColor(0xE0, 0xB4, 0x76), wideTheme == WideTableTheme::Classic);
        tropical.wide = true;
        tropical.wideTheme = WideTableTheme::Classic;
        TableThemeOption mountain = option(QStringLiteral("Mountain"), QColor(0x2B, 0x4A, 0x62),
                                           QColor(0x8E, 0xCA, 0xE6), wideTheme == WideTableTheme::Mountain);
        mountain.wide = true;
        mountain.wideTheme = WideTableTheme::Mountain;
        return {tropical, mountain};
    }
    // Sunset is offered first, and only at face, six-seat or duel tables.
    if (facesOrDuel) {
        TableThemeOption sunset = option(QStringLiteral("Sunset"), QColor(0xD2, 0x45, 0x2C), QColor(0xE8, 0xA1, 0x3A),
                                         tableTheme == Theme::Sunset);
        sunset.theme = Theme::Sunset;
        out.append(sunset);
    }
    // Tropical is also marked when the theme is Sunset but Sunset is not offered. For example,
    // facesOrDuel false with Sunset marks Tropical, so some option is always shown as chosen.
    TableThemeOption tropical =
        option(QStringLiteral("Tropical"), QColor(0x1F, 0x6B, 0x7A), QColor(0xE0, 0xB4, 0x76),
               tableTheme == Theme::Responsive || (tableTheme == Theme::Sunset && !facesOrDuel));
    tropical.theme = Theme::Responsive;
    TableThemeOption green = option(QStringLiteral("Green"), QColor(0x14, 0x53, 0x2D), QColor(0x2E, 0x8B, 0x57),
                                    tableTheme == Theme::ClassicGreen);
    green.theme = Theme::ClassicGreen;
    TableThemeOption noir = option(QStringLiteral("Noir"), QColor(0x15, 0x18, 0x1C), QColor(0x3A, 0x40, 0x48),
                                   tableTheme == Theme::ClassicDark);
    noir.theme = Theme::ClassicDark;
    out << tropical << green << noir;
    return out;
}

// Returns 0 both when nothing is marked and when the list is empty, so callers must check for
// emptiness before indexing with it, as caption() does.
int selectedThemeOption(const QList<TableThemeOption> &options)
{
    for (int i = 0; i < options.size(); ++i) {
        if (options.at(i).selected)
            return i;
    }
    return 0;
}

// ---- MENU ----

PublicMenuControl::PublicMenuControl(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setText(QStringLiteral("MENU"));
    setAccessibleName(QStringLiteral("MENU"));
    setFocusPolicy(Qt::StrongFocus);
}

void PublicMenuControl::setTight(bool tight)
{
    // An unchanged value returns early, sparing a relayout of the bottom bar.
    if (m_tight == tight)
        return;
    m_tight = tight;
    // sizeHint's width depends on m_tight, so the layout must be told.
    updateGeometry();
    update();
}

QSize PublicMenuControl::sizeHint() const
{
    // The tight pill is 20 px narrower, and it drops the suit row.
    return QSize(m_tight ? 112 : 132, 56);
}

void PublicMenuControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 4 px inset leaves room for the glow and the shadow, which are painted beyond the rect.
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    PublicChrome::paintDecoration(p, r, 0.14, 999);
    // The badge sits 10 px in; the text starts at 46, which is the badge's 10 + 30 plus a 6 px
    // gap.
    PublicChrome::paintBadge(p, QPointF(r.left() + 10, r.center().y() - 15), PublicChrome::BadgeIcon::Menu,
                             PublicChrome::kCyan, false);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(14);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(f);
    p.setPen(Qt::white);
    // When tight, the word is centred in the full height. Otherwise it sits at the bottom of the
    // upper 62 %, leaving room for the suit row that starts at 66 %.
    const QRectF textBox(r.left() + 46, r.top(), r.width() - 52, m_tight ? r.height() : r.height() * 0.62);
    p.drawText(textBox, Qt::AlignLeft | (m_tight ? Qt::AlignVCenter : Qt::AlignBottom), QStringLiteral("MENU"));
    if (m_tight)
        return;
    // The four suits: hearts and diamonds red, spades and clubs grey.
    const QStringList glyphs{QStringLiteral("♠"), QStringLiteral("♥"), QStringLiteral("♦"), QStringLiteral("♣")};
    // The glyphs start under the text's left edge: 9 px squares 12 apart, so the four span 45 px.
    double x = textBox.left();
    const double y = r.top() + r.height() * 0.66;
    for (const QString &glyph : glyphs) {
        const bool red = glyph == QStringLiteral("♥") || glyph == QStringLiteral("♦");
        QColor c = red ? QColor(0xE5, 0x39, 0x35) : QColor(0xB0, 0xB8, 0xC0);
        c.setAlphaF(red ? 0.85 : 0.6);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The glyph is turned into a suit letter, and TableArt draws that suit's outline in the 9
        // px square.
        p.drawPath(TableArt::suitPath(TableArt::suitLetterOf(glyph), QRectF(x, y, 9, 9)));
        x += 12;
    }
}

// ---- SIT OUT ----

PublicSitOutControl::PublicSitOutControl(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The animation is a child of the control, so it is deleted with it.
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(250);
    // Each step stores the value in m_look and repaints; paintEvent reads m_look only while the
    // animation runs.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_look = v.toDouble();
        update();
    });
    setText(title());
    setAccessibleName(title());
}

void PublicSitOutControl::setSittingOut(bool sittingOut)
{
    // Returning on an unchanged state keeps a repeated call from restarting the fade.
    if (m_sittingOut == sittingOut)
        return;
    m_sittingOut = sittingOut;
    setText(title());
    setAccessibleName(title());
    // The width depends on the state (170 for "REJOIN GAME", 140 for "SIT OUT").
    updateGeometry();
    // The fade restarts from the current m_look, so a toggle midway reverses smoothly: at 0.5,
    // switching back fades from 0.5 to 0.0 rather than jumping.
    m_animation->stop();
    m_animation->setStartValue(m_look);
    m_animation->setEndValue(sittingOut ? 1.0 : 0.0);
    m_animation->start();
}

void PublicSitOutControl::setNarrow(bool narrow)
{
    if (m_narrow == narrow)
        return;
    m_narrow = narrow;
    updateGeometry();
    update();
}

QString PublicSitOutControl::title() const
{
    return m_sittingOut ? QStringLiteral("REJOIN GAME") : QStringLiteral("SIT OUT");
}

QString PublicSitOutControl::subtitle() const
{
    // An empty subtitle is what switches paintEvent to the single-line layout.
    return (m_sittingOut || m_narrow) ? QString() : QStringLiteral("skip a hand");
}

QSize PublicSitOutControl::sizeHint() const
{
    return QSize(m_sittingOut ? 170 : 140, 56);
}

void PublicSitOutControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    // At rest, t follows the state directly, so the look is exact before any animation has run
    // (m_look starts at 0).
    const double t = m_animation->state() == QAbstractAnimation::Running ? m_look : (m_sittingOut ? 1.0 : 0.0);
    // A straight RGB interpolation between the two colours; the result is opaque.
    const auto mix = [t](const QColor &a, const QColor &b) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t);
    };
    const QColor accent = mix(PublicChrome::kGrey, PublicChrome::kCyan);
    // The glow goes from 0.12 to 0.3 and the border alpha from 0.38 to 0.75; at t = 0.5 these are
    // 0.21 and 0.565.
    PublicChrome::paintDecoration(p, r, 0.12 + (0.3 - 0.12) * t, 999, accent, 0.38 + (0.75 - 0.38) * t);
    // The icon and the badge's fill strength switch at once with the state; only the accent colour
    // fades.
    PublicChrome::paintBadge(p, QPointF(r.left() + 10, r.center().y() - 15),
                             m_sittingOut ? PublicChrome::BadgeIcon::Play : PublicChrome::BadgeIcon::Pause, accent,
                             m_sittingOut);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(13);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(f);
    p.setPen(m_sittingOut ? PublicChrome::kCyan : QColor(Qt::white));
    const QString sub = subtitle();
    // With a subtitle, the title takes the upper 58 % aligned to its bottom, and the subtitle
    // starts at 60 % of the height.
    const QRectF textBox(r.left() + 46, r.top(), r.width() - 50, sub.isEmpty() ? r.height() : r.height() * 0.58);
    p.drawText(textBox, Qt::AlignLeft | (sub.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom), title());
    if (!sub.isEmpty()) {
        QFont small = font();
        small.setPixelSize(10);
        p.setFont(small);
        p.setPen(QColor(0xB0, 0xB8, 0xC0));
        p.drawText(QRectF(textBox.left(), r.top() + r.height() * 0.6, textBox.width(), r.height() * 0.35),
                   Qt::AlignLeft | Qt::AlignTop, sub);
    }
}

// ---- mute ----

MuteToggle::MuteToggle(Size size, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Mute"));
    setAccessibleName(QStringLiteral("Mute"));
    // Only a click emits mutedChanged; setMuted from outside updates the look silently.
    connect(this, &QAbstractButton::clicked, this, [this] {
        setMuted(!m_muted);
        emit mutedChanged(m_muted);
    });
}

void MuteToggle::setMuted(bool muted)
{
    m_muted = muted;
    // The tooltip and accessible name name the action a click would do, not the current state.
    const QString tip = muted ? QStringLiteral("Unmute") : QStringLiteral("Mute");
    setToolTip(tip);
    setAccessibleName(tip);
    update();
}

void MuteToggle::setResponsiveAccent(bool responsive)
{
    m_responsive = responsive;
    update();
}

QSize MuteToggle::sizeHint() const
{
    // Large is 46, Compact 30, Normal 36, always square.
    const int side = m_size == Size::Large ? 46 : m_size == Size::Compact ? 30 : 36;
    return QSize(side, side);
}

void MuteToggle::paintEvent(QPaintEvent *)
{
    QByteArray key;
    {
        // The stream lives in its own block, so it is gone before the key is handed on.
        QDataStream out(&key, QIODevice::WriteOnly);
        // The key holds the size kind, the muted and accent flags, and the focus and pressed
        // states. m_cache is given this key along with draw() to paint with.
        out << int(m_size) << m_muted << m_responsive << hasFocus() << isDown();
    }
    m_cache.paintShared(*this, key, [this](QPainter &p) { draw(p); });
}

void MuteToggle::draw(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = m_responsive ? QColor(0x8E, 0xCA, 0xE6) : QColor(0x9C, 0xB8, 0x8E);
    // The corners round at 28 % of the width, so the button reads as a rounded square at every
    // size.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill(0x0B, 0x14, 0x24, 220);
    p.setBrush(fill);
    QColor border = accent;
    border.setAlphaF(m_size == Size::Large ? 0.6 : 0.3);
    p.setPen(QPen(border, m_size == Size::Large ? 1.2 : 0.8));
    p.drawRoundedRect(r, r.width() * 0.28, r.width() * 0.28);
    // The icon box is 24, 16 or 18 for Large, Compact and Normal.
    const double icon = m_size == Size::Large ? 24 : m_size == Size::Compact ? 16 : 18;
    const QRectF box(r.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon));
    // A speaker: the box and the cone, then waves or a cross.
    QPainterPath speaker;
    // The speaker is a 0.08–0.28 box opening into a cone that reaches 0.52 across and 0.14–0.86
    // down, all in fractions of the icon size.
    speaker.moveTo(box.left() + icon * 0.08, box.top() + icon * 0.36);
    speaker.lineTo(box.left() + icon * 0.28, box.top() + icon * 0.36);
    speaker.lineTo(box.left() + icon * 0.52, box.top() + icon * 0.14);
    speaker.lineTo(box.left() + icon * 0.52, box.top() + icon * 0.86);
    speaker.lineTo(box.left() + icon * 0.28, box.top() + icon * 0.64);
    speaker.lineTo(box.left() + icon * 0.08, box.top() + icon * 0.64);
    speaker.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(accent, icon * 0.08, Qt::SolidLine, Qt::RoundCap));
    // When muted, a cross fills the area right of the cone, from 0.64 to 0.92 across.
    if (m_muted) {
        p.drawLine(QPointF(box.left() + icon * 0.64, box.top() + icon * 0.36),
                   QPointF(box.left() + icon * 0.92, box.top() + icon * 0.64));
        p.drawLine(QPointF(box.left() + icon * 0.92, box.top() + icon * 0.36),
                   QPointF(box.left() + icon * 0.64, box.top() + icon * 0.64));
    } else {
        // Qt angles are in sixteenths of a degree, so each wave runs from −60° to +60°, opening to
        // the right.
        p.drawArc(QRectF(box.left() + icon * 0.4, box.top() + icon * 0.3, icon * 0.3, icon * 0.4), -60 * 16, 120 * 16);
        p.drawArc(QRectF(box.left() + icon * 0.4, box.top() + icon * 0.14, icon * 0.5, icon * 0.72), -60 * 16,
                  120 * 16);
    }
}

// ---- theme selector ----

namespace {

QFont captionFont(QFont f)
{
    f.setBold(true);
    f.setPixelSize(11);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return f;
}

// One option of the selector: a radio button of the selector's group, so that a screen reader says
// which option is chosen. Every way of pressing it chooses its option: a click or a key press, and
// the accessible "Press" or "Toggle" (which checks it without a click).
class ThemeOptionButton : public QAbstractButton
{
public:
    ThemeOptionButton(const TableThemeOption &option, int side, QWidget *parent)
        : QAbstractButton(parent)
        , m_option(option)
        , m_side(side)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(option.label + QStringLiteral(" table"));
        setAccessibleName(option.label + QStringLiteral(" table"));
        setCheckable(true);
        // Auto-exclusive buttons under one parent form the group, so checking one unchecks the
        // selector's other buttons.
        setAutoExclusive(true);
        setChecked(option.selected);
    }
    QSize sizeHint() const override { return QSize(m_side, m_side); }
    const TableThemeOption &option() const { return m_option; }
    // Shows the selector's choice; says nothing.
    void showChosen(bool chosen)
    {
        // The blocker keeps toggled from firing, so showing a choice never emits chosen().
        const QSignalBlocker quiet(this);
        if (chosen) {
            setChecked(true);
        } else {
            // The group never lets its checked button go: it lets go of the others itself when the
            // chosen one is checked, so this one is only unchecked outside the group.
            setAutoExclusive(false);
            setChecked(false);
            setAutoExclusive(true);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0.0, m_option.swatchA);
        // The colour stops at 0.5 and 0.51 split the circle into two diagonal halves with a
        // near-hard edge.
        g.setColorAt(0.5, m_option.swatchA);
        g.setColorAt(0.51, m_option.swatchB);
        g.setColorAt(1.0, m_option.swatchB);
        p.setBrush(g);
        p.setPen(isChecked() ? QPen(PublicChrome::kCyan, 2) : QPen(QColor(255, 255, 255, 70), 1));
        p.drawEllipse(r);
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(255, 255, 255, 200), 1, Qt::DotLine));
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    TableThemeOption m_option;
    int m_side;
};

} // namespace

PublicThemeSelector::PublicThemeSelector(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Table theme"));
    // The layout is made once here; rebuild() fetches it through layout() and only refills it.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
}

void PublicThemeSelector::setOptions(const QList<TableThemeOption> &options, bool wide)
{
    // The choices count as the same when the width mode, the count and the labels in order match;
    // colours and selection are not compared.
    const auto sameChoices = [&] {
        if (wide != m_wide || options.size() != m_options.size())
            return false;
        for (int i = 0; i < options.size(); ++i)
            if (options[i].label != m_options[i].label)
                return false;
        return true;
    };
    const bool same = sameChoices();
    // These are stored before rebuild(), which reads both.
    m_options = options;
    m_wide = wide;
    if (!same) {
        rebuild();
        return;
    }
    // The same options: only the choice moves (the buttons stay, a button being pressed among them).
    const int selected = selectedThemeOption(m_options);
    for (int i = 0; i < m_buttons.size(); ++i)
        static_cast<ThemeOptionButton *>(m_buttons[i])->showChosen(i == selected);
    updateGeometry();
    update();
}

QString PublicThemeSelector::caption() const
{
    if (m_wide)
        return QStringLiteral("TABLE");
    if (m_options.isEmpty())
        return QString();
    // When narrow, the caption is the selected option's label in capitals, for example "GREEN".
    return m_options.at(selectedThemeOption(m_options)).label.toUpper();
}

void PublicThemeSelector::rebuild()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    // takeAt(0) until null empties the row of spacers as well as buttons.
    while (QLayoutItem *item = row->takeAt(0)) {
        // A button may be the one whose press brought the new options: it goes once that is done.
        if (QWidget *w = item->widget()) {
            // The button is hidden at once but deleted from the event loop, since it may still be
            // inside its own click handler.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_buttons.clear();
    const int side = m_wide ? 22 : 17;
    row->setSpacing(m_wide ? 6 : 3);
    const QFontMetrics fm(captionFont(font()));
    // The caption's room (its advance + 14) goes before the buttons when wide and after them when
    // narrow, matching where paintEvent draws the text.
    if (m_wide)
        row->addSpacing(fm.horizontalAdvance(caption()) + 14);
    const int selected = selectedThemeOption(m_options);
    for (int i = 0; i < m_options.size(); ++i) {
        // Each copy is re-marked against the single selected index, so at most one button starts
        // checked even if several options are marked.
        TableThemeOption option = m_options.at(i);
        option.selected = i == selected;
        auto *button = new ThemeOptionButton(option, side, this);
        // Checking an option chooses it (a click checks it, and so does the accessible "Toggle"); a
        // click on the chosen option chooses it again.
        connect(button, &QAbstractButton::toggled, this, [this, option](bool on) {
            if (on)
                emit chosen(option);
        });
        // The press records whether the button was already checked. A click on a checked button
        // does not toggle it, so only the clicked handler emits for it, and an unchecked button
        // never emits twice.
        connect(button, &QAbstractButton::pressed, button,
                [button] { button->setProperty("wasChosen", button->isChecked()); });
        connect(button, &QAbstractButton::clicked, this, [this, button, option] {
            if (button->property("wasChosen").toBool())
                emit chosen(option);
        });
        row->addWidget(button);
        m_buttons.append(button);
    }
    if (!m_wide)
        row->addSpacing(fm.horizontalAdvance(caption()) + 14);
    updateGeometry();
    update();
}

QSize PublicThemeSelector::sizeHint() const
{
    // The width follows the buttons and spacing; the height is fixed at 40.
    return QSize(layout()->sizeHint().width(), 40);
}

void PublicThemeSelector::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    PublicChrome::paintDecoration(p, r, 0.14, 999);
    p.setFont(captionFont(font()));
    p.setPen(QColor(0xD8, 0xE4, 0xEE));
    const QString text = caption();
    // Wide: "TABLE" in a 60 px box 12 in from the left. Narrow: the label right-aligned 12 in from
    // the right edge.
    if (m_wide)
        p.drawText(QRectF(r.left() + 12, r.top(), 60, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    else
        p.drawText(QRectF(r.left(), r.top(), r.width() - 12, r.height()), Qt::AlignRight | Qt::AlignVCenter, text);
}
