#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Fight/FightLayer.h"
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
// The definition is spread by topic: GameLayer.cpp the fight loop (start, update, scoring, the
// end, leaving, items, cut effects and sounds), GameLayerScreen.cpp building the screen and its
// HUD, GameLayerModes.cpp the special modes, GameLayerBosses.cpp the pitaya and the bosses;
// GameLayerParts.h holds what they share.
//
// Positions given in the 800 x 480 reference frame are multiplied by gScaleX / gScaleY.
class GameLayer : public FightLayer {
public:
    // Tags of the item buttons (the pause button is FightLayer::kTagPause).
    enum ItemTag { kTagDragon = 201, kTagSword = 202 };

    static constexpr int kMonsterKinds = 24;
    static constexpr float kPitayaUpdateInterval = 1 / 300.f;

    // Builds the fight for the profile's current level, hero and weapon; play starts with
    // begin() (tips and countdown) and setLevelStart().
    static GameLayer* create();
    static GameLayer* sharedGameLayer();
    // A new scene holding a new fight (what the loading screen and a retry open).
    static jb::Scene* createScene(GameLayer** layer = nullptr);

    GameLayer();
    bool init() override;
    int gameKind() const override { return 0; }

    // --- start
    void setLevelStart() override;

    // --- the loop
    void levelLayerUpdate(float dt);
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
    int getCurScore() const override { return m_score; }
    int getCurCoin() const override { return m_coin; }
    int getCurStar() const { return m_star; }
    FightResult getResult() const override { return {m_star, m_score, m_coin, 0}; }

    // --- leaving
    void quitLevel() override;
    void retryLevel() override;
    void clearSword();

    // --- pushed screens (each over a picture of the fight, with the profile's pause flag set)
    void showBossAttack();
    // The Back key pauses a running fight.
    void keyBackClicked() override;

    // --- items
    void useItem(jb::Ref* sender);
    void updateItem() override;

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
    void sceneScaleAction(const jb::Vec2& centre, float inTime, float holdTime, float outTime, float scale);

    // --- cut effects and sounds
    void showFruitCutEffect(int id, const jb::Vec2& position, float angle);
    void showJuice(int id, const jb::Vec2& position, float angle);
    void showCut(int id, const jb::Vec2& position);
    void showBombJuice(int id, const jb::Vec2& position);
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
    float getGravity() const { return m_gravity; }
    const int* getStarThresholds() const { return m_starScore; }
    jb::Node* getCrazyNode() const { return m_crazyNode; }
    jb::Sprite* getFreezeTip() const { return m_freezeTip; }
    jb::Sprite* getCrazyTip() const { return m_crazyTip; }
    jb::Sprite* getDoubleTip() const { return m_doubleTip; }
    jb::Node* getSwordNode() const { return m_swordNode; }
    // The counters on the dragon and sword buttons.
    const jb::LabelBMFont* getDragonLabel() const { return m_dragonLabel; }
    const jb::LabelBMFont* getSwordLabel() const { return m_swordLabel; }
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
    // A running mode's banner drops into the first row under the top edge that no other banner
    // holds, so modes that run together (the dragon's crazy mode and freeze) show every banner.
    void showModeTip(jb::Sprite* tip);
    void hideModeTip(jb::Sprite* tip);

    // Launches a monster of the fight from a launch description (reference units).
    MonsterSprite* launchMonster(int id, int x, int y, float angle, float speed, int z);
    void showDroplets(int colour, int count, const jb::Vec2& position, float fadeTime);
    void showSplash(int id, const jb::Vec2& position, float rotation);
    void showGrowingBomb(const jb::Vec2& position);
    void playOtherCutSound(int id) override;
    void publishResult() const;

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
    float m_launchSoundTime = 0;
    int m_curLevel = 0;

    // Nodes (children of the layer; not retained).
    jb::Sprite* m_energyMarker = nullptr;
    jb::Sprite* m_energyDial = nullptr;
    jb::ProgressTimer* m_energyBar = nullptr;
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
    std::array<jb::Sprite*, 3> m_tipRows{};
    jb::Node* m_swordNode = nullptr;
    jb::Node* m_bossBlinkNode = nullptr;
    jb::LabelBMFont* m_pitayaLabel = nullptr;
    jb::Sprite* m_pitayaSlash = nullptr;
    jb::Sprite* m_pitayaFlash = nullptr;
    jb::Sprite* m_pitayaCombo = nullptr;

    static int s_bossHurtCount;
};
