/*
 * Checks how MySpriteManager hits, hurts and removes its monsters by letting it report to the fake
 * fight_, which records the callbacks. A test usually places monsters with add(), makes one
 * manager call such as getMonsterWithTouchPos, then compares calls(), alive() and the monsters'
 * own state. Ids select the behaviour: 16 is the pitaya, 17 to 20 are bosses, 21 to 23 are bombs,
 * and 9 is a fruit that sets off a bomb while bombWeapon is on. Callbacks come in the order the
 * monsters were added, so the order of the add() calls is part of each expected list.
 */
#include <cmath>

#include "FightTestSupport.h"
#include "GameApp.h"
#include "SpriteObject/MySpriteManager.h"

class MySpriteManagerTest : public FightTest {
protected:
    void SetUp() override {
        // The base fixture goes first because it supplies scene_, which the monster node is
        // attached to below.
        FightTest::SetUp();
        monsters_ = jb::Node::create();
        scene_->addChild(monsters_, -5);
        manager_ = std::make_unique<MySpriteManager>(fight_);
    }

    void TearDown() override {
        // The manager's destructor takes its monsters off monsters_, so it runs before the base
        // fixture's teardown, while that node is still there.
        manager_.reset();
        FightTest::TearDown();
    }

    // A monster of the manager's, a child of the monster node, at p (design points).
    MonsterSprite* add(int id, jb::Vec2 p) {
        // The manager lists the new monster but leaves attaching it to the caller. A monster is
        // therefore held in two places, the manager's list and the children of monsters_, and a
        // removal has to clear both.
        MonsterSprite* monster = manager_->createMonsterById(id);
        EXPECT_NE(monster, nullptr) << id;
        monsters_->addChild(monster, 10);
        monster->setPosition(p);
        return monster;
    }

    // Compares addresses without reading through the pointer, so it can be asked about a monster
    // that has already been removed and destroyed.
    bool alive(const MonsterSprite* monster) const {
        for (const MonsterSprite* m : manager_->getMonsterSpriteList())
            if (m == monster) return true;
        return false;
    }

    // One text per recorded callback, in the order they were made. Angles and positions are left
    // out, so tests that care about them read fight_.calls.
    std::vector<std::string> calls() const { return fight_.summary(); }

    jb::Node* monsters_ = nullptr;
    std::unique_ptr<MySpriteManager> manager_;
};

TEST_F(MySpriteManagerTest, HitCirclesTurnWithTheSprite) {
    struct Case {
        jb::Vec2 offset;
        float rotation;
        jb::Vec2 centre;
    };
    // Rotation is clockwise in degrees with y pointing up. Offset {10, 0} at 90 becomes {0, -10},
    // which gives centre {100, 90}; {-3, -4} at 270 becomes {4, -3}, which gives {104, 97}.
    const Case cases[] = {
        {{0, 0}, 45, {100, 100}},   {{10, 0}, 0, {110, 100}},  {{10, 0}, 90, {100, 90}},
        {{0, 10}, 90, {110, 100}},  {{-10, 0}, 0, {90, 100}},  {{0, -10}, 180, {100, 110}},
        {{3, 4}, 360, {103, 104}},  {{-3, -4}, 270, {104, 97}},
    };
    jb::Node* node = jb::Node::create();
    node->setPosition(100, 100);
    for (const Case& c : cases) {
        node->setRotation(c.rotation);
        jb::Vec2 centre = MySpriteManager::getRotateCenterPosOnLayer(node, c.offset);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-3) << c.offset.x << "," << c.offset.y << " @" << c.rotation;
        EXPECT_NEAR(centre.y, c.centre.y, 1e-3) << c.offset.x << "," << c.offset.y << " @" << c.rotation;
    }
}

TEST_F(MySpriteManagerTest, InsideGrowsBy23AndClearNeedsMoreThanRadiusPlus5) {
    MonsterSprite* boss = add(19, {240, 160});   // one circle of radius 72 at its position
    struct Case {
        float distance;
        bool inside, clear;
    };
    // Inside reaches to 72 + 23 = 95, limit included; clear starts beyond 72 + 5 = 77, limit
    // excluded. From 77.5 to 95 both answers are true, so neither function is the negation of the
    // other.
    const Case cases[] = {{0, true, false},    {77, true, false},   {77.5f, true, true},
                          {95, true, true},    {95.5f, false, true}, {200, false, true}};
    for (const Case& c : cases) {
        jb::Vec2 point(240 + c.distance, 160);
        EXPECT_EQ(manager_->getTouchPosWithSprite(point, boss), c.inside) << c.distance;
        EXPECT_EQ(manager_->touchPosOutOfSprite(point, boss), c.clear) << c.distance;
    }
}

TEST_F(MySpriteManagerTest, OneBladePointCutsEveryOrdinaryMonsterItIsIn) {
    MonsterSprite* a = add(2, {200, 100});
    MonsterSprite* b = add(6, {210, 100});
    MonsterSprite* bomb = add(22, {205, 110});
    MonsterSprite* far = add(7, {400, 300});
    manager_->getMonsterWithTouchPos({205, 100}, 0.5f);
    // The scan goes on after a hit, and with no flick to spend a bomb is cut like a fruit.
    EXPECT_EQ(calls(), (std::vector<std::string>{"fruitCut 2", "fruitCut 6", "fruitCut 22"}));
    EXPECT_FLOAT_EQ(fight_.calls[0].angle, 0.5f);
    // The callback gets the monster's own position, {210, 100}, not the blade point {205, 100}.
    EXPECT_EQ(fight_.calls[1].position, (jb::Vec2{210, 100}));
    EXPECT_FALSE(alive(a));
    EXPECT_FALSE(alive(b));
    EXPECT_FALSE(alive(bomb));
    EXPECT_TRUE(alive(far));
    // The cut monsters must be gone from the node as well as from the list; the one child left is
    // the far monster.
    EXPECT_EQ(monsters_->getChildrenCount(), 1u);
    EXPECT_EQ(manager_->fruitNumber(), 1);
}

TEST_F(MySpriteManagerTest, APitayaIsHitOncePerEntryAndStays) {
    MonsterSprite* pitaya = add(16, {240, 160});
    const jb::Vec2 in(240, 160), out(400, 300);
    manager_->getMonsterWithTouchPos(in, 1);
    // This point is still on the pitaya, so it must not re-arm it, and the next touch adds no
    // callback.
    manager_->MonsterOutOfTouchPos(in);
    manager_->getMonsterWithTouchPos(in, 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"cutPitaya 16"}));
    EXPECT_FALSE(pitaya->canHurt());
    // A point clear of the pitaya re-arms it, so the touch after this one counts as a new entry
    // and gives the second callback.
    manager_->MonsterOutOfTouchPos(out);
    EXPECT_TRUE(pitaya->canHurt());
    manager_->getMonsterWithTouchPos(in, 1);
    EXPECT_EQ(calls().size(), 2u);
    EXPECT_TRUE(alive(pitaya));
    EXPECT_EQ(manager_->getPitaya(), pitaya);
}

TEST_F(MySpriteManagerTest, ABossTakesOneHitUntilReArmedAndDiesAtItsLastPoint) {
    MonsterSprite* boss = add(19, {240, 160});
    // Two points show both outcomes: the first hit leaves 1 and reports showBossHurted, the second
    // takes the last point, reports fruitCut instead and removes the boss.
    boss->setHp(2);
    const jb::Vec2 point(240, 160);
    manager_->getMonsterWithTouchPos(point, 0);
    EXPECT_EQ(boss->getHp(), 1);
    EXPECT_FALSE(boss->canHurt());
    EXPECT_EQ(boss->getBossMovement(), BOSS_HURT);
    // The blade has not left the boss since the first hit, so canHurt is still false and nothing
    // is reported.
    manager_->getMonsterWithTouchPos(point, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"showBossHurted"}));
    // Moving 80 points away re-arms it while the point still counts as inside: hit again.
    manager_->MonsterOutOfTouchPos({320, 160});
    EXPECT_TRUE(boss->canHurt());
    manager_->getMonsterWithTouchPos({320, 160}, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"showBossHurted", "fruitCut 19"}));
    EXPECT_FALSE(alive(boss));
}

TEST_F(MySpriteManagerTest, FruitNineWithABombWeaponDetonatesTheWindowAndEndsTheScan) {
    fight_.bombWeapon = true;
    // Fruit 9 is added first so that the scan meets it before fruit 2 at the same point.
    add(9, {100, 100});
    add(2, {100, 100});                      // at the blade too, but the scan has ended
    add(4, {400, 250});                      // elsewhere in the window
    MonsterSprite* boss = add(17, {300, 200});
    MonsterSprite* outside = add(5, {530, 100});
    manager_->getMonsterWithTouchPos({100, 100}, 0);
    // Fruit 9 is cut itself, then the other fruits in the window are bombed in list order, then
    // the fight shakes. Fruit 2 gets fruitBomb rather than fruitCut although the blade is on it.
    EXPECT_EQ(calls(), (std::vector<std::string>{"fruitCut 9", "fruitBomb 2", "fruitBomb 4", "shake 4"}));
    // The fake keeps the two times of a shake in the position field of the recorded call.
    EXPECT_FLOAT_EQ(fight_.calls.back().position.x, 0.8f);   // duration
    EXPECT_FLOAT_EQ(fight_.calls.back().position.y, 0.05f);  // step time
    EXPECT_EQ(boss->getHp(), 14);
    EXPECT_TRUE(alive(boss));
    EXPECT_TRUE(alive(outside));
    // The two left are the boss, which a detonation does not remove, and the fruit at x 530, which
    // lies beyond the window.
    EXPECT_EQ(manager_->fruitNumber(), 2);
}

TEST_F(MySpriteManagerTest, FruitNineWithoutABombWeaponIsAFruit) {
    add(9, {100, 100});
    add(2, {100, 100});
    manager_->getMonsterWithTouchPos({100, 100}, 0);
    // Without the weapon fruit 9 neither bombs the window nor ends the scan, so one call cuts
    // both.
    EXPECT_EQ(calls(), (std::vector<std::string>{"fruitCut 9", "fruitCut 2"}));
}

TEST_F(MySpriteManagerTest, AFlickBatsTheFirstBombAwayAndTheNextExplodes) {
    fight_.flickCount = 1;
    add(21, {100, 100});
    add(22, {100, 100});
    // The single flick goes to bomb 21 and ends the scan; bomb 22, at the same point, has to wait
    // for the next call.
    manager_->getMonsterWithTouchPos({100, 100}, 0.25f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"flickBomb 21"}));
    EXPECT_EQ(fight_.flickCount, 0);
    // With flickCount down to 0 the remaining bomb takes the ordinary cut. The flicked bomb had
    // already left the list, so none remain.
    manager_->getMonsterWithTouchPos({100, 100}, 0.25f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"flickBomb 21", "fruitCut 22"}));
    EXPECT_EQ(manager_->fruitNumber(), 0);
}

TEST_F(MySpriteManagerTest, MonstersThatCannotBeHurtAreSkipped) {
    MonsterSprite* fruit = add(2, {100, 100});
    fruit->setCanHurt(false);
    manager_->getMonsterWithTouchPos({100, 100}, 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(alive(fruit));
}

TEST_F(MySpriteManagerTest, SurvivalCutsEverythingItIsInWithoutSpecialCases) {
    MonsterSprite* boss = add(17, {100, 100});
    boss->setCanHurt(false);
    add(16, {100, 100});
    add(9, {100, 100});
    add(3, {400, 300});
    fight_.bombWeapon = true;
    // This scan ignores what getMonsterWithTouchPos respects: the boss's canHurt of false, the
    // pitaya's staying alive and the bombing by fruit 9. Everything at the point is cut and
    // removed; fruit 3 is elsewhere and stays.
    manager_->getFruitWithTouchPos({100, 100}, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"fruitCut 17", "fruitCut 16", "fruitCut 9"}));
    EXPECT_EQ(manager_->fruitNumber(), 1);
}

TEST_F(MySpriteManagerTest, LeavingTheWorldByMoreThanOnePoint) {
    // Monsters without pictures have a bounding box of one point at their position; the world
    // is x -120..600, y -133..453.
    MonsterSprite* edge = add(2, {600, 0});
    MonsterSprite* corner = add(3, {-120, -133});
    MonsterSprite* right = add(4, {600.5f, 0});
    MonsterSprite* below = add(5, {0, -134});
    // Touching the border still counts as in the world: x 600 and the corner stay, while x 600.5
    // and y -134 are removed.
    manager_->deleteOutOfWorldSps();
    EXPECT_TRUE(alive(edge));
    EXPECT_TRUE(alive(corner));
    EXPECT_FALSE(alive(right));
    EXPECT_FALSE(alive(below));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(manager_->worldRect(), (jb::Rect{-120, -133, 720, 586}));
}

TEST_F(MySpriteManagerTest, SurvivalCountsTheMissedFruit) {
    // Game kind 1 is survival, where a fruit leaving the world is reported through missFruit
    // instead of being dropped silently as in the test above.
    profile()->setGameKind(1);
    add(2, {100, 100});
    MonsterSprite* gone = add(7, {100, 500});
    gone->runAction(jb::RotateBy::create(5, 100));
    manager_->deleteOutOfWorldSps();
    EXPECT_EQ(calls(), (std::vector<std::string>{"missFruit 7"}));
    EXPECT_EQ(manager_->fruitNumber(), 1);
}

TEST_F(MySpriteManagerTest, BombingEverythingSparesBossesAndThePitaya) {
    add(2, {100, 100});
    add(22, {500, 300});
    // Together with bomb 22 this brackets the window's right edge: x 500 is still bombed, x 517 is
    // not.
    MonsterSprite* outside = add(3, {517, 100});
    MonsterSprite* boss = add(18, {200, 200});
    MonsterSprite* weak = add(19, {250, 200});
    weak->setHp(1);
    MonsterSprite* pitaya = add(16, {240, 160});
    manager_->bombAllMonster();
    EXPECT_EQ(calls(), (std::vector<std::string>{"fruitBomb 2", "fruitBomb 22"}));
    EXPECT_TRUE(alive(outside));
    EXPECT_EQ(boss->getHp(), 29);
    // A bomb does not take a boss's last point: 1 stays 1, whereas subBossHp finishes such a boss.
    EXPECT_EQ(weak->getHp(), 1);
    EXPECT_TRUE(alive(weak));
    EXPECT_EQ(pitaya->getHp(), 99998);
}

TEST_F(MySpriteManagerTest, TheSwordPullsFruitsInAndBlowsThemUpAtTheMiddle) {
    add(23, {700, 100});                                   // a bomb anywhere
    MonsterSprite* middle = add(1, {250, 170});           // inside the sword circle
    middle->runAction(jb::MoveBy::create(10, jb::Vec2(100, 0)));
    MonsterSprite* pulled = add(2, {20, 20});             // in the window, outside the circle
    MonsterSprite* away = add(3, {530, 100});             // outside the window
    MonsterSprite* pitaya = add(16, {240, 160});
    MonsterSprite* boss = add(20, {250, 160});
    // One call treats monsters by kind and place: the bomb goes off even outside the window, the
    // fruit inside the circle blows up, and the other fruit in the window is flagged and starts
    // moving to the middle.
    manager_->cutFruitWithSword();
    EXPECT_EQ(calls(), (std::vector<std::string>{"fruitBomb 23", "fruitBomb 1"}));
    EXPECT_TRUE(pulled->isSword());
    EXPECT_FALSE(away->isSword());
    EXPECT_FALSE(pitaya->isSword());
    EXPECT_EQ(boss->getHp(), 60);
    // The pull is over within 0.55 s. The target height is written as 240 times gScaleY, so the
    // expectation follows the scale.
    run(0.55);
    EXPECT_NEAR(pulled->getPositionX(), 240, 1e-3);
    EXPECT_NEAR(pulled->getPositionY(), 240 * gScaleY, 1e-3);
    // The pulled fruit now lies inside the circle, so the same call that flagged it before blows
    // it up.
    manager_->cutFruitWithSword();
    EXPECT_EQ(calls().back(), "fruitBomb 2");
    EXPECT_FALSE(alive(pulled));

    MonsterSprite* flagged = add(4, {30, 30});
    // Flags the new fruit without giving it time to reach the middle, so that clearSwordMonsters
    // finds a flagged monster to remove; the unflagged ones must stay.
    manager_->cutFruitWithSword();
    manager_->clearSwordMonsters();
    EXPECT_FALSE(alive(flagged));
    EXPECT_TRUE(alive(away));
    EXPECT_TRUE(alive(pitaya));
}

TEST_F(MySpriteManagerTest, BossDamageHurtsWhatCanBeHurtAndFinishesTheLastPoint) {
    MonsterSprite* strong = add(18, {100, 100});
    strong->setHp(5);
    MonsterSprite* guarded = add(19, {200, 100});
    guarded->setHp(5);
    guarded->setCanHurt(false);
    MonsterSprite* dying = add(20, {300, 100});
    dying->setHp(1);
    MonsterSprite* fruit = add(2, {100, 100});
    // The damage of 2 meets three bosses: 5 becomes 3 and canHurt goes off, the guarded one keeps
    // its 5, and the one with 1 point is removed through fruitCut.
    manager_->subBossHp(2);
    EXPECT_EQ(strong->getHp(), 3);
    EXPECT_FALSE(strong->canHurt());
    EXPECT_EQ(guarded->getHp(), 5);
    EXPECT_FALSE(alive(dying));
    EXPECT_TRUE(alive(fruit));
    EXPECT_EQ(calls(), (std::vector<std::string>{"showBossHurted", "fruitCut 20"}));
    // No blade is involved in this cut, so it carries angle 0.
    EXPECT_FLOAT_EQ(fight_.calls[1].angle, 0);
}

TEST_F(MySpriteManagerTest, BossWideSettingsAndThePitayaEnd) {
    MonsterSprite* a = add(17, {100, 100});
    MonsterSprite* b = add(18, {200, 100});
    MonsterSprite* fruit = add(2, {300, 100});
    MonsterSprite* pitaya = add(16, {240, 160});
    manager_->setBossHp(7);
    manager_->setBossCanHurted(false);
    EXPECT_EQ(a->getHp(), 7);
    EXPECT_EQ(b->getHp(), 7);
    EXPECT_EQ(fruit->getHp(), 1);
    EXPECT_FALSE(b->canHurt());
    EXPECT_TRUE(fruit->canHurt());
    // Starting an attack makes a boss vulnerable again after setBossCanHurted(false). The test
    // accepts either attack movement.
    manager_->playBossAttack();
    EXPECT_TRUE(a->canHurt());
    EXPECT_GE(a->getBossMovement(), BOSS_ATTACK1);
    EXPECT_LE(a->getBossMovement(), BOSS_ATTACK2);
    manager_->endPitaya();
    EXPECT_EQ(calls(), (std::vector<std::string>{"showPitayaEnd 16"}));
    EXPECT_EQ(fight_.calls[0].position, (jb::Vec2{240, 160}));
    EXPECT_FALSE(alive(pitaya));
    EXPECT_EQ(manager_->getPitaya(), nullptr);
    manager_->clearAllMonsters();
    EXPECT_EQ(manager_->fruitNumber(), 0);
    EXPECT_EQ(monsters_->getChildrenCount(), 0u);
}

TEST_F(MySpriteManagerTest, AnUnknownIdIsRefused) {
#ifdef NDEBUG
    // With NDEBUG the assertion is compiled out, so an unknown id has to be turned down by a null
    // result and a log line, with the list unchanged.
    EXPECT_EQ(manager_->createMonsterById(24), nullptr);
    EXPECT_EQ(manager_->createMonsterById(-3), nullptr);
    EXPECT_TRUE(logged("data get error!"));
    EXPECT_EQ(manager_->fruitNumber(), 0);
#else
    // In a debug build the assertion ends the process. EXPECT_DEATH runs the call in a child
    // process, so this fixture goes on unharmed.
    EXPECT_DEATH(manager_->createMonsterById(24), "data get error!");
#endif
}

TEST_F(MySpriteManagerTest, DestroyingTheManagerTakesEveryMonsterAway) {
    MonsterSprite* fruit = add(2, {100, 100});
    // A running action checks that a monster still in motion is taken away too. TearDown's later
    // reset of the empty pointer does nothing.
    fruit->runAction(jb::MoveBy::create(5, jb::Vec2(10, 0)));
    add(3, {100, 100});
    manager_.reset();
    EXPECT_EQ(monsters_->getChildrenCount(), 0u);
}

TEST_F(MySpriteManagerTest, ACallbackThatClearsTheFightDuringAScanIsSafe) {
    struct Clearing : FakeFight {
        MySpriteManager* manager = nullptr;
        void fruitCut(int id, const jb::Vec2& p, float a) override {
            FakeFight::fruitCut(id, p, a);
            // Empties the manager's list from inside its own scan, which must then stop instead of
            // walking on to the two fruits at the same point.
            if (id == 23) manager->clearAllMonsters();
        }
    } clearing;
    manager_ = std::make_unique<MySpriteManager>(clearing);
    clearing.manager = manager_.get();
    add(23, {100, 100});
    add(2, {100, 100});
    add(3, {100, 100});
    manager_->getMonsterWithTouchPos({100, 100}, 0);
    EXPECT_EQ(clearing.summary(), (std::vector<std::string>{"fruitCut 23"}));
    EXPECT_EQ(manager_->fruitNumber(), 0);
    // The manager reports to clearing, a local that is gone before TearDown runs, so the manager
    // has to be destroyed here first.
    manager_.reset();
}
