/*
 * Shows a player's received gift counts as one GiftCountColumn per catalogue gift kind, laid out
 * by a FlowLayout with kGap spacing so the columns wrap. The strip builds the columns once, in
 * catalogue order, and keeps them in m_columns at the same indices. setCounts() and shownCounts()
 * rely on that alignment to pair column i with catalogue entry i. Each column paints its picture
 * clipped to a rounded rectangle, then a count badge and its label. It renews its accessible name
 * whenever the count changes.
 */
#include "public/received_gifts_strip.h"

#include "public/gift_kind.h"
#include "ui/flow_layout.h"
#include "ui/lobby/lobby_images.h"
#include "ui/lobby/lobby_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// One gift kind: its picture with the count badge, and its label under it.
class GiftCountColumn : public QWidget
{
public:
    static constexpr int kPicture = 48;
    static constexpr int kOverlap = 4;
    static constexpr int kBadgeHeight = 18;

    GiftCountColumn(const GiftKind &kind, QWidget *parent)
        : QWidget(parent)
        , m_kind(kind)
    {
        setObjectName(QStringLiteral("giftCount_") + kind.key);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Sets the accessible name to a zero count before the strip hands in any real counts.
        setCount(0);
    }

    qint64 count() const { return m_count; }
    void setCount(qint64 count)
    {
        m_count = count;
        setAccessibleName(QStringLiteral("%1: %2 received").arg(m_kind.label).arg(count));
        updateGeometry();
        update();
    }

    // Width is the larger of the picture plus one overlap on each side (56) and the label plus 2.
    // Height stacks 4 + 9 (half the badge) + 48 + a 4 px gap + one label line.
    QSize sizeHint() const override
    {
        const int labelWidth = QFontMetrics(labelFont()).horizontalAdvance(m_kind.label);
        const int width = qMax(kPicture + 2 * kOverlap, labelWidth + 2);
        return QSize(width, kOverlap + kBadgeHeight / 2 + kPicture + 4 + QFontMetrics(labelFont()).height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double top = kOverlap + kBadgeHeight / 2.0;
        const QRectF picture((width() - kPicture) / 2.0, top, kPicture, kPicture);
        QPainterPath rounded;
        rounded.addRoundedRect(picture, 10, 10);
        p.save();
        p.setClipPath(rounded);
        // A missing image leaves a plain filled box inside the same rounded clip.
        const QImage image = LobbyImages::load(m_kind.asset);
        if (image.isNull())
            p.fillRect(picture, LobbyStyle::footerBoxColor());
        else
            LobbyImages::drawCover(p, picture, image);
        p.restore();

        // The badge overlaps the picture's top right corner by kOverlap.
        const QFont badgeFont = LobbyStyle::font(11, 700);
        // With the picture's top at 4 + 9 = 13, the badge's top is 13 - 4 - 9 = 0. Its right edge
        // sits kOverlap past the picture's right edge, inside the 2 × kOverlap sizeHint leaves.
        // For a 56-wide column that is 52 + 4 = 56.
        const QRectF badge(picture.right() + kOverlap - badgeWidth(), picture.top() - kOverlap - kBadgeHeight / 2.0,
                           badgeWidth(), kBadgeHeight);
        p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::cyan(), 0.8), 1));
        p.setBrush(LobbyStyle::footerBoxColor());
        // Inset by half a pixel so the 1 px antialiased border is not cut off at the badge's
        // edges.
        p.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), kBadgeHeight / 2.0, kBadgeHeight / 2.0);
        p.setFont(badgeFont);
        p.setPen(LobbyStyle::cyan());
        p.drawText(badge, Qt::AlignCenter, QString::number(m_count));

        p.setFont(labelFont());
        p.setPen(QColor(255, 255, 255, 190));
        p.drawText(QRectF(0, picture.bottom() + 4, width(), height() - picture.bottom() - 4),
                   Qt::AlignHCenter | Qt::AlignTop, m_kind.label);
    }

private:
    static QFont labelFont() { return LobbyStyle::font(11, 500); }
    // Never narrower than it is high, so a one-digit count keeps a round pill; longer numbers
    // widen it to the text width plus 10.
    int badgeWidth() const
    {
        const int text = QFontMetrics(LobbyStyle::font(11, 700)).horizontalAdvance(QString::number(m_count));
        return qMax(kBadgeHeight, text + 10);
    }

    GiftKind m_kind;
    qint64 m_count = 0;
};

} // namespace

ReceivedGiftsStrip::ReceivedGiftsStrip(const QMap<QString, qint64> &giftCounts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReceivedGiftsStrip"));
    auto *layout = new FlowLayout(this, kGap, kGap);
    for (const GiftKind &kind : GiftKind::catalogue()) {
        auto *column = new GiftCountColumn(kind, this);
        layout->addWidget(column);
        m_columns.append(column);
    }
    setCounts(giftCounts);
}

void ReceivedGiftsStrip::setCounts(const QMap<QString, qint64> &giftCounts)
{
    const QList<GiftKind> &kinds = GiftKind::catalogue();
    // Indexes m_columns by catalogue position, which holds only because the constructor built the
    // columns from the same catalogue in the same order.
    for (int i = 0; i < kinds.size(); ++i)
        static_cast<GiftCountColumn *>(m_columns.at(i))->setCount(giftCounts.value(kinds.at(i).key, 0));
}

QList<qint64> ReceivedGiftsStrip::shownCounts() const
{
    QList<qint64> counts;
    for (QWidget *column : m_columns)
        counts.append(static_cast<GiftCountColumn *>(column)->count());
    return counts;
}

QWidget *ReceivedGiftsStrip::column(int index) const
{
    // An index outside the columns gives nullptr.
    return m_columns.value(index, nullptr);
}
