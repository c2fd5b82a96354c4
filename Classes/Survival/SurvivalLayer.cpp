/*
 * Runs the survival fight from two constant tables, one of stages and one of fruits. After
 * setLevelStart() each tick of survivalUpdate() obeys a pending pause action or else advances the
 * stage, drains HP, launches waves, settles bursts and handles cuts and misses. Gains and losses
 * of HP during play go through addHp(), which calls gameOver() at 0; m_cause has to be set before
 * a loss, because gameOver() takes it as the reason. The figures are copied to the file-level
 * s_run, from which the report is written even after the layer is gone.
 */
#include "Survival/SurvivalLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GameData/GameConfigData.h"
#include "ReferenceFrame.h"
#include "SpriteObject/MonsterSprite.h"
#include "SpriteObject/MySpriteManager.h"
#include "Survival/GameOver.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "app/FrameReport.h"
#include "base/Log.h"
#include "base/Report.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"


namespace {

// A monster id, not a table index: the bomb's entry is 17, and entryOf() leads from one to the
// other.
constexpr int kBombId = 23;
constexpr int kQuickerFruit = 13;
constexpr int kSlowerFruit = 14;
constexpr int kDragonFruit = 15;
constexpr int kLastFruitId = 16;
// Lower than kMinInterval, to which drainHp() raises the interval on the next tick before a wave
// can use it. A cut at 0.7 gives 0.6 for the rest of that tick, then 0.7 again.
constexpr float kFastestInterval = 0.4f;
constexpr float kIntervalStep = 0.1f;
constexpr float kBombMaxHp = -100;
constexpr float kDragonMaxHp = 300;
constexpr int kJuiceZ = 8;
constexpr int kHalfZ = 7;
constexpr int kComboZ = 0;

// The stage table: stage, fruits per wave (least, most), leave at score, interval change on
// entering, drain per tick, gravity of the launches.
const CreateFruit kStages[SurvivalLayer::kStageCount] = {
    {0, 1, 2, 20, 0, 2.0f, 5.0f},         {1, 2, 2, 40, 0, 2.0f, 5.0f},        {2, 1, 3, 80, 0, 2.1f, 5.0f},
    {3, 2, 4, 130, 0, 2.2f, 5.0f},        {4, 3, 5, 200, 0, 2.3f, 5.5f},       {5, 4, 7, 280, 0, 2.4f, 5.5f},
    {6, 3, 6, 380, -0.1f, 2.5f, 5.5f},    {7, 2, 5, 500, 0, 2.8f, 5.5f},       {8, 4, 9, 640, 0, 3.0f, 6.0f},
    {9, 2, 6, 800, 0, 3.3f, 6.0f},        {10, 3, 7, 1000, -0.1f, 3.5f, 6.0f}, {11, 4, 6, 1230, 0, 4.0f, 6.0f},
    {12, 2, 7, 1500, 0, 3.5f, 6.5f},      {13, 3, 7, 1800, 0, 4.0f, 6.5f},     {14, 4, 7, 2300, -0.1f, 3.5f, 6.5f},
    {15, 2, 8, 3000, 0, 4.0f, 6.5f},      {16, 3, 8, 4000, 0, 3.5f, 7.0f},     {17, 4, 8, 6000, 0, 4.0f, 7.0f},
    {18, 3, 9, 9000, 0, 3.5f, 7.0f},      {19, 2, 9, 15000, 0, 4.0f, 7.0f},    {20, 1, 10, 30000, -0.1f, 3.5f, 7.0f},
};

// The fruit table: monster id, HP on a cut, HP on a miss, score, coins, weight, juice colour,
// juice drops. Entries 0 to 16 are monsters 0 to 16; entry 17 is the bomb.
const Fruit kFruits[SurvivalLayer::kFruitCount] = {
    {0, 10, -20, 1, 0, 80, 1, 20},    {1, 10, -20, 3, 0, 80, 1, 12},    {2, 10, -20, 1, 0, 80, 2, 12},
    {3, 10, -20, 3, 0, 80, 1, 15},    {4, 10, -20, 1, 0, 80, 1, 15},    {5, 10, -20, 3, 0, 80, 0, 15},
    {6, 10, -20, 1, 0, 80, 1, 20},    {7, 10, -20, 3, 0, 80, 0, 20},    {8, 10, -20, 1, 0, 80, 3, 25},
    {9, 15, -25, 5, 1, 70, 3, 15},    {10, 20, -25, 5, 1, 70, 4, 20},   {11, 25, -30, 5, 1, 60, 4, 20},
    {12, 30, -40, 10, 1, 50, 4, 30},  {13, 20, -50, 5, 1, 20, 2, 25},   {14, 20, -30, 5, 1, 10, 5, 25},
    {15, 20, -30, 5, 1, 30, 5, 25},   {16, 200, -20, 10, 10, 30, 3, 50}, {kBombId, -400, 0, 0, 0, 80, 0, 0},
};

// Row i must describe entry kFirstSpecial + i, as chooseFruit() indexes by that difference. The
// fallbacks 3 to 7 are ordinary entries, so a replaced draw needs no second check.
const SurvivalLayer::Special kSpecials[SurvivalLayer::kSpecialCount] = {
    {13, 8, 30, 3}, {14, 10, 50, 4}, {15, 7, 25, 5}, {16, 4, 15, 6}, {17, 6, 2, 7},
};

// The last run, as the report gives it at exit (the layer may be gone by then).
struct RunRecord {
    bool started = false;
    int score = 0, coins = 0, stage = 0, waves = 0;
    float seconds = 0;
    const char* cause = "running";
    long endFrame = -1;
    size_t firstStat = 0, lastStat = 0;   // the run's frames in the director's figures
    bool ended = false;
};
RunRecord s_run;

// Cuts the run's own frames out of the figures of the whole program. Both ends are limited to the
// vector's size and first to last, so the range is never reversed; a run that has not ended
// reaches to the newest frame.
nlohmann::ordered_json runFrames(const std::vector<float>& all) {
    const size_t last = s_run.ended ? std::min(s_run.lastStat, all.size()) : all.size();
    const size_t first = std::min(s_run.firstStat, last);
    return jb::summarize(std::vector<float>(all.begin() + long(first), all.begin() + long(last)));
}

void registerReport() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Registered once per program. The function captures nothing and reads s_run when called, so
    // it describes the latest run, whichever layer played it.
    jb::Report::instance().setSection("survival", [] {
        const jb::FrameStats& stats = jb::Director::getInstance()->stats();
        return nlohmann::ordered_json{{"started", s_run.started},  {"score", s_run.score},
                                      {"coins", s_run.coins},      {"stage", s_run.stage},
                                      {"seconds", s_run.seconds},  {"waves", s_run.waves},
                                      {"cause", s_run.cause},      {"endFrame", s_run.endFrame},
                                      {"updateMs", runFrames(stats.updateMs)},
                                      {"drawMs", runFrames(stats.drawMs)}};
    });
}

GameConfigData* profile() { return GameConfigData::sharedGameConfigData(); }

// Turns a monster id into a table index. Ids 0 to 16 are their own index, the bomb's 23 is clamped
// to 17, and a negative id falls to 0.
int entryOf(int id) { return std::clamp(id, 0, SurvivalLayer::kFruitCount - 1); }

}  // namespace

const CreateFruit& SurvivalLayer::stageAt(int stage) { return kStages[std::clamp(stage, 0, kLastStage)]; }

const Fruit& SurvivalLayer::fruitAt(int entry) { return kFruits[entryOf(entry)]; }

const SurvivalLayer::Special& SurvivalLayer::specialAt(int slot) {
    return kSpecials[std::clamp(slot, 0, kSpecialCount - 1)];
}

const char* SurvivalLayer::endName(End end) {
    switch (end) {
    case End::Running: return "running";
    case End::Drain: return "drain";
    case End::Miss: return "miss";
    case End::Bomb: return "bomb";
    case End::Request: return "request";
    case End::Quit: return "quit";
    }
    return "running";
}

SurvivalLayer* SurvivalLayer::create() { return jb::createAutoreleased<SurvivalLayer>(); }

SurvivalLayer* SurvivalLayer::sharedSurvivalLayer() {
    FightLayer* fight = sharedFightLayer();
    // The game kind is checked before the cast, so a fight of another kind gives null instead of a
    // wrongly typed pointer.
    return fight && fight->gameKind() == 1 ? static_cast<SurvivalLayer*>(fight) : nullptr;
}

SurvivalLayer::SurvivalLayer() = default;


// ---------------------------------------------------------------------------------- building

bool SurvivalLayer::init() {
    if (!FightLayer::init()) return false;
    // PauseLayer::init() reads this kind to find the fight its buttons act on.
    profile()->setGameKind(1);

    setTouchEnabled(true);
    setKeypadEnabled(true);
    setTouchPriority(kTouchPriority);

    addFightNodes(kFightZ);
    initHud();
    initTables();
    registerReport();
    // Clears the previous run's figures, so a retry starts its record from zero.
    s_run = RunRecord();
    return true;
}

void SurvivalLayer::initHud() {
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_IN);
    addBackground(random(4), -100);
    m_menu = jb::Menu::create();
    m_menu->setPosition(0, 0);
    addChild(m_menu, 0);

    const jb::Vec2 head = addHeroHead(-19, -20);
    m_hpBar = jb::ProgressTimer::create(picture("fight/gif_front.png"));
    const jb::Vec2 barAt = head + jb::Vec2(160 * gScaleX, 15 * gScaleY);
    // The bar may be missing; the other methods that touch m_hpBar test it as well.
    if (m_hpBar) {
        m_hpBar->setType(jb::ProgressTimer::Type::Bar);
        m_hpBar->setMidpoint({0, 1});
        m_hpBar->setBarChangeRate({1, 0});
        m_hpBar->setPercentage(100);
        m_hpBar->setPosition(barAt);
        addChild(m_hpBar, 2);
    }
    jb::Sprite* barBack = picture("fight/gif_back.png");
    barBack->setPosition(barAt);
    addChild(barBack, 1);

    m_scoreLabel = coinLabel("0", 0.25f * gScaleX, ref(150, 420));
    if (m_scoreLabel) addChild(m_scoreLabel, -15);
    jb::Sprite* lv = picture("up/lv.png");
    lv->setPosition(ref(40, 380));
    addChild(lv, 3);
    m_levelLabel = coinLabel("0", 0.2f * gScaleX, ref(70, 380));
    if (m_levelLabel) addChild(m_levelLabel, -15);

    m_menu->addChild(createPauseButton([this](jb::Ref*) { showPause(); }), 1);
}

void SurvivalLayer::initTables() {
    m_stages.assign(std::begin(kStages), std::end(kStages));
    m_fruits.assign(std::begin(kFruits), std::end(kFruits));
    // Sums to 1140 with the present table. chooseFruit() draws below this total, so it has to
    // match the weights in m_fruits.
    m_totalWeight = 0;
    for (const Fruit& fruit : m_fruits) m_totalWeight += fruit.weight;
}

// ------------------------------------------------------------------------------------- start

void SurvivalLayer::setLevelStart() {
    profile()->setPause(false);
    startSpriteManager();
    schedule(&SurvivalLayer::survivalUpdate, kUpdateInterval);
    s_run.started = true;
    // Frames up to this point, such as those of the countdown, stay out of the run's frame
    // figures.
    s_run.firstStat = jb::Director::getInstance()->stats().updateMs.size();
}

// ---------------------------------------------------------------------------------- the loop

void SurvivalLayer::survivalUpdate(float dt) {
    if (m_ended) return;
    // The choice made on the pause screen arrives here. Any action other than play, quit and retry
    // ends the run as End::Request.
    if (m_pauseAction != kActionPlay) {
        switch (m_pauseAction) {
        case kActionQuit: quitLevel(); break;
        case kActionRetry: retryLevel(); break;
        default:
            m_cause = End::Request;
            gameOver();
            break;
        }
        // Quit and retry have released the fight by now, so the rest of the tick must not run.
        return;
    }
    m_seconds += dt;
    refreshHud();
    stageAdvance();
    // Set before drainHp(), since a drain to 0 calls gameOver() at once and would otherwise report
    // the cause left by an earlier cut or miss.
    m_cause = End::Drain;
    drainHp();
    if (m_ended) return;
    updateWaves(dt);
    updateCombo(dt);
    if (!m_spriteManager) return;
    // Only lines marked as touched are tested for cuts. A cut can end the run, for example a bomb
    // at 400 HP or less, so the state is checked again after each line.
    for (const auto& [touch, line] : getLines()) {
        if (!line->touched) continue;
        m_spriteManager->getFruitWithTouchPos(line->touchPos, line->angle);
        if (m_ended || !m_spriteManager) return;
    }
    m_cause = End::Miss;
    m_spriteManager->deleteOutOfWorldSps();
    publishRun();
}

void SurvivalLayer::refreshHud() {
    setNumber(m_scoreLabel, m_score);
    // The share of the current maximum, cut to a whole percent: 3000 HP of 3300 is 90.9 and shows
    // as 90.
    if (m_hpBar) m_hpBar->setPercentage(float(int(m_hp / m_maxHp * 100)));
}

// Moves up at most one stage per tick, so a large gain in score is worked off over several. With
// 45 points in stage 0, one tick passes 20 into stage 1, the next passes 40 into stage 2, and 80
// stops it there. The last stage has no way out.
void SurvivalLayer::stageAdvance() {
    if (m_stage >= kLastStage || m_score < m_stages[size_t(m_stage)].leaveAt) return;
    m_stage += 1;
    setNumber(m_levelLabel, m_stage);
    m_waveInterval += m_stages[size_t(m_stage)].intervalChange;
}

void SurvivalLayer::drainHp() {
    // Limits whatever fruits, stage changes or setWaveInterval() did to the interval, before it is
    // used for the drain here and for the wave timer after it.
    m_waveInterval = std::clamp(m_waveInterval, kMinInterval, kMaxInterval);
    // The amount is negative as long as each stage's drain exceeds kMaxInterval. Stage 0 at an
    // interval of 1.5 gives 1.5 - 2.0, a loss of 0.5 per tick; at 1.2 it loses 0.8, so quicker
    // waves cost more.
    addHp(m_waveInterval - m_stages[size_t(m_stage)].drain);
}

void SurvivalLayer::updateWaves(float dt) {
    // The tick that brings the timer to 0 or below only counts down; the wave starts on the
    // following one.
    if (m_waveTimer > 0) {
        m_waveTimer -= dt;
        return;
    }
    startWave();
}

void SurvivalLayer::startWave() {
    // Counted down before the draws, so a cooldown of 2 set in wave 10 blocks wave 11 and is over
    // in wave 12.
    for (int& cooldown : m_cooldowns)
        if (cooldown > 0) --cooldown;
    m_waveTimer = m_waveInterval;
    ++m_waves;
    const CreateFruit& stage = m_stages[size_t(m_stage)];
    // The + 1 makes the upper bound reachable: stage 5 draws from 4 values on top of 4, for 4 to 7
    // fruits.
    const int count = stage.least + random(stage.most - stage.least + 1);
    for (int i = 0; i < count; ++i) {
        const int pattern = choosePattern();
        // The draw gives a table entry; its id is what the sprite manager needs, 23 for entry 17.
        // The draw and any cooldown it sets count even if no sprite can be made.
        const int id = m_fruits[size_t(chooseFruit())].id;
        const CreateFInf inf = launchFor(id, pattern);
        if (!m_spriteManager) continue;
        MonsterSprite* fruit = m_spriteManager->createMonsterById(id);
        if (!fruit) continue;
        m_monsterNode->addChild(fruit, kFruitZ);
        fruit->setFinf(inf);
        fruit->startMove();
    }
}

// Stages 0 to 6 only throw upwards. From stage 7 a q above 70 throws down, and from stage 14 a q
// of 51 to 70 converges: q = 60 gives pattern 1 in stage 10 but 3 in stage 15.
int SurvivalLayer::choosePattern() {
    if (m_stage < 7) return 1;
    const int q = random(100);
    if (q > 70) return 2;
    if (m_stage >= 14 && q > 50) return 3;
    return 1;
}

int SurvivalLayer::chooseFruit() {
    // Weighted draw: weights are subtracted until s turns negative. For s = 85, 85 - 80 = 5 and 5
    // - 80 = -75, so entry 1 is chosen. The loop stops at the last entry, which takes whatever
    // remains.
    int s = random(m_totalWeight);
    int entry = 0;
    for (; entry < int(m_fruits.size()) - 1; ++entry) {
        s -= m_fruits[size_t(entry)].weight;
        if (s < 0) break;
    }
    if (entry < kFirstSpecial) return entry;
    const Special& special = kSpecials[entry - kFirstSpecial];
    int& cooldown = m_cooldowns[entry - kFirstSpecial];
    // Taking a special starts its cooldown at once, so further draws of it in the same wave
    // already get the fallback. A bomb drawn in stage 3 becomes entry 7, because bombs start at
    // stage 6.
    if (cooldown == 0 && m_stage >= special.fromStage) {
        cooldown = special.cooldown;
        return entry;
    }
    return special.fallback;
}

CreateFInf SurvivalLayer::launchFor(int id, int pattern) {
    const float g = m_stages[size_t(m_stage)].gravity;
    CreateFInf inf;
    inf.monsterId = id;
    // Starts on a circle around a point near the middle and flies through that point. The speed is
    // the full offset to it, so the time to reach it is the same for every radius, and zero
    // gravity keeps the path straight.
    if (pattern == 3) {
        const int cx = 350 + random(100);
        const int cy = 200 + random(80);
        const int radius = 500 + random(100);
        const float theta = float(random(360)) * PI / 180;
        inf.startX = int(float(cx) + float(radius) * std::cos(theta));
        inf.startY = int(float(cy) + float(radius) * std::sin(theta));
        // Taken from the rounded start, not from the exact circle point, so the path still meets
        // the centre.
        inf.speedX = float(cx - inf.startX);
        inf.speedY = float(cy - inf.startY);
        inf.gravity = 0;
        return inf;
    }
    const int b = random(600);
    inf.speedX = float(b - 300);
    // The start lies opposite to the sideways speed, so the fruit crosses the screen: b = 100
    // gives speed -200 and a start from x = 300 rightwards, b = 500 gives speed 200 and a start
    // further left.
    inf.startX = b <= 300 ? 300 + random(500) : random(500);
    const float rise = float(200 + random(150)) + 50 * g;
    const bool down = pattern == 2;
    // Both starts lie outside the 480 high frame. Pattern 2 mirrors pattern 1: speed and gravity
    // both change sign, so gravity still works against the throw.
    inf.startY = down ? 520 : -50;
    inf.speedY = down ? -rise : rise;
    inf.gravity = down ? g : -g;
    return inf;
}

// ---------------------------------------------------------------------------------------- HP

void SurvivalLayer::addHp(float amount) {
    // Takes gains and losses alike. Callers set m_cause before a possible loss, and must expect
    // the run to be over on return.
    if (m_ended) return;
    m_hp += amount;
    if (m_hp > kHpCap) m_hp = kHpCap;
    if (m_hp <= 0) {
        m_hp = 0;
        if (m_hpBar) m_hpBar->setPercentage(0);
        gameOver();
    }
}

// Keeps the maximum between 1000 and 5000. A bomb cut at 3000 of 3000 first takes 400 HP, then
// lowers the maximum to 2900, leaving 2600 of 2900. A raise that would pass 5000 stops there and
// adds no HP; otherwise HP rises by the same amount.
void SurvivalLayer::changeMaxHp(float amount) {
    m_maxHp += amount;
    if (amount <= 0) {
        if (m_maxHp < kMinMaxHp) m_maxHp = kMinMaxHp;
        else if (m_hp > m_maxHp) m_hp = m_maxHp;
        return;
    }
    if (m_maxHp > kMaxMaxHp) {
        m_maxHp = kMaxMaxHp;
        return;
    }
    // The bar's cap holds here too: HP never passes the starting maximum.
    m_hp = std::min(m_hp + amount, kHpCap);
}

// ----------------------------------------------------------------------------------- scoring

void SurvivalLayer::fruitCut(int id, const jb::Vec2& position, float angle) {
    if (m_ended) return;
    const Fruit& fruit = m_fruits[size_t(entryOf(id))];
    showMusic(id);
    showCutEffects(fruit, id, position, angle);
    if (id == kBombId) {
        // The cause goes first because the 400 HP lost on the next line can end the run. The bomb
        // also wipes the running burst and chain without paying them.
        m_cause = End::Bomb;
        addHp(fruit.hpCut);
        changeMaxHp(kBombMaxHp);
        m_burstCount = 0;
        m_chainCount = 0;
    } else {
        m_score += fruit.score;
        addHp(fruit.hpCut);
        if (fruit.score != 1) showScorePicture(fruit.score, position, 0.3f, kComboZ);
        countBurst();
    }
    // Ids beyond the fruits share a clamped table entry, so the range is checked before coins are
    // paid.
    if (id >= 0 && id <= kLastFruitId) m_coin += fruit.coins;
    switch (id) {
    case kQuickerFruit:
        if (m_waveInterval > kFastestInterval) m_waveInterval -= kIntervalStep;
        break;
    case kSlowerFruit:
        if (m_waveInterval < kMaxInterval) m_waveInterval += kIntervalStep;
        break;
    case kDragonFruit:
        // Cuts one to seven only raise the count; the eighth resets it, calls the dragon and
        // raises the maximum by 300.
        if (m_dragonCount < kDragonCuts - 1) {
            ++m_dragonCount;
        } else {
            m_dragonCount = 0;
            showDragon();
            changeMaxHp(kDragonMaxHp);
        }
        break;
    default: break;
    }
}

void SurvivalLayer::missFruit(int id) {
    if (m_ended) return;
    m_cause = End::Miss;
    // The bomb's entry holds 0 here, so letting one fall costs nothing.
    addHp(m_fruits[size_t(entryOf(id))].hpMiss);
}

void SurvivalLayer::showCutEffects(const Fruit& fruit, int id, const jb::Vec2& position, float angle) {
    if (id >= 0 && id <= kLastFruitId) {
        // In a crowd only the juice is dropped; the halves are always shown.
        if (!crowdHidesJuice()) {
            // Turns radians into degrees of the opposite sign: PI / 2 becomes -90.
            showSplash(fruit.juice, position, -angle * 180 / PI, kJuiceZ);
            showDroplets(fruit.juice, fruit.drops, position, 2, false);
        }
        static const float fades[2] = {2, 2};
        showHalves(id, position, kHalfZ, 0, 350, fades);
    } else if (id >= 21) {
        showBombArmature(position, kJuiceZ, -1);
    }
}

void SurvivalLayer::playOtherCutSound(int) { ToolsFun::sharedTools()->playEffect(EFFECT_APPLE); }

// ---------------------------------------------------------------------------- bursts, chains

void SurvivalLayer::countBurst() {
    // Every counted cut restarts both windows, so a burst lasts while cuts follow within 0.5 s and
    // a chain while they follow within 4 s.
    m_burstTime = kBurstWindow;
    m_chainTime = kChainWindow;
    ++m_burstCount;
    // Ten is the largest burst: it is paid at once and counting starts over, so steady cutting
    // pays again after ten more.
    if (m_burstCount == 10) {
        payBurst(10);
        m_burstTime = kBurstWindow;
        m_burstCount = 0;
    }
    // Tested for equality, so a burst adds one link to the chain, on its fifth cut, however long
    // it grows.
    if (m_burstCount == 5) {
        ++m_chainCount;
        payChain();
    }
}

void SurvivalLayer::updateCombo(float dt) {
    if (m_burstTime >= 0) {
        m_burstTime -= dt;
    } else {
        m_burstTime = kBurstWindow;
        // The window has run out: pays what was collected. Without cuts this repeats with a count
        // of 0, which payBurst() ignores.
        payBurst(m_burstCount);
        m_burstCount = 0;
    }
    if (m_chainTime >= 0) m_chainTime -= dt;
    else m_chainCount = 0;
}

// Bursts below 5 pay nothing. HP is n - 1 plus the sum 1 to n - 4: five cuts give 4 + 1 = 5, seven
// give 6 + 6 = 12, ten give 9 + 21 = 30.
void SurvivalLayer::payBurst(int n) {
    if (n <= 4) return;
    m_score += n;
    int hp = n - 1;
    for (int k = 1; k <= n - 4; ++k) hp += k;
    addHp(float(hp));
    const jb::Vec2 at(float(int(float(150 + random(400)) * gScaleX)), float(int(float(40 + random(100)) * gScaleY)));
    static const ComboLook look{{kComboZ, kComboZ, kEffectZ, kComboZ}, {1.5f, 1.5f, 1, 1.5f}, {true, true, false, true}};
    showComboPictures(n, at, look);
}

void SurvivalLayer::payChain() {
    const int c = m_chainCount;
    // Only odd chain counts from 3 on pay. A count of 3 gives a = 0 and 15 points with 15 HP, 5
    // gives a = 1 and 20 points with 23 HP; from 17 on a stays at 7, for 50 points and 102.5 HP.
    if (c < 3 || c % 2 == 0) return;
    const int a = std::min(c / 2 - 1, 7);
    const int bonus = 5 * a + 15;
    m_score += bonus;
    addHp(float(bonus) * (1 + 0.15f * float(a)));
    const jb::Vec2 at(float(int(float(550 + random(100)) * gScaleX)), float(int(float(320 + random(60)) * gScaleY)));
    jb::Sprite* picture = addEffect(format("fight/combo/comboPic%d.png", a).c_str(), at, kComboZ);
    runEffect(picture, jb::FadeOut::create(1.5f));
}

// ----------------------------------------------------------------------------------- the end

void SurvivalLayer::gameOver() {
    if (m_ended) return;
    // Set first, so the run ends once and later calls to addHp(), fruitCut() and missFruit() do
    // nothing.
    m_ended = true;
    m_end = m_cause;
    // Must follow m_end, whose name it records, and precede s_run.ended, after which publishRun()
    // returns at once.
    publishRun();
    s_run.ended = true;
    s_run.endFrame = long(jb::Director::getInstance()->getTotalFrames());
    s_run.lastStat = jb::Director::getInstance()->stats().updateMs.size();
    // Copies for the function below, which runs when the report is written and must not reach into
    // a layer that may no longer exist.
    const int score = m_score, coins = m_coin, stage = m_stage;
    jb::Report::instance().setSection("fight", [=] {
        return nlohmann::ordered_json{{"kind", "survival"}, {"level", GameConfigData::kSurvivalSlot},
                                      {"score", score},     {"coins", coins},
                                      {"stars", 3},         {"stage", stage}};
    });
    m_result = openResult();
}

void SurvivalLayer::publishRun() const {
    if (s_run.ended) return;
    s_run.score = m_score;
    s_run.coins = m_coin;
    s_run.stage = m_stage;
    s_run.waves = m_waves;
    s_run.seconds = m_seconds;
    s_run.cause = endName(m_ended ? m_end : End::Running);
}

// ------------------------------------------------------------------------------ leave, retry

void SurvivalLayer::quitLevel() {
    // A run that is already over keeps its own cause when the player leaves the result screen.
    if (!m_ended) {
        m_end = End::Quit;
        publishRun();
        // publishRun() has just written "running", because m_ended is still false here, so the
        // cause is put in afterwards.
        s_run.cause = endName(End::Quit);
    }
    if (m_spriteManager) m_spriteManager->setThreadState(1);
    releaseFight();
    leave();
}

void SurvivalLayer::retryLevel() {
    // Keeps this layer alive until the end of the frame, whoever called.
    retain();
    autorelease();
    if (m_spriteManager) m_spriteManager->setThreadState(1);
    releaseFight();
    // The new layer starts from its default members, and its init() clears s_run.
    restartWith([]() -> FightLayer* { return SurvivalLayer::create(); });
}

// ------------------------------------------------------------------------------ for the bench

void SurvivalLayer::jumpToStage(int stage) {
    m_stage = std::clamp(stage, 0, kLastStage);
    // Gives at least the score that leads into the stage, 800 for stage 10, and keeps a higher
    // one. The wave interval is left alone, so the table's interval changes for skipped stages are
    // not applied.
    m_score = std::max(m_score, m_stage > 0 ? m_stages[size_t(m_stage - 1)].leaveAt : 0);
    setNumber(m_levelLabel, m_stage);
}
