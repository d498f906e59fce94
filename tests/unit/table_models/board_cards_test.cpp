/*
 * Unit tests check several behaviours: how card codes turn into rank, suit, colour and spoken
 * names; how a drawn-card state follows its model only on refresh or on a model whose shown flag
 * differs; how flop codes are read by position; and how a seat marker goes blank once the public
 * layout leaves its seat out. They also check that a view key is not cleared by an attachment that
 * no longer holds it. The marker test changes PublicTableLayout's global state and resets it
 * before it ends, so later tests never see the layout it applied.
 */
#include "table/board_cards.h"

#include "table/card_code.h"
#include "table/public_table_layout.h"
#include <gtest/gtest.h>

namespace {

TEST(CardCode, ParsesRankAndSuit)
{
    struct Case
    {
        const char *code;
        const char *rank;
        const char *suit;
        bool red;
    };
    // Rank and suit letters are read in either case ("ah", "qH"), T gives the rank "10", and
    // anything after the second character is ignored, as "9sx" shows; only hearts and diamonds are
    // red here.
    for (const Case &c : {Case{"Td", "10", "♦", true}, Case{"ah", "A", "♥", true}, Case{"Kc", "K", "♣", false},
                          Case{"2s", "2", "♠", false}, Case{"qH", "Q", "♥", true}, Case{"9sx", "9", "♠", false}}) {
        const auto card = Cards::parseCardCode(QString::fromUtf8(c.code));
        ASSERT_TRUE(card.has_value()) << c.code;
        EXPECT_EQ(card->rank, QString::fromUtf8(c.rank)) << c.code;
        EXPECT_EQ(card->suit, QString::fromUtf8(c.suit)) << c.code;
        EXPECT_EQ(card->red, c.red) << c.code;
    }
}

TEST(CardCode, CodesThatAreNoCardAreNotReadAsAnyCard)
{
    // Empty, one-character, bad-suit and bad-rank codes fail to parse, and cardName falls back to
    // the same fixed text for each of them.
    for (const char *code : {"", "A", "Kx", "1h", "Xs", "??"}) {
        EXPECT_FALSE(Cards::parseCardCode(QString::fromUtf8(code)).has_value()) << code;
        EXPECT_EQ(Cards::cardName(QString::fromUtf8(code)), QStringLiteral("unknown card")) << code;
    }
    EXPECT_EQ(Cards::cardName(QStringLiteral("Td")), QStringLiteral("10 of diamonds"));
    EXPECT_EQ(Cards::cardName(QStringLiteral("ah")), QStringLiteral("Ace of hearts"));
}

TEST(BoardCards, DrawnStateFollowsRefreshesAndChangedModels)
{
    auto turn = TinyCard::create(false);
    turn->shown = true;
    turn->code = QStringLiteral("Ts");
    // Building the state attaches it to the model's key and reads the shown flag once, so it
    // starts drawn.
    TinyCardState state(turn);
    EXPECT_EQ(turn->key->get(), &state);
    EXPECT_TRUE(state.activated());

    // The engine hides the card and refreshes: gone at once.
    turn->shown = false;
    state.refreshState();
    EXPECT_FALSE(state.activated());

    // Shown again in place but not refreshed: still not drawn.
    turn->shown = true;
    // activated() reports the value captured at the last refresh or model change, not the model's
    // live flag.
    EXPECT_FALSE(state.activated());

    // A new model with the same shown flag as the previous model leaves the state alone.
    auto same = std::make_shared<TinyCard>(*turn);
    // The old model's flag is now true and the copy's is true too, so didUpdateWidget sees no
    // difference and the stale false state stays.
    state.didUpdateWidget(same);
    EXPECT_FALSE(state.activated());

    // A new model whose flag differs is taken over.
    auto hidden = std::make_shared<TinyCard>(*turn);
    hidden->shown = false;
    // The flag goes from true to false, so the state takes the new model's value, which is false.
    state.didUpdateWidget(hidden);
    EXPECT_FALSE(state.activated());
    auto shown = std::make_shared<TinyCard>(*turn);
    shown->shown = true;
    // From false to true the state is taken over again, and model() now returns this copy, whose
    // code came from the turn card.
    state.didUpdateWidget(shown);
    EXPECT_TRUE(state.activated());
    EXPECT_EQ(state.model().code, QStringLiteral("Ts"));
}

TEST(BoardCards, FlopCodesByPosition)
{
    auto flop = Flop::create(true);
    EXPECT_FALSE(flop->codeAt(0).has_value()); // no list at all: three backs
    flop->codes = QStringList{QStringLiteral("Ah"), QStringLiteral("Kd")};
    EXPECT_EQ(flop->codeAt(0), QStringLiteral("Ah"));
    EXPECT_EQ(flop->codeAt(1), QStringLiteral("Kd"));
    // An index past the end of the list and a negative index both give no value.
    EXPECT_FALSE(flop->codeAt(2).has_value());
    EXPECT_FALSE(flop->codeAt(-1).has_value());
}

TEST(BoardCards, MarkerOfASeatOutsideTheLayoutShowsNothing)
{
    auto marker = DealerAndChips::create(2);
    // A fresh marker with neither flag set is invisible; setting both flags makes it visible and
    // names both in its accessible text.
    EXPECT_FALSE(marker->visible());
    marker->dealerButton = true;
    marker->chips = true;
    EXPECT_TRUE(marker->visible());
    EXPECT_EQ(marker->accessibleText(), QStringLiteral("Seat 2: dealer button, blind chips"));
    // Once a layout that leaves seat 2 out is applied, the same flags show nothing and the
    // accessible text is empty.
    PublicTableLayout::applyPublicTableLayout(6, true, false);
    EXPECT_FALSE(marker->visible());
    EXPECT_TRUE(marker->accessibleText().isEmpty());
    PublicTableLayout::resetPublicTableLayout();
}

TEST(ViewKeys, AViewGoingAwayNeverUnhooksItsSuccessor)
{
    struct Port
    {};
    auto key = ViewKey<Port>::create();
    Port first;
    Port second;
    // Both attachments share one key; the second, attached later, takes the key over from the
    // first.
    auto a = std::make_unique<ViewKeyAttachment<Port>>(key, &first);
    ViewKeyAttachment<Port> b(key, &second);
    // Destroying the first attachment must not clear the key, because the key now points at the
    // second port.
    a.reset();
    EXPECT_EQ(key->get(), &second);
}

} // namespace
