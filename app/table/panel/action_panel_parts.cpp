/*
 * Paints the action panel's pieces and connects them to screen readers. Glyphs are drawn as
 * strokes on a unit square scaled into any box, and glyphIcon caches the rendered icons by glyph,
 * colour and size. Each PaintedPart subclass rebuilds its spoken text through announce whenever
 * its setter runs, and repaints only when what it draws has changed. BetSlider keeps its own copy
 * of ActionFigures: its QSlider positions are chip amounts, and every move passes through
 * snapAction or onValueChanged to land on a step. Its accessible interface exposes step indices
 * and turns them back into amounts through the figures.
 */
#include "action_panel_parts.h"

#include "table/card_code.h"
#include "table/card_painter.h"
#include "table/table_style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using TableStyle::withAlpha;

// The table's font at `size`, or smaller down to `smallest` until `text` fits in `width`.
QFont fittingFont(const QString &text, double size, double smallest, int weight, double width)
{
    // Shrinks one point at a time until the text fits or the size reaches `smallest`, so the
    // result can still be too wide and callers elide. With size 14 and smallest 10, it tries 14,
    // 13, 12, 11 and 10 at most.
    QFont font = TableStyle::font(size, weight);
    for (double s = size; s > smallest && QFontMetricsF(font).horizontalAdvance(text) > width; s -= 1)
        font = TableStyle::font(s - 1, weight);
    return font;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Icons.

namespace ActionPanelParts {

void paintGlyph(QPainter &p, Glyph glyph, const QRectF &box, const QColor &colour)
{
    // save and restore bracket the pen, brush and hint changes, so the caller's painter comes back
    // unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Draws in the largest square centred in the box, so a non-square box keeps the glyph's
    // proportions.
    const double s = std::min(box.width(), box.height());
    const QRectF b(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // Maps unit coordinates, from 0 to 1 across the square, to device points. In a 20-pixel square
    // at the origin, at(0.5, 0.84) is (10, 16.8).
    auto at = [&](double x, double y) { return QPointF(b.left() + x * s, b.top() + y * s); };
    // The stroke is 11% of the side but never under one pixel, so an 18-pixel icon gets about
    // 1.98.
    QPen pen(colour, std::max(1.0, s * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Timer: {
        const QRectF face(at(0.16, 0.2), at(0.84, 0.88));
        p.drawEllipse(face);
        p.drawLine(at(0.4, 0.08), at(0.6, 0.08));
        p.drawLine(at(0.5, 0.54), at(0.5, 0.34));
        p.drawLine(at(0.5, 0.54), at(0.64, 0.62));
        break;
    }
    case Glyph::Pot: {
        p.drawEllipse(QRectF(at(0.12, 0.12), at(0.88, 0.88)));
        p.drawEllipse(QRectF(at(0.32, 0.32), at(0.68, 0.68)));
        break;
    }
    case Glyph::Stack: {
        for (int i = 0; i < 3; ++i) {
            const double y = 0.24 + i * 0.22;
            p.drawRoundedRect(QRectF(at(0.14, y), at(0.86, y + 0.16)), s * 0.08, s * 0.08);
        }
        break;
    }
    case Glyph::ArrowUp: {
        p.drawLine(at(0.5, 0.84), at(0.5, 0.18));
        p.drawLine(at(0.5, 0.18), at(0.24, 0.44));
        p.drawLine(at(0.5, 0.18), at(0.76, 0.44));
        break;
    }
    case Glyph::ArrowUpRight: {
        p.drawLine(at(0.22, 0.78), at(0.78, 0.22));
        p.drawLine(at(0.78, 0.22), at(0.4, 0.22));
        p.drawLine(at(0.78, 0.22), at(0.78, 0.6));
        break;
    }
    case Glyph::Lightning: {
        QPainterPath bolt;
        bolt.moveTo(at(0.58, 0.06));
        bolt.lineTo(at(0.2, 0.56));
        bolt.lineTo(at(0.48, 0.56));
        bolt.lineTo(at(0.4, 0.94));
        bolt.lineTo(at(0.8, 0.42));
        bolt.lineTo(at(0.52, 0.42));
        bolt.closeSubpath();
        // The bolt is filled rather than stroked, so the pen is dropped to keep the outline from
        // thickening it.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(bolt);
        break;
    }
    case Glyph::Info: {
        p.drawEllipse(QRectF(at(0.1, 0.1), at(0.9, 0.9)));
        p.drawLine(at(0.5, 0.46), at(0.5, 0.7));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // The dot of the i is filled after the pen is removed.
        p.drawEllipse(at(0.5, 0.31), s * 0.065, s * 0.065);
        break;
    }
    case Glyph::Eye:
    case Glyph::EyeOff: {
        QPainterPath eye;
        eye.moveTo(at(0.06, 0.5));
        eye.quadTo(at(0.5, 0.06), at(0.94, 0.5));
        eye.quadTo(at(0.5, 0.94), at(0.06, 0.5));
        p.drawPath(eye);
        p.drawEllipse(at(0.5, 0.5), s * 0.13, s * 0.13);
        // EyeOff is the same eye with a diagonal slash over it.
        if (glyph == Glyph::EyeOff)
            p.drawLine(at(0.14, 0.86), at(0.86, 0.14));
        break;
    }
    }
    p.restore();
}

QIcon glyphIcon(Glyph glyph, const QColor &colour, int size)
{
    // The panel asks for the same few icons at every redraw.
    static QHash<QString, QIcon> cache;
    // The key joins the glyph number, the colour as hex ARGB and the pixel size. The static cache
    // only grows and lasts for the whole program.
    const QString key = QStringLiteral("%1|%2|%3").arg(int(glyph)).arg(colour.rgba(), 0, 16).arg(size);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QIcon icon;
    // Off, an icon fades like the text beside it.
    const QColor faded = withAlpha(TableStyle::panelText(), 0.42);
    // Two modes, each rendered at scales 1 and 2, give four pixmaps per icon. The disabled ink
    // ignores `colour`, so every glyph fades to the same tone.
    for (const auto &[mode, ink] : {std::pair{QIcon::Normal, colour}, std::pair{QIcon::Disabled, faded}}) {
        for (int scale : {1, 2}) {
            QPixmap pixmap(size * scale, size * scale);
            pixmap.fill(Qt::transparent);
            {
                // The painter lives in its own scope so it has finished with the pixmap before the
                // pixmap is added to the icon.
                QPainter p(&pixmap);
                paintGlyph(p, glyph, QRectF(0, 0, size * scale, size * scale), ink);
            }
            // The pixmap is size×scale pixels, but its device pixel ratio makes it `size` logical
            // pixels, so the 2x copy serves high-density screens.
            pixmap.setDevicePixelRatio(scale);
            icon.addPixmap(pixmap, mode);
        }
    }
    cache.insert(key, icon);
    return icon;
}

namespace {

// Gives every PaintedPart the static text role; what a reader hears is the accessible name that
// announce keeps current.
class PaintedPartAccessible : public QAccessibleWidget
{
public:
    explicit PaintedPartAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    {}
};

// The bet sizer as a screen reader reaches it: a slider whose value is the sizer's step, from 0 at
// the floor to the last step at the stack, one at a time. The steps are whole chips apart but not
// evenly (a range of 460 in 40 steps goes by 11 and 12), so a value in chips would let a client ask
// for amounts the sizer cannot hold; every step it can name here is one the sizer has. The amount in
// chips is the slider's value text (and its description, which the panel sets). "Increase" and
// "Decrease" move it one step, as the arrow keys do.
class BetSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit BetSliderAccessible(BetSlider *slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {}

    // Hands out the value interface so clients see a range; any other interface request falls back
    // to the widget's own.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // The spoken value is the figures' amount text, not the step number that currentValue
        // reports.
        if (t == QAccessible::Value)
            return slider()->figures().amountText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override
    {
        const ActionFigures &f = slider()->figures();
        // Reports the step index of the shown amount, as positionOf computes it, rather than the
        // QSlider value, which is in chips.
        return QVariant(f.positionOf(f.shownAmount));
    }
    QVariant maximumValue() const override { return QVariant(slider()->figures().divisions); }
    QVariant minimumValue() const override { return QVariant(0); }
    // With no divisions the range is 0 to 0 and the step size is 0.
    QVariant minimumStepSize() const override { return QVariant(slider()->figures().divisions > 0 ? 1 : 0); }
    void setCurrentValue(const QVariant &value) override
    {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        // Ignores unparseable, NaN or infinite input, and any request while the slider is
        // disabled.
        if (!ok || !std::isfinite(wanted) || !slider()->isEnabled())
            return;
        const ActionFigures &f = slider()->figures();
        // Rounds and clamps to a step index, then converts it to chips. With 40 divisions, 3.6
        // becomes step 4 and -2 becomes step 0. chooseAmount snaps the result again.
        const int step = int(std::lround(std::clamp(wanted, 0.0, double(f.divisions))));
        slider()->chooseAmount(double(f.amountAt(step)));
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // Increase and decrease are offered only while the slider is enabled, ahead of the
        // widget's own actions.
        if (slider()->isEnabled())
            names << QAccessibleActionInterface::increaseAction() << QAccessibleActionInterface::decreaseAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        if (!slider()->isEnabled()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Goes through triggerAction so that snapAction turns QSlider's one-chip move into one
        // whole step.
        if (actionName == QAccessibleActionInterface::increaseAction())
            slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (actionName == QAccessibleActionInterface::decreaseAction())
            slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else
            QAccessibleWidget::doAction(actionName);
    }
    // Lists the keys that move the slider one step each way.
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == QAccessibleActionInterface::increaseAction())
            return {QStringLiteral("Right"), QStringLiteral("Up")};
        if (actionName == QAccessibleActionInterface::decreaseAction())
            return {QStringLiteral("Left"), QStringLiteral("Down")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    // The cast holds because paintedPartFactory builds this interface only for a BetSlider.
    BetSlider *slider() const { return static_cast<BetSlider *>(widget()); }
};

QAccessibleInterface *paintedPartFactory(const QString &, QObject *object)
{
    // BetSlider derives from QSlider, not PaintedPart, so the two checks never overlap. Any other
    // object gets nullptr, which leaves it to Qt's other factories.
    if (auto *part = qobject_cast<PaintedPart *>(object))
        return new PaintedPartAccessible(part);
    if (auto *slider = qobject_cast<BetSlider *>(object))
        return new BetSliderAccessible(slider);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // The static initialiser runs only once per process, so calling this from every panel installs
    // a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(paintedPartFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ActionPanelParts

using ActionPanelParts::Glyph;

// ---------------------------------------------------------------------------------------------

void PaintedPart::announce(const QString &text)
{
    // Unchanged names return early, so repeated setter calls send no NameChanged events to screen
    // readers.
    if (accessibleName() == text)
        return;
    setAccessibleName(text);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// ---------------------------------------------------------------------------------------------

GlassCard::GlassCard(bool emphasized, QWidget *parent)
    : QWidget(parent)
    , m_emphasized(emphasized)
{
    // The translucent background lets the rounded corners show whatever lies beneath.
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel border falls on whole pixels instead of straddling
    // two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    // Emphasised cards fade from alpha 34 to 20 top to bottom with a 70-alpha border; plain ones
    // go from 20 to 10 with a 38-alpha border.
    fill.setColorAt(0.0, QColor(255, 255, 255, m_emphasized ? 34 : 20));
    fill.setColorAt(1.0, QColor(255, 255, 255, m_emphasized ? 20 : 10));
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255, m_emphasized ? 70 : 38), m_emphasized ? 1.2 : 1.0));
    p.drawRoundedRect(r, 14, 14);
}

// ---------------------------------------------------------------------------------------------

InfoChip::InfoChip(const QString &label, Glyph glyph, bool highlight, QWidget *parent)
    : PaintedPart(parent)
    , m_label(label)
    , m_glyph(glyph)
    , m_highlight(highlight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Until setValue supplies a value, the reader hears the label followed by an empty value.
    announce(m_label + QStringLiteral(": "));
}

void InfoChip::setValue(const QString &value)
{
    // An equal value returns early, so it causes neither an accessibility event nor a repaint.
    if (value == m_value)
        return;
    m_value = value;
    announce(m_label + QStringLiteral(": ") + m_value);
    update();
}

QSize InfoChip::sizeHint() const
{
    return QSize(76, 46);
}

QSize InfoChip::minimumSizeHint() const
{
    return QSize(52, 46);
}

void InfoChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_highlight) {
        p.setBrush(withAlpha(TableStyle::skyTint(), 0.12));
        p.setPen(QPen(withAlpha(TableStyle::skyBorder(), 0.55), 1.0));
    } else {
        // These shares of full alpha truncate to 11 and 40.
        p.setBrush(QColor(255, 255, 255, int(255 * 0.045)));
        p.setPen(QPen(QColor(255, 255, 255, int(255 * 0.16)), 1.0));
    }
    p.drawRoundedRect(r, 10, 10);

    const double pad = 7;
    const QColor labelColour = m_highlight ? TableStyle::skyBorder() : TableStyle::panelMuted();
    // The 11-pixel icon sits 7 px in from the left and the top; the label starts 4 px to its
    // right.
    const QRectF iconBox(r.left() + pad, r.top() + 7, 11, 11);
    ActionPanelParts::paintGlyph(p, m_glyph, iconBox, labelColour);

    const QRectF labelBox(iconBox.right() + 4, r.top() + 5, r.right() - pad - iconBox.right() - 4, 15);
    const QString caps = m_label.toUpper();
    // The capitalised label shrinks from 10 to 8 points, then is elided if it is still wider than
    // its box.
    const QFont labelFont = fittingFont(caps, 10, 8, 600, labelBox.width());
    p.setFont(labelFont);
    p.setPen(labelColour);
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(labelFont).elidedText(caps, Qt::ElideRight, labelBox.width()));

    // Figures get smaller before they are cut.
    const QRectF valueBox(r.left() + pad, r.top() + 21, r.width() - 2 * pad, 20);
    // The box is the chip minus 7 px on each side, about 61 px at the 76-pixel size hint. The
    // value tries 14 down to 10 points.
    const QFont valueFont = fittingFont(m_value, 14, 10, 700, valueBox.width());
    p.setFont(valueFont);
    p.setPen(TableStyle::panelText());
    p.drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(valueFont).elidedText(m_value, Qt::ElideRight, valueBox.width()));
}

// ---------------------------------------------------------------------------------------------

HoleCardsView::HoleCardsView(QWidget *parent)
    : PaintedPart(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCards({}, false);
}

void HoleCardsView::setCards(const QStringList &codes, bool hidden)
{
    // Only the first two codes are kept, so any extra codes are neither drawn nor spoken.
    const QStringList shown = codes.mid(0, 2);
    QString text;
    // An empty list reads as "none" even when hidden is set, and hidden cards never have their
    // names spoken.
    if (shown.isEmpty()) {
        text = QStringLiteral("Your cards: none");
    } else if (hidden) {
        text = QStringLiteral("Your cards: face down");
    } else {
        QStringList names;
        for (const QString &code : shown)
            names.append(Cards::cardName(code));
        text = QStringLiteral("Your cards: ") + names.join(QStringLiteral(", "));
    }
    announce(text);
    // Repaints only when the kept codes or the hidden flag differ from what is shown.
    if (shown == m_codes && hidden == m_hidden)
        return;
    m_codes = shown;
    m_hidden = hidden;
    update();
}

QSize HoleCardsView::sizeHint() const
{
    // Two 52-wide cards, the 6 px gap and a 2 px margin on each side give 114 × 82.
    return QSize(int(2 * kCard.width() + kGap + 4), int(kCard.height() + 4));
}

void HoleCardsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // With no cards, a muted dash is drawn at the left in place of the faces.
    if (m_codes.isEmpty()) {
        p.setFont(TableStyle::font(22, 500));
        p.setPen(TableStyle::panelMuted());
        p.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("—"));
        return;
    }
    // Cards start 2 px in, matching the margin that sizeHint reserves.
    double x = 2;
    for (const QString &code : m_codes) {
        const QRectF card(x, 2, kCard.width(), kCard.height());
        // Hidden cards show their backs; the number of codes still decides how many are drawn.
        if (m_hidden)
            paintCardBack(p, card);
        else
            SimpleCardFace::paint(p, card, code, Qt::white, 2.0);
        x += kCard.width() + kGap;
    }
}

// ---------------------------------------------------------------------------------------------

BoardStrip::BoardStrip(QWidget *parent)
    : PaintedPart(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setBoard({}, std::nullopt, std::nullopt, false, false, false);
}

void BoardStrip::setBoard(const QStringList &flop, const std::optional<QString> &turn,
                          const std::optional<QString> &river, bool flopVisible, bool turnVisible, bool riverVisible)
{
    // A turn or river counts only when present and non-empty, since an empty string in the slot
    // list means a gap.
    const bool hasTurn = turn && !turn->isEmpty();
    const bool hasRiver = river && !river->isEmpty();
    QStringList cardSlots;
    QStringList names;
    // At most three flop codes are taken.
    if (flopVisible) {
        for (const QString &code : flop.mid(0, 3)) {
            cardSlots.append(code);
            names.append(Cards::cardName(code));
        }
    }
    // The gaps only fall where a street follows.
    if (flopVisible && (turnVisible || riverVisible))
        cardSlots.append(QString());
    if (turnVisible && hasTurn) {
        cardSlots.append(*turn);
        names.append(Cards::cardName(*turn));
    }
    // With the flop visible and a turn and river that are both visible and present, the slots are
    // three codes, a gap, the turn, a gap and the river.
    if (turnVisible && riverVisible && hasRiver)
        cardSlots.append(QString());
    if (riverVisible && hasRiver) {
        cardSlots.append(*river);
        names.append(Cards::cardName(*river));
    }
    announce(names.isEmpty() ? QStringLiteral("Board: no cards")
                             : QStringLiteral("Board: ") + names.join(QStringLiteral(", ")));
    // The size depends only on the slots, so geometry is refreshed only when they change.
    if (cardSlots == m_slots)
        return;
    m_slots = cardSlots;
    // updateGeometry tells the layout that the hint changed; adjustSize resizes the widget to it
    // at once.
    updateGeometry();
    adjustSize();
    update();
}

QSize BoardStrip::sizeHint() const
{
    // Sums widths the way paintEvent places cards: a gap adds 6 and breaks adjacency, and a card
    // adds 3 only after another card. A full board is 3·36 + 2·3 + 6 + 36 + 6 + 36 = 198, plus 4
    // for the margins, giving 202 × 52.
    double width = 0;
    bool previousCard = false;
    for (const QString &slot : m_slots) {
        if (slot.isEmpty()) {
            width += kStreetGap;
            previousCard = false;
            continue;
        }
        if (previousCard)
            width += kFlopGap;
        width += kCard.width();
        previousCard = true;
    }
    return QSize(int(std::ceil(width)) + 4, int(kCard.height()) + 4);
}

void BoardStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Must advance x exactly as sizeHint sums widths, or the last card would be clipped.
    double x = 2;
    bool previousCard = false;
    for (const QString &slot : m_slots) {
        if (slot.isEmpty()) {
            x += kStreetGap;
            previousCard = false;
            continue;
        }
        if (previousCard)
            x += kFlopGap;
        SimpleCardFace::paint(p, QRectF(x, 2, kCard.width(), kCard.height()), slot, Qt::white, 2.0);
        x += kCard.width();
        previousCard = true;
    }
}

// ---------------------------------------------------------------------------------------------

namespace {
constexpr double kTrackInset = 12; // room for the thumb at both ends
// A slider's positions are ints: amounts beyond are held at the limit.
int toPosition(qint64 amount)
{
    // Negative amounts become 0.
    return int(std::clamp<qint64>(amount, 0, std::numeric_limits<int>::max()));
}
// These constants feed both the size hint and the painting.
constexpr double kThumbRadius = 10;
constexpr double kBubbleHeight = 24;
// Page Up and Page Down move five figure steps, not QSlider's one-chip page step.
constexpr int kPageSteps = 5;
} // namespace

BetSlider::BetSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setTracking(true);
    // Both steps are one chip. snapAction ignores that raw move and asks the figures for the step
    // one or five away.
    setSingleStep(1);
    setPageStep(1);
    // The range stays empty until setFigures supplies one.
    setRange(0, 0);
    // QAbstractSlider emits actionTriggered after moving the position but before committing the
    // value, so snapAction can replace the position first.
    connect(this, &QAbstractSlider::actionTriggered, this, &BetSlider::snapAction);
    connect(this, &QAbstractSlider::valueChanged, this, &BetSlider::onValueChanged);
}

void BetSlider::setFigures(const ActionFigures &figures)
{
    m_figures = figures;
    // While set, the flag stops onValueChanged from snapping or emitting amountChosen as the range
    // and value are replaced, including when setRange clamps the old value.
    m_settingFigures = true;
    setRange(toPosition(figures.sliderMin), toPosition(figures.sliderMax));
    setValue(toPosition(figures.shownAmount));
    m_settingFigures = false;
    update();
}

QSize BetSlider::sizeHint() const
{
    // Room for the bubble, an 8 px gap, the thumb's diameter and a 4 px foot: 24 + 8 + 20 + 4 =
    // 56.
    return QSize(240, int(kBubbleHeight + 8 + 2 * kThumbRadius + 4));
}

QSize BetSlider::minimumSizeHint() const
{
    return QSize(120, sizeHint().height());
}

QRectF BetSlider::track() const
{
    // The 4-pixel track is centred a thumb radius plus 4 px above the bottom edge.
    const double y = height() - kThumbRadius - 4;
    // The width never drops below 1, so amountAtX never divides by zero.
    return QRectF(kTrackInset, y - 2, std::max(1.0, width() - 2 * kTrackInset), 4);
}

double BetSlider::xOf(qint64 amount) const
{
    const QRectF t = track();
    const qint64 lo = m_figures.sliderMin;
    const qint64 hi = m_figures.sliderMax;
    // An empty or inverted range puts the thumb at the right end.
    if (hi <= lo)
        return t.right();
    // Linear within the clamped range. With min 40, max 500 and a 200-pixel track, an amount of
    // 270 lands at left + 100.
    return t.left() + t.width() * double(std::clamp(amount, lo, hi) - lo) / double(hi - lo);
}

qint64 BetSlider::amountAtX(double x) const
{
    const QRectF t = track();
    // Clamping makes presses past either end pick the floor or the stack; snap then moves the chip
    // amount onto a step.
    const double share = std::clamp((x - t.left()) / t.width(), 0.0, 1.0);
    return m_figures.snap(m_figures.sliderMin + share * double(m_figures.sliderMax - m_figures.sliderMin));
}

void BetSlider::snapAction(int action)
{
    // The slider has moved its position by whole chips; put it on the step the action means.
    const qint64 from = value();
    // Key steps count from the committed value, while drags and every other action snap the raw
    // position to the nearest step.
    qint64 to = sliderPosition();
    switch (action) {
    case SliderSingleStepAdd:
        to = m_figures.stepFrom(from, 1);
        break;
    case SliderSingleStepSub:
        to = m_figures.stepFrom(from, -1);
        break;
    case SliderPageStepAdd:
        to = m_figures.stepFrom(from, kPageSteps);
        break;
    case SliderPageStepSub:
        to = m_figures.stepFrom(from, -kPageSteps);
        break;
    default:
        to = m_figures.snap(double(to));
        break;
    }
    setSliderPosition(toPosition(to));
}

void BetSlider::chooseAmount(double amount)
{
    // Snapping before setValue means onValueChanged receives a step and emits once.
    setValue(toPosition(m_figures.snap(amount)));
}

void BetSlider::onValueChanged(int value)
{
    // Range and value changes made inside setFigures pass through silently.
    if (m_settingFigures)
        return;
    // A value set from outside (a screen reader, a test) lands on the nearest step too.
    const qint64 snapped = m_figures.snap(double(value));
    // An off-step value is replaced and the call returns. The nested setValue re-enters with the
    // snapped value, which then gets emitted.
    if (snapped != value) {
        setValue(toPosition(snapped));
        return;
    }
    // Updates the local shown amount so painting and accessibility follow the new amount without
    // another setFigures.
    m_figures.shownAmount = snapped;
    emit amountChosen(snapped);
    update();
}

void BetSlider::mousePressEvent(QMouseEvent *event)
{
    // Other buttons, or a disabled slider, fall back to QSlider's own handling.
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QSlider::mousePressEvent(event);
        return;
    }
    // A press jumps the thumb straight to the pointer instead of paging. sliderDown shows the
    // bubble and lets later moves follow the pointer.
    setSliderDown(true);
    // With tracking on, moving the position also commits the value, so amountChosen fires
    // throughout the drag.
    setSliderPosition(toPosition(amountAtX(event->position().x())));
    event->accept();
    update();
}

void BetSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown()) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    setSliderPosition(toPosition(amountAtX(event->position().x())));
    event->accept();
}

void BetSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isSliderDown()) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    // Takes the final pointer position before clearing sliderDown; the repaint then hides the
    // bubble.
    setSliderPosition(toPosition(amountAtX(event->position().x())));
    setSliderDown(false);
    event->accept();
    update();
}

void BetSlider::wheelEvent(QWheelEvent *event)
{
    // Horizontal scroll is used when there is no vertical delta, and each wheel event moves
    // exactly one step whatever its size.
    const int dy = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (dy == 0 || !isEnabled()) {
        // Ignored events go on to the parent, such as an enclosing scroll area.
        event->ignore();
        return;
    }
    // This setValue does not pass through snapAction; onValueChanged snaps the value if it is off
    // a step.
    setValue(toPosition(m_figures.stepFrom(value(), dy > 0 ? 1 : -1)));
    event->accept();
}

void BetSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool on = isEnabled();
    const QRectF t = track();
    // Draws from the figures' shown amount, which onValueChanged keeps equal to the committed
    // value.
    const qint64 shown = m_figures.shownAmount;
    const double thumbX = xOf(shown);

    // The track, the chosen part, and a dot for every step when there are few enough to tell apart.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 46));
    p.drawRoundedRect(t, 2, 2);
    QLinearGradient active(t.topLeft(), t.topRight());
    active.setColorAt(0.0, withAlpha(TableStyle::cyan(), on ? 0.75 : 0.3));
    active.setColorAt(1.0, withAlpha(TableStyle::gold(), on ? 0.95 : 0.35));
    p.setBrush(active);
    p.drawRoundedRect(QRectF(t.left(), t.top(), std::max(0.0, thumbX - t.left()), t.height()), 2, 2);
    // Dots appear only when each step gets at least 5 px. A 216-pixel track, the default 240 width
    // minus the insets, shows them for up to 43 divisions.
    if (m_figures.divisions > 0 && t.width() / m_figures.divisions >= 5) {
        p.setBrush(QColor(255, 255, 255, 70));
        for (int i = 0; i <= m_figures.divisions; ++i) {
            const double x = xOf(m_figures.amountAt(i));
            p.drawEllipse(QPointF(x, t.center().y()), 1.1, 1.1);
        }
    }

    // The thumb, gold at the all-in end.
    const QPointF centre(thumbX, t.center().y());
    const QColor thumb = m_figures.atMaximum() ? TableStyle::gold() : TableStyle::cyan();
    // A dark circle offset 1.5 px down acts as the thumb's shadow.
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(centre + QPointF(0, 1.5), kThumbRadius, kThumbRadius);
    p.setBrush(on ? QColor(0xF5, 0xFB, 0xFF) : QColor(0x8A, 0x96, 0x9E));
    p.setPen(QPen(withAlpha(thumb, on ? 1.0 : 0.4), 2.4));
    p.drawEllipse(centre, kThumbRadius - 1.2, kThumbRadius - 1.2);
    if (hasFocus()) {
        p.setPen(QPen(withAlpha(TableStyle::cyan(), 0.5), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, kThumbRadius + 3, kThumbRadius + 3);
    }

    // The label over the thumb while it is dragged.
    if (isSliderDown()) {
        const QFont font = TableStyle::font(12, 700);
        const QString text = m_figures.sliderLabel();
        const double w = QFontMetricsF(font).horizontalAdvance(text) + 16;
        // The bubble sits 6 px above the thumb and is 16 px wider than its text.
        QRectF bubble(thumbX - w / 2, t.top() - kThumbRadius - 6 - kBubbleHeight, w, kBubbleHeight);
        // Near either end the bubble slides off-centre so it stays inside the widget.
        bubble.moveLeft(std::clamp(bubble.left(), 0.0, std::max(0.0, width() - w)));
        p.setPen(Qt::NoPen);
        p.setBrush(m_figures.atMaximum() ? TableStyle::gold() : TableStyle::cyan());
        p.drawRoundedRect(bubble, 8, 8);
        p.setFont(font);
        p.setPen(TableStyle::darkText());
        p.drawText(bubble, Qt::AlignCenter, text);
    }
}
