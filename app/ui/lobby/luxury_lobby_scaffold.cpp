/*
 * Assembles the lobby screen: the content and a footer form one column, the column goes into a
 * LuxuryLobbyPanel, and the panel into a LuxuryLobbyScroll that fills the scaffold. The
 * inside-public backdrop gets a flush panel and a boxed footer with the evening switch; the
 * standard one gets a framed panel with a suit divider above a plain footer. resizeEvent re-checks
 * wideness, refits the scroll area and re-places the corner controls; paintEvent draws the
 * picture, a frosted copy behind a framed panel, and the veil.
 */
#include "luxury_lobby_scaffold.h"

#include "lobby_images.h"
#include "lobby_style.h"
#include "luxury_lobby_divider.h"
#include "luxury_lobby_footer.h"
#include "luxury_lobby_panel.h"
#include "luxury_lobby_scroll.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCornerInset = 4;

// The rounded box around the public lobby's footer: a thin cyan border on dark blue, see-through
// when translucent.
class FooterBox : public QWidget
{
public:
    FooterBox(bool translucent, QWidget *parent)
        : QWidget(parent)
        , m_translucent(translucent)
    {
        setObjectName(QStringLiteral("LuxuryLobbyFooterBox"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::cyan(), 0.35), 1.0));
        // Translucent uses 38% of the box colour so the backdrop shows through; otherwise the box
        // is opaque.
        p.setBrush(LobbyStyle::withAlpha(LobbyStyle::footerBoxColor(), m_translucent ? 0.38 : 1.0));
        p.drawRoundedRect(box, 16, 16);
    }

private:
    bool m_translucent;
};

} // namespace

LuxuryLobbyScaffold::LuxuryLobbyScaffold(Fields fields, QWidget *parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("LuxuryLobbyScaffold"));
    setAutoFillBackground(false);
    // This first value sets the footer's switch and the scroll's prominence; applyWidth later acts
    // only when it flips.
    m_wide = LobbyStyle::isWide(this);
    const bool inside = m_fields.backdrop == LuxuryLobbyBackdrop::insidePublic;

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("LuxuryLobbyColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_fields.content)
        layout->addWidget(m_fields.content);
    layout->addSpacing(inside ? 16 : 18);
    if (inside) {
        m_footerBox = new FooterBox(m_fields.translucentFooter, column);
        auto *boxLayout = new QVBoxLayout(m_footerBox);
        boxLayout->setContentsMargins(14, 10, 14, 12);
        // The public footer shows the version, and the evening switch only on narrow screens.
        m_footer = new LuxuryLobbyFooter(true, !m_wide, m_fields.evening, m_fields.eveningChanged, m_fields.links,
                                         m_footerBox);
        boxLayout->addWidget(m_footer);
        layout->addWidget(m_footerBox);
    } else {
        m_divider = new LuxuryLobbyDivider(6, column);
        layout->addWidget(m_divider);
        layout->addSpacing(8);
        // The sign-in footer never offers the evening switch and gets no callback.
        m_footer = new LuxuryLobbyFooter(true, false, false, {}, m_fields.links, column);
        layout->addWidget(m_footer);
    }

    m_panel = new LuxuryLobbyPanel(column, inside);
    m_scroll = new LuxuryLobbyDetail::LuxuryLobbyScroll(m_fields.maxWidth, m_panel, inside || m_wide, this);

    // The corner controls float over the scroll area.
    for (QWidget *corner : {m_fields.leading, m_fields.trailing}) {
        if (!corner)
            continue;
        // Parenting the corners to the scaffold rather than the scroll keeps them still while
        // content scrolls; raise puts them above the scroll area made just before.
        corner->setParent(this);
        corner->show();
        corner->raise();
    }
}

bool LuxuryLobbyScaffold::isWide() const
{
    return LobbyStyle::isWide(this);
}

QString LuxuryLobbyScaffold::backdropAsset() const
{
    return LuxuryLobbyBackdrops::assetFor(m_fields.backdrop, isWide(), m_fields.evening);
}

bool LuxuryLobbyScaffold::backdropLoaded() const
{
    return !LobbyImages::load(backdropAsset()).isNull();
}

bool LuxuryLobbyScaffold::showsVeil() const
{
    // A requested veil covers the sign-in backdrop at any width, and the public one only on wide
    // screens.
    return m_fields.veil && (m_fields.backdrop == LuxuryLobbyBackdrop::standard || isWide());
}

double LuxuryLobbyScaffold::veilRadius() const
{
    // Example: a wide 1000 by 700 window gets a veil radius of 0.9 × 700 = 630.
    return isWide() ? 0.9 : 1.1;
}

void LuxuryLobbyScaffold::setEvening(bool evening)
{
    // An unchanged flag returns early, touching neither the footer nor the paint.
    if (evening == m_fields.evening)
        return;
    m_fields.evening = evening;
    m_footer->setEvening(evening);
    update();
}

void LuxuryLobbyScaffold::applyWidth()
{
    const bool wide = LobbyStyle::isWide(this);
    if (wide == m_wide)
        return;
    m_wide = wide;
    const bool inside = m_fields.backdrop == LuxuryLobbyBackdrop::insidePublic;
    if (inside)
        m_footer->setShowEveningSwitch(!m_wide);
    m_scroll->setProminent(inside || m_wide);
    update();
}

void LuxuryLobbyScaffold::placeCorners()
{
    if (QWidget *leading = m_fields.leading) {
        leading->adjustSize();
        leading->move(kCornerInset, kCornerInset);
        leading->raise();
    }
    if (QWidget *trailing = m_fields.trailing) {
        trailing->adjustSize();
        // The control is sized first so its width is known when aligning its right edge 4 pixels
        // from the scaffold's.
        trailing->move(width() - kCornerInset - trailing->width(), kCornerInset);
        trailing->raise();
    }
}

void LuxuryLobbyScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Wideness is updated before the scroll area takes the new size, so its prominence already
    // matches; the corners come last, at the new width.
    applyWidth();
    m_scroll->setGeometry(rect());
    placeCorners();
}

void LuxuryLobbyScaffold::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF area = rect();
    p.fillRect(area, LobbyStyle::pageColor());
    const QImage image = LobbyImages::load(backdropAsset());
    LobbyImages::drawCover(p, area, image, Qt::AlignCenter);

    // A framed panel is frosted glass: behind it the backdrop shows blurred.
    if (!image.isNull() && !m_panel->isFlush() && m_panel->isVisible()) {
        const QRect frame = m_panel->frameRect();
        // frameRect is in panel coordinates; mapping its corner into the scaffold puts the blurred
        // clip where the scrolled panel now sits.
        const QRectF glass(m_panel->mapTo(this, frame.topLeft()), frame.size());
        if (glass.intersects(area)) {
            QPainterPath shape;
            shape.addRoundedRect(glass, LuxuryLobbyPanel::kRadius, LuxuryLobbyPanel::kRadius);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipPath(shape);
            // The frosted copy is laid over the whole area like the sharp picture, so inside the
            // clip it lines up with the picture around it.
            LobbyImages::drawCover(p, area, LobbyImages::frosted(image), Qt::AlignCenter);
            p.restore();
        }
    }

    if (showsVeil()) {
        const double radius = veilRadius() * std::min(area.width(), area.height());
        QRadialGradient veil(area.center(), radius);
        // The veil darkens outward from 55% page colour at the centre to 86% at the radius and
        // beyond.
        veil.setColorAt(0.0, LobbyStyle::withAlpha(LobbyStyle::pageColor(), 0.55));
        veil.setColorAt(1.0, LobbyStyle::withAlpha(LobbyStyle::pageColor(), 0.86));
        p.fillRect(area, veil);
    }
}
