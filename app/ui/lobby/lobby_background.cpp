/*
 * Holds one child in a margin-free vertical layout and paints the backdrop behind it. Each paint
 * compares the window width with the breakpoint and draws either the plain narrow colour or the
 * picture, cover-scaled, under a left-to-right veil of the page colour. Because the choice is made
 * on every paint, nothing is stored when the window is resized.
 */
#include "lobby_background.h"

#include "lobby_images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

LobbyBackground::LobbyBackground(QWidget *child, QColor narrowColor, int breakpoint, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_narrowColor(narrowColor)
    , m_breakpoint(breakpoint)
{
    setObjectName(QStringLiteral("LobbyBackground"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

bool LobbyBackground::isWideScreen(const QWidget *context, int breakpoint)
{
    return LobbyStyle::isWide(context, breakpoint);
}

bool LobbyBackground::showsPicture() const
{
    return isWideScreen(this, m_breakpoint);
}

QString LobbyBackground::pictureAsset()
{
    return QStringLiteral("assets/images/mountainlobby.png");
}

void LobbyBackground::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF area = rect();
    if (!showsPicture()) {
        p.fillRect(area, m_narrowColor);
        return;
    }
    // The page colour goes down first, so it shows if the picture fails to load, since drawCover
    // draws nothing for a null image.
    p.fillRect(area, LobbyStyle::pageColor());
    LobbyImages::drawCover(p, area, LobbyImages::load(pictureAsset()), Qt::AlignCenter);
    QLinearGradient veil(area.topLeft(), area.topRight());
    const QColor page = LobbyStyle::pageColor();
    // The veil's alpha falls from 0.94 at the left edge to 0.12 from 88% of the width onward, so
    // the left side is nearly solid page colour.
    veil.setColorAt(0.0, LobbyStyle::withAlpha(page, 0.94));
    veil.setColorAt(0.28, LobbyStyle::withAlpha(page, 0.82));
    veil.setColorAt(0.52, LobbyStyle::withAlpha(page, 0.45));
    veil.setColorAt(0.88, LobbyStyle::withAlpha(page, 0.12));
    veil.setColorAt(1.0, LobbyStyle::withAlpha(page, 0.12));
    p.fillRect(area, veil);
}
