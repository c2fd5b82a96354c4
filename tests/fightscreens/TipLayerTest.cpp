/*
 * Walks the tip screen on a pushed scene: a tip drops in, takes one press and flies out, then the
 * next tip or the countdown follows, and the countdown pops the scene. The countdown is a child of
 * the tip layer, which is how the tests see that the tips are over. The level, the stars won, the
 * tip id and the game kind in the profile choose the tips, so they are set before the layer is
 * created. Waits are whole frames, so the order and length of each run matter.
 */
#include "Fight/CountLayer.h"
#include "Fight/LoadingLayer.h"
#include "GameApp.h"
#include "ScreenTestSupport.h"
#include "Survival/TipLayer.h"
#include "scene/LabelBMFont.h"
#include "scene/Sprite.h"

class TipLayerTest : public ScreenTest {
protected:
    // A tip id of 0 gives the level's usual tips; kSwordTip gives the sword guide alone. No frame
    // runs after the layer is added, so the caller's first wait covers the whole drop-in.
    TipLayer* openTips(int level, int tipId = 0) {
        profile()->setCurLevel(level);
        profile()->setTipId(tipId);
        profile()->setPause(true);
        pushed_ = pushScene();
        TipLayer* tips = TipLayer::create();
        pushed_->addChild(tips, 1);
        return tips;
    }
    // Null for as long as tips are still showing.
    static CountLayer* countOf(TipLayer* tips) {
        for (jb::Node* child : tips->getChildren()) {
            if (auto* count = dynamic_cast<CountLayer*>(child)) return count;
        }
        return nullptr;
    }
    // Waits out the drop-in, presses the item of the shown tip and waits out the fly-out.
    void pressAndFlyOut(TipLayer* tips, int tag) {
        // The menu ignores presses during the drop-in, so a shorter wait would lose the tap. 0.95
        // s is 57 frames and 0.6 s is 36, plus the one frame that tap steps.
        run(0.95);
        tap(tips->getMenu()->getChildByTag(tag));
        run(0.6);
    }
    static bool panelShows(TipLayer* tips, const char* file) {
        jb::Texture2D* texture = textures()->textureForKey(file);
        for (jb::Node* child : tips->getPanel()->getChildren()) {
            auto* sprite = dynamic_cast<jb::Sprite*>(child);
            // Compares cached textures. A file that was never loaded gives null and counts as not
            // shown, instead of matching a sprite without a texture.
            if (sprite && texture && sprite->getTexture() == texture) return true;
        }
        return false;
    }
    jb::Scene* pushed_ = nullptr;
};

TEST_F(TipLayerTest, TheFirstLevelShowsTheGiftAndItsTipsThenTheCountdown) {
    // Started before the tips open, so that a save made at any point of the gift would be counted.
    SaveCounter saves(dir_);
    TipLayer* tips = openTips(0);
    EXPECT_EQ(effects("music/tipIn.ogg"), 1);
    EXPECT_EQ(tips->getShownTip(), 18);
    tap(tips->getMenu()->getChildByTag(TipLayer::kTagGift));
    EXPECT_EQ(profile()->getDiamond(), 0) << "the menu waits for the drop-in";

    pressAndFlyOut(tips, TipLayer::kTagGift);
    EXPECT_EQ(profile()->getDiamond(), 10);
    EXPECT_EQ(profile()->getSwordNum(), 1);
    EXPECT_EQ(profile()->getDragonNum(), 1);
    EXPECT_EQ(saves.saves(), 0) << "saved later, with the fight's next save";

    EXPECT_EQ(tips->getShownTip(), 8);
    pressAndFlyOut(tips, TipLayer::kTagSkip);
    EXPECT_EQ(tips->getShownTip(), 14);
    EXPECT_EQ(countOf(tips), nullptr);
    pressAndFlyOut(tips, TipLayer::kTagSkip);
    EXPECT_NE(countOf(tips), nullptr);
    // Three presses count; the early tap made during the drop-in would have made it four.
    EXPECT_EQ(effects("music/button.ogg"), 3);
    EXPECT_EQ(effects("music/tipOut.ogg"), 3);

    run(3.8);
    EXPECT_EQ(director()->getRunningScene(), scene_) << "the countdown pops the tip scene";
    EXPECT_FALSE(profile()->getPause());
}

TEST_F(TipLayerTest, TipsShownAndSkippedByLevel) {
    struct Case {
        int level;
        bool levelZeroWon;
        std::vector<int> shown;   // in order; then the countdown
    };
    // Level 0 once won skips the gift and starts at tip 8. Levels 6 and 27 have no tips and go
    // straight to the countdown.
    const Case cases[] = {{0, true, {8, 14}}, {4, false, {6, 11}}, {8, false, {10}}, {6, false, {}},
                          {27, false, {}}};
    for (const Case& c : cases) {
        // The stars are stored for the current level, so level 0 is selected first and openTips
        // then moves to the case's level. They stay set for the later cases, so a case with level
        // 0 not won would have to come first.
        profile()->setCurLevel(0);
        if (c.levelZeroWon) profile()->setCurLevelStar(2);
        TipLayer* tips = openTips(c.level);
        for (int tip : c.shown) {
            EXPECT_EQ(tips->getShownTip(), tip) << "level " << c.level;
            EXPECT_EQ(panelShows(tips, "tip/tipex.png"), tip >= 11 && tip <= 13) << "tip " << tip;
            pressAndFlyOut(tips, TipLayer::kTagSkip);
        }
        // For a level without tips no frame has run yet, so the countdown must be there from
        // creation.
        EXPECT_NE(countOf(tips), nullptr) << "level " << c.level;
        if (c.shown.empty()) EXPECT_EQ(tips->getPanel()->getChildrenCount(), 0u) << "no panel for level " << c.level;
        run(3.8);
        EXPECT_EQ(director()->getRunningScene(), scene_);
    }
}

TEST_F(TipLayerTest, TheSwordGuidePointsAtTheSwordButtonUntilItIsPressed) {
    jb::RefPtr<TipLayer> tips = openTips(0, TipLayer::kSwordTip);   // kept past its scene's end
    EXPECT_EQ(tips->getShownTip(), 20);
    run(0.95);
    // The guide item carries the same tag as the skip button of ordinary tips. Its place is in
    // design coordinates, multiplied by the screen scale.
    jb::Node* guide = tips->getMenu()->getChildByTag(TipLayer::kTagSkip);
    ASSERT_NE(guide, nullptr);
    EXPECT_NEAR(guide->getPositionX(), 759 * gScaleX, 0.01);
    EXPECT_NEAR(guide->getPositionY(), 39 * gScaleY, 0.01);
    jb::Node* marker = tips->getChildByTag(TipLayer::kTagMarker);
    ASSERT_NE(marker, nullptr);
    run(1.5);
    EXPECT_GT(marker->getOpacity(), 100) << "every pulse starts visible";
    EXPECT_LT(marker->getScale(), 0.7f);

    tap(guide);
    // The marker goes with the press itself; the scene closes only after the fly-out.
    EXPECT_EQ(tips->getChildByTag(TipLayer::kTagMarker), nullptr);
    run(0.6);
    EXPECT_EQ(director()->getRunningScene(), scene_);
    EXPECT_FALSE(profile()->getPause());
    EXPECT_EQ(countOf(tips.get()), nullptr) << "no countdown after the guide";
}

// The loading screen loads what a level's tips show: with the level's picture list and the tip
// pictures in the cache, walking through every tip (and the first level's sword guide) reads no
// picture file, so no fight frame waits for one.
TEST_F(TipLayerTest, TheLevelsTipPicturesAreAllThereBeforeTheTipsOpen) {
    struct Case {
        int level;
        bool levelZeroWon;
        int tips;   // shown before the countdown
    };
    // With level 0 not won its gift counts too, giving three tips: 18, 8 and 14.
    for (const Case& c : {Case{0, false, 3}, Case{4, false, 2}, Case{8, false, 1}}) {
        profile()->setCurLevel(0);
        profile()->setCurLevelStar(c.levelZeroWon ? 2 : 0);
        profile()->setCurLevel(c.level);
        LoadingLayer* loading = LoadingLayer::create();
        loading->initLoadImages();
        // A copy, because the tip pictures are appended to it and the shared list must not grow.
        std::vector<std::string> pictures = LoadingLayer::getLoadImages();
        TipLayer::levelPictures(c.level, c.level == 0, pictures);
        pictures.push_back("fonts/coinfont.png");  // the fight's own labels load it when it is built
        for (const std::string& file : pictures) ASSERT_NE(textures()->addImage(file), nullptr) << file;
        // The baseline for the whole walk: a cached picture leaves the count alone, while one
        // missing from the lists raises it.
        const size_t loaded = textures()->textureCount();

        TipLayer* tips = openTips(c.level);
        for (int shown = 0; shown < c.tips; ++shown) {
            EXPECT_NE(tips->getShownTip(), 0) << "level " << c.level;
            // The gift tip has its own button; the others close with skip.
            pressAndFlyOut(tips, tips->getShownTip() == TipLayer::kGiftTip ? TipLayer::kTagGift : TipLayer::kTagSkip);
        }
        EXPECT_NE(countOf(tips), nullptr) << "level " << c.level;
        run(3.8);
        if (c.level == 0) {
            TipLayer* sword = openTips(0, TipLayer::kSwordTip);
            run(0.95);
            tap(sword->getMenu()->getChildByTag(TipLayer::kTagSkip));
            run(0.6);
        }
        EXPECT_EQ(textures()->textureCount(), loaded) << "level " << c.level << " read a picture in its tips";
        // Emptied so that the next level cannot pass on pictures loaded for this one.
        textures()->removeAllTextures();
    }
}

TEST_F(TipLayerTest, SurvivalShowsTheRecordsThenTheCountdown) {
    // Survival replaces the level's tips, so the level 3 passed below does not show; the panel has
    // the survival level and score instead.
    profile()->setGameKind(1);
    profile()->setSurvivalLevel(7);
    profile()->setSurvivalScore(1234);
    TipLayer* tips = openTips(3);
    // Collected in child order, so the comparison also fixes the level before the score.
    std::vector<std::string> labels;
    for (jb::Node* child : tips->getPanel()->getChildren()) {
        if (auto* label = dynamic_cast<jb::LabelBMFont*>(child)) labels.push_back(label->getString());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"7", "1234"}));
    EXPECT_TRUE(panelShows(tips, "tip/maxS.png"));
    pressAndFlyOut(tips, TipLayer::kTagSkip);
    EXPECT_NE(countOf(tips), nullptr);
}

TEST_F(TipLayerTest, TipTables) {
    // Indexed from tip 3: tip 8 is entry 5 and has background 1, tip 11 is entry 8 and has
    // background 2. Twenty entries cover ids 3 to 22.
    const int backgrounds[] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 0, 0, 0, 0, 0};
    for (int id = 3; id <= 22; ++id) EXPECT_EQ(TipLayer::tipBackground(id), backgrounds[id - 3]) << id;
    EXPECT_STREQ(TipLayer::tipPicture(3), "tip/tip3_1.png");
    EXPECT_STREQ(TipLayer::tipPicture(11), "monsters/fruit21_10.png");
    EXPECT_STREQ(TipLayer::tipPicture(17), "public/dragon.png");
    // Tip 18 has no picture of its own, so the loop below stops at 17 and never hands a null on as
    // a path.
    EXPECT_EQ(TipLayer::tipPicture(18), nullptr);
    // Every picture a tip screen shows is shipped.
    for (int id = 3; id <= 17; ++id) {
        EXPECT_TRUE(jb::FileUtils::instance().isFileExist(TipLayer::tipPicture(id))) << id;
        EXPECT_TRUE(jb::FileUtils::instance().isFileExist("tip/tip" + std::to_string(id) + "_0.png")) << id;
    }
}
