#include "GameLayerTestSupport.h"

#include "Fight/DragonLayer.h"
#include "Menus/LevelSelectLayer.h"
#include "StartLoading.h"
#include "Survival/PauseLayer.h"
#include "Survival/TipLayer.h"
#include "fx/ArmatureDataCache.h"
#include "fx/ParticleSystem.h"
#include "render/TextureCache.h"

namespace {

template <class T>
T* childOf(jb::Node* parent) {
    // Looks at direct children only, not deeper, and returns the first match; the parent must not
    // be null.
    for (jb::Node* child : parent->getChildren())
        if (T* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

GameApp& app() {
    static GameApp instance;
    return instance;
}

}  // namespace

// The dragon and the sword, paid from the stock or, without one, by 20 diamonds.
TEST_F(GameLayerTest, ItemsArePaidByStockOrTwentyDiamonds) {
    struct Case {
        const char* name;
        int tag;
        int dragons, swords, diamonds;
        bool used;
        int dragonsAfter, swordsAfter, diamondsAfter;
    };
    // Stock goes first: with 2 dragons and 30 diamonds, one dragon goes and the diamonds stay.
    // Without stock the price is 25 - 20 = 5 diamonds left, and the other item's stock is not
    // touched. At 19 diamonds the use is refused and nothing changes.
    const Case cases[] = {
        {"dragon from the stock", GameLayer::kTagDragon, 2, 0, 30, true, 1, 0, 30},
        {"dragon for diamonds", GameLayer::kTagDragon, 0, 3, 25, true, 0, 3, 5},
        {"dragon, 19 diamonds", GameLayer::kTagDragon, 0, 3, 19, false, 0, 3, 19},
        {"sword from the stock", GameLayer::kTagSword, 1, 1, 30, true, 1, 0, 30},
        {"sword for diamonds", GameLayer::kTagSword, 1, 0, 25, true, 1, 0, 5},
        {"sword, 19 diamonds", GameLayer::kTagSword, 1, 0, 19, false, 1, 0, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProfile();
        profile()->setDragonNum(c.dragons);
        profile()->setSwordNum(c.swords);
        profile()->setDiamond(c.diamonds);
        GameLayer* fight = startFight(idleFight());
        fight->setFreezeTime(8);   // the dragon sets it to exactly 5
        // Building the fight may already have played sounds and written log lines; the exact
        // counts below must cover useItem() alone.
        jb::AudioEngine::instance().resetCounters();
        log_.clear();

        fight->useItem(fight->getItemMenu()->getChildByTag(c.tag));
        // The button sounds even when the item is refused.
        EXPECT_EQ(played(EFFECT_BUTTON), 1);
        EXPECT_EQ(profile()->getDragonNum(), c.dragonsAfter);
        EXPECT_EQ(profile()->getSwordNum(), c.swordsAfter);
        EXPECT_EQ(profile()->getDiamond(), c.diamondsAfter);
        const bool dragon = c.used && c.tag == GameLayer::kTagDragon;
        const bool sword = c.used && c.tag == GameLayer::kTagSword;
        EXPECT_FLOAT_EQ(fight->getCrazyTime(), dragon ? 5 : 0);
        EXPECT_FLOAT_EQ(fight->getFreezeTime(), dragon ? 5 : 8);
        EXPECT_FLOAT_EQ(fight->getSwordTime(), sword ? 5 : 0);
        EXPECT_EQ(logged("\"eventId\":\"4\",\"appId\""), c.used ? 1 : 0);
        EXPECT_EQ(logged("\"ext1\":\"3\",\"ext2\":\"use_dragon\",\"ext3\":\"\""), dragon ? 1 : 0);
        EXPECT_EQ(logged("\"ext1\":\"3\",\"ext2\":\"use_sword\",\"ext3\":\"\""), sword ? 1 : 0);
        EXPECT_EQ(profile()->getPause(), dragon);   // the dragon screen holds the fight

        step();
        EXPECT_EQ(director()->sceneStackSize(), dragon ? 2u : 1u);
        if (dragon) EXPECT_EQ(played(EFFECT_DRAGON), 1);
        // The next row starts its own fight with runWithScene(), so this row's scenes have to go
        // first.
        director()->purge();
        director()->initHeadless();
    }
}

// Without its armature the dragon screen has nothing to play: it closes at once and the fight
// goes on in crazy mode and freeze.
TEST_F(GameLayerTest, DragonScreenWithoutItsArmatureClosesAtOnce) {
    profile()->setDragonNum(1);
    GameLayer* fight = startFight();
    fight->useItem(fight->getItemMenu()->getChildByTag(GameLayer::kTagDragon));
    step();
    ASSERT_NE(childOf<DragonLayer>(director()->getRunningScene()), nullptr);
    step(2);
    EXPECT_EQ(director()->sceneStackSize(), 1u);
    // The very scene of the old fight is back, not a rebuilt one.
    EXPECT_EQ(director()->getRunningScene(), fight->getParent());
    EXPECT_FALSE(profile()->getPause());
    // Three frames are 0.05 s, far less than the 5 s of crazy mode and freeze that the dragon
    // grants.
    step(3);
    EXPECT_TRUE(fight->isCrazyActive());
    EXPECT_TRUE(fight->isFreezeActive());
}

TEST_F(GameLayerTest, PauseButtonOpensThePauseScreenOverAPicture) {
    GameLayer* fight = startFight();
    fight->useItem(fight->getItemMenu()->getChildByTag(GameLayer::kTagPause));
    step();
    EXPECT_TRUE(profile()->getPause());
    jb::Scene* pushed = director()->getRunningScene();
    ASSERT_NE(childOf<PauseLayer>(pushed), nullptr);
    jb::Node* picture = childOf<jb::RenderTexture>(pushed);
    ASSERT_NE(picture, nullptr);
    // Order -1 draws the picture behind siblings of order 0 and above; (240, 160) is the middle of
    // the 480 x 320 scene.
    EXPECT_EQ(picture->getZOrder(), -1);
    EXPECT_EQ(picture->getPosition(), jb::Vec2(240, 160));
    const float time = fight->getLevelTime();
    run(1);
    EXPECT_FLOAT_EQ(fight->getLevelTime(), time);   // the fight's scene stands still
}

// Leaving the application opens the pause screen of a fight that nothing holds paused, and
// coming back resumes no music while the fight exists.
TEST_F(GameLayerTest, LeavingTheApplicationPausesTheFight) {
    for (bool heldPaused : {false, true}) {
        SCOPED_TRACE(heldPaused ? "already held" : "running");
        startFight();
        jb::AudioEngine::instance().playBackgroundMusic("music/bkg0.ogg", true);
        profile()->setPause(heldPaused);
        // Both callbacks run before the next frame, so the pause screen has to survive an
        // immediate return. In the held case no second screen may be stacked on whatever holds the
        // fight.
        app().applicationDidEnterBackground();
        app().applicationWillEnterForeground();
        step();
        EXPECT_EQ(director()->sceneStackSize(), heldPaused ? 1u : 2u);
        EXPECT_EQ(childOf<PauseLayer>(director()->getRunningScene()) != nullptr, !heldPaused);
        EXPECT_TRUE(profile()->getPause());
        EXPECT_EQ(jb::AudioEngine::instance().musicState(), "paused");
        director()->purge();
        director()->initHeadless();
    }
}

TEST_F(GameLayerTest, RetryBuildsAFreshFightAndQuitGoesToTheLevelSelect) {
    GameLayer* fight = startFight();
    cut(fight, 12, true);
    run(0.5);
    fight->setPauseAction(GameLayer::kActionRetry);
    step(2);
    GameLayer* fresh = GameLayer::sharedGameLayer();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, fight);
    EXPECT_EQ(fresh->getCurScore(), 0);
    EXPECT_FALSE(fresh->isStarted());
    MapEventsNode* map = MapEventsNode::sharedMapEventsNode();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getReleasedCount(), 0u);
    EXPECT_TRUE(map->getPauseState());
    EXPECT_EQ(map->getParent(), nullptr);
    run(0.2);   // begin(): the tips open over the new fight
    EXPECT_EQ(profile()->getTipId(), 0);
    EXPECT_NE(childOf<TipLayer>(director()->getRunningScene()), nullptr);

    director()->popScene();
    step();
    fresh->setLevelStart();
    EXPECT_EQ(map->getParent(), fresh);
    fresh->setPauseAction(GameLayer::kActionQuit);
    step(3);
    EXPECT_EQ(GameLayer::sharedGameLayer(), nullptr);
    EXPECT_EQ(MapEventsNode::sharedMapEventsNode(), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    // Through the start-up loading screen to the level select.
    const StartLoading* loading = childOf<StartLoading>(director()->getRunningScene());
    if (loading) {
        EXPECT_EQ(loading->getNextLayer(), StartLoading::kNextLevelSelect);
        for (int frame = 0; frame < 120 && childOf<StartLoading>(director()->getRunningScene()); ++frame) step();
    }
    EXPECT_NE(childOf<LevelSelectLayer>(director()->getRunningScene()), nullptr);
    // The fight's pictures were given back.
    EXPECT_EQ(director()->getTextureCache()->textureForKey("fight/panel.png"), nullptr);
}

// With its armature loaded: the dragon flies across trailing sparks from its head, then rears
// up small at the lower left; when that ends the screen closes.
TEST_F(GameLayerTest, DragonFliesAcrossThenTheFightResumes) {
    ASSERT_TRUE(jb::ArmatureDataCache::getInstance()->addArmatureFileInfo(
        "fight/starEffect/long.png", "fight/starEffect/long.plist", "fight/starEffect/long.xml"));
    profile()->setDragonNum(1);
    GameLayer* fight = startFight();
    fight->useItem(fight->getItemMenu()->getChildByTag(GameLayer::kTagDragon));
    // Pressed in a frame in which the fight's update runs after the press (and starts freeze).
    fight->levelLayerUpdate(FightLayer::kUpdateInterval);
    step();
    // Held here: the screen's scene lets it go when it closes.
    jb::RefPtr<DragonLayer> dragon(childOf<DragonLayer>(director()->getRunningScene()));
    ASSERT_TRUE(dragon);
    ASSERT_NE(dragon->getArmature(), nullptr);
    EXPECT_EQ(dragon->getArmature()->getTag(), DragonLayer::kArmatureTag);
    EXPECT_EQ(dragon->getArmature()->getPosition(), jb::Vec2(-300, 100));
    step(10);
    // One emitter gives off the sparks the whole flight, kept at the head; none is made per frame.
    jb::RefPtr<jb::ParticleSystem> sparks(dragon->getSparks());
    ASSERT_TRUE(sparks);
    EXPECT_EQ(dragon->getChildByTag(DragonLayer::kSparkTag), sparks.get());
    EXPECT_EQ(sparks->getZOrder(), DragonLayer::kSparkZ);
    EXPECT_GT(sparks->getParticleCount(), 0);
    const size_t children = dragon->getChildren().size();
    auto headOnScreen = [&]() {
        const jb::Bone* head = dragon->getArmature()->getBone(DragonLayer::kHeadBone);
        return dragon->convertToNodeSpace(dragon->getArmature()->convertToWorldSpace(head->getWorldPosition()));
    };

    bool reared = false;
    int mostSparks = 0;
    for (int frame = 0; frame < 900 && !dragon->isClosed(); ++frame) {
        // The layer's update puts the emitter where the head is before the armature moves on.
        const jb::Vec2 head = headOnScreen();
        step();
        if (dragon->isClosed()) break;
        EXPECT_EQ(dragon->getSparks(), sparks.get());
        EXPECT_EQ(dragon->getChildren().size(), children);
        // The freeze the dragon starts waits for the fight: the flight keeps its normal speed.
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_NEAR(sparks->getPositionX(), head.x, 0.01f);
        EXPECT_NEAR(sparks->getPositionY(), head.y, 0.01f);
        mostSparks = std::max(mostSparks, sparks->getParticleCount());
        if (dragon->getArmature()->getPosition() == jb::Vec2(150, 250)) {
            reared = true;
            EXPECT_FLOAT_EQ(dragon->getArmature()->getScale(), 0.25f);
        }
    }
    EXPECT_TRUE(reared);
    // As dense as a burst of the file's at the head every frame: a 0.1 s burst of sparks living
    // 0.8 s, emitted over 7 frames at 270 a second, 60 times a second, stays about 1500 strong.
    EXPECT_GT(mostSparks, 1400);
    EXPECT_LE(mostSparks, sparks->getTotalParticles());
    EXPECT_TRUE(dragon->isClosed());
    step();
    EXPECT_EQ(director()->sceneStackSize(), 1u);
    EXPECT_FALSE(profile()->getPause());
    EXPECT_TRUE(fight->isFreezeActive());
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
}
