/*
 * Draws the table screen's small controls by hand. Each control writes everything that changes its
 * look into a byte key, and PaintCache paints through that key, so a state already drawn is
 * reused. The theme toggles set their modes through Tweens, which ease a number to its target and
 * repaint the owner on each step. Those numbers are part of the keys, so each frame of a slide is
 * its own picture. One switch turns every Tween's animation off.
 */
#include "table/table_screen_controls.h"

#include "table/card_painter.h"
#include "table/table_art.h"
#include "table/table_style.h"
#include "ui/drawn_icon.h"
#include "ui/paint_cache.h"

#include <QDataStream>
#include <QHBoxLayout>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

QColor tealAccent()
{
    return QColor(0x2B, 0xB5, 0xA0);
}

QColor lightBlue()
{
    return QColor(0x8F, 0xD3, 0xFF);
}

// The ring is inset by 1 so the 2-wide pen stays inside the control; unfocused controls get
// nothing.
void focusRing(QPainter &p, const QRectF &r, double radius, bool focused)
{
    if (!focused)
        return;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(TableStyle::cyan(), 2));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}

} // namespace

namespace TableScreenStyle {

// A stylesheet for a pill: hover shows the fill at lighter(140), and focus swaps the border for a
// 2px cyan one.
QString pillButton(const QColor &fill, const QColor &text, int radius)
{
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid rgba(255,255,255,0.18);"
                          " border-radius: %3px; padding: 6px 12px; font-size: 14px; font-weight: 600; }"
                          "QPushButton:hover { background: %4; }"
                          "QPushButton:focus { border: 2px solid %5; }")
        .arg(TableStyle::css(text), TableStyle::css(fill), QString::number(radius), TableStyle::css(fill.lighter(140)),
             TableStyle::css(TableStyle::cyan()));
}

} // namespace TableScreenStyle

namespace TableScreenControls {

namespace {
// Read on each moveTo, so switching it affects the next move and not one already running.
bool g_animate = true;
}

void setAnimationsEnabled(bool enabled)
{
    g_animate = enabled;
}

// The animation object is made only on the first animated move.
Tween::Tween(QWidget *owner, int ms, double value)
    : m_owner(owner)
    , m_ms(ms)
    , m_value(value)
{}

// The Tween is a member of its owner, so it is destroyed before the owner's QObject children;
// deleting here also takes the animation out of the owner's children.
Tween::~Tween()
{
    delete m_motion;
}

bool Tween::moving() const
{
    return m_motion && m_motion->state() == QAbstractAnimation::Running;
}

void Tween::moveTo(double target)
{
    // Stopping first keeps an old run's valueChanged from overwriting the value set below.
    if (m_motion)
        m_motion->stop();
    // Jumps straight to the target when animations are off, the owner is hidden, or the value is
    // already there (within 1e-9), and still repaints.
    if (!g_animate || !m_owner->isVisible() || std::abs(m_value - target) < 1e-9) {
        m_value = target;
        m_owner->update();
        return;
    }
    // Made once and reused; the lambda captures this, which is fine because the Tween deletes the
    // animation before it goes away.
    if (!m_motion) {
        m_motion = new QVariantAnimation(m_owner);
        m_motion->setEasingCurve(QEasingCurve::OutCubic);
        m_motion->setDuration(m_ms);
        QObject::connect(m_motion, &QVariantAnimation::valueChanged, m_owner, [this](const QVariant &v) {
            m_value = v.toDouble();
            m_owner->update();
        });
    }
    // Starting from the value as drawn lets an interrupted move turn smoothly: a knob at 0.3
    // heading for 1 and sent back to 0 eases from 0.3 to 0.
    m_motion->setStartValue(m_value);
    m_motion->setEndValue(target);
    m_motion->start();
}

} // namespace TableScreenControls

// ---- table-theme toggle ----

TableThemeToggle::TableThemeToggle(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Theme: Daylight -> Dark -> Light"));
    // Both Tweens start at 0 and responsive targets 0 on each, so this sets the text without
    // animating.
    setMode(TableThemeMode::responsive);
}

void TableThemeToggle::setMode(TableThemeMode mode)
{
    m_mode = mode;
    // Knob: responsive 0, classicGreen 0.5, any other mode 1; the teal share is 1 only for
    // classicDark.
    m_knob.moveTo(mode == TableThemeMode::responsive ? 0.0 : mode == TableThemeMode::classicGreen ? 0.5 : 1.0);
    m_teal.moveTo(mode == TableThemeMode::classicDark ? 1.0 : 0.0);
    const QString text = QStringLiteral("Theme ") + TableThemes::toggleLabel(mode);
    setText(text);
    setAccessibleName(text);
    // The text width feeds sizeHint, so the layout must ask again.
    updateGeometry();
    update();
}

QSize TableThemeToggle::sizeHint() const
{
    const QFontMetrics fm(TableStyle::font(9.5, QFont::DemiBold));
    // Left pad 10, text, gap 8, track 34, right pad 10; text 80 wide gives 142 x 26.
    return QSize(10 + fm.horizontalAdvance(text()) + 8 + 34 + 10, 26);
}

void TableThemeToggle::paintEvent(QPaintEvent *)
{
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        // The tween values are in the key, so every animation frame and the focus state are
        // separate cached pictures.
        out << int(m_mode) << text() << hasFocus() << knob() << teal();
    }
    m_cache.paintShared(*this, key, [this](QPainter &p) { draw(p); });
}

void TableThemeToggle::draw(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The accent slides from cyan to tealAccent as teal goes from 0 to 1.
    const QColor accent = TableStyle::mix(TableStyle::cyan(), tealAccent(), teal());
    p.setPen(QPen(TableStyle::withAlpha(accent, 0.55), 1));
    p.setBrush(QColor(0x0B, 0x16, 0x1F, 200));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(TableStyle::font(9.5, QFont::DemiBold));
    p.setPen(QColor(0xEE, 0xF3, 0xF5));
    const QFontMetrics fm(p.font());
    const double textWidth = fm.horizontalAdvance(text());
    p.drawText(QRectF(10, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    const QRectF track(10 + textWidth + 8, (height() - 18) / 2.0, 34, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(TableStyle::withAlpha(accent, 0.45));
    p.drawRoundedRect(track, 9, 9);
    // Left, middle or right: 3 from the track's left edge to 3 from its right.
    const double knobX = track.left() + 3 + knob() * (track.width() - 18);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(knobX, track.top() + 3, 12, 12));
    focusRing(p, r, r.height() / 2, hasFocus());
}

// ---- wide-screen toggle ----

WideThemeToggle::WideThemeToggle(Size size, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Tropical theme ↔ Mountain theme"));
    // The highlight Tween starts at 1, Mountain's place, so the first setTheme does not slide.
    setTheme(WideTableTheme::Mountain);
}

void WideThemeToggle::setTheme(WideTableTheme theme)
{
    m_theme = theme;
    m_highlight.moveTo(theme == WideTableTheme::Mountain ? 1.0 : 0.0);
    const QString text = TableThemes::wideLabel(theme);
    setText(text);
    setAccessibleName(text);
    update();
}

QSize WideThemeToggle::sizeHint() const
{
    const bool large = m_size == Size::large;
    const int segment = large ? 132 : 78;
    const int pad = large ? 4 : 2;
    // Large: 2 x 132 + 2 x 4 = 272 by 42; compact: 2 x 78 + 2 x 2 = 160 by 26.
    return QSize(2 * segment + 2 * pad, large ? 42 : 26);
}

void WideThemeToggle::paintEvent(QPaintEvent *)
{
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        out << int(m_theme) << int(m_size) << hasFocus() << highlight();
    }
    m_cache.paintShared(*this, key, [this](QPainter &p) { draw(p); });
}

void WideThemeToggle::draw(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const bool large = m_size == Size::large;
    const double segment = large ? 132 : 78;
    const double pad = large ? 4 : 2;
    const double h = height();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.setBrush(QColor(0x08, 0x12, 0x1A, 215));
    p.drawRoundedRect(r, h / 2, h / 2);
    const QColor gold(0xF2, 0xC1, 0x4E);
    const QColor blue = lightBlue();
    const bool mountain = m_theme == WideTableTheme::Mountain;
    const double slide = this->highlight();
    // The highlight slides one segment width, from x = pad at 0 to pad + segment at 1.
    const QRectF highlight(pad + slide * segment, pad, segment, h - 2 * pad);
    const QColor accent = TableStyle::mix(gold, blue, slide);
    p.setPen(QPen(TableStyle::withAlpha(accent, 0.7), 1));
    p.setBrush(TableStyle::withAlpha(accent, 0.28));
    p.drawRoundedRect(highlight, highlight.height() / 2, highlight.height() / 2);
    const double labelSize = large ? 13.5 : 8.5;
    const QString labels[2] = {TableThemes::wideLabel(WideTableTheme::Classic),
                               TableThemes::wideLabel(WideTableTheme::Mountain)};
    for (int i = 0; i < 2; ++i) {
        // Segment 1 is active for Mountain and segment 0 for any other theme.
        const bool active = (i == 1) == mountain;
        const QRectF box(pad + i * segment, 3, segment, h - 6);
        // One line: the label shrinks a little to fit the segment before it is cut.
        QFont f = TableStyle::font(labelSize, active ? QFont::ExtraBold : QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, large ? 0.35 : 0.25);
        // Each pass sets the pixel size to the current size cut to a whole number, then lowers the
        // size by 0.5 while it is above 80% of the start. For 13.5 that tries 13, 13, 12, 12, 11,
        // 11, and elidedText trims whatever still does not fit.
        for (double size = labelSize;
             size > labelSize * 0.8 && QFontMetricsF(f).horizontalAdvance(labels[i]) > box.width() - 4; size -= 0.5)
            f.setPixelSize(int(size));
        p.setFont(f);
        const QString label = QFontMetrics(f).elidedText(labels[i], Qt::ElideRight, int(box.width()) - 4);
        if (active) {
            // The active label first gets a copy in its accent colour one unit lower, under the
            // white text, as a shadow.
            p.setPen(TableStyle::withAlpha(i == 1 ? blue : gold, 0.55));
            p.drawText(box.translated(0, 1), Qt::AlignCenter, label);
        }
        p.setPen(active ? QColor(Qt::white) : TableStyle::withAlpha(Qt::white, 0.42));
        p.drawText(box, Qt::AlignCenter, label);
    }
    focusRing(p, r, h / 2, hasFocus());
}

// ---- arrow buttons ----

ArrowButton::ArrowButton(Direction direction, int diameter, bool round, QWidget *parent)
    : QAbstractButton(parent)
    , m_direction(direction)
    , m_diameter(diameter)
    , m_round(round)
    , m_accent(lightBlue())
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ArrowButton::setAccent(const QColor &accent)
{
    m_accent = accent;
    update();
}

QSize ArrowButton::sizeHint() const
{
    // Without text the button is a square of the diameter; text adds its width plus 16.
    if (text().isEmpty())
        return QSize(m_diameter, m_diameter);
    const QFontMetrics fm(TableStyle::font(14, QFont::DemiBold));
    return QSize(m_diameter + fm.horizontalAdvance(text()) + 16, m_diameter);
}

void ArrowButton::paintEvent(QPaintEvent *)
{
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        // isDown is in the key, so the pressed look is cached apart from the resting one.
        out << int(m_direction) << m_diameter << m_round << m_accent << text() << isDown() << hasFocus();
    }
    m_cache.paintShared(*this, key, [this](QPainter &p) { draw(p); });
}

void ArrowButton::draw(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Round buttons get semicircle ends; others a fixed corner of 8.
    const double radius = m_round ? r.height() / 2 : 8;
    p.setPen(QPen(TableStyle::withAlpha(m_accent, 0.45), 1));
    p.setBrush(QColor(0x06, 0x10, 0x18, isDown() ? 235 : 200));
    p.drawRoundedRect(r, radius, radius);
    const double chevron = m_diameter * 0.6;
    // The chevron is centred in the left square of the diameter, not the whole width, leaving the
    // rest for the text.
    const QPointF c(m_diameter / 2.0, r.center().y());
    const double half = chevron * 0.38;
    // For up, rise is negative, so both ends sit below the middle point and the chevron points up.
    // Diameter 40 gives a chevron of 24, half 9.12, rise 4.8 and a pen 3.33 wide.
    const double rise = (m_direction == Direction::up ? -1 : 1) * chevron * 0.2;
    QPainterPath path;
    path.moveTo(c.x() - half, c.y() - rise);
    path.lineTo(c.x(), c.y() + rise);
    path.lineTo(c.x() + half, c.y() - rise);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_accent, std::max(2.0, m_diameter / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    if (!text().isEmpty()) {
        p.setFont(TableStyle::font(14, QFont::DemiBold));
        p.setPen(Qt::white);
        p.drawText(QRectF(m_diameter, 0, width() - m_diameter - 10, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
    }
    focusRing(p, r, radius, hasFocus());
}

// ---- game-code badge ----

GameCodeBadge::GameCodeBadge(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral("QLabel { color: white; font-size: 11.5px; font-weight: 700;"
                                 " background: rgba(0,0,0,0.45); border: 1px solid rgba(255,255,255,0.28);"
                                 " border-radius: 10px; padding: 2px 8px; }"));
}

void GameCodeBadge::setGameCode(const QString &code)
{
    const QString text = QStringLiteral("#") + code;
    // Leaving early on an unchanged code skips the relayout from adjustSize.
    if (this->text() == text)
        return;
    setText(text);
    setAccessibleName(QStringLiteral("Game code ") + code);
    adjustSize();
}

// ---- hole-cards control ----

namespace {

// Points are fractions of r: two quadratic curves make the almond outline, the pupil's radius is
// 13% of the width, and the cross runs corner to corner.
void paintEye(QPainter &p, const QRectF &r, bool crossed)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xEE, 0xF3, 0xF5), std::max(1.0, r.width() / 10), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const auto at = [&](double x, double y) { return QPointF(r.left() + x * r.width(), r.top() + y * r.height()); };
    QPainterPath eye;
    eye.moveTo(at(0.06, 0.5));
    eye.quadTo(at(0.5, 0.06), at(0.94, 0.5));
    eye.quadTo(at(0.5, 0.94), at(0.06, 0.5));
    p.drawPath(eye);
    p.drawEllipse(at(0.5, 0.5), r.width() * 0.13, r.width() * 0.13);
    if (crossed)
        p.drawLine(at(0.14, 0.86), at(0.86, 0.14));
}

QIcon eyeIcon(bool crossed)
{
    // Built on the first call and shared by every control afterwards.
    static const QIcon open = drawnIcon(13, [](QPainter &p, const QRectF &r) { paintEye(p, r, false); });
    static const QIcon closed = drawnIcon(13, [](QPainter &p, const QRectF &r) { paintEye(p, r, true); });
    return crossed ? closed : open;
}

} // namespace

HoleCardsControl::HoleCardsControl(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("holeCardsControl"));
    auto *row = new QHBoxLayout(this);
    // The cards are painted in the left part: two 36-wide tiles 5 apart, then a 6-wide gap.
    row->setContentsMargins(12 + 77 + 6, 0, 12, 0);
    m_toggle = new CachedPushButton(this);
    m_toggle->setObjectName(QStringLiteral("holeCardsToggle"));
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setFixedHeight(36);
    m_toggle->setStyleSheet(TableScreenStyle::pillButton(QColor(0x1F, 0x2A, 0x30, 235), QColor(0xEE, 0xF3, 0xF5), 18));
    row->addWidget(m_toggle);
    // A click only emits toggled; the hidden state changes when the screen calls setCards again.
    connect(m_toggle, &QPushButton::clicked, this, &HoleCardsControl::toggled);
    setFixedHeight(56);
}

void HoleCardsControl::setCards(const QStringList &cards, bool hidden, bool publicTable, bool classicTheme)
{
    m_cards = cards;
    m_hidden = hidden;
    m_public = publicTable;
    m_classic = classicTheme;
    QString label = hidden ? QStringLiteral("Show") : QStringLiteral("Hide");
    if (publicTable)
        label = label.toUpper();
    m_toggle->setText(label);
    // At a public table an eye goes before the label: open while the cards are hidden, crossed
    // while they show.
    m_toggle->setIcon(publicTable ? eyeIcon(!hidden) : QIcon());
    m_toggle->setIconSize(QSize(13, 13));
    const QString tip = hidden ? QStringLiteral("Show your hand") : QStringLiteral("Hide your hand");
    m_toggle->setToolTip(tip);
    m_toggle->setAccessibleName(tip);
    setAccessibleName(hidden ? QStringLiteral("Hole cards hidden")
                             : QStringLiteral("Hole cards ") + cards.join(QStringLiteral(", ")));
    update();
}

QSize HoleCardsControl::sizeHint() const
{
    // Mirrors the layout margins around the button's own hint.
    return QSize(12 + 77 + 6 + m_toggle->sizeHint().width() + 12, 56);
}

QList<QRectF> HoleCardsControl::cardTiles() const
{
    // The cards keep their proportions (a 36 x 54 tile; hidden, two tiles in a 46 x 58 box, the
    // second 10 across and 4 down) and fit inside the pill's border with 3 to spare.
    constexpr double inset = 3;
    const double room = height() - 2 * inset;
    QList<QRectF> tiles;
    if (m_hidden) {
        // With the fixed height 56, room is 50, so k is about 0.862: the 46 x 58 box becomes about
        // 40 x 50 with its top at 3, and the second tile sits about 8.6 across and 3.4 down.
        const double k = std::min(1.0, room / 58.0);
        const QPointF origin(12, (height() - 58 * k) / 2);
        for (int i = 0; i < 2; ++i)
            tiles.append(QRectF(origin + QPointF(i * 10, i * 4) * k, QSizeF(36, 54) * k));
        return tiles;
    }
    const double k = std::min(1.0, room / 54.0);
    const QPointF origin(12, (height() - 54 * k) / 2);
    // Only the first two cards get tiles, 41 apart (36 + 5 gap), scaled by k = 50/54 (about 0.926)
    // at height 56.
    for (int i = 0; i < std::min<qsizetype>(2, m_cards.size()); ++i)
        tiles.append(QRectF(origin + QPointF(i * 41 * k, 0), QSizeF(36, 54) * k));
    return tiles;
}

void HoleCardsControl::paintEvent(QPaintEvent *)
{
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        out << m_cards << m_hidden << m_public << m_classic;
    }
    m_cache.paintShared(*this, key, [this](QPainter &p) { draw(p); });
}

void HoleCardsControl::draw(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The classic theme swaps the pill's fill and border colours.
    const QColor fill = m_classic ? QColor(0x0D, 0x3B, 0x2A, 235) : QColor(0x16, 0x22, 0x2E, 235);
    const QColor border = m_classic ? QColor(0xA8, 0xD5, 0xA2) : QColor(0x8F, 0xD3, 0xFF);
    p.setPen(QPen(TableStyle::withAlpha(border, 0.7), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 12, 12);
    const QList<QRectF> tiles = cardTiles();
    if (m_hidden) {
        for (const QRectF &tile : tiles) {
            p.setPen(QPen(QColor(255, 255, 255, 90), 1));
            p.setBrush(QColor(0x10, 0x17, 0x1B));
            p.drawRoundedRect(tile, 5, 5);
            // The logo sits inset 5 at the sides and 14 at top and bottom of each back.
            TableArt::drawLogo(p, tile.adjusted(5, 14, -5, -14));
        }
        return;
    }
    for (int i = 0; i < tiles.size(); ++i) {
        const QRectF &tile = tiles[i];
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(tile, 5, 5);
        // Indexing by i holds because tiles were made for at most m_cards.size() cards.
        SimpleCardFace::paint(p, tile, m_cards.at(i), Qt::white, 2.0);
    }
}
