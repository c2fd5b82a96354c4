#pragma once
#include <string>
#include <vector>

#include "Fight/FightLayer.h"
#include "Survival/SurvivalStages.h"

namespace jb {
class LabelBMFont;
class ProgressTimer;
}  // namespace jb

class GameOver;
struct CreateFInf;

// One stage of the survival run.
struct CreateFruit {
    int stage;
    int least;              // fruits per wave, at least
    int most;               // and at most
    int leaveAt;            // the score that moves the run to the next stage
    float intervalChange;   // added to the wave interval on entering the stage
    float drain;            // HP lost per tick is drain - wave interval
    float gravity;          // of the launches
};

// One kind of fruit of the survival draw.
struct Fruit {
    int id;         // monster id
    float hpCut;    // HP gained on a cut
    float hpMiss;   // HP gained on a miss (zero or negative)
    int score;
    int coins;
    int weight;     // of the draw
    int juice;      // juice colour 0..5
    int drops;      // juice drops of a cut
};

// The endless fight: waves of fruit whose size and pace come from a table of 21 stages, the
// stage rising with the score; an HP bar that drains every tick (faster at higher stages and
// quicker waves), refilled by cuts and emptied by misses and bombs; bursts of quick cuts and
// chains of bursts; a few special fruits that quicken or slow the waves or call the dragon.
// When HP reaches 0 the result screen opens. One at a time, reachable through
// sharedSurvivalLayer() while it exists.
class SurvivalLayer : public FightLayer {
public:
    static constexpr int kStageCount = kSurvivalStageCount;
    static constexpr int kLastStage = kStageCount - 1;
    static constexpr int kFruitCount = 18;
    static constexpr int kBombEntry = 17;
    static constexpr int kSpecialCount = 5;
    static constexpr int kFirstSpecial = 13;
    static constexpr float kHpCap = 3000;
    static constexpr float kMinMaxHp = 1000;
    static constexpr float kMaxMaxHp = 5000;
    static constexpr float kMinInterval = 0.7f;
    static constexpr float kMaxInterval = 1.5f;
    static constexpr float kBurstWindow = 0.5f;
    static constexpr float kChainWindow = 4.0f;
    static constexpr int kDragonCuts = 8;
    static constexpr int kFightZ = 5;
    static constexpr int kFruitZ = 10;

    // The special entries (13 to 17): their cooldown, counted in waves, and the entry drawn
    // instead while it runs or below their stage.
    struct Special {
        int entry;
        int fromStage;
        int cooldown;
        int fallback;
    };

    // Why a run ended (for the report).
    enum class End { Running, Drain, Miss, Bomb, Request, Quit };

    static SurvivalLayer* create();
    static SurvivalLayer* sharedSurvivalLayer();
    static const CreateFruit& stageAt(int stage);
    static const Fruit& fruitAt(int entry);
    static const Special& specialAt(int slot);
    static const char* endName(End end);

    SurvivalLayer();
    bool init() override;
    int gameKind() const override { return 1; }

    // --- start: the countdown's end clears the pause flag and starts the tick.
    void setLevelStart() override;

    // --- the loop (every 1/45 s)
    void survivalUpdate(float dt);

    // --- the sprite manager's callbacks
    void fruitCut(int id, const jb::Vec2& position, float angle) override;
    void missFruit(int id) override;

    // --- the rules, one step each
    void stageAdvance();
    void drainHp();
    void updateWaves(float dt);
    void startWave();
    // The entry of the next fruit (one draw; specials rationed by their cooldowns).
    int chooseFruit();
    // Launch pattern 1 (thrown up), 2 (thrown down) or 3 (converging) for the current stage.
    int choosePattern();
    CreateFInf launchFor(int id, int pattern);
    void addHp(float amount);
    void changeMaxHp(float amount);
    void countBurst();
    void updateCombo(float dt);
    void payBurst(int cuts);
    void payChain();

    // --- the end
    void gameOver();
    int getCurScore() const override { return m_score; }
    int getCurCoin() const override { return m_coin; }
    // The stage reached.
    int getCurLevel() const { return m_stage; }
    // A survival run always shows three stars.
    FightResult getResult() const override { return {3, m_score, m_coin, m_stage}; }

    // --- leaving
    void quitLevel() override;
    void retryLevel() override;

    // --- state, for the screens around the fight, the autoplay bot, tests and the benchmark
    float getHp() const { return m_hp; }
    float getMaxHp() const { return m_maxHp; }
    int getStage() const { return m_stage; }
    float getWaveTimer() const { return m_waveTimer; }
    float getWaveInterval() const { return m_waveInterval; }
    float getBurstTime() const { return m_burstTime; }
    float getChainTime() const { return m_chainTime; }
    int getBurstCount() const { return m_burstCount; }
    int getChainCount() const { return m_chainCount; }
    int getDragonCount() const { return m_dragonCount; }
    int getCooldown(int slot) const { return slot >= 0 && slot < kSpecialCount ? m_cooldowns[slot] : 0; }
    int getTotalWeight() const { return m_totalWeight; }
    int getWaves() const { return m_waves; }
    float getSeconds() const { return m_seconds; }
    End getEnd() const { return m_end; }
    jb::ProgressTimer* getHpBar() const { return m_hpBar; }
    jb::LabelBMFont* getStageLabel() const { return m_levelLabel; }
    // Puts the run on a stage (clamped to the table) with that stage's least score, as if it had
    // played there: for the benchmark's busiest moment and for tests of late stages.
    void jumpToStage(int stage);
    void setWaveInterval(float interval) { m_waveInterval = interval; }
    void setHp(float hp) { m_hp = hp; }
    void setScore(int score) { m_score = score; }

private:
    void initHud();
    void initTables();
    void showCutEffects(const Fruit& fruit, int id, const jb::Vec2& position, float angle);
    void playOtherCutSound(int id) override;
    void publishRun() const;
    void refreshHud();

    GameOver* m_result = nullptr;   // child, set at game over
    jb::LabelBMFont* m_scoreLabel = nullptr;
    jb::LabelBMFont* m_levelLabel = nullptr;
    jb::ProgressTimer* m_hpBar = nullptr;
    int m_score = 0;
    int m_coin = 0;
    int m_stage = 0;
    float m_hp = kHpCap;
    float m_maxHp = kHpCap;
    float m_burstTime = kBurstWindow;
    float m_chainTime = kChainWindow;
    int m_burstCount = 0;
    int m_chainCount = 0;
    float m_waveTimer = 1.5f;
    float m_waveInterval = 1.5f;
    int m_dragonCount = 0;
    int m_totalWeight = 0;
    std::vector<CreateFruit> m_stages;
    std::vector<Fruit> m_fruits;
    int m_cooldowns[kSpecialCount] = {};

    // The run, for the report.
    int m_waves = 0;
    float m_seconds = 0;
    End m_end = End::Running;
    End m_cause = End::Drain;   // what a loss of HP now would be blamed on
    size_t m_firstFrame = 0;    // the run's first frame in the director's figures

};
