/*
 * Checks how monsters are built from their table, how they fly in level and survival mode, how
 * bosses wander and react to hits, and the move action on its own. Most flights start through the
 * sprite manager, as in the fight, and then run frame by frame while positions are compared with
 * values worked out by hand. Launch positions are in reference units and are multiplied by gScaleX
 * and gScaleY; x = 400 lands at 240, so gScaleX is 0.6. The level's gravity has to be set before a
 * launch.
 */
#include <algorithm>
#include <cmath>

#include "FightTestSupport.h"
#include "GameApp.h"
#include "SpriteObject/MonsterSprite.h"
#include "SpriteObject/MySpriteManager.h"
#include "fx/ArmatureDataCache.h"

class MonsterSpriteTest : public FightTest {
protected:
    // The base comes first because it prepares the profile. The level is chosen before the
    // gravity, since setGravity() writes into the record of the current level.
    void SetUp() override {
        FightTest::SetUp();
        profile()->setCurLevel(1);
        setGravity(-450);
        manager_ = std::make_unique<MySpriteManager>(fight_);
    }

    // The manager goes while the director and its scene still exist; the base class purges them
    // afterwards.
    void TearDown() override {
        manager_.reset();
        FightTest::TearDown();
    }

    void setGravity(float g) {
        // An ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(profile()->getCurLevelInf(), nullptr);
        profile()->getCurLevelInf()->gravity = g;
    }

    // A level launch from (x, y) reference units, through the sprite manager as the fight
    // launches.
    MonsterSprite* launch(int id, int x, int y, float angle, float speed) {
        CreateMInf inf;
        inf.monsterId = id;
        inf.startX = x;
        inf.startY = y;
        inf.angle = angle;
        inf.speed = speed;
        MonsterSprite* monster = manager_->launchMonster(id, inf, scene_, 10);
        // The ASSERT macros work only in functions that return void, so this one reports the
        // failure and still returns the null pointer. A test that could meet null checks again.
        EXPECT_NE(monster, nullptr);
        return monster;
    }

    // A pointer, so that the manager can be created after the profile is ready and destroyed
    // before the director is purged.
    std::unique_ptr<MySpriteManager> manager_;
};

TEST_F(MonsterSpriteTest, TakesItsRecordFromTheMonsterTable) {
    MonsterSprite* fruit = MonsterSprite::createMonsterById(1);
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(fruit->getMonsterId(), 1);
    EXPECT_EQ(fruit->getHp(), 1);
    EXPECT_EQ(fruit->getScore(), 1);
    ASSERT_EQ(fruit->getBoundRadius().size(), 3u);
    // The table holds reference units: an offset of -35 becomes -21 points.
    EXPECT_FLOAT_EQ(fruit->getBoundRadius()[0].offset.x, -35 * gScaleX);
    EXPECT_FLOAT_EQ(fruit->getBoundRadius()[0].radius, 30 * gScaleX);
    EXPECT_TRUE(fruit->canHurt());
    EXPECT_FALSE(fruit->isSword());

    MonsterSprite* boss = MonsterSprite::createMonsterById(20);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->isBoss());
    EXPECT_EQ(boss->getHp(), 60);
    EXPECT_EQ(boss->getMaxHp(), 60);
    EXPECT_EQ(boss->getBossMovement(), BOSS_IDLE);
    EXPECT_TRUE(MonsterSprite::createMonsterById(16)->isPitaya());
    // Ids without a record give null and not an empty monster.
    EXPECT_EQ(MonsterSprite::createMonsterById(24), nullptr);
    EXPECT_EQ(MonsterSprite::createMonsterById(-1), nullptr);
}

TEST_F(MonsterSpriteTest, AMissingPictureIsLoggedAndTheMonsterStillFlies) {
    // The resource root is an empty folder, so the picture cannot be found. The monster must still
    // exist and rise.
    MonsterSprite* fruit = launch(5, 400, 0, 90, 1000);
    ASSERT_NE(fruit, nullptr);
    EXPECT_TRUE(logged("monsters/fruit5_0.png"));
    run(0.5);
    EXPECT_GT(fruit->getPositionY(), 0);
}

TEST_F(MonsterSpriteTest, TurningOverlayForBombsAndFruitNineInLevelModeOnly) {
    // The two pictures differ in size so that the content width tells which one was used. Fruit 3
    // gets both as well, to show that it ignores the second.
    for (int id : {3, 9, 21}) {
        writePicture("monsters/fruit" + std::to_string(id) + "_0.png", 8, 8);
        writePicture("monsters/fruit" + std::to_string(id) + "_10.png", 12, 6);
    }
    struct Case {
        int kind, id;
        size_t children;
        float width;   // 4 points: the "_0" picture, 6: the "_10" one
    };
    // In kind 0, ids 9 and 21 keep the "_0" picture and gain a child. In kind 1 they use the "_10"
    // picture and have no child.
    const Case cases[] = {{0, 3, 0, 4}, {0, 9, 1, 4}, {0, 21, 1, 4}, {1, 3, 0, 4}, {1, 9, 0, 6}, {1, 21, 0, 6}};
    for (const Case& c : cases) {
        profile()->setGameKind(c.kind);
        MonsterSprite* monster = MonsterSprite::createMonsterById(c.id);
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->getChildrenCount(), c.children) << c.kind << " " << c.id;
        EXPECT_FLOAT_EQ(monster->getContentSize().width, c.width) << c.kind << " " << c.id;
        if (c.children) {
            jb::Node* overlay = monster->getChildren()[0];
            scene_->addChild(monster);
            run(1);
            // The overlay turns by -50 degrees a second. One frame is 0.83 degrees, so the
            // tolerance of 1 allows for a start one frame late.
            EXPECT_NEAR(overlay->getRotation(), -50, 1) << c.id;
            EXPECT_EQ(overlay->getZOrder(), 1);
        }
    }
}

TEST_F(MonsterSpriteTest, StraightUpRisesAndReturnsToItsStartHeight) {
    // A speed of 1000 gives 400 reference units a second. With gravity -450 the top is at 400 *
    // 400 / 900 = 177.8, reached after 400 / 450 = 0.889 s.
    MonsterSprite* fruit = launch(2, 400, 0, 90, 1000);
    float top = 0;
    int topFrame = 0, backFrame = 0;
    // Ends after 150 frames (2.5 s) even if the monster never comes back; backFrame is then 0 and
    // the time check fails.
    for (int frame = 1; frame <= 150 && !backFrame; ++frame) {
        step();
        float y = fruit->getPositionY();
        EXPECT_NEAR(fruit->getPositionX(), 240, 1e-3);
        if (y > top) {
            top = y;
            topFrame = frame;
        }
        // The monster starts at y = 0, so the first ten frames are not taken for a return.
        if (frame > 10 && y <= 0) backFrame = frame;
    }
    // vy = 400, t = 0.889 s: up 177.8 reference units, back after 1.78 s.
    EXPECT_NEAR(top / gScaleY, 177.8, 0.2);
    EXPECT_NEAR(topFrame / 60.0, 0.889, 2 / 60.0);
    EXPECT_NEAR(backFrame / 60.0, 1.778, 2 / 60.0);
    // Then it keeps falling at its landing speed, 400 reference units per second.
    float y0 = fruit->getPositionY();
    run(1);
    EXPECT_NEAR((y0 - fruit->getPositionY()) / gScaleY, 400, 1);
    // The turn is 3000 degrees in 20 s, or 150 a second, and is not wrapped at 360. With backFrame
    // near 107 this expects about 417 degrees.
    EXPECT_NEAR(fruit->getRotation(), 3000.f / 20 * (backFrame + 60) / 60, 5);
}

TEST_F(MonsterSpriteTest, AboveNinetyDegreesFliesLeft) {
    // Angles are measured from the right, so 120 has a leftward part and 60 the same part to the
    // right. Both start at x = 240.
    MonsterSprite* fruit = launch(2, 400, 0, 120, 1000);
    run(0.5);
    EXPECT_LT(fruit->getPositionX(), 240);
    MonsterSprite* other = launch(2, 400, 0, 60, 1000);
    run(0.5);
    EXPECT_GT(other->getPositionX(), 240);
}

TEST_F(MonsterSpriteTest, WithoutGravityMonstersFlyStraightFor20Seconds) {
    setGravity(0);
    MonsterSprite* fruit = launch(2, 0, 100, 0, 100);   // 40 reference units per second
    run(10);
    EXPECT_NEAR(fruit->getPositionX(), 400 * gScaleX, 0.5);
    EXPECT_NEAR(fruit->getPositionY(), 100 * gScaleY, 1e-3);
    // By now 21 s have passed. At 40 units a second the monster would be at 840, but the flight
    // ends after 20 s, so it rests at 800.
    run(11);
    EXPECT_NEAR(fruit->getPositionX(), 800 * gScaleX, 1e-3);
}

TEST_F(MonsterSpriteTest, SurvivalFlightStartsAtItsOwnPosition) {
    // Built directly, because launch() goes through the manager with a level record and this
    // flight needs a CreateFInf.
    MonsterSprite* fruit = MonsterSprite::createMonsterById(2);
    scene_->addChild(fruit);
    CreateFInf inf;
    inf.startX = 400;
    inf.startY = 0;
    inf.speedY = 6;   // per frame of the survival tables
    inf.gravity = -0.1f;
    fruit->setFinf(inf);
    fruit->startMove();
    EXPECT_FALSE(fruit->isLevelLaunch());
    EXPECT_NEAR(fruit->getPositionX(), 240, 1e-4);
    EXPECT_EQ(fruit->getPositionY(), 0);
    // d = 6 / 6 = 1 s up and 1 s down, height 36 / 12 = 3 units.
    run(1);
    EXPECT_NEAR(fruit->getPositionY(), 3 * gScaleY, 0.02);
    run(1);
    EXPECT_NEAR(fruit->getPositionY(), 0, 0.1);
}

TEST_F(MonsterSpriteTest, ABossWithoutHitPointsNeitherFliesNorWanders) {
    MonsterSprite* boss = MonsterSprite::createMonsterById(17);
    scene_->addChild(boss);
    // The hit points are cleared before startMove(), which must then neither start a flight nor
    // schedule randomMove.
    boss->setHp(0);
    CreateMInf inf;
    inf.speed = 300;
    boss->setMinf(inf);
    boss->setPosition(240, 160);
    boss->startMove();
    run(2);
    EXPECT_EQ(boss->getPosition(), (jb::Vec2{240, 160}));
    EXPECT_FALSE(boss->isScheduled(&MonsterSprite::randomMove));
}

TEST_F(MonsterSpriteTest, ABossWandersAtItsSpeedAndStaysNearItsArea) {
    MonsterSprite* boss = launch(17, 400, 240, 0, 300);
    EXPECT_TRUE(boss->isScheduled(&MonsterSprite::randomMove));
    EXPECT_EQ(boss->getRotation(), 0);
    jb::Vec2 start = boss->getPosition();
    run(0.5);
    // One wandering step lasts 0.25 s at 300 points a second, which is 75 points. After 0.5 s
    // exactly one step has been made.
    EXPECT_NEAR(boss->getPosition().distance(start), 300 * 0.25f, 0.5);
    // At most one step of 75 beyond the wandering area.
    const jb::Rect reach(100 * gScaleX - 76, 40 * gScaleY - 76, 600 * gScaleX + 152, 400 * gScaleY + 152);
    // 120 rounds of 0.5 s cover a minute of wandering. The rectangle allows one point more than a
    // step on each side, hence 76 and 152.
    for (int i = 0; i < 120; ++i) {
        run(0.5);
        EXPECT_TRUE(reach.containsPoint(boss->getPosition())) << boss->getPosition().x << "," << boss->getPosition().y;
    }
    boss->endMove();
    EXPECT_FALSE(boss->isScheduled(&MonsterSprite::randomMove));
}

TEST_F(MonsterSpriteTest, AWanderingBossOutsideItsAreaHeadsForTheMiddle) {
    MonsterSprite* boss = launch(18, 400, 240, 0, 300);
    // Stops the scheduled wandering, so that only the direct call to randomMove below moves the
    // boss.
    boss->endMove();
    const jb::Vec2 centre(400 * gScaleX, 240 * gScaleY);
    // In points the area spans x from 60 to 420, and each of these starts lies outside it.
    for (jb::Vec2 p : {jb::Vec2(470, 300), jb::Vec2(10, 10), jb::Vec2(450, 20)}) {
        boss->setPosition(p);
        boss->randomMove(0.25f);
        run(0.3);
        // The distance to the middle shrinks by the whole step of 75 only if the boss heads
        // straight there; any other direction gains less.
        EXPECT_NEAR(centre.distance(p) - centre.distance(boss->getPosition()), 75, 0.5);
    }
}

TEST_F(MonsterSpriteTest, BossReactions) {
    MonsterSprite* boss = MonsterSprite::createMonsterById(19);
    // A hit leads through three movements: hurt, second idle, idle. The boss cannot be hurt again
    // until the second idle completes, so the checks below also cover the moments between. The
    // events are passed in by hand, which makes an armature unnecessary.
    boss->showBossHurted();
    EXPECT_EQ(boss->getBossMovement(), BOSS_HURT);
    EXPECT_FALSE(boss->canHurt());
    boss->onBossMovementEvent(jb::MovementEventType::Complete, "shoushang");
    EXPECT_EQ(boss->getBossMovement(), BOSS_IDLE2);
    EXPECT_FALSE(boss->canHurt());
    boss->onBossMovementEvent(jb::MovementEventType::Start, "daiji2");
    EXPECT_FALSE(boss->canHurt());
    boss->onBossMovementEvent(jb::MovementEventType::Complete, "daiji2");
    EXPECT_EQ(boss->getBossMovement(), BOSS_IDLE);
    EXPECT_TRUE(boss->canHurt());

    // A completed loop of the plain idle also restores the flag, even when no hurt movement came
    // before it.
    boss->setCanHurt(false);
    boss->onBossMovementEvent(jb::MovementEventType::LoopComplete, "daiji");
    EXPECT_TRUE(boss->canHurt());

    std::vector<int> attacks;
    // The attack varies from call to call, so it is asked for 20 times and both kinds must turn
    // up. Each call must also make the boss hurtable again.
    for (int i = 0; i < 20; ++i) {
        boss->setCanHurt(false);
        boss->showBossAttack();
        EXPECT_TRUE(boss->canHurt());
        attacks.push_back(boss->getBossMovement());
    }
    EXPECT_NE(std::find(attacks.begin(), attacks.end(), BOSS_ATTACK1), attacks.end());
    EXPECT_NE(std::find(attacks.begin(), attacks.end(), BOSS_ATTACK2), attacks.end());
    boss->onBossMovementEvent(jb::MovementEventType::Complete, "gongji1");
    EXPECT_EQ(boss->getBossMovement(), BOSS_IDLE);

    MonsterSprite* pitaya = MonsterSprite::createMonsterById(16);
    pitaya->showPitayaHurted();
    EXPECT_FALSE(pitaya->canHurt());
    // The same call on an ordinary fruit must change nothing, so it stays hurtable.
    MonsterSprite* fruit = MonsterSprite::createMonsterById(0);
    fruit->showPitayaHurted();
    EXPECT_TRUE(fruit->canHurt());
}

TEST_F(MonsterSpriteTest, ABossArmatureRunsTheHurtAndSecondIdleBeforeTheNextHit) {
    // This test plays real armature files, so it leaves the fixture's empty resource folder. The
    // path has to change before the files are loaded, and they have to be loaded before the
    // launch.
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    ASSERT_TRUE(jb::ArmatureDataCache::getInstance()->addArmatureFileInfo("monsters/boss1.png", "monsters/boss1.plist",
                                                                          "monsters/boss1.xml"));
    MonsterSprite* boss = launch(18, 400, 240, 0, 0);
    jb::Armature* body = boss->getArmature();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getParent(), boss);
    EXPECT_EQ(body->getAnchorPoint(), gBossPos[1]);
    EXPECT_EQ(body->getAnimation()->getCurrentMovementIndex(), BOSS_IDLE);
    step();
    boss->showBossHurted();
    EXPECT_EQ(body->getAnimation()->getCurrentMovementID(), "shoushang");
    // Starts with the movement already checked, so seen.back() is valid in the first round.
    std::vector<std::string> seen{"shoushang"};
    int frames = 0;
    // At most 600 frames, which is 10 s, so an armature that never finishes fails the test and
    // does not hang it.
    for (; frames < 600 && !boss->canHurt(); ++frames) {
        step();
        const std::string& now = body->getAnimation()->getCurrentMovementID();
        // Only a change is recorded, so a movement that lasts many frames gives one entry.
        if (now != seen.back()) seen.push_back(now);
    }
    EXPECT_TRUE(boss->canHurt());
    EXPECT_EQ(seen, (std::vector<std::string>{"shoushang", "daiji2", "daiji"}));
    // The cache is shared by the whole process, so the data is removed to keep it from other
    // tests.
    jb::ArmatureDataCache::getInstance()->removeAll();
}

TEST(BossTablesTest, MovementNamesAndAnchors) {
    const char* names[] = {"daiji", "daiji2", "gongji1", "gongji2", "shoushang", "siwang"};
    // Compares the characters and not the pointers. The BOSS_ constants index this table, so its
    // order is part of the contract.
    for (int i = 0; i < BOSS_MOVEMENT_COUNT; ++i) EXPECT_STREQ(gBossAction[i], names[i]);
    EXPECT_EQ(gBossPos[0], (jb::Vec2{0.55f, 0.3f}));
    EXPECT_EQ(gBossPos[2], (jb::Vec2{0.5f, 0.3f}));
}

class MoveBySpeedTest : public FightTest {};

TEST_F(MoveBySpeedTest, EachStepFollowsTheBallisticFormula) {
    jb::Node* node = jb::Node::create();
    MoveBySpeed* move = MoveBySpeed::create(100, 90, -10);
    EXPECT_EQ(move->getDuration(), 50);
    EXPECT_NEAR(move->getSpeedY(), 35, 1e-4);
    move->startWithTarget(node);
    // y = t * vy * 50 + 0.5 * g * t * t, then vy += t * g.
    move->update(0.1f);
    // The first step gives 0.1 * 35 * 50 - 0.5 * 10 * 0.01 = 174.95, and the vertical speed drops
    // from 35 to 34.
    EXPECT_NEAR(node->getPositionY(), 174.95, 1e-3);
    // Here t is 0.2, the whole progress and not the difference: 0.2 * 34 * 50 - 0.5 * 10 * 0.04 =
    // 339.8. The speed then falls by 2 to 32. As each call changes the speed, the result depends
    // on the calls before it.
    move->update(0.2f);
    EXPECT_NEAR(node->getPositionY(), 339.8, 1e-3);
    EXPECT_NEAR(move->getSpeedY(), 32, 1e-4);
}

TEST_F(MoveBySpeedTest, MovesByOthersAddUp) {
    jb::Node* node = jb::Node::create();
    scene_->addChild(node);
    node->runAction(MoveBySpeed::create(100, 90, 0));
    run(0.5);
    // Shifts the node by hand halfway through. The action must add its own movement to this and
    // not write back a position based on the start, so x stays 100 while y still reaches 35.
    node->setPosition(node->getPosition() + jb::Vec2(100, 0));
    run(0.5);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 35, 0.05);
}
