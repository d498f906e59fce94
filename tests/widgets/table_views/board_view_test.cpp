/*
 * Checks how the table draws cards, the board and the dealer marker by rendering them into images
 * and testing pixels, accessible names and image equality. `cardImage` paints one card face into a
 * blank image, so two faces can be compared pixel for pixel. The board tests build flop, turn and
 * river models and change their fields. They then refresh the view through the state registered
 * under each model's key, and check what `BoardView` says and draws. `BoardTest` puts the public
 * table layout back after every test, and the pictures are saved with `savePicture` for a person
 * to look at.
 */
#include "table/board_view.h"

#include "table/card_painter.h"
#include "table/dealer_and_chips_state.h"
#include "table/public_table_layout.h"
#include "table_views_support.h"
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPainter>

using namespace TableViewsSupport;

namespace {

// Draws `paint` into a transparent image, passing a rect inset 4 px on every side; at the default
// 60x90 that rect is (4,4) with size 52x82. The same painter always gives an equal image, which
// lets the tests compare faces with ==.
QImage cardImage(const std::function<void(QPainter &, const QRectF &)> &paint, QSize size = QSize(60, 90))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are not initialised, so without this fill two drawings of the same
    // card could differ outside the painted area.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QRectF(QPointF(4, 4), QSizeF(size) - QSizeF(8, 8)));
    // Painting is ended before the image is returned, so every stroke is in the pixels that get
    // compared.
    p.end();
    return image;
}

// The back and the ace are first shown to differ; otherwise a code drawn as the ace would also
// pass the equality checks below. Each code in the loop lacks a valid rank or suit.
TEST(CardFaces, CodesThatAreNoCardAreDrawnAsBacksNeverAsTheAceOfSpades)
{
    const QImage back = cardImage([](QPainter &p, const QRectF &r) { paintCardBack(p, r); });
    const QImage aceOfSpades =
        cardImage([](QPainter &p, const QRectF &r) { SimpleCardFace::paint(p, r, QStringLiteral("As")); });
    EXPECT_NE(back, aceOfSpades);
    for (const char *code : {"", "A", "Kx", "1s"}) {
        const QImage drawn =
            cardImage([code](QPainter &p, const QRectF &r) { SimpleCardFace::paint(p, r, QString::fromUtf8(code)); });
        EXPECT_EQ(drawn, back) << code;
    }
    savePicture(back, QStringLiteral("card_back.png"));
}

TEST(CardFaces, RedAndBlackSuits)
{
    // The suit colours a face is expected to use: a face counts as red or black by having more
    // than 80 pixels near one of them, as countNear measures with a tolerance of 20.
    const QColor red(0xB0, 0x00, 0x20);
    const QColor black(0x11, 0x18, 0x27);
    struct Case
    {
        const char *code;
        bool red;
    };
    // "ah" has a lowercase rank letter and is still expected to come out red.
    for (const Case &c : {Case{"Td", true}, Case{"ah", true}, Case{"Kc", false}, Case{"2s", false}}) {
        const QImage face =
            cardImage([&](QPainter &p, const QRectF &r) { SimpleCardFace::paint(p, r, QString::fromUtf8(c.code)); });
        savePicture(face, QStringLiteral("card_%1.png").arg(QString::fromUtf8(c.code)));
        EXPECT_EQ(countNear(face, red, 20) > 80, c.red) << c.code;
        EXPECT_EQ(countNear(face, black, 20) > 80, !c.red) << c.code;
    }
}

// The smaller given bound wins (54 and 38 give 38), a single bound is taken as it is, and with no
// bound the size is 60.
TEST(CardFaces, BaseSizeIsTheSmallerBoundedSide)
{
    EXPECT_DOUBLE_EQ(SimpleCardFace::baseSize(30.0, std::nullopt), 30.0);
    EXPECT_DOUBLE_EQ(SimpleCardFace::baseSize(std::nullopt, std::nullopt), 60.0);
    EXPECT_DOUBLE_EQ(SimpleCardFace::baseSize(std::nullopt, 50.0), 50.0);
    EXPECT_DOUBLE_EQ(SimpleCardFace::baseSize(54.0, 38.0), 38.0);
}

TEST(TableCards, TiltedBackAndLifted)
{
    const QRectF card(0, 0, 54, 38);
    const QTransform t = tableCardTransform(card, 0.14);
    // The near edge's centre stays at x 27 and rises by exactly 1.12 for this card and lift.
    const QPointF bottomCentre = t.map(QPointF(27, 38));
    EXPECT_NEAR(bottomCentre.x(), 27.0, 1e-9);
    EXPECT_NEAR(bottomCentre.y(), 38.0 - 1.12, 1e-9);
    // The far (top) edge is narrower than the near one and lower than it was.
    const double topWidth = t.map(QPointF(54, 0)).x() - t.map(QPointF(0, 0)).x();
    const double bottomWidth = t.map(QPointF(54, 38)).x() - t.map(QPointF(0, 38)).x();
    EXPECT_LT(topWidth, bottomWidth);
    EXPECT_GT(t.map(QPointF(27, 0)).y(), -1.12);
}

class BoardTest : public ::testing::Test
{
protected:
    // Tests that apply a public layout change a value shared by every view, so it is reset here or
    // the next test would draw with it.
    void TearDown() override { PublicTableLayout::resetPublicTableLayout(); }
};

TEST_F(BoardTest, BoardShowsWhatTheEngineRefreshed)
{
    // The `false` passed to each `create` is the flag that the wide-board test passes as `true`.
    auto flop = Flop::create(false);
    auto turn = TinyCard::create(false);
    auto river = TinyCard::create(false);
    BoardView board(flop, turn, river);
    board.resize(board.sizeHint() * 2);
    board.show();
    // The view registers its flop state under the model's key, so the `refreshState` calls made
    // through `key->get()` below reach this very view.
    EXPECT_EQ(flop->key->get(), &board.flopState());
    EXPECT_EQ(accessibleName(board), QStringLiteral("Board: no cards"));
    // With no cards dealt, nothing is drawn at all.
    EXPECT_EQ(countOpaque(render(board)), 0);

    // The engine deals a flop with two known cards and refreshes.
    flop->codes = QStringList{QStringLiteral("Ah"), QStringLiteral("Kd")};
    // Only two codes are known, so the spoken flop ends with "face down" for the third card.
    flop->shown = true;
    flop->key->get()->refreshState();
    EXPECT_EQ(accessibleName(board), QStringLiteral("Board: flop Ace of hearts, King of diamonds, face down"));
    EXPECT_GT(countOpaque(render(board)), 1000);

    // A new turn model under the same key, then a refresh.
    auto newTurn = std::make_shared<TinyCard>(*turn);
    newTurn->code = QStringLiteral("Ts");
    newTurn->shown = true;
    turn->key->get()->didUpdateWidget(newTurn);
    turn->key->get()->refreshState();
    // The pot is spoken after the board's cards.
    board.setPot(480);
    EXPECT_EQ(accessibleName(board),
              QStringLiteral("Board: flop Ace of hearts, King of diamonds, face down; turn 10 of spades; pot 480"));
    TableViewsSupport::Felt felt;
    auto *row = new QHBoxLayout(&felt);
    // The board is on the stack and is declared before the felt, so it is detached again at the
    // end; otherwise the felt would delete it as a child when it is destroyed.
    board.setParent(&felt);
    row->addWidget(&board);
    felt.resize(board.size() + QSize(24, 24));
    felt.show();
    savePicture(felt.grab().toImage(), QStringLiteral("board_classic.png"));
    board.setParent(nullptr);
}

TEST_F(BoardTest, WideBoardIsARowOfUprightCards)
{
    auto flop = Flop::create(true);
    auto turn = TinyCard::create(true);
    auto river = TinyCard::create(true);
    flop->codes = QStringList{QStringLiteral("Qs"), QStringLiteral("Jh"), QStringLiteral("4c")};
    flop->shown = turn->shown = river->shown = true;
    turn->code = QStringLiteral("9d");
    // A shown river with no code is spoken as "face down".
    river->code = std::nullopt; // real cards: the river is known to be out, not what it is
    TableViewsSupport::Felt felt;
    auto *row = new QHBoxLayout(&felt);
    // This board is made with the felt as its parent, and the felt deletes it.
    auto *board = new BoardView(flop, turn, river, &felt);
    row->addWidget(board);
    felt.resize(board->sizeHint() * 2 + QSize(24, 24));
    felt.show();
    // Wide boards lay their cards out in a row, so the size hint is more than three times as wide
    // as it is tall.
    EXPECT_GT(board->sizeHint().width(), board->sizeHint().height() * 3);
    EXPECT_EQ(accessibleName(*board), QStringLiteral("Board: flop Queen of spades, Jack of hearts, 4 of clubs; "
                                                     "turn 9 of diamonds; river face down"));
    savePicture(felt.grab().toImage(), QStringLiteral("board_wide.png"));
}

TEST_F(BoardTest, DealerButtonSitsAboveTheBlindChips)
{
    // Nothing is drawn or spoken until the flags are set and the state refreshed.
    auto marker = DealerAndChips::create(4);
    DealerAndChipsState view(marker);
    view.resize(50, 100);
    view.show();
    EXPECT_EQ(countOpaque(render(view)), 0);
    EXPECT_TRUE(accessibleName(view).isEmpty());

    marker->dealerButton = true;
    marker->chips = true;
    marker->key->get()->refreshState();
    const QImage image = render(view);
    savePicture(image, QStringLiteral("dealer_and_chips.png"));
    EXPECT_EQ(accessibleName(view), QStringLiteral("Seat 4: dealer button, blind chips"));
    // The top half must hold the ring and no chip red, and the bottom half must hold chip red and
    // no ring; together these mean the button sits above the chips.
    const QImage top = image.copy(0, 0, 50, 50);
    const QImage bottom = image.copy(0, 50, 50, 50);
    const QColor ring(0x06, 0xD7, 0xBB); // the button's teal ring
    const QColor chipRed(0xC6, 0x28, 0x28);
    EXPECT_GT(countNear(top, ring, 30), 40);
    EXPECT_EQ(countNear(bottom, ring, 30), 0);
    EXPECT_EQ(countNear(top, chipRed, 40), 0);
    EXPECT_GT(countNear(bottom, chipRed, 40), 50);
}

TEST_F(BoardTest, MarkerOfASeatTheTableDoesNotHaveShowsNothing)
{
    auto marker = DealerAndChips::create(2);
    marker->dealerButton = true;
    DealerAndChipsState view(marker);
    view.resize(25, 50);
    view.show();
    EXPECT_GT(countOpaque(render(view)), 0);
    // Once this 6-seat layout is applied, seat 2 is no longer a seat of the table.
    PublicTableLayout::applyPublicTableLayout(6, true, false);
    EXPECT_EQ(countOpaque(render(view)), 0);
    EXPECT_TRUE(accessibleName(view).isEmpty());
}

// The ":/" paths are Qt resources built into the program, so these load with no files on disk.
TEST(TablePictures, AreBuiltIntoTheLibraryAtTheirSizes)
{
    const QImage chips(QStringLiteral(":/assets/images/chipsnew.png"));
    const QImage logo(QStringLiteral(":/assets/images/felthavenseptember.png"));
    EXPECT_EQ(chips.size(), QSize(100, 100));
    EXPECT_EQ(logo.size(), QSize(360, 360));
    // At least a third of the chips picture's pixels must be opaque.
    EXPECT_GT(countOpaque(chips), 100 * 100 / 3);
    EXPECT_EQ(countOpaque(logo), 360 * 360); // a full square, for round and rounded crops alike
}

} // namespace
