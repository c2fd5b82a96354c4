/*
 * Drives the lucky wheel through its real screen and checks where the selector stops, what the
 * profile gains and what is saved. The fixture opens a wheel on the running scene, taps its
 * buttons and steps frames until the run ends. The tests then compare the selector, labels,
 * profile, sounds and logged events with tables of cases. Random draws are judged with a
 * chi-square test written here, against a local copy of the cell weights that another test ties to
 * the wheel's own table. The run values and the scheduler's time scale outlive a screen, so cases
 * remove their wheel before opening the next.
 */
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "GameData/DataInitial.h"
#include "Menus/ChargeLayer.h"
#include "LogoLayer.h"
#include "Menus/LuckySpinLayer.h"
#include "RewardsTestSupport.h"
#include "base/Scheduler.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

// The wheel's cells as the player is told: weight of each cell, in cell order.
constexpr std::array<int, 20> kWeights = {10, 150, 50, 120, 80, 80, 150, 5, 50, 25,
                                          5,  150, 80, 25,  120, 120, 150, 8, 80, 120};

// Upper tail of the chi-square distribution with dof degrees of freedom.
double chiSquareUpperTail(double x, int dof) {
    // A statistic of 0 means the counts fit exactly, so the whole distribution lies above it. The
    // early return also keeps negative values away from the square root.
    if (x <= 0) return 1;
    double sum = 0;
    // The tail has a closed form for each parity. With even dof it is exp(-x/2) times the sum of
    // (x/2)^k / k! for k below dof/2, and each term is built from the one before. For dof 10 that
    // is five terms, k = 0 to 4.
    if (dof % 2 == 0) {
        double term = 1;
        for (int k = 0; k < dof / 2; ++k) {
            if (k > 0) term *= (x / 2) / k;
            sum += term;
        }
        return std::exp(-x / 2) * sum;
    }
    const double z = std::sqrt(x);
    double term = z;   // x^(2k-1)/2 / (1 * 3 * ... * (2k-1))
    // With dof 1 the loop does not run and the erfc term is the whole answer: x = 3.8415 gives
    // about 0.05. Dof 19 adds nine terms.
    for (int k = 1; k <= (dof - 1) / 2; ++k) {
        if (k > 1) term *= x / (2 * k - 1);
        sum += term;
    }
    return std::erfc(z / std::sqrt(2.0)) + std::sqrt(2 / M_PI) * std::exp(-x / 2) * sum;
}

// Result of one goodness-of-fit test. The p value is the chance of a statistic at least this large
// when the draws do follow the weights, so a small p speaks against them.
struct ChiSquare {
    double statistic = 0;
    int dof = 0;
    double p = 0;
};

// Observed counts against the weights (cells of weight 0 must stay empty).
ChiSquare chiSquare(const std::array<long, 20>& observed, const std::array<int, 20>& weights) {
    // The weights need not add up to a round number, so their sum is taken here. For kWeights it
    // is 1578, and a cell of weight 5 expects about 317 of 100000 draws.
    long total = 0, weightSum = 0;
    for (int i = 0; i < 20; ++i) {
        total += observed[i];
        weightSum += weights[i];
    }
    ChiSquare result;
    int cells = 0;
    for (int i = 0; i < 20; ++i) {
        // A zero weight would give an expected count of 0 and a division by it. Draws that land
        // there still enter the total but add no term of their own, so a caller has to check
        // separately that such cells stayed empty.
        if (weights[i] == 0) continue;
        // At least one draw is required: with a total of 0 the expected counts are 0 and the
        // statistic becomes NaN.
        const double expected = double(total) * weights[i] / weightSum;
        result.statistic += (observed[i] - expected) * (observed[i] - expected) / expected;
        ++cells;
    }
    // One degree is lost because the expected counts are scaled to the observed total. Twenty
    // paying cells give 19, and the sixteen left before the 30th spin give 15.
    result.dof = cells - 1;
    result.p = chiSquareUpperTail(result.statistic, result.dof);
    return result;
}

// The weights as they pay at a cycle count t: before the 30th spin the items move to the next
// cell, before the 50th the hero and the weapon do.
std::array<int, 20> payingWeights(int t) {
    std::array<int, 20> w = kWeights;
    // Hands a cell's whole weight to its right neighbour, which keeps the sum unchanged. The cell
    // given must be below 19, or the neighbour would lie outside the array.
    auto move = [&w](int from) {
        w[from + 1] += w[from];
        w[from] = 0;
    };
    // At t = 3 both blocks apply: cell 1 rises from 150 to 160, cell 18 from 80 to 88, cell 8 from
    // 50 to 55 and cell 11 from 150 to 155. At t = 30 only the last two moves remain.
    if (t < 30) {
        move(0);
        move(17);
    }
    if (t < 50) {
        move(7);
        move(10);
    }
    return w;
}

// Where the selector stops on a cell (design points).
jb::Vec2 stopOn(int cell) { return LuckySpinLayer::getPosByIndex(cell) - jb::Vec2(1, 2.5f * gScaleY); }

}  // namespace

// Checks the formula against known critical values before the wheel tests lean on it. The cases
// reach both parities as well as dof 1, where the odd sum is empty, and the 2 percent margin is
// relative to p.
TEST(ChiSquareTail, MatchesTheTables) {
    struct Case {
        double x;
        int dof;
        double p;
    };
    const Case cases[] = {{30.1435, 19, 0.05}, {43.8202, 19, 0.001}, {3.8415, 1, 0.05}, {18.3070, 10, 0.05},
                          {10.8276, 1, 0.001}, {40.7902, 16, 0.0006}};
    for (const Case& c : cases) EXPECT_NEAR(chiSquareUpperTail(c.x, c.dof), c.p, c.p * 0.02) << c.x << " " << c.dof;
}

// Shared steps for the wheel tests. The profile, the frame stepping and the taps come from
// RewardsTestSupport.h.
class LuckySpinTest : public RewardsTest {
protected:
    LuckySpinLayer* open() {
        LuckySpinLayer* wheel = LuckySpinLayer::create();
        EXPECT_NE(wheel, nullptr);
        // The running scene holds the wheel from here on, so the returned pointer is good only
        // while the wheel stays in the scene. The frame stepped next lets it settle before it is
        // pressed.
        director()->getRunningScene()->addChild(wheel);
        step();
        return wheel;
    }
    jb::MenuItem* button(LuckySpinLayer* wheel, int tag) {
        // The tag alone picks the menu: kBuyTag and above are looked up in the buy panel, lower
        // tags in the main menu. A new main menu button therefore needs a tag below kBuyTag.
        jb::Menu* menu = tag >= LuckySpinLayer::kBuyTag ? wheel->getBuyMenu() : wheel->getMainMenu();
        return static_cast<jb::MenuItem*>(menu->getChildByTag(tag));
    }
    // Presses spin and steps until the selector has stopped; the frames the run took.
    int spin(LuckySpinLayer* wheel) {
        tap(button(wheel, LuckySpinLayer::kSpinTag));
        int frames = 0;
        // The cap turns a run that never stops into a failed expectation instead of a hang. A
        // press that starts no run returns 0 frames without failing, so callers check the cell or
        // the prizes themselves.
        while (wheel->isSpinning() && frames < 100000) {
            step();
            ++frames;
        }
        EXPECT_FALSE(wheel->isSpinning());
        return frames;
    }
    float timeScale() { return director()->getScheduler()->getTimeScale(); }
};

TEST_F(LuckySpinTest, DrawsFollowTheWeightsOutsideTheForcedSpins) {
    // 100000 draws at cycle counts from 50 to 99, where nothing is forced or held back.
    srand48(20240310);
    std::array<long, 20> observed{};
    for (int n = 0; n < 100000; ++n) {
        // Walks through the counts 50 to 99, so each one is drawn at 2000 times.
        profile()->setLuckTotalCount(50 + n % 50);
        const int cell = LuckySpinLayer::drawReward(*profile());
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, 20);
        ++observed[cell];
    }
    const ChiSquare test = chiSquare(observed, kWeights);
    std::printf("lucky wheel, 100000 draws: chi-square %.3f with %d degrees of freedom, p = %.4f\n", test.statistic,
                test.dof, test.p);
    RecordProperty("chi_square", std::to_string(test.statistic));
    RecordProperty("p_value", std::to_string(test.p));
    EXPECT_EQ(test.dof, 19);
    // The limit is low on purpose of the statistics: correct weights would still fall below 0.001
    // for about one seed in a thousand, while a wrong weight over this many draws pushes p far
    // lower.
    EXPECT_GE(test.p, 0.001) << "statistic " << test.statistic;
    // The last pass has n = 99999, which set the counter to 50 + 49 = 99.
    EXPECT_EQ(profile()->getLuckTotalCount(), 99);   // a draw never moves the counter there
}

TEST_F(LuckySpinTest, EarlySpinsOfACycleHoldTheItemsAndThePrizesBack) {
    struct Case {
        int t;
        std::vector<int> never;
    };
    // The counts sit on both sides of each limit, 29 and 30, then 49 and 50. The lowest is 3
    // because counts 0 to 2 are forced draws, which follow no weights.
    const Case cases[] = {{3, {0, 17, 7, 10}}, {29, {0, 17, 7, 10}}, {30, {7, 10}}, {49, {7, 10}}, {50, {}}, {99, {}}};
    // Seeded once for the whole table, so adding or reordering cases changes the draws that later
    // cases see.
    srand48(7);
    for (const Case& c : cases) {
        std::array<long, 20> observed{};
        for (int n = 0; n < 40000; ++n) {
            profile()->setLuckTotalCount(c.t);
            ++observed[LuckySpinLayer::drawReward(*profile())];
        }
        // The chi-square skips cells of weight 0, so this is the check that nothing landed on
        // them.
        for (int cell : c.never) EXPECT_EQ(observed[cell], 0) << "t " << c.t << " cell " << cell;
        const ChiSquare test = chiSquare(observed, payingWeights(c.t));
        EXPECT_GE(test.p, 0.001) << "t " << c.t << ": chi-square " << test.statistic << " dof " << test.dof;
    }
}

TEST_F(LuckySpinTest, ForcedDrawsByCycleCount) {
    struct Case {
        int t;
        bool heroOwned;
        int cell;
        int counterAfter;
    };
    // Owning the hero changes only the draw at 100, which goes from cell 7 to cell 10. At 2 the
    // cell is 0 either way.
    const Case cases[] = {
        {0, false, 3, 0}, {1, false, 12, 1}, {2, false, 0, 2}, {2, true, 0, 2},
        {100, false, 7, 0}, {100, true, 10, 0},
    };
    for (const Case& c : cases) {
        // The fifth case expects a profile without the hero that the fourth one set, so it depends
        // on this reload dropping it.
        restartProfile();
        if (c.heroOwned) profile()->setHeroById(2, 3);
        profile()->setLuckTotalCount(c.t);
        for (int draw = 0; draw < 20; ++draw) {   // the same whatever the random numbers
            // The count is set before each draw because a draw at 100 puts it back to 0. Without
            // this the second draw would be the forced one for 0 and give cell 3 instead of 7.
            profile()->setLuckTotalCount(c.t);
            EXPECT_EQ(LuckySpinLayer::drawReward(*profile()), c.cell) << "t " << c.t;
        }
        EXPECT_EQ(profile()->getLuckTotalCount(), c.counterAfter) << "t " << c.t;
    }
}

TEST_F(LuckySpinTest, ANewProfileSpinsFiveHundredCoinsFiveDiamondsThenTenSwords) {
    LuckySpinLayer* wheel = open();
    ASSERT_EQ(profile()->getLuckyCount(), 3);
    // The three starting spins run at cycle counts 0, 1 and 2, where the cell is forced, so no
    // seed is needed.
    const int cells[] = {3, 12, 0};
    for (int cell : cells) {
        spin(wheel);
        EXPECT_EQ(wheel->getCurrentCell(), cell);
        EXPECT_EQ(wheel->getSelector()->getPosition(), stopOn(cell));
        EXPECT_TRUE(wheel->getMainMenu()->isEnabled());
    }
    EXPECT_EQ(profile()->getCoin(), 500);
    EXPECT_EQ(profile()->getDiamond(), 5);
    EXPECT_EQ(profile()->getSwordNum(), 10);
    EXPECT_EQ(profile()->getLuckCoin(), 500);
    EXPECT_EQ(profile()->getLuckDia(), 5);
    EXPECT_EQ(profile()->getCurLuckCount(), 3);
    EXPECT_EQ(wheel->getCountLabel()->getString(), "0");
    // The currency bar over the wheel keeps up with the prizes.
    auto* bar = dynamic_cast<ChargeLayer*>(wheel->getChargeLayer());
    // The cast gives null for another kind of layer, and the assertion ends the test before the
    // pointer is used.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getZOrder(), 80);
    EXPECT_EQ(bar->getCoinLabel()->getString(), "500");
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "5");

    // Saved after each spin.
    GameConfigData* saved = restartProfile();
    // Read from the reloaded profile, so these values show what reached the save and not what the
    // wheel left in memory.
    EXPECT_EQ(saved->getLuckyCount(), 0);
    EXPECT_EQ(saved->getLuckTotalCount(), 3);
    EXPECT_EQ(saved->getCoin(), 500);
    EXPECT_EQ(saved->getSwordNum(), 10);
}

TEST_F(LuckySpinTest, ASpinWithNoSpinsLeftOpensTheBuyPanelAndNothingElse) {
    profile()->setLuckyCount(0);
    profile()->setLuckTotalCount(40);
    LuckySpinLayer* wheel = open();
    const jb::Vec2 selector = wheel->getSelector()->getPosition();
    tap(button(wheel, LuckySpinLayer::kSpinTag));
    // Long enough for a run started by mistake to move the selector or play its sound before the
    // checks below.
    step(120);
    EXPECT_TRUE(wheel->getBuyPanel()->isVisible());
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_EQ(wheel->getSelector()->getPosition(), selector);
    EXPECT_EQ(profile()->getLuckTotalCount(), 40);
    EXPECT_EQ(profile()->getLuckyCount(), 0);
    EXPECT_EQ(effects("music/luckSpinRotate.ogg"), 0);

    // Bought spins do not start from a press that lands on the panel over the spin button.
    profile()->setLuckyCount(10);
    // Spins are now available, so only the disabled main menu and the open panel can keep the next
    // press from starting a run.
    EXPECT_FALSE(wheel->getMainMenu()->isEnabled());
    // From here to the end of the test this name hides the fixture's spin().
    const jb::Node* spin = button(wheel, LuckySpinLayer::kSpinTag);
    // The button's position is relative to its menu, while touches arrive in world coordinates.
    // Injecting the touch by position leaves it to the dispatcher to decide between the panel and
    // the button beneath it.
    const jb::Vec2 under = spin->getParent()->convertToWorldSpace(spin->getPosition() - jb::Vec2(40, 0));
    director()->getTouchDispatcher().injectTouchDown(0, under.x, under.y);
    director()->getTouchDispatcher().injectTouchUp(0, under.x, under.y);
    step();
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_TRUE(wheel->getBuyPanel()->isVisible());

    tap(button(wheel, LuckySpinLayer::kBuyCloseTag));
    EXPECT_FALSE(wheel->getBuyPanel()->isVisible());
    EXPECT_TRUE(wheel->getMainMenu()->isEnabled());
}

TEST_F(LuckySpinTest, TheHundredthSpinPaysTheHeroThenTheWeaponThenNothing) {
    struct Case {
        int heroLevel, weaponLevel;
        int cell;
        int heroAfter, weaponAfter;
    };
    // A hero at level 0 is granted at level 1. With the hero owned the weapon is granted instead,
    // and with both owned the wheel still stops on cell 10 but the levels stay at 4 and 6.
    const Case cases[] = {{0, 0, 7, 1, 0}, {4, 0, 10, 4, 1}, {4, 6, 10, 4, 6}};
    for (const Case& c : cases) {
        restartProfile();
        if (c.heroLevel) profile()->setHeroById(2, c.heroLevel);
        if (c.weaponLevel) profile()->setWeaponById(4, c.weaponLevel);
        profile()->setLuckyCount(1);
        profile()->setLuckTotalCount(100);
        const int coins = profile()->getCoin(), diamonds = profile()->getDiamond();
        LuckySpinLayer* wheel = open();
        spin(wheel);
        EXPECT_EQ(wheel->getCurrentCell(), c.cell);
        EXPECT_EQ(wheel->getSelector()->getPosition(), stopOn(c.cell));
        EXPECT_EQ(profile()->getAllHeroLevel()[2], c.heroAfter);
        EXPECT_EQ(profile()->getAllWeaponLevel()[4], c.weaponAfter);
        // Unchanged currency shows that a prize already owned is not turned into coins or
        // diamonds.
        EXPECT_EQ(profile()->getCoin(), coins);
        EXPECT_EQ(profile()->getDiamond(), diamonds);
        // The draw sets the count from 100 to 0 and the spin then adds one.
        EXPECT_EQ(profile()->getLuckTotalCount(), 1);   // the cycle starts again
        wheel->removeFromParent();
    }
}

TEST_F(LuckySpinTest, TheCycleCounterCountsEachSpinAndWraps) {
    struct Case {
        int before, after;
    };
    // A count of 100 ends at 1 because the spin is counted after the reset, while 150, beyond the
    // cycle, ends at 0. A negative count simply goes up by one.
    const Case cases[] = {{3, 4}, {98, 99}, {99, 100}, {100, 1}, {150, 0}, {-4, -3}};
    for (const Case& c : cases) {
        profile()->setLuckyCount(1);
        // The count comes in through save text, the way an out-of-range value such as 150 or -4
        // would reach the game from a stored file.
        profile()->loadSaveText("<config><month value=\"0\"/><day value=\"0\"/><index value=\"0\"/>"
                                "<coin value=\"0\"/><diamond value=\"0\"/><dragon value=\"0\"/><sword value=\"0\"/>"
                                "<luckCount value=\"1\"/><luckTotalCount value=\"" +
                                std::to_string(c.before) + "\"/></config>");
        LuckySpinLayer* wheel = open();
        spin(wheel);
        EXPECT_EQ(profile()->getLuckTotalCount(), c.after) << "from " << c.before;
        EXPECT_EQ(profile()->getLuckyCount(), 0) << "from " << c.before;
        wheel->removeFromParent();
    }
}

TEST_F(LuckySpinTest, TheSelectorStopsOnTheDrawnCellAtBothSpeeds) {
    struct Case {
        bool speedUp;
        int t;
        long seed;
    };
    // Both speeds use the same counts and seeds, so the frame totals compared at the end come from
    // like runs.
    const Case cases[] = {{false, 60, 1}, {false, 70, 2}, {false, 0, 3}, {true, 60, 1}, {true, 70, 2}, {true, 0, 3}};
    int framesNormal = 0, framesFast = 0;
    for (const Case& c : cases) {
        restartProfile();
        profile()->setLuckyCount(1);
        profile()->setLuckTotalCount(c.t);
        // Has to be stored before the wheel opens, since the screen takes its speed and time scale
        // from it at that point.
        jb::UserDefault::instance().setBoolForKey("speedUp", c.speedUp);
        LuckySpinLayer* wheel = open();
        EXPECT_FLOAT_EQ(timeScale(), c.speedUp ? 1.5f : 1.0f);
        EXPECT_EQ(wheel->getLandingPasses(), c.speedUp ? 1 : 4);

        // Seeded after opening and right before the tap, so nothing the screen does while opening
        // can use up random numbers ahead of the draw.
        srand48(c.seed);
        tap(button(wheel, LuckySpinLayer::kSpinTag));
        ASSERT_TRUE(wheel->isSpinning());
        EXPECT_FLOAT_EQ(timeScale(), c.speedUp ? 4.0f : 1.0f);
        EXPECT_FALSE(wheel->getMainMenu()->isEnabled());
        // The cell is already settled when the button is pressed; the run only travels to it.
        // Holding the index here lets the loop recognise each arrival.
        const int drawn = wheel->getDrawnCell()->index;
        // Every arrival of the selector at the drawn cell, the last one being the stop.
        int arrivals = 0, frames = 0;
        jb::Vec2 last = wheel->getSelector()->getPosition();
        while (wheel->isSpinning() && frames < 100000) {
            step();
            ++frames;
            const jb::Vec2 now = wheel->getSelector()->getPosition();
            // Counts a move onto the cell and not the frames spent there, so a selector resting
            // for several frames is one arrival.
            if (now != last && now == stopOn(drawn)) ++arrivals;
            last = now;
        }
        EXPECT_EQ(arrivals, c.speedUp ? 1 : 4) << "seed " << c.seed;
        EXPECT_EQ(wheel->getCurrentCell(), drawn);
        EXPECT_EQ(wheel->getSelector()->getPosition(), stopOn(drawn));
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_TRUE(wheel->getMainMenu()->isEnabled());
        // The run's shared values are back at their start.
        EXPECT_EQ(LuckySpinLayer::run().steps, 0);
        EXPECT_FLOAT_EQ(LuckySpinLayer::run().interval, 0.07f);
        EXPECT_EQ(LuckySpinLayer::run().targetPasses, 0);
        EXPECT_FLOAT_EQ(LuckySpinLayer::run().elapsed, 0);
        (c.speedUp ? framesFast : framesNormal) += frames;
        wheel->removeFromParent();
    }
    // The fast run passes the cell once instead of four times and also runs under a time scale of
    // 4, so it must need less than half the frames.
    EXPECT_LT(framesFast * 2, framesNormal);
}

TEST_F(LuckySpinTest, TheSpeedUpToggleIsKeptWhenTheScreenIsLeft) {
    // Held here: leaving the screen lets the scene's reference go, and the test reads it after.
    jb::RefPtr<LuckySpinLayer> wheel(open());
    jb::Node* check = wheel->getSpeedUpButton()->getChildByTag(LuckySpinLayer::kCheckTag);
    EXPECT_FALSE(check->isVisible());
    tap(wheel->getSpeedUpButton());
    EXPECT_TRUE(wheel->isSpeedUp());
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(wheel->getLandingPasses(), 1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);   // only a spin or the opening changes it
    // Marks the profile with an amount that is looked for after the reload, to show that leaving
    // the screen saves it.
    profile()->addCoin(7);
    tap(button(wheel.get(), LuckySpinLayer::kLeaveTag));
    step(2);
    EXPECT_EQ(wheel->getParent(), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // Reads the settings again, so the next check is about the stored flag and not the one in
    // memory.
    jb::UserDefault::instance().reload();
    EXPECT_TRUE(jb::UserDefault::instance().getBoolForKey("speedUp", false));
    EXPECT_EQ(restartProfile()->getCoin(), 7);

    director()->replaceScene(jb::Scene::create());   // away from the main menu and its daily reward
    step();
    LuckySpinLayer* again = open();
    EXPECT_TRUE(again->isSpeedUp());
    EXPECT_TRUE(again->getSpeedUpButton()->getChildByTag(LuckySpinLayer::kCheckTag)->isVisible());
    // Opening with the toggle kept on sets 1.5; the toggle itself left the scale at 1 earlier.
    EXPECT_FLOAT_EQ(timeScale(), 1.5f);
    tap(again->getSpeedUpButton());
    EXPECT_EQ(again->getLandingPasses(), 4);
}

TEST_F(LuckySpinTest, TheSelectorStartsOnTheStoredRewardIndex) {
    struct Case {
        const char* stored;   // null: absent
        int cell;
    };
    // Only a whole number from 0 to 19 is accepted and the rest falls back to cell 0. "3x" gives 0
    // and not 3, so a valid start does not rescue a bad ending, and the long number covers
    // overflow.
    const Case cases[] = {{nullptr, 0}, {"7", 7},  {"19", 19}, {"0", 0},   {"20", 0},
                          {"-1", 0},    {"abc", 0}, {"3x", 0},  {"", 0},    {"99999999999999999999", 0}};
    for (const Case& c : cases) {
        jb::UserDefault::instance().reload();
        if (c.stored) jb::UserDefault::instance().setStringForKey("rewardIndex", c.stored);
        LuckySpinLayer* wheel = open();
        EXPECT_EQ(wheel->getCurrentCell(), c.cell) << (c.stored ? c.stored : "absent");
        // The starting offset is (1, 0), without the 2.5 downward shift that stopOn() applies
        // after a run.
        EXPECT_EQ(wheel->getSelector()->getPosition(), LuckySpinLayer::getPosByIndex(c.cell) - jb::Vec2(1, 0));
        wheel->removeFromParent();
    }
}

TEST_F(LuckySpinTest, CellsSitAroundTheTrack) {
    // Cells are 72 apart. Cells 0 to 7 run along y = 314, 8 to 10 lead down to y = 98, 11 to 17
    // come back along it, and 18 and 19 lead up again to cell 0.
    const float reference[20][2] = {{144, 314}, {216, 314}, {288, 314}, {360, 314}, {432, 314}, {504, 314}, {576, 314},
                                    {648, 314}, {648, 242}, {648, 170}, {648, 98},  {576, 98},  {504, 98},  {432, 98},
                                    {360, 98},  {288, 98},  {216, 98},  {144, 98},  {144, 170}, {144, 242}};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(LuckySpinLayer::getPosByIndex(i), screen::ref(reference[i][0], reference[i][1])) << i;
        // Ties the local weights to the wheel's table; the distribution tests compare against the
        // local copy.
        EXPECT_EQ(LuckySpinLayer::cellTable()[i].weight, kWeights[i]) << i;
    }
}

TEST_F(LuckySpinTest, DamagedSpinCountsShowSanely) {
    struct Case {
        int stored;
        const char* shown;
        int afterOpen;
    };
    // Negative counts are set to 0 in the profile on opening. Large ones are kept, and only the
    // label stops at 99999. The lowest int is written as a subtraction because 2147483648 does not
    // fit an int.
    const Case cases[] = {{-5, "0", 0}, {-2147483647 - 1, "0", 0}, {0, "0", 0}, {42, "42", 42},
                          {99999, "99999", 99999}, {2000000000, "99999", 2000000000}};
    for (const Case& c : cases) {
        profile()->loadSaveText("<config><month value=\"0\"/><day value=\"0\"/><index value=\"0\"/>"
                                "<coin value=\"0\"/><diamond value=\"0\"/><dragon value=\"0\"/><sword value=\"0\"/>"
                                "<luckCount value=\"" +
                                std::to_string(c.stored) + "\"/></config>");
        LuckySpinLayer* wheel = open();
        EXPECT_EQ(wheel->getCountLabel()->getString(), c.shown) << c.stored;
        EXPECT_EQ(profile()->getLuckyCount(), c.afterOpen) << c.stored;
        tap(button(wheel, LuckySpinLayer::kSpinTag));
        // Exactly one of the two happens on a press: a run starts when a spin is left, otherwise
        // the buy panel opens.
        EXPECT_EQ(wheel->isSpinning(), c.afterOpen > 0) << c.stored;
        EXPECT_EQ(wheel->getBuyPanel()->isVisible(), c.afterOpen <= 0) << c.stored;
        wheel->removeFromParent();
    }
}

TEST_F(LuckySpinTest, BuyingAPackNeedsMoreDiamondsThanItsPrice) {
    const int prices[] = {DataInitial::initialDataSource()->getDiamondValue(9),
                          DataInitial::initialDataSource()->getDiamondValue(10),
                          DataInitial::initialDataSource()->getDiamondValue(11)};
    // The cases are offsets from the price, and the one with -1 needs a price above 0 to avoid a
    // negative balance.
    ASSERT_GT(prices[0], 0);
    struct Case {
        int pack;
        int diamondsOverPrice;
        bool bought;
    };
    // A balance equal to the price is refused. With one diamond more, pack 0 is bought, leaving 1
    // diamond and adding 10 spins.
    const Case cases[] = {{0, 0, false}, {0, 1, true}, {1, -1, false}, {1, 1, true}, {2, 0, false}, {2, 500, true}};
    // Totals per pack across the cases, because the profile's own counters carry on through its
    // reloads. Pack 0's second case therefore expects two presses and one purchase.
    int presses[3] = {}, buys[3] = {};
    for (const Case& c : cases) {
        profile()->setLuckyCount(0);
        profile()->setDiamond(prices[c.pack] + c.diamondsOverPrice);
        // The shortage notice hangs on the scene and not on the wheel, so one left by an earlier
        // refusal would be mistaken for this case's.
        director()->getRunningScene()->removeChildByTag(shop::kShortageTag);
        LuckySpinLayer* wheel = open();
        tap(button(wheel, LuckySpinLayer::kSpinTag));
        ASSERT_TRUE(wheel->getBuyPanel()->isVisible());
        // Drops what opening the screen and the panel logged, so that the single event expected
        // below belongs to the buy button.
        log_.clear();
        tap(button(wheel, LuckySpinLayer::kBuyTag + c.pack));
        ++presses[c.pack];
        if (c.bought) ++buys[c.pack];
        const int spins = c.bought ? 10 * (c.pack + 1) : 0;
        EXPECT_EQ(profile()->getLuckyCount(), spins) << c.pack << " " << c.diamondsOverPrice;
        EXPECT_EQ(profile()->getDiamond(), c.bought ? c.diamondsOverPrice : prices[c.pack] + c.diamondsOverPrice);
        EXPECT_EQ(wheel->getCountLabel()->getString(), std::to_string(spins));
        EXPECT_EQ(profile()->getLuckButton(c.pack), presses[c.pack]);
        EXPECT_EQ(profile()->getLuckBuy(c.pack), buys[c.pack]);
        EXPECT_EQ(showsShortage(shop::Shortage::Diamonds), !c.bought);
        ASSERT_EQ(events().size(), 1u);
        const std::string event = events()[0];
        EXPECT_NE(event.find("\"eventId\":\"46\""), std::string::npos) << event;
        EXPECT_NE(event.find("\"ext1\":\"" + std::to_string(c.pack) + "\""), std::string::npos) << event;
        EXPECT_NE(event.find("\"ext2\":\"total_" + std::to_string(presses[c.pack]) + "\""), std::string::npos) << event;
        EXPECT_NE(event.find("\"ext3\":\"count_" + std::to_string(buys[c.pack]) + "\""), std::string::npos) << event;
        if (c.bought) {
            // Only a purchase is checked here, and it must be in the save before the screen is
            // left.
            EXPECT_EQ(restartProfile()->getLuckyCount(), spins);
        }
        wheel->removeFromParent();
    }
}

TEST_F(LuckySpinTest, CoinsAndDiamondsRainOtherPrizesFlashWithFireworks) {
    struct Case {
        int t;          // a forced draw: 500 coins, 5 diamonds, 10 swords
        bool rain;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        // The sound counts add up over the whole run, so each case starts them from zero.
        jb::AudioEngine::instance().resetCounters();
        profile()->setLuckyCount(1);
        profile()->setLuckTotalCount(c.t);
        LuckySpinLayer* wheel = open();
        // Taken before the spin, so the final comparison can show that the celebration removed all
        // its nodes.
        const size_t children = wheel->getChildrenCount();
        spin(wheel);
        step();
        jb::Node* flash = wheel->getChildByTag(LuckySpinLayer::kFlashTag);
        EXPECT_EQ(flash != nullptr, !c.rain) << "t " << c.t;
        if (flash) {
            jb::Node* word = flash->getChildByTag(LuckySpinLayer::kFlashWordTag);
            ASSERT_NE(word, nullptr);
            EXPECT_FALSE(word->isVisible());
            run(0.6);   // the flash's six frames (0.54 s) are over
            EXPECT_TRUE(word->isVisible());
            // About 1.3 s after the spin the flash is gone, but the wheel must have played more
            // than ten fireworks by then.
            run(0.7);
            EXPECT_EQ(wheel->getChildByTag(LuckySpinLayer::kFlashTag), nullptr);
            EXPECT_GT(effects("music/lihua.ogg"), 10);
        } else {
            run(1.0);
            // One second drops about 20 × 3 = 60 pieces, so a margin of 30 holds even if the first
            // frames were lost.
            EXPECT_GT(wheel->getChildrenCount(), children + 30);   // three pieces every 0.05 s
            EXPECT_EQ(effects("music/coinGet.ogg"), 0);            // still falling
            EXPECT_EQ(effects("music/lihua.ogg"), 0);
        }
        run(4);
        EXPECT_EQ(wheel->getChildrenCount(), children) << "t " << c.t << ": everything celebrated is gone";
        EXPECT_EQ(wheel->getChildByTag(LuckySpinLayer::kFireworkTag), nullptr);
        // Three pieces every 0.05 s for 2 s, each heard as it lands.
        const int landed = effects("music/coinGet.ogg");
        EXPECT_EQ(landed % 3, 0);
        // Two seconds at 0.05 s are 40 drops of three, 120 in all. The lower limit of 114 allows
        // two drops to be lost to frame timing.
        EXPECT_GE(landed, c.rain ? 114 : 0);
        EXPECT_LE(landed, c.rain ? 120 : 0);
        wheel->removeFromParent();
    }
}

TEST_F(LuckySpinTest, AScreenGoneInTheMiddleOfASpinLeavesTheNextRunAtItsStart) {
    // The interrupted run uses up one spin at the press, so the next screen needs a second.
    profile()->setLuckyCount(2);
    LuckySpinLayer* wheel = open();
    tap(button(wheel, LuckySpinLayer::kSpinTag));
    step(40);
    ASSERT_TRUE(wheel->isSpinning());
    ASSERT_GT(LuckySpinLayer::run().steps, 0);
    wheel->removeFromParent();
    step();
    // These values are shared by all wheels, so a screen that leaves in the middle of a run must
    // put them back or the next run would start partway through.
    EXPECT_EQ(LuckySpinLayer::run().steps, 0);
    EXPECT_FLOAT_EQ(LuckySpinLayer::run().interval, 0.07f);
    EXPECT_EQ(LuckySpinLayer::run().targetPasses, 0);

    // The next screen's spin runs its full course: four arrivals at normal speed.
    jb::Director::getInstance()->getScheduler()->setTimeScale(1);
    LuckySpinLayer* next = open();
    tap(button(next, LuckySpinLayer::kSpinTag));
    while (next->isSpinning()) step();
    EXPECT_EQ(next->getSelector()->getPosition(), stopOn(next->getDrawnCell()->index));
}

TEST_F(LuckySpinTest, ASpinCutShortIsPaidOnceAtTheNextStart) {
    struct Case {
        int counter;
        bool savedAtTheEnd;   // the quit's own save, or a kill that left only the spin's save
        int cell;
    };
    const Case cases[] = {{0, false, 3}, {0, true, 3}, {100, true, 7}};
    for (const Case& c : cases) {
        profile()->setLuckyCount(1);
        profile()->setLuckTotalCount(c.counter);
        // Gives the reload below a known save, in case the spin's own save is the only later one.
        profile()->writeData();
        const int coins = profile()->getCoin();
        LuckySpinLayer* wheel = open();
        tap(button(wheel, LuckySpinLayer::kSpinTag));
        step(30);
        ASSERT_TRUE(wheel->isSpinning());
        wheel->removeFromParent();
        step();
        if (c.savedAtTheEnd) profile()->writeData();

        GameConfigData* next = restartProfile();
        EXPECT_EQ(next->getLuckyCount(), 0) << c.counter;
        // The press alone has already saved the used spin, the advanced count and the pending
        // cell. From 100 the count is 1 as well, after the reset and the added spin.
        EXPECT_EQ(next->getLuckTotalCount(), 1) << c.counter;
        EXPECT_EQ(next->getLuckPendingCell(), c.cell) << c.counter;
        // The prize is not in the save yet; only the pending cell records that it is owed.
        EXPECT_EQ(next->getCoin(), coins);
        LogoLayer::create();   // the next start
        // The first pass sees the payment made by the start above, and the second sees the profile
        // after one more start, which must not pay again.
        for (int start = 0; start < 2; ++start) {
            next = restartProfile();
            EXPECT_EQ(next->getLuckPendingCell(), -1);
            EXPECT_EQ(next->getCoin(), coins + (c.cell == 3 ? 500 : 0)) << c.counter;
            EXPECT_EQ(next->getAllHeroLevel()[2], c.cell == 7 ? 1 : 0) << c.counter;
            EXPECT_EQ(next->getLuckyCount(), 0);
            LogoLayer::create();
        }
    }
}

TEST_F(LuckySpinTest, ASpinThatStopsIsPaidOnceAndLeavesNothingPending) {
    profile()->setLuckyCount(1);
    LuckySpinLayer* wheel = open();
    spin(wheel);
    EXPECT_EQ(profile()->getCoin(), 500);
    GameConfigData* next = restartProfile();
    EXPECT_EQ(next->getLuckPendingCell(), -1);
    LogoLayer::create();
    EXPECT_EQ(restartProfile()->getCoin(), 500);
    // A damaged pending value pays nothing.
    for (const char* value : {"-3", "21", "x"}) {
        std::string text = "<config>";
        // Fills the elements before the last with zeros, so the pending value stands in its own
        // place at the end.
        for (int i = 0; i < GameConfigData::kSavedElementCount - 1; ++i) text += "<v value=\"0\"/>";
        text += std::string("<luckPending value=\"") + value + "\"/></config>";
        // The text must still load as a whole: a negative number, one past cell 19 or a letter
        // costs only the pending prize.
        ASSERT_TRUE(profile()->loadSaveText(text));
        EXPECT_EQ(profile()->getLuckPendingCell(), -1) << value;
    }
}
