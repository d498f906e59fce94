/*
 * Paints a lobby action button entirely by hand: glow, gradient face, sheen, pointer-state
 * overlay, focus ring, an optional glyph, up to two title lines and two subtitle lines, and a
 * chevron in the wide size. Layout runs through one width-driven chain: fixedRowWidth reserves
 * glow, padding and icon space, textRoomFor hands the rest to text, and wrapping at that room sets
 * both heightForWidth and what paintEvent draws, so size and painting agree. An accessibility
 * interface, installed once per process, reports the spoken name, busy and pressed states and a
 * press action.
 */
#include "luxury_lobby_action_button.h"

#include "lobby_style.h"
#include "lobby_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <qdrawutil.h>

#include <cmath>

namespace {

// Room around the face for the glow and the keyboard-focus ring.
constexpr int kGlow = 7;
// Diameter of the wide size's icon circle at the start of the row.
constexpr double kWideCircle = 36;
// Side of the wide size's chevron at the end of the row.
constexpr double kChevron = 20;
constexpr double kSubtitlePx = 12;
// Vertical gap between the last title line and the first subtitle line.
constexpr double kLineGap = 2;

// Rings of the colour, fainter outwards, a little below the face.
void paintGlow(QPainter &p, const QRectF &face, const QColor &colour, double radius)
{
    // Drawn from the outermost ring inwards, each ring one pixel larger per step and shifted down
    // by one; alpha rises from 0.015 at ring 7 to about 0.092 at ring 1, and the stacked
    // translucent rings make the glow strongest next to the face.
    for (int i = kGlow; i >= 1; --i) {
        const double t = double(i) / kGlow;
        p.setBrush(LobbyStyle::withAlpha(colour, 0.09 * (1.0 - t) + 0.015));
        p.drawRoundedRect(face.adjusted(-i, -i + 1, i, i + 1), radius + i, radius + i);
    }
}

// Beyond this margin from the button's edge the glow is the same along each edge and inside.
int glowPatchMargin(double radius)
{
    // Two glow widths, the rounded-up radius and 4 spare pixels: with radius 10 that is 14 + 10 +
    // 4 = 28.
    return 2 * kGlow + int(std::ceil(radius)) + 4;
}

// The glow of a small button, drawn once per colour, corner and device scale and stretched over any
// button in nine parts.
QPixmap glowPatch(const QColor &colour, double radius, double dpr)
{
    // Keyed by colour, radius and device scale in hundredths, so scales 1.25 and 1.5 get separate
    // patches.
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1/%2/%3").arg(colour.rgba()).arg(radius).arg(qRound(dpr * 100));
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    // Two margins plus a 2-pixel middle that qDrawBorderPixmap stretches: with margin 28 the patch
    // is 58 logical pixels, allocated at dpr times that in device pixels.
    const int side = 2 * glowPatchMargin(radius) + 2;
    QPixmap patch(QSize(side, side) * dpr);
    patch.setDevicePixelRatio(dpr);
    patch.fill(Qt::transparent);
    QPainter p(&patch);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The face inside the patch is inset by kGlow, as in paintEvent, so stretched corners line up
    // with the painted face.
    paintGlow(p, QRectF(0, 0, side, side).adjusted(kGlow, kGlow, -kGlow, -kGlow), colour, radius);
    p.end();
    cache.insert(key, patch);
    return patch;
}

// What a screen reader reads of a lobby button: the drawn text as its name, its busy state, and
// the press action.
class LobbyButtonAccessible : public QAccessibleWidget
{
public:
    explicit LobbyButtonAccessible(LuxuryLobbyActionButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {}

    QString text(QAccessible::Text t) const override
    {
        // The name comes from the button, so a busy button can add its subtitle to it.
        if (t == QAccessible::Name)
            return button()->spokenName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Busy and pressed are read afresh on every query; setBusy only announces that they
        // changed.
        s.busy = button()->isBusy();
        s.pressed = button()->isDown();
        return s;
    }

    // The press action is listed first, ahead of the base class's actions.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // A disabled button ignores the press action, just as it ignores a click.
        if (button()->isEnabled())
            button()->click();
    }

private:
    // widget() is the button given to the constructor, so the cast holds.
    LuxuryLobbyActionButton *button() const { return static_cast<LuxuryLobbyActionButton *>(widget()); }
};

// Answers only for this button class; returning null lets Qt try its other factories for every
// other object.
QAccessibleInterface *lobbyButtonAccessibleFactory(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<LuxuryLobbyActionButton *>(object))
        return new LobbyButtonAccessible(button);
    return nullptr;
}

} // namespace

LuxuryLobbyActionButton::LuxuryLobbyActionButton(const QString &title, LobbyGlyph icon, bool highlight,
                                                 std::function<void()> onTap, const Options &options, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_highlight(highlight)
    , m_onTap(std::move(onTap))
    , m_options(options)
{
    // A function-local static runs its initialiser once, so the factory is installed by the first
    // button built and never again.
    static const bool accessible = [] {
        QAccessible::installFactory(lobbyButtonAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("LuxuryLobbyActionButton"));
    // No accessible name of its own: a screen reader reads the button's text, so it follows every
    // later change of the title ("Claim free 5000 (2 left)").
    setText(title);
    // An empty subtitle leaves the accessible description unset.
    if (!options.subtitle.isEmpty())
        setAccessibleDescription(options.subtitle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Wide buttons expand to fill their row, others prefer their hint; height is fixed per width,
    // and height-for-width lets layouts ask for the height after wrapping.
    QSizePolicy policy(options.wide ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The callback may be empty; then a click only emits clicked.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

void LuxuryLobbyActionButton::setSubtitle(const QString &subtitle)
{
    // An unchanged subtitle returns before any accessibility event or relayout.
    if (m_options.subtitle == subtitle)
        return;
    m_options.subtitle = subtitle;
    setAccessibleDescription(subtitle);
    // Only while busy does the spoken name include the subtitle, so only then does a new subtitle
    // change the name.
    if (m_busy) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    // A new subtitle can change the line count and so the height, hence the geometry update before
    // the repaint.
    updateGeometry();
    update();
}

void LuxuryLobbyActionButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    // Busy changes the spoken name, so a name change is announced first, then a state change whose
    // only set flag is busy; readers fetch the new value through state().
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent state(this, changed);
    QAccessible::updateAccessibility(&state);
}

QString LuxuryLobbyActionButton::spokenName() const
{
    // An explicit accessible name wins over the drawn text.
    const QString name = accessibleName().isEmpty() ? text() : accessibleName();
    // While busy, a shown subtitle follows after a comma: title "Join" with subtitle "Connecting"
    // reads "Join, Connecting".
    if (m_busy && showsSubtitle())
        return name + QStringLiteral(", ") + m_options.subtitle;
    return name;
}

LuxuryLobbyActionButton::Size LuxuryLobbyActionButton::buttonSize() const
{
    // Wide takes precedence over compact when both options are set.
    if (m_options.wide)
        return Size::wide;
    return m_options.compact ? Size::compact : Size::plain;
}

LuxuryLobbyActionButton::Look LuxuryLobbyActionButton::lookFor(bool highlight, bool pokerGreen)
{
    // Highlight wins: a highlighted button is gold even when pokerGreen is set.
    if (highlight)
        return Look::gold;
    return pokerGreen ? Look::green : Look::teal;
}

LuxuryLobbyActionButton::Colours LuxuryLobbyActionButton::coloursOf(Look look)
{
    switch (look) {
    case Look::gold:
        return {QColor::fromRgba(0xFF8B6914), QColor::fromRgba(0xFFE8C872), QColor::fromRgba(0xFFD4AF37),
                QColor::fromRgba(0xFF050D1A)};
    case Look::green:
        return {QColor::fromRgba(0xFF0C3D28), QColor::fromRgba(0xFF1E8F4A), QColor::fromRgba(0xFF9CFFC4),
                QColor::fromRgba(0xFF04140C)};
    case Look::teal:
        break;
    }
    // Teal also serves any value the switch does not return for.
    return {QColor::fromRgba(0xFF063A46), QColor::fromRgba(0xFF149AAD), QColor::fromRgba(0xFF5CFFF0),
            QColor::fromRgba(0xFF03141A)};
}

LuxuryLobbyActionButton::Metrics LuxuryLobbyActionButton::metrics() const
{
    switch (buttonSize()) {
    case Size::wide:
        return {18, 14, 18, 16.5, 20, 14};
    case Size::compact:
        return {12, 8, 12, 13, 18, 7};
    case Size::plain:
        break;
    }
    // Plain is likewise the fallback after the switch.
    return {18, 12, 14, 14.5, 20, 10};
}

QFont LuxuryLobbyActionButton::titleFont() const
{
    return LobbyStyle::font(metrics().titlePx, 800);
}

QFont LuxuryLobbyActionButton::subtitleFont() const
{
    return LobbyStyle::font(kSubtitlePx, 500);
}

double LuxuryLobbyActionButton::fixedRowWidth() const
{
    const Metrics m = metrics();
    // Everything in a row except the text: glow on both sides, horizontal padding, and either the
    // wide circle, two gaps and the chevron, or an icon and one gap when there is an icon.
    double fixed = 2 * kGlow + 2 * m.padX;
    if (buttonSize() == Size::wide)
        fixed += kWideCircle + m.gap + m.gap + kChevron;
    else if (m_icon != LobbyGlyph::none)
        fixed += m.iconPx + m.gap;
    return fixed;
}

double LuxuryLobbyActionButton::textRoomFor(int width) const
{
    // Text always gets at least 24 pixels, even when the fixed parts take the whole width, so
    // wrapping never sees a non-positive room.
    return std::max(24.0, width - fixedRowWidth());
}

QStringList LuxuryLobbyActionButton::titleLinesFor(double room) const
{
    // At most two title lines; longer text ends in an ellipsis on the second.
    return LobbyText::wrapLines(text(), titleFont(), room, 2);
}

QStringList LuxuryLobbyActionButton::subtitleLinesFor(double room) const
{
    if (!showsSubtitle())
        return {};
    return LobbyText::wrapLines(m_options.subtitle, subtitleFont(), room, 2);
}

QStringList LuxuryLobbyActionButton::titleLines() const
{
    return titleLinesFor(textRoomFor(width()));
}

QStringList LuxuryLobbyActionButton::subtitleLines() const
{
    return subtitleLinesFor(textRoomFor(width()));
}

double LuxuryLobbyActionButton::textBlockHeight(double room) const
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF sub(subtitleFont());
    // Counts the lines actually wrapped at this room, so a one-line and a two-line title give
    // different heights; the gap is added only when a subtitle line exists.
    double h = titleLinesFor(room).size() * title.height();
    const int subLines = int(subtitleLinesFor(room).size());
    if (subLines > 0)
        h += kLineGap + subLines * sub.height();
    return h;
}

double LuxuryLobbyActionButton::textBlockWidth(double room) const
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF sub(subtitleFont());
    double w = 0;
    for (const QString &line : titleLinesFor(room))
        w = std::max(w, title.horizontalAdvance(line));
    for (const QString &line : subtitleLinesFor(room))
        w = std::max(w, sub.horizontalAdvance(line));
    // Never wider than the room, rounded up to a whole pixel.
    return std::min(room, std::ceil(w));
}

QSize LuxuryLobbyActionButton::sizeHint() const
{
    // The wider of title and subtitle set unwrapped, so the hint asks for room to show each on one
    // line.
    const double natural =
        std::max(LobbyText::naturalWidth(text(), titleFont()),
                 showsSubtitle() ? LobbyText::naturalWidth(m_options.subtitle, subtitleFont()) : 0.0);
    // Rounded up plus one pixel; wide buttons ask for at least 320.
    int w = int(std::ceil(fixedRowWidth() + natural)) + 1;
    if (buttonSize() == Size::wide)
        w = std::max(w, 320);
    // The height comes from heightForWidth at that width, so the hint matches what layouts will
    // compute.
    return QSize(w, heightForWidth(w));
}

QSize LuxuryLobbyActionButton::minimumSizeHint() const
{
    // Leaves 48 pixels of text room; the text wraps or elides to fit it.
    const int w = int(fixedRowWidth()) + 48;
    return QSize(w, heightForWidth(w));
}

bool LuxuryLobbyActionButton::hasHeightForWidth() const
{
    return true;
}

int LuxuryLobbyActionButton::heightForWidth(int width) const
{
    const Metrics m = metrics();
    // The taller of the wrapped text block and the circle or icon; for non-wide sizes iconPx sets
    // the floor even without an icon.
    double content = textBlockHeight(textRoomFor(width));
    if (buttonSize() == Size::wide)
        content = std::max(content, kWideCircle);
    else
        content = std::max(content, m.iconPx);
    // For example content 17.6 with padY 12 gives ceil(41.6) = 42, plus 14 for the glow on both
    // sides: 56.
    return int(std::ceil(content + 2 * m.padY)) + 2 * kGlow;
}

void LuxuryLobbyActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Metrics m = metrics();
    const Colours c = coloursOf(look());
    // The face is the widget inset by kGlow, leaving the margin that the glow and focus ring draw
    // into.
    const QRectF face = QRectF(rect()).adjusted(kGlow, kGlow, -kGlow, -kGlow);

    // The glow of the palette's colour.
    p.setPen(Qt::NoPen);
    const int patchMargin = glowPatchMargin(m.radius);
    // The cached patch is stretched only when the widget exceeds both margins, so its middle has
    // positive size; smaller buttons paint the rings directly.
    if (width() > 2 * patchMargin && height() > 2 * patchMargin) {
        qDrawBorderPixmap(&p, rect(), QMargins(patchMargin, patchMargin, patchMargin, patchMargin),
                          glowPatch(c.end, m.radius, devicePixelRatioF()));
    } else {
        paintGlow(p, face, c.end, m.radius);
    }

    QPainterPath shape;
    shape.addRoundedRect(face, m.radius, m.radius);
    // A diagonal gradient from start through middle to end; the glow uses the end colour.
    QLinearGradient fill(face.topLeft(), face.bottomRight());
    fill.setColorAt(0.0, c.start);
    fill.setColorAt(0.5, c.middle);
    fill.setColorAt(1.0, c.end);
    p.setBrush(fill);
    p.drawPath(shape);
    // A sheen over the upper half, and the state of the pointer.
    QLinearGradient sheen(face.topLeft(), face.bottomLeft());
    // Faint white at the top fading to clear at mid-height; below that the gradient stays clear.
    sheen.setColorAt(0.0, QColor(255, 255, 255, 46));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawPath(shape);
    // Only one overlay applies: disabled dims, otherwise pressed darkens, otherwise hover
    // lightens.
    if (!isEnabled()) {
        p.setBrush(QColor(5, 13, 26, 110));
        p.drawPath(shape);
    } else if (isDown()) {
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawPath(shape);
    } else if (m_hovered) {
        p.setBrush(QColor(255, 255, 255, 24));
        p.drawPath(shape);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
    // The half-pixel inset keeps the 1-pixel outline inside the face, on pixel centres.
    p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), m.radius, m.radius);
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 230), 2.0));
        // The focus ring sits 3 pixels outside the face, within the kGlow margin.
        p.drawRoundedRect(face.adjusted(-3, -3, 3, 3), m.radius + 3, m.radius + 3);
    }

    // Content: icon, gap, the text column (and for wide buttons the chevron at the end).
    const double room = textRoomFor(width());
    const QStringList title = titleLinesFor(room);
    const QStringList sub = subtitleLinesFor(room);
    const double blockW = textBlockWidth(room);
    const double blockH = textBlockHeight(room);
    const QFont tf = titleFont();
    const QFont sf = subtitleFont();
    const QFontMetricsF tfm(tf);
    const QFontMetricsF sfm(sf);
    const double midY = face.center().y();

    double x = face.left() + m.padX;
    const bool wide = buttonSize() == Size::wide;
    // Non-wide sizes centre icon and text together: with blockW 80, iconPx 20 and gap 10 the row
    // is 110 wide and starts 55 left of the face's centre.
    if (!wide) {
        double rowW = blockW;
        if (m_icon != LobbyGlyph::none)
            rowW += m.iconPx + m.gap;
        x = face.center().x() - rowW / 2;
    }
    // Wide rows start at the left padding instead, with the glyph inset 8 pixels inside its
    // circle.
    if (wide) {
        const QRectF circle(x, midY - kWideCircle / 2, kWideCircle, kWideCircle);
        p.setPen(QPen(LobbyStyle::withAlpha(c.text, 0.25), 1.0));
        p.setBrush(LobbyStyle::withAlpha(c.text, 0.12));
        p.drawEllipse(circle);
        LobbyGlyphs::paint(p, m_icon, circle.adjusted(8, 8, -8, -8), c.text);
        x += kWideCircle + m.gap;
    } else if (m_icon != LobbyGlyph::none) {
        LobbyGlyphs::paint(p, m_icon, QRectF(x, midY - m.iconPx / 2, m.iconPx, m.iconPx), c.text);
        x += m.iconPx + m.gap;
    }

    // Wide text is left aligned; other sizes centre each line within the block's width.
    const Qt::Alignment align = wide ? Qt::AlignLeft : Qt::AlignHCenter;
    // The block is centred on the face using the same height that heightForWidth measured for this
    // room.
    double y = midY - blockH / 2;
    p.setFont(tf);
    p.setPen(c.text);
    for (const QString &line : title) {
        p.drawText(QRectF(x, y, blockW + 1, tfm.height()), int(align | Qt::AlignVCenter), line);
        y += tfm.height();
    }
    if (!sub.isEmpty()) {
        y += kLineGap;
        p.setFont(sf);
        // Subtitle lines use the text colour at 72% opacity.
        p.setPen(LobbyStyle::withAlpha(c.text, 0.72));
        for (const QString &line : sub) {
            p.drawText(QRectF(x, y, blockW + 1, sfm.height()), int(align | Qt::AlignVCenter), line);
            y += sfm.height();
        }
    }
    if (wide) {
        // The chevron is pinned to the right padding, wherever the text ends.
        const QRectF chevron(face.right() - m.padX - kChevron, midY - kChevron / 2, kChevron, kChevron);
        LobbyGlyphs::paint(p, LobbyGlyph::chevronRight, chevron, LobbyStyle::withAlpha(c.text, 0.8));
    }
}

void LuxuryLobbyActionButton::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter click with a brief pressed look; every other key goes to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LuxuryLobbyActionButton::enterEvent(QEnterEvent *event)
{
    // paintEvent reads m_hovered, so each change triggers a repaint to show or remove the hover
    // overlay.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LuxuryLobbyActionButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
