/*
 * Tests the card flip from the random deal to the closed layer. The deal tests seed lrand48 and
 * check CardLayer::deal() against the rows of giftTable(): rows 1 to 4 for the winning card, rows
 * 5 to 12 for the others, plus one card of 388 diamonds. The screen tests then run a real layer by
 * taps and elapsed time, so their waits depend on one another and on the length of the turns.
 */
#include <set>

#include "ScreenTestSupport.h"
#include "Survival/CardLayer.h"
#include "GameApp.h"
#include "scene/Sprite.h"

namespace {

// A row with equal ends means exactly that amount; otherwise the upper end is excluded, so 20 to
// 22 allows 20 and 21.
bool withinRange(const Card& card, const CardGift& gift) {
    if (card.kind != gift.kind) return false;
    if (gift.least == gift.most) return card.amount == gift.least;
    return card.amount >= gift.least && card.amount < gift.most;
}

// Both row numbers are inclusive. A card passes if one row fits it, since rows may share a kind.
bool fromRanges(const Card& card, int first, int last) {
    for (int r = first; r <= last; ++r) {
        if (withinRange(card, CardLayer::giftTable()[r])) return true;
    }
    return false;
}

}  // namespace

class CardLayerTest : public ScreenTest {};

TEST_F(CardLayerTest, TheDealDrawsInItsFixedOrder) {
    const auto& table = CardLayer::giftTable();
    for (long seed : {1L, 42L, 2024L}) {
        srand48(seed);
        const CardDeal dealt = CardLayer::deal();

        // The same draws by hand: six cards from ranges 5..12, the winner, its prize, the 388 card.
        srand48(seed);
        Card expected[6];
        auto amount = [](const CardGift& g) {
            // A fixed amount takes no draw from the generator; an extra one here would shift every
            // later value.
            return g.least == g.most ? g.least : g.least + int(lrand48() % (g.most - g.least));
        };
        // All six are drawn in full, although the prize and the 388 card overwrite two of them
        // afterwards.
        for (Card& card : expected) {
            const CardGift& g = table[5 + lrand48() % 8];
            card.kind = g.kind;
            card.amount = amount(g);
        }
        const int win = int(lrand48() % 6);
        const CardGift& prize = table[1 + lrand48() % 4];
        expected[win] = {prize.kind, amount(prize)};
        // The offset runs from 1 to 5, so this card cannot land on the winner. With win 4 and a
        // remainder of 1 it is (4 + 1 + 1) % 6 = 0.
        expected[(win + 1 + lrand48() % 5) % 6] = {CardLayer::kDiamond, 388};

        EXPECT_EQ(dealt.winIndex, win) << "seed " << seed;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(dealt.cards[i].kind, expected[i].kind) << "seed " << seed << " card " << i;
            EXPECT_EQ(dealt.cards[i].amount, expected[i].amount) << "seed " << seed << " card " << i;
        }
    }
}

TEST_F(CardLayerTest, EveryDealKeepsItsGuarantees) {
    std::set<int> prizeKinds;
    for (long seed = 1; seed <= 2000; ++seed) {
        srand48(seed);
        const CardDeal dealt = CardLayer::deal();
        const Card& prize = dealt.cards[dealt.winIndex];
        prizeKinds.insert(prize.kind);
        ASSERT_TRUE(fromRanges(prize, 1, 4)) << "seed " << seed;
        // 200..499 coins, 1..9 diamonds, one dragon or one sword.
        if (prize.kind == CardLayer::kCoin) ASSERT_TRUE(prize.amount >= 200 && prize.amount <= 499);
        if (prize.kind == CardLayer::kDiamond) ASSERT_TRUE(prize.amount >= 1 && prize.amount <= 9);
        // The comparison covers both the dragon and the sword, whose kind numbers follow those of
        // coins and diamonds.
        if (prize.kind >= CardLayer::kDragon) ASSERT_EQ(prize.amount, 1);

        int jackpots = 0;
        for (int i = 0; i < 6; ++i) {
            if (i == dealt.winIndex) continue;
            const Card& card = dealt.cards[i];
            if (card.kind == CardLayer::kDiamond && card.amount == 388) {
                ++jackpots;
            } else {
                ASSERT_TRUE(fromRanges(card, 5, 12)) << "seed " << seed << " card " << i;
            }
        }
        // Exactly one also means that the ordinary rows do not produce a second card of 388
        // diamonds.
        ASSERT_EQ(jackpots, 1) << "seed " << seed;
    }
    // Over 2000 seeds each of the four prize kinds has to turn up as the winning card at least
    // once.
    EXPECT_EQ(prizeKinds.size(), 4u);
}

TEST_F(CardLayerTest, AnAmountNeverReachesTheMostOfItsRange) {
    const CardGift narrow{CardLayer::kDiamond, 20, 22};
    std::set<int> seen;
    // With two possible amounts, 200 draws make missing one of them practically impossible.
    for (int i = 0; i < 200; ++i) seen.insert(CardLayer::drawAmount(narrow));
    EXPECT_EQ(seen, (std::set<int>{20, 21}));
    // Equal ends must return before the modulo, which would otherwise divide by 1 - 1 = 0.
    EXPECT_EQ(CardLayer::drawAmount({CardLayer::kSword, 1, 1}), 1);
}

TEST_F(CardLayerTest, OneFreeFlipGrantsTheWinningCardThenShowsAllAndCloses) {
    // A button of the screen underneath, which the card layer must keep from being pressed.
    int underneath = 0;
    jb::Menu* below = jb::Menu::create();
    below->setPosition(0, 0);
    auto* item = jb::MenuItemSprite::create(jb::Sprite::create("end/next.png"), nullptr,
                                            [&](jb::Ref*) { ++underneath; });
    item->setPosition(240, 160);
    below->addChild(item);
    scene_->addChild(below);

    srand48(5);
    // The reference keeps the layer alive after the close button takes it off the scene, so that
    // getParent() can still be asked below.
    jb::RefPtr<CardLayer> layer = CardLayer::create();   // kept past its closing
    ASSERT_NE(layer.get(), nullptr);
    scene_->addChild(layer.get(), 1000);
    step();
    const CardDeal deal = layer->getDeal();
    const Card prize = deal.cards[deal.winIndex];
    // The entries are ordered by kind number, so a card's kind indexes the balance it should
    // raise.
    const int before[4] = {profile()->getCoin(), profile()->getDiamond(), profile()->getDragonNum(),
                           profile()->getSwordNum()};

    tap(item);
    EXPECT_EQ(underneath, 0) << "the card layer takes every touch";

    tap(layer->getFreeButton());
    EXPECT_FALSE(layer->getMainMenu()->isEnabled());
    EXPECT_EQ(layer->getWonMark(), nullptr);
    // A turn has two halves of about half a second: by now the back is gone and the front has
    // started to show, and the next wait completes it and brings the reward.
    run(0.55);
    EXPECT_FALSE(layer->getBack(deal.winIndex)->isVisible());
    EXPECT_TRUE(layer->getFront(deal.winIndex)->isVisible());
    run(0.5);
    const int after[4] = {profile()->getCoin(), profile()->getDiamond(), profile()->getDragonNum(),
                          profile()->getSwordNum()};
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(after[kind] - before[kind], kind == prize.kind ? prize.amount : 0) << "kind " << kind;
    }
    EXPECT_FLOAT_EQ(layer->getFront(deal.winIndex)->getScaleX(), 1);

    // The menu was disabled by the first flip, so this tap must change neither balance.
    tap(layer->getFreeButton());
    EXPECT_EQ(profile()->getCoin() + profile()->getDiamond(), after[0] + after[1]) << "only one free flip";
    EXPECT_FALSE(layer->getEndPanel()->isVisible());

    run(1.0 + 0.55);   // the others turn 1 s after the reward; 0.5 s later the end panel shows
    EXPECT_TRUE(layer->getEndPanel()->isVisible());
    EXPECT_FALSE(layer->getMainMenu()->isVisible());
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(layer->getBack(i)->isVisible()) << i;
        EXPECT_TRUE(layer->getFront(i)->isVisible()) << i;
    }
    // The end panel shows halfway through the turn of the other cards, so their fronts need
    // another half second to reach full width.
    run(0.5);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(layer->getFront(i)->getScaleX(), 1) << i;
    // The won card stays marked behind its front, once all are shown.
    ASSERT_NE(layer->getWonMark(), nullptr);
    EXPECT_TRUE(layer->getWonMark()->isVisible());
    EXPECT_EQ(layer->getWonMark()->getPosition(), layer->getFront(deal.winIndex)->getPosition());
    EXPECT_LT(layer->getWonMark()->getZOrder(), layer->getFront(deal.winIndex)->getZOrder());

    tap(layer->getCloseButton());
    EXPECT_EQ(layer->getParent(), nullptr);
    tap(item);
    EXPECT_EQ(underneath, 1) << "closed, the screen underneath works again";
}

TEST_F(CardLayerTest, TheLampSetsTakeTurnsOnTheTwentyEightPositions) {
    CardLayer* layer = CardLayer::create();
    scene_->addChild(layer, 1000);
    step();
    std::set<std::pair<int, int>> positions;
    for (const jb::Vec2& p : CardLayer::lampPositions()) {
        // Positions are compared as whole hundredths of a point, which makes them usable as set
        // keys and hides float rounding. The table is unscaled, the lamps on screen are scaled.
        positions.insert({int(std::lround(p.x * gScaleX * 100)), int(std::lround(p.y * gScaleY * 100))});
    }
    EXPECT_EQ(positions.size(), 28u);
    for (jb::Node* set : {layer->getLampsA(), layer->getLampsB()}) {
        ASSERT_EQ(set->getChildrenCount(), 28u);
        for (jb::Node* lamp : set->getChildren()) {
            const jb::Vec2 p = lamp->getPosition();
            EXPECT_TRUE(positions.count({int(std::lround(p.x * 100)), int(std::lround(p.y * 100))}));
        }
    }
    // Sampling midway between two switches keeps a frame of rounding from deciding which set is
    // seen.
    run(0.5);   // between the switches, once a second
    bool a = layer->getLampsA()->isVisible();
    for (int second = 0; second < 4; ++second) {
        EXPECT_NE(layer->getLampsA()->isVisible(), layer->getLampsB()->isVisible());
        EXPECT_EQ(layer->getLampsA()->isVisible(), a);
        run(1.0);
        a = !a;
    }
}
