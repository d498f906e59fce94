/*
 * Paints the flop, turn and river in one widget and keeps its accessible name in step with what is
 * drawn. The widget owns one FlopState and two TinyCardStates; each state's changed signal runs
 * changed(), which rebuilds the accessible text and schedules a repaint. Everything is laid out in
 * table units: logicalSize() gives the board's extent, paintScale() fits that extent into the
 * widget, and paintEvent centres and scales the painter so that paintCards() can draw in table
 * units. paintEvent hands paintCards() to TableArt::drawCached under a key built from everything
 * paintCards reads, so an unchanged board is drawn from the cached picture.
 */
#include "board_view.h"

#include "table/card_code.h"
#include "table/card_painter.h"
#include "table/table_art.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Sizes of the cards, in table units.
constexpr QSizeF kSideways(54, 38);
// Upright cards belong to the wide row and sideways cards to the classic column; wide() picks
// between the two sizes everywhere below.
constexpr QSizeF kUpright(40, 60);
constexpr double kRowGap = 5;
constexpr double kColumnGap = 3;
constexpr double kBoardGap = 10; // between the flop and the turn
constexpr double kMargin = 6;    // room for shadows and the lift
// Tilt of flop card 0, 1 and 2 in the classic column, so cards lower down lean back further.
const double kColumnTilts[] = {0.08, 0.16, 0.24};
// A card's rank index is drawn this share of the card's shorter side high (the card face's index).
constexpr double kRankShare = 0.30;
// Used for every flop card in the wide row; the turn and the river always use their own model's
// tilt.
constexpr double kRowTilt = 0.1;

// Only a code that parses is named; a missing or malformed code reads as "face down", because
// paintTableCard draws a back for exactly the same cases.
QString cardText(const std::optional<QString> &code)
{
    return code && Cards::parseCardCode(*code) ? Cards::cardName(*code) : QStringLiteral("face down");
}

} // namespace

BoardView::BoardView(std::shared_ptr<Flop> flop, std::shared_ptr<TinyCard> turn, std::shared_ptr<TinyCard> river,
                     QWidget *parent)
    : QWidget(parent)
    , m_flop(std::make_unique<FlopState>(std::move(flop)))
    , m_turn(std::make_unique<TinyCardState>(std::move(turn)))
    , m_river(std::make_unique<TinyCardState>(std::move(river)))
{
    // Lets whatever lies behind the widget show wherever no card is painted.
    setAttribute(Qt::WA_TranslucentBackground);
    // The three states have different types, so each pointer is cast to ChangeNotifier to give the
    // braced list one element type.
    for (ChangeNotifier *state :
         {static_cast<ChangeNotifier *>(m_flop.get()), static_cast<ChangeNotifier *>(m_turn.get()),
          static_cast<ChangeNotifier *>(m_river.get())})
        connect(state, &ChangeNotifier::changed, this, &BoardView::changed);
    // changed() first runs on the first notification, so the name is set here for the board as it
    // is at construction.
    setAccessibleName(accessibleText());
}

BoardView::~BoardView() = default;

// The pot is not painted and is not part of the paint cache key; it only reaches the accessible
// text.
void BoardView::setPot(std::optional<qint64> pot)
{
    m_pot = pot;
    changed();
}

void BoardView::changed()
{
    const QString text = accessibleText();
    // The name is set only when the text differs, so redraws that leave the board's words
    // unchanged do not set it again.
    if (accessibleName() != text)
        setAccessibleName(text);
    update();
}

bool BoardView::wide() const
{
    // Only the flop's model decides the layout; the wide flags of the turn and the river are not
    // read.
    return m_flop->model().wide;
}

QSizeF BoardView::logicalSize() const
{
    // Five cards need only three row gaps here because the fourth gap is the wider board gap: 5 x
    // 40 + 3 x 5 + 10 + 12 = 237 by 60 + 12 = 72.
    if (wide())
        return QSizeF(5 * kUpright.width() + 3 * kRowGap + kBoardGap + 2 * kMargin, kUpright.height() + 2 * kMargin);
    // The column is 3 x 38 + 2 x 3 = 120, so the classic board is 2 x 54 + 10 + 12 = 130 by 132.
    const double column = 3 * kSideways.height() + 2 * kColumnGap;
    return QSizeF(2 * kSideways.width() + kBoardGap + 2 * kMargin, column + 2 * kMargin);
}

double BoardView::paintScale() const
{
    const QSizeF logical = logicalSize();
    // The smaller ratio keeps the whole board inside the widget; for example a 260 x 132 widget on
    // the classic board gives min(2, 1) = 1.
    return std::max(0.0, std::min(width() / logical.width(), height() / logical.height()));
}

QRectF BoardView::cardsRect() const
{
    const QSizeF logical = logicalSize();
    const double scale = paintScale();
    const QPointF origin((width() - logical.width() * scale) / 2, (height() - logical.height() * scale) / 2);
    // The scaled margin is removed, so the rectangle covers the card area without the room kept
    // for shadows and lift.
    return QRectF(origin, logical * scale)
        .adjusted(kMargin * scale, kMargin * scale, -kMargin * scale, -kMargin * scale);
}

double BoardView::rankPixels() const
{
    const QSizeF card = wide() ? kUpright : kSideways;
    // Classic: 0.30 x min(54, 38) = 11.4 units; wide: 0.30 x 40 = 12 units, each times the current
    // scale.
    return kRankShare * std::min(card.width(), card.height()) * paintScale();
}

QSize BoardView::sizeForRankPixels(double pixels) const
{
    const QSizeF card = wide() ? kUpright : kSideways;
    // Inverts rankPixels(): for 9 pixels on the classic board the scale is 9 / 11.4 = 0.789,
    // giving 102.6 x 104.2, rounded up to 103 x 105 so that the scale reached is not below the one
    // asked for.
    const double scale = pixels / (kRankShare * std::min(card.width(), card.height()));
    const QSizeF size = logicalSize() * scale;
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize BoardView::sizeHint() const
{
    return logicalSize().toSize();
}

QSize BoardView::minimumSizeHint() const
{
    return (logicalSize() / 2).toSize();
}

QString BoardView::accessibleText() const
{
    QStringList parts;
    // Uses activated() rather than the model's shown flag, so a screen reader hears what is
    // actually drawn.
    if (m_flop->activated()) {
        QStringList flop;
        // Always three entries: a missing or short code list gives none from codeAt(), which reads
        // as "face down".
        for (int i = 0; i < 3; ++i)
            flop << cardText(m_flop->model().codeAt(i));
        parts << QStringLiteral("flop ") + flop.join(QStringLiteral(", "));
    }
    if (m_turn->activated())
        parts << QStringLiteral("turn ") + cardText(m_turn->model().code);
    if (m_river->activated())
        parts << QStringLiteral("river ") + cardText(m_river->model().code);
    QString text =
        QStringLiteral("Board: ") + (parts.isEmpty() ? QStringLiteral("no cards") : parts.join(QStringLiteral("; ")));
    // The pot is added even when there are no cards, giving e.g. "Board: no cards; pot 480".
    if (m_pot)
        text += QStringLiteral("; pot %1").arg(*m_pot);
    return text;
}

void BoardView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF logical = logicalSize();
    const double scale = std::min(width() / logical.width(), height() / logical.height());
    // A widget with no width or no height draws nothing.
    if (scale <= 0)
        return;
    // Translating before scaling centres the board in widget pixels and then lets paintCards()
    // work in table units.
    p.translate((width() - logical.width() * scale) / 2, (height() - logical.height() * scale) / 2);
    p.scale(scale, scale);

    // The board changes a few times a hand: it is drawn once per state and size and then reused.
    QStringList key{QStringLiteral("board"), wide() ? QStringLiteral("wide") : QStringLiteral("classic")};
    // A hidden flop adds nothing to the key, because nothing of it is painted; a missing code is
    // written as "-".
    if (m_flop->activated()) {
        for (int i = 0; i < 3; ++i)
            key << QStringLiteral("f") + m_flop->model().codeAt(i).value_or(QStringLiteral("-"));
    }
    for (TinyCardState *card : {m_turn.get(), m_river.get()}) {
        key << (card->activated() ? QStringLiteral("c") + card->model().code.value_or(QStringLiteral("-"))
                                  : QStringLiteral("x"));
        // Tilts are keyed in thousandths of a radian, e.g. 0.14 becomes "140"; tilts that round to
        // the same number share a picture.
        key << QString::number(qRound(card->model().tilt * 1000));
    }
    TableArt::drawCached(p, QRectF(QPointF(0, 0), logical), key.join(QLatin1Char('|')), 0.0,
                         [this](QPainter &bp, const QRectF &) { paintCards(bp); });
}

void BoardView::paintCards(QPainter &p) const
{
    if (wide()) {
        double x = kMargin;
        const double y = kMargin;
        for (int i = 0; i < 3; ++i) {
            // x advances even when the flop is hidden, so the turn and the river keep their places
            // in the row.
            if (m_flop->activated())
                paintTableCard(p, QRectF(QPointF(x, y), kUpright), m_flop->model().codeAt(i), kRowTilt);
            x += kUpright.width() + kRowGap;
        }
        // Turns the last row gap after the flop into the 10-unit board gap; the turn and the river
        // are then 5 units apart.
        x += kBoardGap - kRowGap;
        for (TinyCardState *card : {m_turn.get(), m_river.get()}) {
            if (card->activated())
                paintTableCard(p, QRectF(QPointF(x, y), kUpright), card->model().code, card->model().tilt);
            x += kUpright.width() + kRowGap;
        }
        return;
    }

    // Classic: the flop as a column, the turn and the river beside it.
    double y = kMargin;
    // The flop cards start at y = 6, 47 and 88.
    for (int i = 0; i < 3; ++i) {
        if (m_flop->activated())
            paintTableCard(p, QRectF(QPointF(kMargin, y), kSideways), m_flop->model().codeAt(i), kColumnTilts[i]);
        y += kSideways.height() + kColumnGap;
    }
    const double x = kMargin + kSideways.width() + kBoardGap;
    // Starting half a step down puts the turn at 26.5 and the river at 67.5; together they span
    // 26.5 to 105.5 and so are centred on the flop column, which spans 6 to 126.
    y = kMargin + (kSideways.height() + kColumnGap) / 2;
    for (TinyCardState *card : {m_turn.get(), m_river.get()}) {
        if (card->activated())
            paintTableCard(p, QRectF(QPointF(x, y), kSideways), card->model().code, card->model().tilt);
        y += kSideways.height() + kColumnGap;
    }
}
