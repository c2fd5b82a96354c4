// The hand that shows a new player the swipe: over a fruit in flight until the first cut, never
// again after it.
#include <algorithm>

#include "Fight/SwipeGuide.h"
#include "GameLayerTestSupport.h"
#include "input/TouchDispatcher.h"
#include "platform/UserDefault.h"
#include "scene/Sprite.h"
#include "scene/VisibleTexts.h"

namespace {

const char* const kWords = "Swipe to slice!";

class SwipeGuideTest : public GameLayerTest {
protected:
    void SetUp() override {
        GameLayerTest::SetUp();
        jb::UserDefault::instance().reload();
        ToolsFun* tools = ToolsFun::sharedTools();
        tools->readXmlData();
        // wordsShown() compares the screen with the English text in kWords, so a fight in another
        // language would look as if it showed no words.
        tools->setLanguage(ToolsFun::kEnglishLanguage);
    }
    void TearDown() override {
        // Set-up took the tools after the base class was ready, so they go before its tear-down.
        ToolsFun::releaseTools();
        GameLayerTest::TearDown();
    }
    // Null means the fight has no guide among its direct children, which is what a player who has
    // already cut should get.
    static SwipeGuide* guideOf(GameLayer* fight) {
        for (jb::Node* child : fight->getChildren())
            if (auto* guide = dynamic_cast<SwipeGuide*>(child)) return guide;
        return nullptr;
    }
    static bool wordsShown() {
        const std::vector<std::string> texts = jb::visibleTexts(director()->getRunningScene());
        return std::find(texts.begin(), texts.end(), kWords) != texts.end();
    }
    // A finger drawn across a point, as a player cuts.
    void swipeAcross(jb::Vec2 at) {
        jb::TouchDispatcher& touches = director()->getTouchDispatcher();
        touches.injectTouchDown(0, at.x - 60, at.y);
        step();
        // A frame passes after each event, so the fight sees a moving finger and not one jump. For
        // a point at x = 300 the finger goes down at 240, moves through 260, 280 and so on to 360,
        // and lifts there.
        for (int x = -40; x <= 60; x += 20) {
            touches.injectTouchMove(0, at.x + float(x), at.y);
            step();
        }
        touches.injectTouchUp(0, at.x + 60, at.y);
        step();
    }
};

TEST_F(SwipeGuideTest, AHandSwipesAcrossAFruitUntilTheFirstCut) {
    GameLayer* fight = startFight();
    SwipeGuide* guide = guideOf(fight);
    ASSERT_NE(guide, nullptr) << "a player who never cut gets the guide";
    step(3);
    EXPECT_FALSE(guide->isHandShown()) << "no fruit in flight yet";
    EXPECT_FALSE(wordsShown());

    placeMonster(fight, 21, jb::Vec2(240, 160));   // a bomb is not shown as something to cut
    step(3);
    EXPECT_FALSE(guide->isHandShown());

    const jb::Vec2 apple(300, 120);
    placeMonster(fight, 0, apple);
    std::vector<float> xs;
    // Frames without the hand are skipped, yet at least 20 of the 40 must show it. The sorting
    // check below also needs the samples to lie within one stroke, as a second one would start at
    // the left again.
    for (int frame = 0; frame < 40; ++frame) {
        step();
        if (!guide->isHandShown()) continue;
        const jb::Vec2 tip = guide->getHand()->getPosition();
        EXPECT_LT(tip.distance(apple), 70.f) << "the hand stays on the fruit";
        xs.push_back(tip.x);
    }
    ASSERT_GE(xs.size(), 20u);
    EXPECT_LT(xs.front(), apple.x);
    EXPECT_GT(xs.back(), apple.x) << "the stroke crosses the fruit";
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << "left to right";
    // The newest monster is last in the list, so this is the apple and not the bomb placed before
    // it.
    EXPECT_EQ(guide->getTarget(), fight->getSpriteManager()->getMonsterSpriteList().back());
    EXPECT_TRUE(wordsShown());

    // The finger goes through the hand to the fight: the fruit is cut, and the guide is over.
    const int before = fight->getSpriteManager()->fruitNumber();
    swipeAcross(apple);
    EXPECT_EQ(fight->getSpriteManager()->fruitNumber(), before - 1);
    // Without another fruit in flight the hand would be hidden anyway, and the two checks below
    // would prove nothing.
    placeMonster(fight, 1, jb::Vec2(200, 200));
    step(60);
    EXPECT_FALSE(guide->isHandShown());
    EXPECT_FALSE(wordsShown());

    // Remembered once the fight leaves the screen, and so on the next start.
    EXPECT_FALSE(SwipeGuide::isLearned()) << "nothing is written in the middle of play";
    director()->replaceScene(jb::Scene::create());
    step();
    // Reading the stored values again makes the check depend on what was saved, not on what is
    // still in memory.
    jb::UserDefault::instance().reload();
    EXPECT_TRUE(SwipeGuide::isLearned());
}

TEST_F(SwipeGuideTest, NeverAgainAfterACut) {
    jb::UserDefault::instance().setBoolForKey(SwipeGuide::kLearnedKey, true);
    GameLayer* fight = startFight();
    placeMonster(fight, 0, jb::Vec2(300, 120));
    step(30);
    EXPECT_EQ(guideOf(fight), nullptr);
    EXPECT_FALSE(wordsShown());
}

TEST_F(SwipeGuideTest, AFightLeftWithoutACutShowsItAgain) {
    GameLayer* fight = startFight();
    placeMonster(fight, 0, jb::Vec2(300, 120));
    step(30);
    // The hand must have been on screen first: the test shows that seeing the guide without
    // cutting does not count as learning.
    ASSERT_TRUE(guideOf(fight)->isHandShown());
    director()->replaceScene(jb::Scene::create());
    step();
    jb::UserDefault::instance().reload();
    EXPECT_FALSE(SwipeGuide::isLearned());
}

}  // namespace
