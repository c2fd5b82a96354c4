#pragma once
#include <memory>
#include <vector>

#include "Fight/DrawLines.h"
#include "SpriteObject/FightCallbacks.h"
#include "base/Types.h"

namespace jb {
class FiniteTimeAction;
class LabelBMFont;
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Ref;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace jb

class MapEventsNode;
class MonsterSprite;
class MySpriteManager;
struct LevelEvent;

// The level fight: monsters thrown by the level's event map, cut by the blade, scored with
// combos, streaks, energy and coins; the special modes (freeze, crazy, double score, sword),
// the pitaya, the bosses and the items; the end of the level and the hand-over to the result
// screen. One at a time, reachable through sharedGameLayer() while it exists.
//
// Positions given in the 800 x 480 reference frame are multiplied by gScaleX / gScaleY.
class GameLayer : public DrawLines, public LevelFightHooks {
public:
    // Pause actions: what a screen pushed over the fight asks of it (carried out on its next
    // update).
    enum PauseAction { kActionPlay = 0, kActionQuit = 1, kActionRetry = 2, kActionBossSword = 4 };
    // Tags of the item buttons.
    enum ItemTag { kTagPause = 200, kTagDragon = 201, kTagSword = 202 };

    static constexpr int kMonsterKinds = 24;
    static constexpr float kUpdateInterval = 1 / 45.f;
    static constexpr float kPitayaUpdateInterval = 1 / 300.f;
    static constexpr int kTouchPriority = -120;
    // Action tag of the screen shake on the layer.
    static constexpr int kShakeTag = 0x5A4B;

    // Builds the fight for the profile's current level, hero and weapon; play starts with
    // begin() (tips and countdown) and setLevelStart().
    static GameLayer* create();
    static GameLayer* sharedGameLayer();
    // A new scene holding a new fight (what the loading screen and a retry open).
    static jb::Scene* createScene(GameLayer** layer = nullptr);

    GameLayer();
    ~GameLayer() override;
    bool init() override;
    // Shown again after a pushed screen closed: the fight's time scale comes back.
    void onEnter() override;

    // --- start
    void begin();
    void beforeStart(float dt);
    void setLevelStart();

    // --- the loop
    void levelLayerUpdate(float dt);
    void setPauseAction(int action) { m_pauseAction = action; }
    int getPauseAction() const { return m_pauseAction; }
    void gameTimeUpdate(float dt);
    void addMonsters();
    void parseEvent(const LevelEvent& event);
    MonsterSprite* createMonsterByEvent(const LevelEvent& event);
    void showLabel();

    // --- scoring (the sprite manager's callbacks are the entry points)
    void fruitCut(int id, const jb::Vec2& position, float angle) override;
    void fruitBomb(int id, const jb::Vec2& position) override;
    void addFruitScore(int id, const jb::Vec2& position);
    void addBombScore(int id, const jb::Vec2& position);
    void showScorePic(int id, const jb::Vec2& position);
    void doBomb(int id, const jb::Vec2& position);
    void coutCombo(const jb::Vec2& position);
    void comboTimeUpdate(float dt);
    void showComboX();
    void comboScore();

    // --- the end
    void gameOverDelay();
    void gameAccount();
    void gameOver();
    int getCurScore() const { return m_score; }
    int getCurCoin() const { return m_coin; }
    int getCurStar() const { return m_star; }

    // --- leaving
    void quitLevel();
    void retryLevel();
    void clearAll();
    void clearSword();
    void clearPatch();

    // --- pushed screens (each over a picture of the fight, with the profile's pause flag set)
    void showPause();
    void showTip();
    void showDragon();
    void showBossAttack();
    // The Back key pauses a running fight.
    void keyBackClicked() override;

    // --- items
    void useItem(jb::Ref* sender);
    void updateItem();

    // --- special modes
    void showCrazy(float dt);
    void swordWhirl(float dt);
    void swordFruit(float dt);
    void showSwordLight(float dt);
    void showIce(float dt);
    void showDouble();
    void createPitaya();
    void cutPitaya(const jb::Vec2& position, float angle) override;
    void pitayaEnd(float dt);
    void showPitayaEnd(const jb::Vec2& position) override;
    void showPitayaLight(const jb::Vec2& position);
    void showBossHurted() override;
    void showBossDead(int id, const jb::Vec2& position);
    void createBombByBoss();
    void createGuide();
    void flickBomb(int id, const jb::Vec2& position, float angle) override;
    bool isBombWeapon() const override { return m_bombWeapon; }
    int getFlickCount() const override { return m_flickCount; }
    void subFlickCount() override { --m_flickCount; }

    // --- screen effects
    void shake(float duration, int amplitude, float stepTime) override;
    void sceneScaleAction(const jb::Vec2& centre, float inTime, float holdTime, float outTime, float scale);

    // --- cut effects and sounds
    void showFruitCutEffect(int id, const jb::Vec2& position, float angle);
    void showJuice(int id, const jb::Vec2& position, float angle);
    void showCut(int id, const jb::Vec2& position);
    void showBombJuice(int id, const jb::Vec2& position);
    void showMusic(int id);
    void playFruitMusic(int id);

    // --- state, for the screens around the fight, the autoplay bot and tests
    float getLevelTime() const { return m_levelTime; }
    int getDoubleScore() const { return m_doubleScore; }
    int getEnergy() const { return m_energy; }
    int getEnergyGoal() const { return m_energyGoal; }
    int getComboCount() const { return m_comboCount; }
    float getComboTime() const { return m_comboTime; }
    int getStreakCount() const { return m_streakCount; }
    float getStreakTime() const { return m_streakTime; }
    float getFreezeTime() const { return m_freezeTime; }
    float getCrazyTime() const { return m_crazyTime; }
    float getDoubleTime() const { return m_doubleTime; }
    float getSwordTime() const { return m_swordTime; }
    void setFreezeTime(float t) { m_freezeTime = t; }
    void setCrazyTime(float t) { m_crazyTime = t; }
    void setDoubleTime(float t) { m_doubleTime = t; }
    void setSwordTime(float t) { m_swordTime = t; }
    bool isFreezeActive() const { return m_freezeActive; }
    bool isCrazyActive() const { return m_crazyActive; }
    bool isDoubleActive() const { return m_doubleActive; }
    bool isSwordActive() const { return m_swordActive; }
    bool hasTimeFruitBonus() const { return m_timeFruitBonus; }
    bool isBossPresent() const { return m_bossPresent; }
    float getBossBombTime() const { return m_bossBombTime; }
    bool isPitayaPending() const { return m_pitayaPending; }
    bool isGuidePending() const { return m_guidePending; }
    bool isPitayaActive() const { return m_pitayaActive; }
    int getPitayaHits() const { return m_pitayaHits; }
    bool isBombDeath() const { return m_bombDeath; }
    bool isEnded() const { return m_ended; }
    bool isStarted() const { return m_spriteManager != nullptr; }
    float getGravity() const { return m_gravity; }
    const int* getStarThresholds() const { return m_starScore; }
    MySpriteManager* getSpriteManager() const { return m_spriteManager.get(); }
    jb::Node* getMonsterNode() const { return m_monsterNode; }
    jb::Menu* getItemMenu() const { return m_menu; }
    jb::Node* getCrazyNode() const { return m_crazyNode; }
    jb::Node* getSwordNode() const { return m_swordNode; }
    size_t getEffectCount() const { return m_effects.size(); }
    // Boss hits since the last shake-and-zoom (shared by all fights).
    static int getBossHurtCount() { return s_bossHurtCount; }

private:
    void initUI();
    void initMenu();
    void initFight();
    void initLabel();
    void initDouble();
    void initFreeze();
    void initCrazy();
    void initSword();
    void initBossHurt();
    void initPitaya();
    void refreshEnergyDial();

    // Mode switches run by the update.
    // The special fruits' effect on the mode timers and the clock, for cuts and blow-ups alike.
    void startFruitMode(int id);
    void updateFreeze(float dt);
    // Counts a timed mode down, starting its visuals while time remains and stopping them after.
    void updateMode(float& time, bool active, void (GameLayer::*start)(), void (GameLayer::*stop)(), float dt);
    void startFreeze();
    void stopFreeze();
    void startCrazy();
    void stopCrazy();
    void startSword();
    void stopSword();
    void startDouble();
    void stopDouble();
    void bankDoubleScore();

    // Launches a monster of the fight from a launch description (reference units).
    MonsterSprite* launchMonster(int id, int x, int y, float angle, float speed, int z);
    // Transient effect sprites: kept in the effects list until their actions end.
    jb::Sprite* addEffect(const char* file, const jb::Vec2& position, int z, jb::Node* parent = nullptr);
    void runEffect(jb::Node* effect, jb::FiniteTimeAction* action);
    void removeEffect(jb::Node* effect);
    void showDroplets(int colour, int count, const jb::Vec2& position, float fadeTime);
    void showSplash(int id, const jb::Vec2& position, float rotation);
    void showGrowingBomb(const jb::Vec2& position);
    void showBombArmature(const jb::Vec2& position);
    bool crowdHidesJuice();
    // Pushes a scene over a picture of the running one, with the pause flag set.
    jb::Scene* pushSnapshotScene(jb::Node* layer, int z);
    // Stops the fight's updates and actions and drops its monsters (quit and retry).
    void releaseFight();
    void publishResult() const;
    static jb::Vec2 ref(float x, float y);

    // Level and result.
    float m_levelTime = 0;
    int m_score = 0;
    int m_doubleScore = 0;
    int m_coin = 0;
    int m_star = 0;
    int m_starScore[3] = {0, 0, 0};
    int m_scoreTable[kMonsterKinds] = {};
    int m_coinTable[kMonsterKinds] = {};
    int m_juiceColour[kMonsterKinds] = {};
    int m_juiceCount[kMonsterKinds] = {};

    // Energy, combos and streaks.
    int m_energy = 0;
    int m_energyGoal = 100;
    int m_comboCount = 0;
    float m_comboTime = 0;
    int m_streakCount = 0;
    float m_streakTime = 10;
    jb::Vec2 m_comboPos;

    // Special modes.
    float m_freezeTime = 0;
    float m_crazyTime = 0;
    float m_doubleTime = 0;
    float m_swordTime = 0;
    bool m_freezeActive = false;
    bool m_crazyActive = false;
    bool m_doubleActive = false;
    bool m_swordActive = false;
    int m_swordLight = 0;

    // Weapon and hero.
    int m_weaponId = 0;
    int m_weaponLevel = 0;
    int m_heroId = 0;
    int m_heroLevel = 0;
    bool m_timeFruitBonus = false;
    bool m_bombWeapon = false;
    int m_flickCount = 0;
    float m_gravity = 0;

    // Bosses and the pitaya.
    bool m_bossPresent = false;
    float m_bossBombTime = 0;
    bool m_pitayaPending = false;
    bool m_guidePending = false;
    bool m_pitayaActive = false;
    bool m_pitayaDone = false;
    int m_pitayaHits = 0;

    bool m_bombDeath = false;
    bool m_ended = false;
    int m_pauseAction = kActionPlay;
    // The fight's time scale while a pushed screen runs at normal speed over it.
    float m_coveredTimeScale = 1;
    bool m_timeScaleHeld = false;
    float m_launchSoundTime = 0;
    int m_curLevel = 0;

    // Nodes (children of the layer; not retained).
    jb::Node* m_monsterNode = nullptr;
    jb::SpriteBatchNode* m_beads[6] = {};
    jb::Sprite* m_energyMarker = nullptr;
    jb::Sprite* m_energyDial = nullptr;
    jb::ProgressTimer* m_energyBar = nullptr;
    jb::Menu* m_menu = nullptr;
    jb::MenuItemSprite* m_dragonItem = nullptr;
    jb::MenuItemSprite* m_swordItem = nullptr;
    jb::LabelBMFont* m_dragonLabel = nullptr;
    jb::LabelBMFont* m_swordLabel = nullptr;
    jb::LabelBMFont* m_scoreLabel = nullptr;
    jb::LabelBMFont* m_doubleLabel = nullptr;
    jb::LabelBMFont* m_goalLabel = nullptr;
    jb::LabelBMFont* m_timeLabel = nullptr;
    jb::Node* m_doubleNode = nullptr;
    jb::Sprite* m_doubleTip = nullptr;
    jb::Layer* m_freezeLayer = nullptr;
    jb::Sprite* m_freezeTip = nullptr;
    jb::Node* m_crazyNode = nullptr;
    jb::Sprite* m_crazyTip = nullptr;
    jb::Node* m_swordNode = nullptr;
    jb::Node* m_bossBlinkNode = nullptr;
    jb::LabelBMFont* m_pitayaLabel = nullptr;
    jb::Sprite* m_pitayaSlash = nullptr;
    jb::Sprite* m_pitayaFlash = nullptr;
    jb::Sprite* m_pitayaCombo = nullptr;

    std::unique_ptr<MySpriteManager> m_spriteManager;
    std::vector<jb::Node*> m_effects;   // retained

    static GameLayer* m_singleObject;
    static int s_bossHurtCount;
};
