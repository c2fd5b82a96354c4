// The bot's finger against the real blade, monsters and cut tests: a small fight layer that
// cuts every 1/45 s as the level fight does, monsters launched and flown by their own actions,
// and the planner's steps injected as touches.
#include <algorithm>
#include <cmath>
#include <memory>

#include "../fight/FightTestSupport.h"
#include "AutoPlay/BladePlanner.h"
#include "AutoPlay/FightView.h"
#include "Fight/DrawLines.h"
#include "GameApp.h"
#include "SpriteObject/MySpriteManager.h"
#include "base/Scheduler.h"

namespace {

// The level fight's blade loop and nothing else.
class BladeLayer : public DrawLines {
public:
    static BladeLayer* create() { return jb::createAutoreleased<BladeLayer>(); }
    bool init() override {
        if (!DrawLines::init()) return false;
        setTouchEnabled(true);
        setTouchPriority(-120);
        schedule([this](float) { cut(); }, "cut", 1 / 45.f);
        return true;
    }
    // One pass over the blade's lines. A line that isn't touched is skipped, so a lifted finger
    // cuts nothing.
    void cut() {
        for (const auto& [id, line] : getLines()) {
            if (!line->touched) continue;
            manager->getMonsterWithTouchPos(line->touchPos, line->angle);
            manager->MonsterOutOfTouchPos(line->touchPos);
        }
        // This stands outside the loop, so it runs on every pass, even when no line is touched.
        manager->deleteOutOfWorldSps();
    }
    // Not owned. The cut pass uses it without a check, so it has to be set before the first
    // scheduled pass.
    MySpriteManager* manager = nullptr;
};

// Joins the bot to a running fight. The planner's steps go in as touches, the blade layer turns
// them into cuts, and the fake fight records the calls that the tests count afterwards.
class BladePlannerTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        // Pictures for ids 0 to 23 cover every monster the tests launch.
        for (int id = 0; id < 24; ++id) writePicture("monsters/fruit" + std::to_string(id) + "_0.png", 80, 80);
        layer_ = BladeLayer::create();
        layer_->manager = &manager_;
        scene_->addChild(layer_);
        monsters_ = jb::Node::create();
        layer_->addChild(monsters_, -5);
        seen_.reserve(64);
    }

    void TearDown() override {
        // The callback captures this fixture, so it is removed before the base class tears down.
        // Tests that never started the bot have nothing to remove, and some tests have already
        // removed it themselves.
        if (bot_) director()->getScheduler()->unscheduleUpdate(this);
        FightTest::TearDown();
    }

    // The bot plays from now on, before the cut tests of every frame.
    void startBot(BladePlanner::Style style, uint32_t seed = 1) {
        bot_ = std::make_unique<BladePlanner>(style, seed);
        // The fixture's address is the key under which the callback is removed again, so a test
        // that starts the bot twice unschedules it in between.
        director()->getScheduler()->scheduleUpdate([this](float) { botFrame(); }, this,
                                                   jb::Scheduler::kPrioritySystem + 1);
    }

    // Plays one frame of the bot. The step is taken before the monsters are shown, so it rests on
    // what the planner observed up to the previous frame, and on the first frame it has observed
    // nothing.
    void botFrame() {
        const BladePlanner::Step step = bot_->nextStep();
        switch (step.act) {
        case BladePlanner::Act::Down:
            touches().injectTouchDown(0, step.at.x, step.at.y);
            // Remembers where each stroke began, for the test that keeps strokes off the buttons.
            downs_.push_back(step.at);
            break;
        case BladePlanner::Act::Move: touches().injectTouchMove(0, step.at.x, step.at.y); break;
        case BladePlanner::Act::Up: touches().injectTouchUp(0, step.at.x, step.at.y); break;
        case BladePlanner::Act::None: break;
        }
        seeMonsters(manager_.getMonsterSpriteList(), seen_);
        // The time scale goes along with the monsters, and so do the areas where no stroke should
        // begin.
        bot_->observe(seen_, director()->getScheduler()->getTimeScale(), keepOff_);
    }

    // A monster thrown as a level event throws it (reference units, degrees, map speed).
    MonsterSprite* launch(int id, int x, int y, float degree, float velocity) {
        MonsterSprite* m = manager_.createMonsterById(id);
        monsters_->addChild(m, 10);
        CreateMInf inf;
        inf.monsterId = id;
        inf.startX = x;
        inf.startY = y;
        inf.angle = degree;
        inf.speed = velocity;
        // The flight data keeps the reference units while the node's position is scaled to the
        // screen. Both are set before the flight starts.
        m->setMinf(inf);
        m->setPosition(x * gScaleX, y * gScaleY);
        m->startMove();
        return m;
    }

    int cuts(int id) const {
        return int(std::count_if(fight_.calls.begin(), fight_.calls.end(),
                                 [id](const FakeFight::Call& c) { return c.what == "fruitCut" && c.id == id; }));
    }
    // Counts ids up to 15 as fruit. The pitaya (16) and the boss (17) are left out here and from
    // the bomb count, and have their own tests.
    int fruitCuts() const {
        return int(std::count_if(fight_.calls.begin(), fight_.calls.end(),
                                 [](const FakeFight::Call& c) { return c.what == "fruitCut" && c.id <= 15; }));
    }
    // The bombs thrown in these tests have ids 21 to 23.
    int bombCuts() const {
        return int(std::count_if(fight_.calls.begin(), fight_.calls.end(),
                                 [](const FakeFight::Call& c) { return c.what == "fruitCut" && c.id > 20; }));
    }
    int calls(const std::string& what) const {
        return int(std::count_if(fight_.calls.begin(), fight_.calls.end(),
                                 [&](const FakeFight::Call& c) { return c.what == what; }));
    }

    BladeLayer* layer_ = nullptr;
    jb::Node* monsters_ = nullptr;
    // Built on the fake fight inherited from FightTest, which exists before this member and
    // outlives it.
    MySpriteManager manager_{fight_};
    std::unique_ptr<BladePlanner> bot_;
    std::vector<SeenMonster> seen_;
    // Empty unless a test fills it, and handed to the planner again on every frame.
    std::vector<jb::Rect> keepOff_;
    std::vector<jb::Vec2> downs_;
};

TEST_F(BladePlannerTest, AVolleyOfThreeIsCutBeforeItFalls) {
    startBot(BladePlanner::Style::Good);
    // All three start below the bottom edge, and the outer two lean inwards: 82 degrees goes right
    // from 330 and 98 degrees goes left from 470.
    launch(2, 330, -60, 82, 1250);
    launch(4, 400, -60, 90, 1200);
    launch(7, 470, -60, 98, 1250);
    run(3.5);
    EXPECT_EQ(cuts(2), 1);
    EXPECT_EQ(cuts(4), 1);
    EXPECT_EQ(cuts(7), 1);
    EXPECT_EQ(manager_.fruitNumber(), 0);
}

TEST_F(BladePlannerTest, StraightFlightsWithoutGravityAreCut) {
    profile()->setCurLevel(5);   // a level without gravity
    startBot(BladePlanner::Style::Good);
    // The first crosses from the left at 5 degrees, the second from the right at 185, and the
    // third rises from below at 80.
    launch(0, -100, 200, 5, 900);
    launch(6, 900, 300, 185, 900);
    launch(11, 300, -100, 80, 800);
    run(4);
    EXPECT_EQ(fruitCuts(), 3);
}

TEST_F(BladePlannerTest, BombsAmongFruitAreNeverCut) {
    struct Volley {
        const char* what;
        std::vector<std::array<float, 5>> throws;   // id, x, y, degree, velocity
    };
    const Volley volleys[] = {
        {"a bomb beside a fruit", {{3, 380, -60, 90, 1200}, {23, 470, -60, 90, 1200}}},
        {"a bomb between two fruit", {{1, 300, -60, 85, 1250}, {22, 400, -60, 90, 1200}, {5, 500, -60, 95, 1250}}},
        {"a bomb following a fruit", {{8, 200, -60, 70, 1300}, {21, 150, -60, 70, 1300}}},
        {"crossing bombs", {{0, 150, -60, 60, 1300}, {23, 650, -60, 120, 1300}, {6, 400, -60, 90, 1150}}},
        {"a bomb over a fruit", {{7, 400, -60, 90, 1100}, {23, 400, -60, 90, 1300}}},
    };
    for (const Volley& v : volleys) {
        SCOPED_TRACE(v.what);
        fight_.calls.clear();
        startBot(BladePlanner::Style::Good);
        int fruit = 0;
        for (const auto& t : v.throws) {
            launch(int(t[0]), int(t[1]), int(t[2]), t[3], t[4]);
            // The comparison adds 1 for a fruit and 0 for a bomb.
            fruit += t[0] <= 15;
        }
        run(4);
        EXPECT_EQ(bombCuts(), 0);
        // One fruit per volley may be left to spare a bomb. With two fruit at least one must be
        // cut, and with a single fruit none has to be.
        EXPECT_GE(fruitCuts(), fruit - 1);
        // Clears the field for the next volley: the monsters go, the bot's callback goes before
        // startBot registers another under the same key, and the finger is lifted.
        manager_.clearAllMonsters();
        director()->getScheduler()->unscheduleUpdate(this);
        touches().cancelAllTouches();
        run(0.5);
    }
}

TEST_F(BladePlannerTest, AWanderingBossIsRubbedDown) {
    startBot(BladePlanner::Style::Good);
    launch(17, 400, 240, 0, 150);   // 15 hit points
    run(6);
    // Of the 15 hits, the first 14 are reported as hurts and the last one as the cut, so 14 + 1
    // makes up the hit points.
    EXPECT_EQ(calls("showBossHurted"), 14);
    EXPECT_EQ(cuts(17), 1);
}

TEST_F(BladePlannerTest, ThePitayaIsRubbedOverAndOver) {
    startBot(BladePlanner::Style::Good);
    MonsterSprite* pitaya = launch(16, 400, 240, 0, 0);
    // Ends the flight that launch started, so the pitaya stays at its place while the bot rubs it.
    pitaya->stopAllActions();
    run(3);
    EXPECT_GE(calls("cutPitaya"), 10);
}

TEST_F(BladePlannerTest, NoStrokeBeginsOnAButton) {
    keepOff_ = {jb::Rect(0, 0, 120, 320)};
    startBot(BladePlanner::Style::Good);
    // The fruit start at x 60, 100, 140 and 180 and lean left at 95 degrees, which tempts the
    // finger towards the forbidden area.
    for (int i = 0; i < 4; ++i) launch(i, 60 + 40 * i, -60, 95, 1150);
    run(4);
    // Without this, a bot that never touched the screen would pass the check on its strokes.
    EXPECT_GT(fruitCuts(), 0);
    for (const jb::Vec2& d : downs_) EXPECT_FALSE(keepOff_[0].containsPoint(d)) << d.x << "," << d.y;
}

TEST_F(BladePlannerTest, TheCasualStyleLeavesAboutAThirdAndRepeatsItself) {
    // Thirty fruit, one every half second, from alternate sides.
    auto play = [&](BladePlanner::Style style, uint32_t seed) {
        // Each play starts with an empty field and an empty record, so counts and traces don't mix
        // between plays.
        manager_.clearAllMonsters();
        fight_.calls.clear();
        startBot(style, seed);
        // Reseeding gives every play the same throws: angles from 80 to 99 and speeds from 1150 to
        // 1299. Differences then come from the planner's style and seed.
        srand48(3);
        for (int i = 0; i < 30; ++i) {
            launch(i % 9, 200 + (i % 5) * 100, -60, 80 + float(lrand48() % 20), 1150 + float(lrand48() % 150));
            run(0.5);
        }
        // Gives the last fruit time to be cut or to fall before the trace is taken.
        run(2);
        std::vector<std::string> trace = fight_.summary();
        director()->getScheduler()->unscheduleUpdate(this);
        touches().cancelAllTouches();
        run(0.3);
        return trace;
    };
    const std::vector<std::string> good = play(BladePlanner::Style::Good, 5);
    // Read before the next play, which clears the recorded calls.
    const int goodCuts = fruitCuts();
    const std::vector<std::string> casual = play(BladePlanner::Style::Casual, 5);
    const int casualCuts = fruitCuts();
    EXPECT_GE(goodCuts, 29);
    EXPECT_GE(casualCuts, 12);
    EXPECT_LE(casualCuts, 24);
    // The same seed and the same throws must give the same record of calls, not merely the same
    // number of cuts.
    EXPECT_EQ(play(BladePlanner::Style::Casual, 5), casual);
}

}  // namespace
