/*
 * These tests cover the item shop screen, where a scrolling list of three packs decides which
 * detail panel is shown and what the buy button sells. The list's scroll position is the source:
 * near a rest position it picks a pack, the screen switches its panel, and the profile holds the
 * choice as the current item. A purchase goes through the profile, is saved and reported as an
 * event, and reaches the currency bar on the next frame. The screen takes its starting pack from
 * the profile, so tests set that before they create it.
 */
#include <cmath>
#include <vector>

#include "GameApp.h"
#include "Menus/ChargeLayer.h"
#include "Menus/ItemChoiceLayer.h"
#include "Menus/ItemLayer.h"
#include "ShopTestSupport.h"
#include "scene/LabelBMFont.h"
#include "scene/ProgressTimer.h"

namespace {

class ItemScreenTest : public ShopTest {
protected:
    // Builds a new screen on each call, so profile values set beforehand decide its starting
    // state.
    ItemLayer* shopScreen() { return show(ItemLayer::create()); }
    // The distance between two neighbouring entries on the scaled screen; entry n rests where the
    // list has moved up by n times this.
    static float pitch() { return ItemChoiceLayer::kPitch * gScaleY; }
};

TEST_F(ItemScreenTest, EachPackIsBoughtWithFiftyDiamondsAndEverythingIsSaved) {
    struct Case {
        int position, shopId, coins, dragons, swords;
    };
    // The position in the list and the shop id are different numbers: positions 0 to 2 stand for
    // ids 4 to 6. The current item is stored as a position, while counters and events use the id.
    const Case cases[] = {{0, 4, 6000, 0, 0}, {1, 5, 0, 3, 0}, {2, 6, 0, 0, 3}};
    for (const Case& c : cases) {
        // Each pack starts from an empty profile, both in memory and on disk. The amounts expected
        // below are absolute, so coins or swords left over from the pack before would break them.
        GameConfigData::purgeSharedGameConfigData();
        std::filesystem::remove(dir_ + "config.xml");
        profile()->setDiamond(50);
        profile()->setCurItemId(c.position);
        // Exactly one purchase event is expected per pack, so those of earlier rounds must go.
        log_.clear();
        ItemLayer* screen = shopScreen();
        EXPECT_EQ(screen->getShownPosition(), c.position);
        EXPECT_NEAR(screen->getList()->getList()->getPositionY(), c.position * pitch(), 0.01);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(screen->getPanel(k)->isVisible(), k == c.position) << c.position;
        SaveCounter saves(dir_);
        press(screen->getBuyButton());
        EXPECT_EQ(saves.saves(), 1) << c.position;
        // The currency bar shows the change on the next frame.
        EXPECT_EQ(screen->getChargeLayer()->getDiamondLabel()->getString(), "0");
        EXPECT_EQ(screen->getChargeLayer()->getCoinLabel()->getString(), std::to_string(c.coins));
        // From here on the values come from disk, which proves that the single save held the
        // price, the goods and the counters together.
        GameConfigData::purgeSharedGameConfigData();
        EXPECT_EQ(profile()->getDiamond(), 0) << c.position;
        EXPECT_EQ(profile()->getCoin(), c.coins) << c.position;
        EXPECT_EQ(profile()->getDragonNum(), c.dragons) << c.position;
        EXPECT_EQ(profile()->getSwordNum(), c.swords) << c.position;
        EXPECT_EQ(profile()->getItemButton(c.shopId), 1);
        EXPECT_EQ(profile()->getItemBuy(c.shopId), 1);
        const auto sent = eventsOfKind(49);
        ASSERT_EQ(sent.size(), 1u);
        // For the first pack the text looked for is "ext1":"4","ext2":"total_1","ext3":"count_1":
        // the shop id followed by the two counters after one press.
        EXPECT_NE(sent[0].find("\"ext1\":\"" + std::to_string(c.shopId) + R"(","ext2":"total_1","ext3":"count_1")"),
                  std::string::npos)
            << sent[0];
    }
}

TEST_F(ItemScreenTest, ShortOfDiamondsOnlyTheCountersChangeAndATapStormNeverGoesNegative) {
    // Pays for two packs at 50: 120, 70, 20. The other four presses find too little and must leave
    // the 20 alone.
    profile()->setDiamond(120);
    ItemLayer* screen = shopScreen();
    for (int i = 0; i < 6; ++i) press(screen->getBuyButton());
    EXPECT_EQ(profile()->getDiamond(), 20);
    EXPECT_EQ(profile()->getCoin(), 12000);
    EXPECT_EQ(profile()->getItemButton(4), 6);
    // The buy counter also rises on refused presses here, unlike the one of the coin exchange,
    // which counts completed trades only.
    EXPECT_EQ(profile()->getItemBuy(4), 6);
    GameConfigData::purgeSharedGameConfigData();
    EXPECT_EQ(profile()->getDiamond(), 20);
    EXPECT_EQ(profile()->getItemButton(4), 6) << "the counters are saved with the failed presses too";
}

TEST_F(ItemScreenTest, AStoredItemOutsideTheListOpensOnTheCoinPack) {
    // Valid positions are 0 to 2. 3 is the first one past the end, and 6 is a shop id that must
    // not be taken for a position. Both fall back to the first pack and are not clamped to the
    // last.
    for (int stored : {3, 6}) {
        profile()->setCurItemId(stored);
        ItemLayer* screen = shopScreen();
        EXPECT_EQ(screen->getShownPosition(), 0) << stored;
        EXPECT_TRUE(screen->getPanel(0)->isVisible());
        EXPECT_NEAR(screen->getList()->getList()->getPositionY(), 0, 0.01);
    }
}

TEST_F(ItemScreenTest, ThePanelChangesWhileTheListIsStillMoving) {
    ItemLayer* screen = shopScreen();
    ItemChoiceLayer* list = screen->getList();
    const jb::Vec2 at(110, 120);
    auto& touches = director()->getTouchDispatcher();
    touches.injectTouchDown(0, at.x, at.y);
    // The touch gets a frame of its own before the finger moves.
    step();
    // Upward in steps of 21 points: at 63 the second entry sits in the top slot.
    std::vector<int> shown;
    for (int i = 1; i <= 5; ++i) {
        // Each move is measured from the starting point, so the finger is at 21, 42, 63, 84 and
        // 105 points in turn.
        touches.injectTouchMove(0, at.x, at.y + 21 * i);
        step(2);
        shown.push_back(screen->getShownPosition());
    }
    // At 84 and 105 the list is between two rest positions and picks nothing new, so the second
    // pack stays shown until another one comes to rest.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1}));
    EXPECT_TRUE(screen->getPanel(1)->isVisible());
    EXPECT_FALSE(screen->getPanel(0)->isVisible());
    // Released at 105 the list snaps on to the third entry, and the panel follows.
    lift(at + jb::Vec2(0, 105));
    // Gives the snap time to finish. 105 points are about 1.67 entries when one is about 63, so
    // the nearest rest position is the third entry.
    run(0.25);
    EXPECT_NEAR(list->getList()->getPositionY(), 2 * pitch(), 0.01);
    EXPECT_TRUE(screen->getPanel(2)->isVisible());
    EXPECT_FALSE(screen->getPanel(1)->isVisible());
    EXPECT_EQ(profile()->getCurItemId(), 2);
}

TEST_F(ItemScreenTest, DraggingPastTheLastEntryStopsAndTheReleaseSnapsBack) {
    ItemLayer* screen = shopScreen();
    ItemChoiceLayer* list = screen->getList();
    const jb::Vec2 at(110, 30);
    // 23 steps of 10 points each; the last argument keeps the finger down so that the position can
    // be read before the snap.
    drag(at, at + jb::Vec2(0, 230), 23, false);
    const float stopped = list->getList()->getPositionY();
    // The limit is half an entry past the last one, plus one finger step of 10 because a move may
    // overshoot it once, plus 1 for rounding.
    EXPECT_LE(stopped, 2.5f * pitch() + 10 + 1) << "moves stop one step beyond the last entry";
    lift(at + jb::Vec2(0, 230));
    run(0.25);
    EXPECT_NEAR(list->getList()->getPositionY(), 2 * pitch(), 0.01);
    EXPECT_EQ(screen->getShownPosition(), 2);
    EXPECT_EQ(profile()->getCurItemId(), 2);
}

TEST_F(ItemScreenTest, PickedPackFromTheScrollPosition) {
    const float p = 96 * gScaleY;
    struct Case {
        float y;
        bool picked;
        int k;
    };
    // Only within a few pixels of a rest position is a pack picked.
    const Case cases[] = {{0, true, 0}, {p, true, 1}, {2 * p, true, 2}, {p + 2, true, 1}, {p + 3, false, 0},
                          {p / 2, false, 0}, {p - 3, false, 0}};
    for (const Case& c : cases) {
        // A value no pack has, so a picked case cannot pass by leaving k untouched. When nothing
        // is picked, k is not checked and callers should not rely on it.
        int k = -7;
        EXPECT_EQ(ItemChoiceLayer::pickedAt(c.y, k), c.picked) << c.y;
        if (c.picked) EXPECT_EQ(k, c.k) << c.y;
    }
}

TEST_F(ItemScreenTest, ThePriceReadsCleanlyBetweenTheDiamondAndTheBuyCaption) {
    ItemLayer* screen = shopScreen();
    for (int k = 0; k < 3; ++k) {
        jb::Node* panel = screen->getPanel(k);
        jb::LabelBMFont* price = nullptr;
        std::vector<jb::Rect> row;  // the pictures on the price's row: the diamond and the caption
        // The price is the panel's bitmap font label. It has to be found first, because the second
        // pass compares heights with it.
        for (jb::Node* child : panel->getChildren()) {
            if (auto* label = dynamic_cast<jb::LabelBMFont*>(child)) price = label;
        }
        ASSERT_NE(price, nullptr) << k;
        for (jb::Node* child : panel->getChildren()) {
            // Children less than one point apart in height count as the same row; the price itself
            // is left out.
            if (child != price && std::abs(child->getPositionY() - price->getPositionY()) < 1) row.push_back(child->boundingBox());
        }
        // Fixing the number at two keeps the overlap check from passing on an empty row.
        ASSERT_EQ(row.size(), 2u) << k;
        const jb::Rect digits = price->boundingBox();
        EXPECT_EQ(price->getString(), "50");
        for (const jb::Rect& picture : row) {
            // Two boxes are apart when one ends before the other begins; touching edges are
            // allowed.
            const bool apart = digits.maxX() <= picture.minX() || picture.maxX() <= digits.minX();
            EXPECT_TRUE(apart) << k << ": the price " << digits.minX() << ".." << digits.maxX() << " meets a picture at "
                               << picture.minX() << ".." << picture.maxX();
        }
    }
    // The press shine crosses the buy button (drawn above the menu) under the price (drawn with the panels).
    const int sweepZ = screen->getSweep()->getZOrder();
    // The button is drawn as part of its menu, so the menu's order is the one to compare with the
    // sweep's.
    EXPECT_GT(sweepZ, screen->getBuyButton()->getParent()->getZOrder());
    EXPECT_LT(sweepZ, screen->getPanel(0)->getZOrder());
}

}  // namespace
