/*
 * Checks the rules of a survival run against tables of worked cases, from stages, HP and bursts to
 * fruit draws, launches and the end of the run. A test starts a layer with startRun, sets stage,
 * score, HP or interval by hand, calls the rule directly and reads the result from the layer's
 * getters. No frame is stepped after startRun, so time passes only where a test calls an update
 * itself. Where one layer serves several rows, each row starts from what the last one left, and
 * their order matters.
 */
#include <cmath>
#include <map>
#include <set>

#include "SurvivalTestSupport.h"
#include "scene/LabelBMFont.h"
#include "scene/ProgressTimer.h"

namespace {

// The stage table as the game's design gives it: leave-at score, interval change, drain.
struct StageRow {
    int leaveAt;
    // Belongs to the stage being entered, not the one being left: leaving stage 5 at 280 points
    // applies row 6's -0.1.
    float change;
    float drain;
};
const StageRow kStageRows[21] = {
    {20, 0, 2.0f},      {40, 0, 2.0f},      {80, 0, 2.1f},      {130, 0, 2.2f},     {200, 0, 2.3f},
    {280, 0, 2.4f},     {380, -0.1f, 2.5f}, {500, 0, 2.8f},     {640, 0, 3.0f},     {800, 0, 3.3f},
    {1000, -0.1f, 3.5f}, {1230, 0, 4.0f},   {1500, 0, 3.5f},    {1800, 0, 4.0f},    {2300, -0.1f, 3.5f},
    {3000, 0, 4.0f},    {4000, 0, 3.5f},    {6000, 0, 4.0f},    {9000, 0, 3.5f},    {15000, 0, 4.0f},
    {30000, -0.1f, 3.5f},
};

}  // namespace

TEST_F(SurvivalTest, TheStageRisesOneStepPerTickOnceTheScoreReachesItsThreshold) {
    SurvivalLayer* fight = startRun();
    for (int stage = 0; stage < 20; ++stage) {
        SCOPED_TRACE(testing::Message() << "stage " << stage);
        fight->jumpToStage(stage);
        fight->setScore(kStageRows[stage].leaveAt - 1);
        // Set afresh for each stage so that earlier changes do not add up. 1.2 also leaves room
        // for a step of 0.1 inside the 0.7 to 1.5 limits.
        fight->setWaveInterval(1.2f);
        fight->stageAdvance();
        EXPECT_EQ(fight->getStage(), stage) << "one point short stays";
        fight->setScore(kStageRows[stage].leaveAt);
        fight->stageAdvance();
        EXPECT_EQ(fight->getStage(), stage + 1);
        EXPECT_FLOAT_EQ(fight->getWaveInterval(), 1.2f + kStageRows[stage + 1].change);
        EXPECT_EQ(fight->getStageLabel()->getString(), std::to_string(stage + 1));
    }
    // Far above the last row's 30000, so only the lack of a further stage can hold the run at 20.
    fight->setScore(1000000);
    fight->stageAdvance();
    EXPECT_EQ(fight->getStage(), 20) << "a run that outlives stage 20 stays on it";
}

TEST_F(SurvivalTest, AScoreFarPastSeveralThresholdsClimbsOneStagePerTick) {
    SurvivalLayer* fight = startRun();
    // 210 has reached stage 4's 200 but not stage 5's 280, so the climb must end at stage 5.
    fight->setScore(210);   // past stages 0 to 4
    for (int tick = 1; tick <= 6; ++tick) {
        fight->survivalUpdate(kTick);
        // Ticks 1 to 5 give stages 1 to 5; the sixth tick changes nothing.
        EXPECT_EQ(fight->getStage(), std::min(tick, 5)) << "tick " << tick;
    }
}

// The loss is the stage's drain less the interval, once that is clamped to 0.7 to 1.5. Stage 5 at
// interval 2.0 loses 2.4 - 1.5 = 0.9, and stage 13 at 0.4 loses 4.0 - 0.7 = 3.3.
TEST_F(SurvivalTest, HpDrainsEachTickByTheStagesDrainLessTheClampedInterval) {
    const struct {
        int stage;
        float interval;   // before the tick
        float loss;
    } cases[] = {{0, 1.5f, 0.5f}, {1, 1.5f, 0.5f}, {8, 1.5f, 1.5f}, {11, 0.7f, 3.3f}, {11, 1.0f, 3.0f},
                 {20, 1.5f, 2.0f}, {5, 2.0f, 0.9f}, {13, 0.4f, 3.3f}, {13, 0.6f, 3.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " interval " << c.interval);
        SurvivalLayer* fight = startRun();
        fight->jumpToStage(c.stage);
        fight->setHp(2000);
        fight->setWaveInterval(c.interval);
        fight->drainHp();
        EXPECT_NEAR(fight->getHp(), 2000 - c.loss, 1e-3);
        // The clamp must be stored in the layer as well as used in the sum, so the interval itself
        // is read back.
        EXPECT_GE(fight->getWaveInterval(), 0.7f);
        EXPECT_LE(fight->getWaveInterval(), 1.5f);
        fight->removeFromParentAndCleanup(true);
    }
}

// Stage 0 takes 2.0 - 1.5 = 0.5 per tick, so 3000 HP lasts 3000 / 0.5 = 6000 ticks. Halves are
// exact in a float, which lets the last tick be compared with zero exactly.
TEST_F(SurvivalTest, AFullBarLasts6000TicksAtStageZeroWithoutCuts) {
    SurvivalLayer* fight = startRun();
    for (int tick = 0; tick < 5999; ++tick) fight->drainHp();
    EXPECT_FLOAT_EQ(fight->getHp(), 0.5f);
    EXPECT_FALSE(fight->isEnded());
    fight->drainHp();
    EXPECT_EQ(fight->getHp(), 0);
    EXPECT_TRUE(fight->isEnded());
    EXPECT_EQ(fight->getEnd(), SurvivalLayer::End::Drain);
}

TEST_F(SurvivalTest, HpOnACutAndOnAMissFollowTheFruitTable) {
    const struct {
        int id;
        float cut;
        float miss;
        int score;
        int coins;
    } fruits[] = {{0, 10, -20, 1, 0},  {1, 10, -20, 3, 0},  {8, 10, -20, 1, 0},   {9, 15, -25, 5, 1},
                  {10, 20, -25, 5, 1}, {11, 25, -30, 5, 1}, {12, 30, -40, 10, 1}, {13, 20, -50, 5, 1},
                  {14, 20, -30, 5, 1}, {15, 20, -30, 5, 1}, {16, 200, -20, 10, 10}};
    for (const auto& f : fruits) {
        SCOPED_TRACE(testing::Message() << "id " << f.id);
        SurvivalLayer* fight = startRun();
        // 2000 leaves room for the largest gain of 200 below the bar's 3000, so no cap hides a
        // wrong value.
        fight->setHp(2000);
        cut(fight, f.id);
        EXPECT_FLOAT_EQ(fight->getHp(), 2000 + f.cut);
        EXPECT_EQ(fight->getCurScore(), f.score);
        EXPECT_EQ(fight->getCurCoin(), f.coins);
        // The miss is taken from the HP the cut left: fruit 16 goes 2000, 2200, 2180. One cut is
        // too few for a burst bonus to enter the sums.
        fight->missFruit(f.id);
        EXPECT_FLOAT_EQ(fight->getHp(), 2000 + f.cut + f.miss);
        fight->removeFromParentAndCleanup(true);
    }
}

// Ids from 17 up cost nothing, among them 23, the bomb, which may be let go by freely. A negative
// id costs 20, as fruit 0 does.
TEST_F(SurvivalTest, MissesOfIdsOutsideTheTableUseItsEnds) {
    const struct {
        int id;
        float change;
    } misses[] = {{23, 0}, {17, 0}, {99, 0}, {-4, -20}, {16, -20}};
    for (const auto& m : misses) {
        SCOPED_TRACE(testing::Message() << "id " << m.id);
        SurvivalLayer* fight = startRun();
        fight->setHp(1000);
        fight->missFruit(m.id);
        EXPECT_FLOAT_EQ(fight->getHp(), 1000 + m.change);
        fight->removeFromParentAndCleanup(true);
    }
}

// A bomb takes 400 HP and 100 from the maximum. The rows at 401 and 400 HP mark the edge: the
// first survives with 1, the second ends the run.
TEST_F(SurvivalTest, ACutBombCostsHpAndMaxHpAndBreaksTheBurstAndChain) {
    const struct {
        float hp, maxHp;
        float hpAfter, maxAfter;
        bool over;
    } cases[] = {{3000, 3000, 2600, 2900, false}, {2000, 3000, 1600, 2900, false},
                 // The maximum stops at 1000; HP above it is left alone.
                 {1500, 1050, 1100, 1000, false}, {900, 1000, 500, 1000, false}, {401, 3000, 1, 2900, false},
                 {400, 3000, 0, 2900, true},      {100, 3000, 0, 2900, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " max " << c.maxHp);
        SurvivalLayer* fight = startRun();
        // A new run has a maximum of 3000, so the difference brings it to the row's value: 1050 -
        // 3000 = -1950.
        fight->changeMaxHp(c.maxHp - 3000);
        fight->setHp(c.hp);
        cut(fight, 0, 7);   // a burst under way, and a chain begun
        ASSERT_EQ(fight->getChainCount(), 1);
        // The seven cuts paid 10 HP each, so the row's HP has to be put back before the bomb.
        fight->setHp(c.hp);
        cut(fight, 23);
        EXPECT_FLOAT_EQ(fight->getHp(), c.hpAfter);
        EXPECT_FLOAT_EQ(fight->getMaxHp(), c.maxAfter);
        EXPECT_EQ(fight->isEnded(), c.over);
        // The 7 points are the seven cuts themselves. Their burst bonus had not been paid yet, and
        // the bomb does not pay it.
        EXPECT_EQ(fight->getCurScore(), 7) << "a bomb scores nothing";
        if (!c.over) {
            EXPECT_EQ(fight->getBurstCount(), 0);
            EXPECT_EQ(fight->getChainCount(), 0);
        } else {
            EXPECT_EQ(fight->getEnd(), SurvivalLayer::End::Bomb);
        }
        fight->removeFromParentAndCleanup(true);
    }
}

// Two limits are at work: HP stops at 3000 even when the maximum is higher, and the maximum stays
// between 1000 and 5000.
TEST_F(SurvivalTest, HpStaysWithinItsBarAndMaxHpWithinItsBounds) {
    SurvivalLayer* fight = startRun();
    fight->addHp(5000);
    EXPECT_EQ(fight->getHp(), 3000);
    // The maximum carries over from row to row: 3000, 3300, 3600, 5000, 3000, 1000, 5000. A raise
    // of 300 lifts HP too, but only to 3000 (2900 + 300 is cut short). The two raises that
    // overshoot 5000 leave HP as it was, and so does the drop to 1000 with HP at 1500.
    const struct {
        float change;
        float hpBefore;
        float maxAfter;
        float hpAfter;
    } steps[] = {{300, 2500, 3300, 2800}, {300, 2900, 3600, 3000}, {1500, 1000, 5000, 1000},
                 {-2000, 4000, 3000, 3000}, {-2500, 1500, 1000, 1500}, {4500, 800, 5000, 800}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "change " << s.change << " from max " << fight->getMaxHp());
        fight->setHp(s.hpBefore);
        fight->changeMaxHp(s.change);
        EXPECT_FLOAT_EQ(fight->getMaxHp(), s.maxAfter);
        EXPECT_FLOAT_EQ(fight->getHp(), s.hpAfter);
        EXPECT_LE(fight->getHp(), 3000);
    }
}

// Fewer than five cuts earn no bonus. From five to nine, the score bonus equals the number of cuts
// and the HP bonus has its own table: seven cuts end at 7 + 7 = 14 points and 1000 + 70 + 12 =
// 1082 HP.
TEST_F(SurvivalTest, BurstsPayWhenTheirWindowLapsesAndTenPaysAtOnce) {
    const struct {
        int cuts;
        int bonusScore;
        int bonusHp;
    } bursts[] = {{3, 0, 0}, {4, 0, 0}, {5, 5, 5}, {6, 6, 8}, {7, 7, 12}, {8, 8, 17}, {9, 9, 23}};
    for (const auto& b : bursts) {
        SCOPED_TRACE(testing::Message() << b.cuts << " cuts");
        SurvivalLayer* fight = startRun();
        fight->setHp(1000);
        cut(fight, 0, b.cuts);
        // The window is longer than 0.3 s and shorter than 0.6 s, so this step stays inside it and
        // the next one leaves it.
        fight->updateCombo(0.3f);
        EXPECT_EQ(fight->getCurScore(), b.cuts) << "nothing is paid inside the window";
        fight->updateCombo(0.3f);   // the window has run out
        fight->updateCombo(kTick);  // and the burst is paid
        EXPECT_EQ(fight->getCurScore(), b.cuts + b.bonusScore);
        EXPECT_FLOAT_EQ(fight->getHp(), 1000 + 10 * b.cuts + b.bonusHp);
        EXPECT_EQ(fight->getBurstCount(), 0);
        fight->removeFromParentAndCleanup(true);
    }

    SurvivalLayer* fight = startRun();
    fight->setHp(1000);
    cut(fight, 0, 10);
    // No updateCombo is called here, so the bonus can only have come from the tenth cut.
    EXPECT_EQ(fight->getCurScore(), 10 + 10) << "a burst of ten pays at once";
    EXPECT_FLOAT_EQ(fight->getHp(), 1000 + 100 + 30);
    EXPECT_EQ(fight->getBurstCount(), 0);
    // Ten cuts in one go count as a single step of the chain, not two.
    EXPECT_EQ(fight->getChainCount(), 1);
    cut(fight, 0, 5);
    EXPECT_EQ(fight->getChainCount(), 2) << "the fifteenth cut counts a second burst of five";
}

// The chain grows on the fifth cut of a burst and its reward is paid right then, before the
// burst's own bonus. Chain 3 adds 5 + 15 points at once and another 5 when the burst lapses.
TEST_F(SurvivalTest, EveryOddChainFromTheThirdPaysItsReward) {
    // Bursts of five, each paid when its window lapses, none 4 s apart.
    const struct {
        int chain;
        int reward;   // 0: none
        float hp;
    } chains[] = {{1, 0, 0},  {2, 0, 0},  {3, 15, 15}, {4, 0, 0},  {5, 20, 23}, {6, 0, 0},
                  {7, 25, 32.5f}, {8, 0, 0}, {9, 30, 43.5f}};
    // One layer runs through all the rows, because the chain has to grow from 1 to 9 without a
    // break.
    SurvivalLayer* fight = startRun();
    fight->setHp(1000);
    int score = 0;
    float hp = 1000;
    for (const auto& c : chains) {
        SCOPED_TRACE(testing::Message() << "chain " << c.chain);
        cut(fight, 0, 5);
        score += 5 + c.reward;
        hp += 50 + c.hp;
        EXPECT_EQ(fight->getChainCount(), c.chain);
        EXPECT_EQ(fight->getCurScore(), score);
        EXPECT_NEAR(fight->getHp(), hp, 1e-3);
        // 25 ticks are about 0.56 s: enough for the burst to lapse and pay, far too short to break
        // the chain.
        for (int t = 0; t < 25; ++t) fight->updateCombo(kTick);   // the burst lapses and pays
        score += 5;
        hp += 5;
        EXPECT_EQ(fight->getCurScore(), score);
    }
    // 182 ticks come to just over 4 s; the two spare ticks keep rounding in the summed time from
    // leaving it short.
    for (int t = 0; t < 4 * 45 + 2; ++t) fight->updateCombo(kTick);
    EXPECT_EQ(fight->getChainCount(), 0) << "four seconds without a cut break the chain";
}

// Fruit 13 lowers the interval by 0.1 and fruit 14 raises it by 0.1. The cut may go below the
// drain's floor: 0.7 becomes 0.6 and the next drain lifts it back to 0.7. At 0.4 the cut takes
// nothing more off, and at 1.5 fruit 14 adds nothing.
TEST_F(SurvivalTest, TheFastAndSlowFruitsMoveTheIntervalWithinItsLimits) {
    const struct {
        int id;
        float before;
        float after;   // after the cut
        float ticked;  // after the next drain's clamp
    } cases[] = {{13, 1.5f, 1.4f, 1.4f}, {13, 0.7f, 0.6f, 0.7f}, {13, 0.4f, 0.4f, 0.7f},
                 {14, 1.5f, 1.5f, 1.5f}, {14, 0.7f, 0.8f, 0.8f}, {0, 1.0f, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " at " << c.before);
        SurvivalLayer* fight = startRun();
        fight->setWaveInterval(c.before);
        cut(fight, c.id);
        EXPECT_NEAR(fight->getWaveInterval(), c.after, 1e-5);
        fight->drainHp();
        EXPECT_NEAR(fight->getWaveInterval(), c.ticked, 1e-5);
        fight->removeFromParentAndCleanup(true);
    }
}

TEST_F(SurvivalTest, EveryEighthCutOfFruit15CallsTheDragonAndRaisesMaxHp) {
    SurvivalLayer* fight = startRun();
    fight->setHp(2000);
    for (int n = 1; n <= 7; ++n) {
        cut(fight, 15);
        EXPECT_EQ(fight->getDragonCount(), n);
        EXPECT_FALSE(dragonPushed()) << "cut " << n;
    }
    cut(fight, 15);
    EXPECT_TRUE(dragonPushed());
    EXPECT_EQ(fight->getDragonCount(), 0);
    EXPECT_FLOAT_EQ(fight->getMaxHp(), 3300);
    // Eight cuts at 20 HP and the dragon's 300 give 2460. The burst of eight adds nothing, since
    // no updateCombo runs to pay it.
    EXPECT_FLOAT_EQ(fight->getHp(), 2000 + 8 * 20 + 300);
    EXPECT_TRUE(profile()->getPause()) << "the dragon holds the fight";
}

// Drawing a special starts its cooldown, and only a wave lowers it, so with no wave each permitted
// special turns up once however often chooseFruit is called. Entries 13 to 17 use cooldown slots 0
// to 4.
TEST_F(SurvivalTest, SpecialFruitsAreRationedByCooldownsCountedInWaves) {
    const struct {
        int stage;
        std::set<int> allowed;   // special entries that may be drawn at this stage
    } cases[] = {{3, {}}, {4, {16}}, {6, {16, 17}}, {7, {15, 16, 17}}, {8, {13, 15, 16, 17}},
                 {10, {13, 14, 15, 16, 17}}, {20, {13, 14, 15, 16, 17}}};
    const int cooldowns[5] = {30, 50, 25, 15, 2};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage);
        SurvivalLayer* fight = startRun();
        fight->jumpToStage(c.stage);
        std::map<int, int> drawn;
        // So many draws make it all but certain that every permitted special comes up.
        for (int i = 0; i < 3000; ++i) ++drawn[fight->chooseFruit()];
        for (int entry = 13; entry <= 17; ++entry) {
            const bool allowed = c.allowed.count(entry) > 0;
            // Reading an entry that was never drawn makes the map add it as 0, which is the value
            // expected for a barred one.
            EXPECT_EQ(drawn[entry], allowed ? 1 : 0) << "entry " << entry << " (no wave has passed)";
            EXPECT_EQ(fight->getCooldown(entry - 13), allowed ? cooldowns[entry - 13] : 0) << "entry " << entry;
        }
        fight->removeFromParentAndCleanup(true);
    }

    // Each wave lowers every running cooldown by one (stage 3 draws no specials of its own).
    SurvivalLayer* fight = startRun();
    fight->jumpToStage(20);
    // Draws all five specials, which leaves every cooldown at its full value for the countdown
    // below.
    for (int i = 0; i < 3000; ++i) fight->chooseFruit();
    fight->jumpToStage(3);
    // After 40 waves slot 1 still has 50 - 40 = 10 left, while the others have reached 0 and must
    // stay there.
    for (int wave = 1; wave <= 40; ++wave) {
        fight->startWave();
        for (int slot = 0; slot < 5; ++slot)
            EXPECT_EQ(fight->getCooldown(slot), std::max(0, cooldowns[slot] - wave)) << "wave " << wave;
        // A bomb drawn in one wave: none in the next, possible in the one after.
        if (wave == 1) {
            // The bomb's cooldown is now 2 - 1 = 1, so it is barred though stage 6 permits it.
            // Entry 16, also permitted here, has 14 left, so these draws restart no cooldown.
            fight->jumpToStage(6);
            for (int i = 0; i < 500; ++i) EXPECT_NE(fight->chooseFruit(), 17);
            fight->jumpToStage(3);
        }
    }
}

TEST_F(SurvivalTest, AWaveThrowsTheStagesNumberOfFruitAndResetsItsTimer) {
    for (int stage : {0, 1, 5, 8, 14, 20}) {
        SCOPED_TRACE(testing::Message() << "stage " << stage);
        SurvivalLayer* fight = startRun();
        fight->jumpToStage(stage);
        fight->setWaveInterval(0.9f);
        const CreateFruit& row = SurvivalLayer::stageAt(stage);
        std::set<int> sizes;
        for (int wave = 0; wave < 150; ++wave) {
            // With no frame stepped, thrown fruit stays in the manager, and the difference in its
            // count is the size of this wave.
            const int before = fight->getSpriteManager()->fruitNumber();
            fight->startWave();
            const int thrown = fight->getSpriteManager()->fruitNumber() - before;
            EXPECT_GE(thrown, row.least);
            EXPECT_LE(thrown, row.most);
            sizes.insert(thrown);
            EXPECT_FLOAT_EQ(fight->getWaveTimer(), 0.9f);
        }
        // Each size lies between least and most, so this many different sizes means none was
        // missed. A row of 2 to 4 needs three.
        EXPECT_EQ(int(sizes.size()), row.most - row.least + 1) << "every size comes up";
        fight->removeFromParentAndCleanup(true);
    }
}

// Pattern 1 is there from the start, pattern 2 joins at stage 7 and pattern 3 at stage 14.
TEST_F(SurvivalTest, LaunchPatternsFollowTheStage) {
    const struct {
        int stage;
        std::set<int> patterns;
    } cases[] = {{0, {1}}, {6, {1}}, {7, {1, 2}}, {13, {1, 2}}, {14, {1, 2, 3}}, {20, {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage);
        SurvivalLayer* fight = startRun();
        fight->jumpToStage(c.stage);
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) seen.insert(fight->choosePattern());
        EXPECT_EQ(seen, c.patterns);
        const float g = SurvivalLayer::stageAt(c.stage).gravity;
        for (int i = 0; i < 200; ++i) {
            const CreateFInf up = fight->launchFor(3, 1);
            EXPECT_EQ(up.startY, -50);
            // The speed range moves up with gravity: at a gravity of 4 it would run from 400 up
            // to, but not including, 550.
            EXPECT_GE(up.speedY, 200 + 50 * g);
            EXPECT_LT(up.speedY, 350 + 50 * g);
            EXPECT_FLOAT_EQ(up.gravity, -g);
            // Starts from 300 to 499 may go either way; further out, only the direction towards
            // the middle is accepted.
            EXPECT_TRUE(up.speedX > 0 ? up.startX < 500 : up.startX >= 300) << "thrown towards the middle";
            // The mirror image of pattern 1: it starts above and moves down, with the sign of
            // gravity turned round.
            const CreateFInf down = fight->launchFor(3, 2);
            EXPECT_EQ(down.startY, 520);
            EXPECT_LT(down.speedY, 0);
            EXPECT_FLOAT_EQ(down.gravity, g);
            const CreateFInf in = fight->launchFor(3, 3);
            EXPECT_EQ(in.gravity, 0);
            // Without gravity the path is straight, so start plus speed is the place after one
            // second. From (-100, 240) at (500, 0) it would be (400, 240), inside the box.
            const float cx = float(in.startX) + in.speedX, cy = float(in.startY) + in.speedY;
            EXPECT_TRUE(cx >= 350 && cx < 450 && cy >= 200 && cy < 280) << "it passes the middle after 1 s";
            EXPECT_GT(std::hypot(in.speedX, in.speedY), 490);
        }
        fight->removeFromParentAndCleanup(true);
    }
}

TEST_F(SurvivalTest, GameOverActsOnceWhenHpReachesZero) {
    SurvivalLayer* fight = startRun();
    fight->setHp(15);
    // The miss costs 20 and only 15 is left, so HP must stop at 0 and not go to -5.
    fight->missFruit(0);
    EXPECT_TRUE(fight->isEnded());
    EXPECT_EQ(fight->getHp(), 0);
    EXPECT_EQ(fight->getHpBar()->getPercentage(), 0);
    EXPECT_EQ(fight->getEnd(), SurvivalLayer::End::Miss);
    EXPECT_EQ(results(fight), 1);
    EXPECT_FALSE(fight->getItemMenu()->isEnabled()) << "the pause button is off";
    // Each of these calls could score, end the run again or change its reason; none may have an
    // effect now.
    fight->missFruit(3);
    cut(fight, 12);
    fight->gameOver();
    fight->survivalUpdate(kTick);
    EXPECT_EQ(results(fight), 1);
    EXPECT_EQ(fight->getCurScore(), 0) << "nothing scores after the end";
    EXPECT_EQ(fight->getEnd(), SurvivalLayer::End::Miss);
}

TEST_F(SurvivalTest, APauseRequestOtherThanQuitOrRetryEndsTheRun) {
    SurvivalLayer* fight = startRun();
    // The request is only stored here; the next survivalUpdate acts on it and ends the run,
    // whatever the HP.
    fight->setPauseAction(3);
    fight->survivalUpdate(kTick);
    EXPECT_TRUE(fight->isEnded());
    EXPECT_EQ(fight->getEnd(), SurvivalLayer::End::Request);
    EXPECT_EQ(results(fight), 1);
}
