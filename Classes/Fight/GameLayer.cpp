#include "Fight/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fight/AttackLayer.h"
#include "Fight/DragonLayer.h"
#include "Fight/MapEventsNode.h"
#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "Platform/HttpClientNode.h"
#include "ReferenceFrame.h"
#include "SpriteObject/MonsterSprite.h"
#include "SpriteObject/MySpriteManager.h"
#include "Survival/GameOver.h"
#include "Survival/PauseLayer.h"
#include "Survival/TipLayer.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Report.h"
#include "fx/Armature.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

int GameLayer::s_bossHurtCount = 0;

namespace {

constexpr int kFirstBossId = MonsterSprite::kFirstBossId;
constexpr int kLastBossId = MonsterSprite::kLastBossId;
constexpr int kPitayaId = MonsterSprite::kPitayaId;
constexpr int kTimeBomb = 21;
constexpr int kScoreBomb = 22;
constexpr int kDeadlyBomb = 23;
constexpr int kCrazyFruit = 13;
constexpr int kFreezeFruit = 14;
constexpr int kDoubleFruit = 15;
constexpr int kTimeFruit = 10;
constexpr int kBombWeaponFruit = MonsterSprite::kBombWeaponFruitId;

constexpr float kModeTime = 5;
constexpr float kDoubleModeTime = 8;
constexpr float kComboWindow = 0.5f;
constexpr float kStreakWindow = 10;
constexpr int kComboMax = 9;
constexpr float kBossBombInterval = 5;
constexpr float kLaunchSoundGap = 0.3f;
constexpr float kFreezeTimeScale = 0.5f;
constexpr float kPitayaTimeScale = 0.05f;
constexpr float kPitayaCutTime = 0.3f;
constexpr int kBossHitsPerShake = 5;

constexpr int kFreezeBatchTag = 99;
constexpr int kCrazyBatchTag = 98;
// Not 99: that is a blade's tag in the same node, and a lookup by tag finds the first match.
constexpr int kSwordBatchTag = 97;
constexpr int kSwordTags[3] = {100, 99, 98};
constexpr int kDoubleTurnTag = 50;
constexpr int kPitayaCutTag = 0x7174;

// Juice colour (droplet batch and splash picture) and droplet count of each monster id.
constexpr int kJuiceColour[GameLayer::kMonsterKinds] = {1, 1, 2, 1, 1, 0, 1, 0, 3, 3, 4, 4, 4, 2, 5, 5, 3};
constexpr int kJuiceCount[GameLayer::kMonsterKinds] = {20, 12, 12, 15, 15, 15, 20, 20, 25, 15, 20, 20, 30, 25, 25, 25, 5};

bool validId(int id) { return id >= 0 && id < GameLayer::kMonsterKinds; }
bool isBoss(int id) { return MonsterSprite::isBossId(id); }
bool isBomb(int id) { return MonsterSprite::isBombId(id); }

void playEffect(EFFECT_NAME effect) { ToolsFun::sharedTools()->playEffect(effect); }

GameConfigData* profile() { return GameConfigData::sharedGameConfigData(); }

}  // namespace

GameLayer* GameLayer::create() { return jb::createAutoreleased<GameLayer>(); }

GameLayer* GameLayer::sharedGameLayer() {
    FightLayer* fight = sharedFightLayer();
    return fight && fight->gameKind() == 0 ? static_cast<GameLayer*>(fight) : nullptr;
}

jb::Scene* GameLayer::createScene(GameLayer** layer) {
    jb::Scene* scene = jb::Scene::create();
    GameLayer* fight = create();
    if (layer) *layer = fight;
    if (!scene || !fight) return nullptr;
    scene->addChild(fight);
    return scene;
}

GameLayer::GameLayer() = default;

// ---------------------------------------------------------------------------------- building

bool GameLayer::init() {
    if (!FightLayer::init()) return false;

    GameConfigData* config = profile();
    m_curLevel = config->getCurLevel();
    if (const StarScore* stars = config->getCurLevelStarScore()) {
        m_starScore[0] = stars->oneStar;
        m_starScore[1] = stars->twoStars;
        m_starScore[2] = stars->threeStars;
    }
    DataInitial* tables = DataInitial::initialDataSource();
    for (int id = 0; id < kMonsterKinds; ++id) {
        const MonsterData* data = tables->getMDataById(id);
        m_scoreTable[id] = data ? data->score : 0;
        m_coinTable[id] = data ? data->coin : 0;
    }

    addFightNodes(-5);

    setTouchEnabled(true);
    setKeypadEnabled(true);
    setTouchPriority(kTouchPriority);
    config->setGameKind(0);

    initUI();
    initMenu();
    initFight();
    initLabel();
    initBossHurt();
    initPitaya();
    m_pitayaPending = m_curLevel == 2;
    m_guidePending = m_curLevel == 0 && config->getStarById(0) == 0;
    return true;
}

void GameLayer::initUI() {
    GameConfigData* config = profile();
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    const jb::Vec2 centre(scene.width / 2, scene.height / 2);

    addBackground(m_curLevel / 7, -50);
    addHeroHead(-40, -45);

    if (const LevelData* level = config->getCurLevelInf()) m_levelTime = level->time;

    m_energyDial = picture("fight/energyNode.png");
    m_energyDial->setPosition(centre + jb::Vec2(0, 100 * gScaleX));
    m_energyDial->setScale(0.6f);
    addChild(m_energyDial, -30);
    m_energyMarker = picture("fight/energyNode.png");
    m_energyMarker->setScale(0.6f);
    addChild(m_energyMarker, -30);
    jb::Sprite* panel = picture("fight/panel.png");
    panel->setPosition(centre);
    addChild(panel, -35);
    m_energyBar = jb::ProgressTimer::create(picture("fight/engrgyGif.png"));
    if (m_energyBar) {
        m_energyBar->setType(jb::ProgressTimer::Type::Radial);
        m_energyBar->setPosition(centre);
        addChild(m_energyBar, -33);
    }
    refreshEnergyDial();
}

void GameLayer::refreshEnergyDial() {
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    const jb::Vec2 centre(scene.width / 2, scene.height / 2);
    const float f = m_energyGoal > 0 ? float(m_energy) / float(m_energyGoal) : 0;
    const float angle = (0.5f - 2 * f) * PI;
    const float radius = 100 * gScaleX;
    m_energyMarker->setPosition(centre + jb::Vec2(radius * std::cos(angle), radius * std::sin(angle)));
    m_energyMarker->setRotation(f * 360);
    if (m_energyBar) m_energyBar->setPercentage(f * 100);
}

void GameLayer::initMenu() {
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    auto onPress = [this](jb::Ref* sender) { useItem(sender); };
    const jb::Color3B pressed(80, 80, 80), disabled(50, 50, 50);

    jb::MenuItemSprite* pause = createPauseButton(onPress);

    m_dragonItem = jb::MenuItemSprite::create(picture("public/dragon.png"), tinted("public/dragon.png", pressed),
                                              tinted("public/dragon.png", disabled), onPress);
    const jb::Size dragonSize = m_dragonItem->getContentSize();
    m_dragonItem->setPosition(scene.width - dragonSize.width / 2 - 5, 1.5f * dragonSize.height + 5);
    m_dragonItem->setTag(kTagDragon);

    m_swordItem = jb::MenuItemSprite::create(picture("public/sword.png"), tinted("public/sword.png", pressed),
                                             tinted("public/sword.png", disabled), onPress);
    const jb::Size swordSize = m_swordItem->getContentSize();
    m_swordItem->setPosition(scene.width - swordSize.width / 2 - 5, swordSize.height / 2 + 5);
    m_swordItem->setTag(kTagSword);

    m_menu = jb::Menu::create(pause, m_dragonItem, m_swordItem);
    m_menu->setPosition(0, 0);
    addChild(m_menu, 3);

    // The counters sit on the top-left corner of their buttons: on the right one they would run
    // off the screen's edge.
    auto corner = [](jb::MenuItemSprite* item) {
        const jb::Size size = item->getContentSize();
        return item->getPosition() + jb::Vec2(-size.width / 2, size.height / 2);
    };
    m_dragonLabel = coinLabel("0", 0.3f * gScaleX, corner(m_dragonItem));
    if (m_dragonLabel) addChild(m_dragonLabel, 15);
    m_swordLabel = coinLabel("0", 0.3f * gScaleX, corner(m_swordItem));
    if (m_swordLabel) addChild(m_swordLabel, 15);
    updateItem();
}

void GameLayer::initFight() {
    initDouble();
    initFreeze();
    initCrazy();
    initSword();
    std::copy(std::begin(kJuiceColour), std::end(kJuiceColour), m_juiceColour);
    std::copy(std::begin(kJuiceCount), std::end(kJuiceCount), m_juiceCount);

    GameConfigData* config = profile();
    if (const LevelData* level = config->getCurLevelInf()) m_gravity = level->gravity;
    m_weaponId = config->getCurWeaponId();
    m_heroId = config->getCurHeroId();
    if (const WeaponData* weapon = config->getCurWeaponInf()) m_weaponLevel = weapon->level;
    if (const HeroData* hero = config->getCurHeroInf()) m_heroLevel = hero->level;

    switch (m_weaponId) {
    case 1: m_flickCount = 1; break;
    case 2: m_timeFruitBonus = true; break;
    case 3: m_bombWeapon = true; break;
    case 4:
        m_flickCount = 9999999;
        m_timeFruitBonus = true;
        m_bombWeapon = true;
        break;
    default: break;
    }
    if (m_heroId == 1) m_levelTime += 5;
    if (m_heroId == 2) m_crazyTime = kModeTime;
}

void GameLayer::initLabel() {
    m_scoreLabel = coinLabel("0", 0.25f * gScaleX, ref(112, 434));
    if (m_scoreLabel) addChild(m_scoreLabel, 15);
    m_doubleLabel = coinLabel("0", 0.2f * gScaleX, ref(234, 434));
    if (m_doubleLabel) {
        m_doubleLabel->setVisible(false);
        addChild(m_doubleLabel, 15);
    }
    jb::Sprite* goal = picture("fight/goal.png");
    goal->setPosition(ref(50, 388));
    addChild(goal, 15);
    m_goalLabel = coinLabel(std::to_string(m_starScore[0]), 0.2f * gScaleX, ref(112, 388));
    if (m_goalLabel) addChild(m_goalLabel, 15);
    m_timeLabel = coinLabel("0", 0.3f * gScaleX, ref(700, 440));
    if (m_timeLabel) addChild(m_timeLabel, 15);
    showLabel();
}

void GameLayer::initDouble() {
    m_doubleNode = jb::Node::create();
    m_doubleNode->setPosition(winCentre());
    m_doubleNode->setVisible(false);
    addChild(m_doubleNode, -36);
    jb::Sprite* background = picture("fight/doubleEffect/doubleBkg.png");
    background->setScale(3);
    background->setOpacity(200);
    m_doubleNode->addChild(background, -1);
    jb::Node* turning = jb::Node::create();
    m_doubleNode->addChild(turning, 50, kDoubleTurnTag);
    turning->runAction(jb::RepeatForever::create(jb::RotateBy::create(10, 360)));
    const float radius = 250 * gScaleX;
    for (int i = 0; i < 8; ++i) {
        jb::Sprite* light = picture("fight/doubleEffect/light.png");
        light->setScaleX(3);
        light->setOpacity(200);
        const float angle = float(i + 2) * PI / 4;
        light->setPosition(radius * std::cos(angle), radius * std::sin(angle));
        light->setRotation(-45.f * float(i));
        turning->addChild(light);
    }
    m_doubleTip = picture("fight/doubleEffect/doubleTip.png");
    m_doubleTip->setPosition(ref(430, 547));
    addChild(m_doubleTip, 5);
}

void GameLayer::initFreeze() {
    m_freezeLayer = jb::Layer::create();
    m_freezeLayer->setPosition(0, 0);
    m_freezeLayer->setVisible(false);
    addChild(m_freezeLayer, -8);
    jb::Sprite* background = picture("fight/freezeEffect/freezeBkg.png");
    background->setPosition(winCentre());
    m_freezeLayer->addChild(background, -1);
    m_freezeTip = picture("fight/freezeEffect/iceTip.png");
    m_freezeTip->setPosition(ref(580, 547));
    addChild(m_freezeTip, 5);
}

void GameLayer::initCrazy() {
    m_crazyNode = jb::Node::create();
    m_crazyNode->setPosition(0, 0);
    addChild(m_crazyNode, -8);
    m_crazyTip = picture("fight/starEffect/crazyTip.png");
    m_crazyTip->setPosition(ref(505, 547));
    addChild(m_crazyTip, 5);
}

void GameLayer::initSword() {
    m_swordNode = jb::Node::create();
    m_swordNode->setPosition(winCentre());
    m_swordNode->setVisible(false);
    addChild(m_swordNode, -13);
    for (int i = 0; i < 3; ++i) {
        jb::Sprite* blade = picture(format("fight/starEffect/sword%d.png", i));
        blade->setPosition(0, 0);
        m_swordNode->addChild(blade, 5 - i, kSwordTags[i]);
    }
}

void GameLayer::initBossHurt() {
    m_bossBlinkNode = jb::Node::create();
    m_bossBlinkNode->setPosition(0, 0);
    addChild(m_bossBlinkNode, 0);
    const jb::Vec2 places[4] = {{534, 280}, {266, 280}, {534, 200}, {266, 200}};
    for (int i = 0; i < 4; ++i) {
        jb::Sprite* blink = picture("fight/bossEffect/blink.png");
        blink->setPosition(places[i] * gScaleX);
        blink->setFlipX(i == 1 || i == 3);
        blink->setFlipY(i >= 2);
        blink->setVisible(false);
        m_bossBlinkNode->addChild(blink, -10, i);
    }
}

void GameLayer::initPitaya() {
    m_pitayaLabel = coinLabel("0", 0.4f, ref(460, 360));
    if (m_pitayaLabel) {
        m_pitayaLabel->setVisible(false);
        addChild(m_pitayaLabel, 15);
    }
    m_pitayaSlash = picture("monsters/juice3_1.png");
    m_pitayaSlash->setScale(0.5f);
    m_pitayaSlash->setVisible(false);
    addChild(m_pitayaSlash, -1);

    m_pitayaFlash = picture("levelSelect/guide.png");
    const jb::Size size = m_pitayaFlash->getContentSize();
    if (size.width > 0 && size.height > 0)
        m_pitayaFlash->setScale(800 * gScaleX / size.width, 480 * gScaleY / size.height);
    m_pitayaFlash->setPosition(winCentre());
    m_pitayaFlash->setOpacity(50);
    m_pitayaFlash->setVisible(false);
    addChild(m_pitayaFlash, 20);

    m_pitayaCombo = picture("fight/combo/lianqie4.png");
    m_pitayaCombo->setPosition(ref(460, 360) + ref(90, 0));
    m_pitayaCombo->setVisible(false);
    addChild(m_pitayaCombo, 15);
}

// ------------------------------------------------------------------------------------- start

void GameLayer::setLevelStart() {
    startSpriteManager();
    schedule(&GameLayer::levelLayerUpdate, kUpdateInterval);
    if (MapEventsNode* map = MapEventsNode::sharedMapEventsNode()) {
        if (map->getParent() != this) {
            if (map->getParent()) map->removeFromParentAndCleanup(true);
            addChild(map, -49);
        }
        map->startMove();
    }
}

// ---------------------------------------------------------------------------------- the loop

void GameLayer::levelLayerUpdate(float dt) {
    if (m_ended) return;
    switch (m_pauseAction) {
    case kActionQuit: quitLevel(); return;
    case kActionRetry: retryLevel(); return;
    case kActionBossSword:
        m_swordTime = kModeTime;
        if (m_spriteManager) m_spriteManager->setBossCanHurted(true);
        m_pauseAction = kActionPlay;
        return;
    case kActionPlay: break;
    default: return;
    }

    m_launchSoundTime += dt;
    updateFreeze(dt);
    // Once the level has ended, nothing more may score or launch.
    if (m_ended) return;
    updateMode(m_swordTime, m_swordActive, &GameLayer::startSword, &GameLayer::stopSword, dt);
    updateMode(m_crazyTime, m_crazyActive, &GameLayer::startCrazy, &GameLayer::stopCrazy, dt);
    updateMode(m_doubleTime, m_doubleActive, &GameLayer::startDouble, &GameLayer::stopDouble, dt);

    if (m_bossPresent) {
        m_bossBombTime -= dt;
        if (m_bossBombTime <= 0) {
            createBombByBoss();
            m_bossBombTime = kBossBombInterval;
        }
    }

    if (m_energy < m_energyGoal) {
        refreshEnergyDial();
    } else {
        m_energy = 0;
        m_energyGoal += 100;
        m_crazyTime = kModeTime;
    }

    addMonsters();
    if (m_ended) return;
    comboTimeUpdate(dt);
    showLabel();

    if (!m_spriteManager) return;
    for (const auto& [id, line] : getLines()) {
        if (!line->touched) continue;
        m_spriteManager->getMonsterWithTouchPos(line->touchPos, line->angle);
        if (m_ended || !m_spriteManager) return;
        m_spriteManager->MonsterOutOfTouchPos(line->touchPos);
    }
    m_spriteManager->deleteOutOfWorldSps();
}

void GameLayer::gameTimeUpdate(float dt) {
    if (m_levelTime >= 0) {
        m_levelTime -= dt;
        if (m_pitayaPending && m_levelTime >= 2.5f && m_levelTime <= 3) {
            m_pitayaPending = false;
            createPitaya();
        }
        if (m_guidePending && m_levelTime >= 4.5f && m_levelTime <= 4.6f) {
            m_guidePending = false;
            createGuide();
        }
    }
    if (m_levelTime < 0 && !m_ended) gameOverDelay();
}

void GameLayer::addMonsters() {
    MapEventsNode* map = MapEventsNode::sharedMapEventsNode();
    if (!map) return;
    if (const LevelEvent* event = map->getIsAbledEvent()) {
        parseEvent(*event);
    } else if (map->getParseOver() && m_spriteManager && m_spriteManager->getMonsterSpriteList().empty()) {
        gameOverDelay();
    }
}

void GameLayer::parseEvent(const LevelEvent& event) {
    if (event.name == "cF") createMonsterByEvent(event);
}

MonsterSprite* GameLayer::createMonsterByEvent(const LevelEvent& event) {
    playFruitMusic(event.type);
    if (isBoss(event.type)) {
        showBossAttack();
        m_bossPresent = true;
    }
    CreateMInf inf;
    for (const KEY_VALUE& pair : event.values) {
        if (pair.key == "monsterId") inf.monsterId = mapValueToInt(pair.value);
        else if (pair.key == "initPosX") inf.startX = mapValueToInt(pair.value);
        else if (pair.key == "initPosY") inf.startY = mapValueToInt(pair.value);
        else if (pair.key == "degree") inf.angle = float(mapValueToInt(pair.value));
        else if (pair.key == "velocity") inf.speed = float(mapValueToInt(pair.value));
    }
    return m_spriteManager ? m_spriteManager->launchMonster(event.type, inf, m_monsterNode, 10) : nullptr;
}

MonsterSprite* GameLayer::launchMonster(int id, int x, int y, float angle, float speed, int z) {
    if (!m_spriteManager) return nullptr;
    CreateMInf inf;
    inf.monsterId = id;
    inf.startX = x;
    inf.startY = y;
    inf.angle = angle;
    inf.speed = speed;
    return m_spriteManager->launchMonster(id, inf, m_monsterNode, z);
}

void GameLayer::showLabel() {
    setNumber(m_timeLabel, m_levelTime < 0 ? 0 : int(m_levelTime));
    if (m_score < 0) m_score = 0;
    setNumber(m_scoreLabel, m_score);
    if (m_doubleLabel) {
        const bool doubling = m_doubleTime > 0;
        m_doubleLabel->setVisible(doubling);
        if (doubling) setNumber(m_doubleLabel, m_doubleScore);
    }
    updateItem();
}

// ----------------------------------------------------------------------------------- scoring

void GameLayer::fruitCut(int id, const jb::Vec2& position, float angle) {
    if (!validId(id)) return;
    showMusic(id);
    showFruitCutEffect(id, position, angle);
    addFruitScore(id, position);
    m_coin += m_coinTable[id];
    startFruitMode(id);
    if (isBoss(id)) showBossDead(id, position);
}

void GameLayer::startFruitMode(int id) {
    switch (id) {
    case kCrazyFruit: m_crazyTime = kModeTime; break;
    case kFreezeFruit: m_freezeTime = kModeTime; break;
    case kDoubleFruit: m_doubleTime = kDoubleModeTime; break;
    case kTimeFruit:
        if (m_timeFruitBonus) m_levelTime += 2;
        break;
    default: break;
    }
}

void GameLayer::fruitBomb(int id, const jb::Vec2& position) {
    if (!validId(id)) return;
    showBombJuice(id, position);
    addBombScore(id, position);
    m_coin += m_coinTable[id];
    startFruitMode(id);
}

void GameLayer::addFruitScore(int id, const jb::Vec2& position) {
    if (!validId(id)) return;
    if (isBomb(id)) {
        doBomb(id, position);
        return;
    }
    if (m_doubleTime > 0) m_doubleScore += 2 * m_scoreTable[id];
    else m_score += m_scoreTable[id];
    m_energy += 1;
    showScorePic(id, position);
    coutCombo(position);
}

void GameLayer::addBombScore(int id, const jb::Vec2& position) {
    if (!validId(id)) return;
    if (m_doubleTime > 0) m_doubleScore += 2 * m_scoreTable[id];
    else m_score += m_scoreTable[id];
    showScorePic(id, position);
    coutCombo(position);
}

void GameLayer::showScorePic(int id, const jb::Vec2& position) {
    if (!validId(id)) return;
    const int value = m_scoreTable[id];
    if (value == 1) return;
    float scale = 1;
    if (value == 3) scale = 0.3f;
    else if (value == 5) scale = 0.5f;
    else if (value == 7) scale = 0.7f;
    showScorePicture(value, position, scale, kEffectZ);
}

void GameLayer::doBomb(int id, const jb::Vec2& position) {
    if (m_flickCount > 0) {
        m_flickCount -= 1;
        m_score += 1;
        showScorePic(id, position);
        coutCombo(position);
        return;
    }
    m_doubleTime = -1;
    bankDoubleScore();
    switch (id) {
    case kTimeBomb: m_levelTime -= 5; break;
    case kScoreBomb: m_score = std::max(0, m_score - 20); break;
    case kDeadlyBomb:
        if (!m_bombDeath) {
            m_bombDeath = true;
            gameOverDelay();
        }
        break;
    default: break;
    }
}

void GameLayer::bankDoubleScore() {
    if (m_doubleScore >= 0) m_score += m_doubleScore;
    m_doubleScore = 0;
}

void GameLayer::coutCombo(const jb::Vec2& position) {
    m_comboTime = kComboWindow;
    m_streakTime = kStreakWindow;
    m_comboCount += 1;
    m_comboPos = position;
    if (m_comboCount > kComboMax) {
        showComboX();
        m_comboTime = kComboWindow;
        m_comboCount = 0;
    }
    if (m_comboCount == 3) {
        m_streakCount += 1;
        comboScore();
    }
}

void GameLayer::comboTimeUpdate(float dt) {
    if (m_comboTime >= 0) {
        m_comboTime -= dt;
    } else {
        m_comboTime = kComboWindow;
        showComboX();
        m_comboCount = 0;
    }
    if (m_streakTime >= 0) m_streakTime -= dt;
    else m_streakCount = 0;
}

void GameLayer::showComboX() {
    const int n = m_comboCount;
    if (n < 3) return;
    m_score += n;
    static const ComboLook look{{kEffectZ, kEffectZ, kEffectZ, kEffectZ}, {1, 1, 1, 1}, {false, false, false, false}};
    showComboPictures(n, m_comboPos, look);
}

void GameLayer::comboScore() {
    const int s = m_streakCount;
    if (s < 3 || s % 2 == 0) return;
    const int a = s < 16 ? s / 2 - 1 : 7;
    const int x = 350 + random(100);
    const int y = 240 + random(60);
    jb::Sprite* sprite = addEffect(format("fight/combo/comboPic%d.png", a).c_str(), ref(float(x), float(y)), kEffectZ);
    runEffect(sprite, jb::FadeOut::create(1.2f));
    m_score += 5 * a + 15;
}

// ----------------------------------------------------------------------------------- the end

void GameLayer::gameOverDelay() {
    if (m_ended) return;
    // A level that ends while the pitaya is being cut ends its slow motion at once and counts
    // its reward now, so that the result holds it.
    if (m_pitayaActive) {
        unschedule(&GameLayer::pitayaEnd);
        pitayaEnd(0);
    }
    gameAccount();
}

void GameLayer::gameAccount() {
    if (m_ended) return;
    if (m_bombDeath) {
        m_score = 0;
        m_star = 0;
    } else {
        // Whole-number arithmetic, so that a bonus of 2 % per level truncates exactly.
        m_coin = int(int64_t(m_coin) * (100 + 2 * m_weaponLevel) / 100);
        m_score = int(int64_t(m_score + m_doubleScore) * (100 + 2 * m_heroLevel) / 100);
        // The double score now lies in the score; it must not be banked a second time.
        m_doubleScore = 0;
        if (m_score >= m_starScore[2]) m_star = 3;
        else if (m_score >= m_starScore[1]) m_star = 2;
        else if (m_score >= m_starScore[0]) m_star = 1;
        else m_star = 0;
    }
    setNumber(m_scoreLabel, m_score);
    gameOver();
}

void GameLayer::gameOver() {
    if (m_ended) return;
    MapEventsNode* map = MapEventsNode::sharedMapEventsNode();
    if (map && !map->getPauseState()) map->pauseMapAction();
    m_freezeTime = m_doubleTime = m_swordTime = m_crazyTime = -1;
    clearSword();
    m_ended = true;
    // The update does nothing any more, so the modes are switched off here.
    if (m_freezeActive) stopFreeze();
    if (m_doubleActive) stopDouble();
    if (m_swordActive) stopSword();
    if (m_crazyActive) stopCrazy();
    publishResult();
    openResult();
}

void GameLayer::publishResult() const {
    const int level = m_curLevel, score = m_score, coins = m_coin, stars = m_star;
    jb::Report::instance().setSection("fight", [=] {
        return nlohmann::ordered_json{{"kind", "level"}, {"level", level}, {"score", score},
                                      {"coins", coins},  {"stars", stars}, {"stage", 0}};
    });
}

// ------------------------------------------------------------------------------ leave, retry

void GameLayer::clearSword() {
    if (m_spriteManager) m_spriteManager->clearSwordMonsters();
}

void GameLayer::quitLevel() {
    releaseFight();
    if (MapEventsNode::sharedMapEventsNode()) MapEventsNode::sharedMapEventsNode()->removeMapEventNode();
    leave();
}

void GameLayer::retryLevel() {
    // Keeps this layer alive until the end of the frame, whoever called.
    retain();
    autorelease();
    releaseFight();
    if (MapEventsNode* map = MapEventsNode::sharedMapEventsNode()) {
        if (map->getParent()) map->removeFromParentAndCleanup(true);
        map->retryMapEvent();
    }
    restartWith([]() -> FightLayer* { return GameLayer::create(); });
}

// --------------------------------------------------------------------------- pushed screens

void GameLayer::showBossAttack() { pushSnapshotScene(AttackLayer::create(), 1); }

void GameLayer::keyBackClicked() {
    // The Back key pauses a running fight, as the pause button does.
    if (!isStarted() || m_ended || profile()->getPause()) return;
    if (jb::Director::getInstance()->getRunningScene() != getParent()) return;
    showPause();
}

// ------------------------------------------------------------------------------------- items

void GameLayer::useItem(jb::Ref* sender) {
    playEffect(EFFECT_BUTTON);
    const jb::Node* node = dynamic_cast<const jb::Node*>(sender);
    if (!node) return;
    GameConfigData* config = profile();
    const int price = DataInitial::initialDataSource()->getDiamondValue(2);
    switch (node->getTag()) {
    case kTagPause: showPause(); break;
    case kTagDragon:
        if (config->getDragonNum() > 0) config->addDragon(-1);
        else if (config->getDiamond() >= price) config->addDiamond(-price);
        else return;
        m_crazyTime = kModeTime;
        m_freezeTime = kModeTime;
        showDragon();
        HttpClientNode::sharedHttpClient()->eventSend(4, config->getCurLevel(), "use_dragon", "");
        break;
    case kTagSword:
        if (config->getSwordNum() >= 1) config->addSword(-1);
        else if (config->getDiamond() >= price) config->addDiamond(-price);
        else return;
        m_swordTime = kModeTime;
        HttpClientNode::sharedHttpClient()->eventSend(4, config->getCurLevel(), "use_sword", "");
        break;
    default: break;
    }
    updateItem();
}

void GameLayer::updateItem() {
    setNumber(m_dragonLabel, profile()->getDragonNum());
    setNumber(m_swordLabel, profile()->getSwordNum());
}

// ----------------------------------------------------------------------------- special modes

void GameLayer::updateFreeze(float dt) {
    if (m_freezeTime > 0) {
        if (!m_freezeActive) startFreeze();
        m_freezeTime -= dt;
    } else {
        if (m_freezeActive) stopFreeze();
        gameTimeUpdate(dt);
    }
}

void GameLayer::updateMode(float& time, bool active, void (GameLayer::*start)(), void (GameLayer::*stop)(), float dt) {
    if (time > 0) {
        if (!active) (this->*start)();
        time -= dt;
    } else if (active) {
        (this->*stop)();
    }
}

void GameLayer::startFreeze() {
    m_freezeActive = true;
    m_freezeTip->runAction(jb::MoveBy::create(0.5f, ref(0, -100)));
    m_freezeLayer->setVisible(true);
    if (jb::SpriteBatchNode* ice = jb::SpriteBatchNode::create("fight/freezeEffect/ice.png", 29))
        m_freezeLayer->addChild(ice, 10, kFreezeBatchTag);
    schedule(&GameLayer::showIce, 0.5f);
    setFightTimeScale(kFreezeTimeScale);
}

void GameLayer::stopFreeze() {
    m_freezeActive = false;
    m_freezeTip->runAction(jb::MoveBy::create(0.5f, ref(0, 100)));
    m_freezeLayer->setVisible(false);
    m_freezeLayer->removeChildByTag(kFreezeBatchTag, true);
    unschedule(&GameLayer::showIce);
    setFightTimeScale(1.0f);
}

void GameLayer::showIce(float) {
    auto* batch = dynamic_cast<jb::SpriteBatchNode*>(m_freezeLayer->getChildByTag(kFreezeBatchTag));
    if (!batch) return;
    jb::Sprite* ice = jb::Sprite::createWithTexture(batch->getTexture());
    if (!ice) return;
    ice->setScale(float(2 + random(4)) / 10);
    ice->setOpacity(uint8_t(150 + random(100)));
    ice->setPosition(ref(float(random(800)), 520));
    batch->addChild(ice);
    keepEffect(ice);
    const float dx = float(random(200) - 100);
    runEffect(ice, jb::Spawn::create(jb::MoveBy::create(3, ref(dx, -600)), jb::RotateBy::create(3, 720)));
}

void GameLayer::startCrazy() {
    m_crazyActive = true;
    playEffect(EFFECT_CRAZY);
    m_crazyTip->runAction(jb::MoveBy::create(0.5f, ref(0, -100)));
    m_dragonItem->setEnabled(false);
    // Shown again here: the end of the previous crazy mode hid it.
    m_crazyNode->setVisible(true);
    if (jb::SpriteBatchNode* stars = jb::SpriteBatchNode::create("fight/starEffect/star.png", 1000))
        m_crazyNode->addChild(stars, 0, kCrazyBatchTag);
    schedule(&GameLayer::showCrazy, 1 / 6.f);
}

void GameLayer::stopCrazy() {
    m_crazyActive = false;
    m_crazyTip->runAction(jb::MoveBy::create(0.5f, ref(0, 100)));
    m_dragonItem->setEnabled(true);
    m_crazyNode->removeChildByTag(kCrazyBatchTag, true);
    m_crazyNode->setVisible(false);
    unschedule(&GameLayer::showCrazy);
}

void GameLayer::showCrazy(float) {
    if (!m_crazyActive) return;
    auto* batch = dynamic_cast<jb::SpriteBatchNode*>(m_crazyNode->getChildByTag(kCrazyBatchTag));
    for (int i = 0; batch && i < 8; ++i) {
        const bool odd = i % 2 == 1;
        const float r1 = float(random(100) - 50), r2 = float(random(100) - 50);
        jb::Sprite* star = jb::Sprite::createWithTexture(batch->getTexture());
        if (!star) break;
        star->setPosition(ref(odd ? 900.f : -100.f, 100) + jb::Vec2(r1 * gScaleX * gScaleY, r2 * gScaleY));
        const uint8_t green = uint8_t(110 + random(100));
        const uint8_t blue = uint8_t(70 + random(30));
        star->setColor(jb::Color3B(255, green, blue));
        star->setScale(float(2 + random(4)) / 10);
        const float x = float(200 + random(200) + (odd ? 200 : 0));
        const float height = float(random(350));
        jb::FiniteTimeAction* jump = m_gravity > 0 ? jb::JumpTo::create(2, ref(x, 540), -height * gScaleY, 1)
                                                   : jb::JumpTo::create(2, ref(x, -50), height * gScaleY, 1);
        batch->addChild(star);
        keepEffect(star);
        runEffect(star, jb::Spawn::create(jump, jb::RotateBy::create(3, odd ? -1800.f : 1800.f)));
    }

    const int id = random(9);
    const float speed = float(1100 + random(300));
    const bool right = random(2) % 2 == 0;
    int x, y;
    float angle;
    if (m_gravity < 0) {
        y = 100;
        x = right ? 900 : -100;
        angle = right ? float(100 + random(50)) : float(30 + random(50));
    } else if (m_gravity > 0) {
        y = 380;
        x = right ? 900 : -100;
        angle = right ? float(-100 - random(50)) : float(-30 - random(50));
    } else {
        y = 240;
        x = right ? 900 : -100;
        angle = right ? float(140 + random(80)) : float(-40 + random(80));
    }
    launchMonster(id, x, y, angle, speed, 1);
}

void GameLayer::startDouble() {
    m_doubleActive = true;
    m_doubleTip->runAction(jb::MoveBy::create(0.5f, ref(0, -100)));
    if (m_doubleLabel) m_doubleLabel->setVisible(true);
    showDouble();
}

void GameLayer::showDouble() { m_doubleNode->setVisible(true); }

void GameLayer::stopDouble() {
    m_doubleActive = false;
    if (m_doubleLabel) m_doubleLabel->setVisible(false);
    if (m_doubleScore > 0) m_score += m_doubleScore;
    m_doubleScore = 0;
    m_doubleTip->runAction(jb::MoveBy::create(0.5f, ref(0, 100)));
    m_doubleNode->setVisible(false);
}

void GameLayer::startSword() {
    m_swordActive = true;
    m_swordItem->setEnabled(false);
    if (jb::SpriteBatchNode* stars = jb::SpriteBatchNode::create("fight/starEffect/star.png", 1000))
        m_swordNode->addChild(stars, 0, kSwordBatchTag);
    schedule(&GameLayer::swordWhirl, 0.025f);
    schedule(&GameLayer::swordFruit, 0.25f);
    schedule(&GameLayer::showSwordLight, 1 / 3.f);
}

void GameLayer::stopSword() {
    m_swordItem->setEnabled(true);
    m_swordActive = false;
    m_swordNode->setVisible(false);
    m_swordNode->removeChildByTag(kSwordBatchTag, true);
    // The blades' turns piled up while the mode ran; the next sword mode starts them afresh.
    for (int tag : kSwordTags)
        if (jb::Node* blade = m_swordNode->getChildByTag(tag)) blade->stopAllActions();
    unschedule(&GameLayer::swordWhirl);
    unschedule(&GameLayer::swordFruit);
    unschedule(&GameLayer::showSwordLight);
}

void GameLayer::swordWhirl(float) {
    m_swordActive = true;
    m_swordNode->setVisible(true);
    for (int tag : kSwordTags) {
        jb::Node* blade = m_swordNode->getChildByTag(tag);
        if (!blade) continue;
        const float turn = tag == 99 ? -720.f : 720.f;
        blade->runAction(jb::RepeatForever::create(jb::RotateBy::create(1, turn)));
    }
    auto* batch = dynamic_cast<jb::SpriteBatchNode*>(m_swordNode->getChildByTag(kSwordBatchTag));
    for (int k = 0; batch && k < 8; ++k) {
        const float direction = float(45 * k + random(20) - 10);
        const float a = direction * PI / 180;
        jb::Sprite* star = jb::Sprite::createWithTexture(batch->getTexture());
        if (!star) break;
        const float start = 500 * gScaleX;
        star->setPosition(start * std::cos(a), start * std::sin(a));
        star->setScale(float(4 + random(3)) / 10);
        const uint8_t r = uint8_t(110 + random(30)), g = uint8_t(45 + random(20)), b = uint8_t(185 + random(20));
        star->setColor(jb::Color3B(r, g, b));
        const uint8_t tr = uint8_t(210 + random(40)), tg = uint8_t(200 + random(30));
        const uint8_t tb = uint8_t((230 + random(30)) % 256);
        const float c1 = (direction + 30) * PI / 180, c2 = (direction + 45) * PI / 180;
        jb::BezierConfig path;
        path.endPosition = jb::Vec2(0, 0);
        path.controlPoint_1 = jb::Vec2(std::cos(c1), std::sin(c1)) * (300 * gScaleX);
        path.controlPoint_2 = jb::Vec2(std::cos(c2), std::sin(c2)) * 150;
        batch->addChild(star);
        keepEffect(star);
        runEffect(star, jb::Spawn::create(jb::RotateBy::create(1, 480), jb::ScaleTo::create(1, 0.2f),
                                          jb::TintTo::create(1, tr, tg, tb), jb::BezierTo::create(1, path)));
    }
}

void GameLayer::swordFruit(float) {
    if (!m_spriteManager) return;
    if (m_swordActive && m_swordTime > 1) {
        static const int kRows[9] = {-80, 0, 80, 160, 240, 320, 400, 480, 560};
        const int id = random(9);
        const int x = random(2) == 0 ? -100 : 900;
        const int y = kRows[random(9)];
        if (MonsterSprite* fruit = m_spriteManager->createMonsterById(id)) {
            CreateMInf inf;
            inf.monsterId = id;
            inf.startX = x;
            inf.startY = y;
            inf.speed = 1400;
            m_monsterNode->addChild(fruit, 10);
            fruit->setMinf(inf);
            fruit->setPosition(ref(float(x), float(y)));
            fruit->runAction(jb::RotateBy::create(10, 4000));
        }
    }
    m_spriteManager->cutFruitWithSword();
}

void GameLayer::showSwordLight(float) {
    const int index = m_swordLight;
    m_swordLight = (m_swordLight + 1) % 9;
    const float dx = float(random(100) - 50), dy = float(random(60) - 30);
    jb::Sprite* light = addEffect(format("fight/lightEffect/light%d.png", index).c_str(),
                                  winCentre() + jb::Vec2(dx, dy) * gScaleX, 5);
    runEffect(light, jb::FadeOut::create(1));
    if (m_spriteManager) m_spriteManager->subBossHp(2);
}

// -------------------------------------------------------------------------------- the pitaya

void GameLayer::createPitaya() {
    const bool up = m_gravity > 0;
    const int b = random(20);
    const float speed = float(1400 + random(200));
    const int y = -100 + random(50) + (up ? 600 : 0);
    const bool left = up ? b <= 9 : b <= 10;
    const int x = left ? 300 + random(100) : 400 + random(100);
    const float angle = float(up ? 260 + b : 80 + b);
    launchMonster(kPitayaId, x, y, angle, speed, 10);
    sceneScaleAction(winCentre(), 0.5f, 2, 0.5f, 1.5f);
}

void GameLayer::cutPitaya(const jb::Vec2& position, float angle) {
    if (!m_pitayaActive && !m_pitayaDone) {
        m_pitayaActive = true;
        if (MapEventsNode* map = MapEventsNode::sharedMapEventsNode()) map->pauseMapAction();
        schedule(&GameLayer::levelLayerUpdate, kPitayaUpdateInterval);
        setFightTimeScale(kPitayaTimeScale);
        if (MonsterSprite* pitaya = m_spriteManager ? m_spriteManager->getPitaya() : nullptr) {
            pitaya->stopAllActions();
            pitaya->runAction(jb::RotateBy::create(1, 1600));
        }
        if (m_pitayaLabel) m_pitayaLabel->setVisible(true);
        m_pitayaCombo->setVisible(true);
        clearPatch();
        scheduleOnce(&GameLayer::pitayaEnd, kPitayaCutTime);
    }
    m_pitayaHits += 1;
    setNumber(m_pitayaLabel, m_pitayaHits);
    if (m_pitayaHits % 3 == 0) {
        showJuice(kPitayaId, position, angle);
        showPitayaLight(position);
    }
    m_pitayaSlash->stopAllActions();
    m_pitayaSlash->setPosition(position);
    m_pitayaSlash->setRotation(-angle * 180 / PI);
    m_pitayaSlash->setVisible(true);
    m_pitayaSlash->setOpacity(255);
    m_pitayaSlash->runAction(jb::FadeOut::create(0.05f));
    m_pitayaFlash->stopActionByTag(kPitayaCutTag);
    m_pitayaFlash->setVisible(true);
    m_pitayaFlash->setOpacity(80);
    jb::Action* flash = jb::FadeTo::create(0.02f, 0);
    flash->setTag(kPitayaCutTag);
    m_pitayaFlash->runAction(flash);
    shake(0.1f, 10, 0.005f);
}

void GameLayer::pitayaEnd(float) {
    if (!m_pitayaActive) return;
    m_pitayaActive = false;
    m_pitayaDone = true;
    MapEventsNode* map = MapEventsNode::sharedMapEventsNode();
    if (map && map->getPauseState() && !m_ended) map->resumeMapAction();
    schedule(&GameLayer::levelLayerUpdate, kUpdateInterval);
    setFightTimeScale(1.0f);
    if (jb::Scene* running = jb::Director::getInstance()->getRunningScene())
        running->runAction(jb::ScaleTo::create(0.5f, 1));
    if (m_spriteManager) m_spriteManager->endPitaya();
    if (m_pitayaLabel) m_pitayaLabel->setVisible(false);
    m_pitayaCombo->setVisible(false);
}

void GameLayer::showPitayaEnd(const jb::Vec2& position) {
    const int h = m_pitayaHits;
    const int bonusCount = (h + m_comboCount) / 10;
    int bonus = 2 * h;
    for (int k = 0; k < bonusCount; ++k) bonus += 5 * k + 15;
    m_score += bonus;
    m_coin += 50;

    runEffect(addEffect("monsters/juice3_0.png", position, kEffectZ), jb::FadeOut::create(1));
    showDroplets(3, 40, position, 2);
    for (int piece = 1; piece <= 6; ++piece) {
        jb::Sprite* sprite = addEffect(format("monsters/fruit16_%d.png", piece).c_str(), position, kEffectZ);
        const float sign = random(2) == 0 ? 1.f : -1.f;
        const float x = position.x + sign * float(150 + random(200)) * gScaleX;
        const float height = float(random(100)) * gScaleY;
        jb::FiniteTimeAction* jump = m_gravity > 0 ? jb::JumpTo::create(2, {x, 520 * gScaleY}, -height, 1)
                                                   : jb::JumpTo::create(2, {x, -50 * gScaleY}, height, 1);
        sprite->runAction(jb::RotateBy::create(30, 3600));
        runEffect(sprite, jb::Spawn::create(jump, jb::FadeOut::create(2)));
    }
    jb::Sprite* juice = addEffect("main/juice.png", position, kEffectZ);
    runEffect(juice, jb::Sequence::create(jb::DelayTime::create(0.5f), jb::FadeOut::create(1)));
}

void GameLayer::showPitayaLight(const jb::Vec2& position) {
    jb::Sprite* light = addEffect("fight/lightEffect/whiteLight.png", position, 100);
    light->setScale(float(30 + random(40)) / 100);
    const int b = random(360);
    light->setRotation(float(-b));
    const float a = float(b) * PI / 180;
    const float distance = float(70 + random(20)) * gScaleX;
    light->setPosition(position + jb::Vec2(std::cos(a), std::sin(a)) * distance);
    light->setOpacity(0);
    runEffect(light, jb::Sequence::create(jb::FadeIn::create(0.01f), jb::DelayTime::create(0.5f)));
}

// -------------------------------------------------------------------------------- the bosses

void GameLayer::showBossHurted() {
    if (m_bossPresent) {
        for (int tag = 0; tag < 4; ++tag) {
            jb::Node* blink = m_bossBlinkNode->getChildByTag(tag);
            if (!blink) continue;
            blink->stopAllActions();
            blink->setVisible(true);
            blink->setOpacity(255);
            blink->runAction(jb::FadeOut::create(1));
        }
    }
    if (++s_bossHurtCount >= kBossHitsPerShake) {
        s_bossHurtCount = 0;
        shake(1, 6, 0.05f);
        sceneScaleAction(winCentre(), 0.2f, 0.6f, 0.2f, 1.1f);
    }
}

void GameLayer::showBossDead(int id, const jb::Vec2& position) {
    if (!m_bossPresent || !isBoss(id)) return;
    m_bossPresent = false;
    const int boss = id - kFirstBossId;
    if (jb::Armature* body = jb::Armature::create(format("boss%d", boss))) {
        body->setAnchorPoint(gBossPos[boss]);
        body->setPosition(position);
        addChild(body, -5);
        keepEffect(body);
        body->getAnimation()->playByIndex(BOSS_DEATH, 80, 0);
        runEffect(body, jb::Sequence::create(jb::DelayTime::create(1.5f),
                                             jb::Spawn::create(jb::ScaleTo::create(0.5f, 0.6f), jb::FadeOut::create(0.5f))));
    }
    if (jb::Armature* blast = jb::Armature::create("bomb1")) {
        blast->setPosition(position + ref(-45, 60));
        addChild(blast, -6);
        keepEffect(blast);
        blast->getAnimation()->playByIndex(0, 240, 0);
        runEffect(blast, jb::DelayTime::create(4));
    }
}

void GameLayer::createBombByBoss() {
    if (!m_spriteManager) return;
    m_spriteManager->playBossAttack();
    for (int i = 0; i < 3; ++i) {
        const int id = kTimeBomb + random(3);
        const float speed = float(1200 + random(400));
        const int k = random(60);
        int x, y;
        float angle;
        if (m_gravity <= 0) {
            y = -100 + random(50);
            angle = float(60 + k);
            x = random(500) + (k < 31 ? 50 : 250);
        } else {
            y = 500 + random(50);
            angle = float(240 + k);
            x = random(500) + (k > 29 ? 50 : 250);
        }
        launchMonster(id, x, y, angle, speed, 10);
    }
}

void GameLayer::createGuide() {
    m_swordTime = -1;
    showBossAttack();
    m_bossPresent = true;
    if (m_spriteManager) {
        if (MonsterSprite* boss = m_spriteManager->createMonsterById(kFirstBossId)) {
            CreateMInf inf;
            inf.monsterId = kFirstBossId;
            inf.startX = 400;
            inf.startY = 240;
            inf.speed = 300;
            m_monsterNode->addChild(boss, 10);
            boss->setMinf(inf);
            boss->setPosition(ref(400, 240));
            boss->setCanHurt(false);
            boss->setHp(5);
            boss->startMove();
        }
    }
    profile()->setTipId(20);
    scheduleOnce([this](float) { showTip(); }, "guideTip", 0.1f);
    HttpClientNode::sharedHttpClient()->eventSend(5, 0, "", "");
}

void GameLayer::flickBomb(int id, const jb::Vec2& position, float angle) {
    if (!validId(id)) return;
    jb::Sprite* bomb = addEffect(format("monsters/fruit%d_10.png", id).c_str(), position, kEffectZ);
    const float a = -(angle / PI * 180);
    const jb::Vec2 away(4200 * std::cos(a) * gScaleX, 4200 * std::sin(a) * gScaleY);
    runEffect(bomb, jb::Spawn::create(jb::RotateBy::create(10, 3000), jb::MoveBy::create(10, away)));
}

// ---------------------------------------------------------------------------- screen effects

void GameLayer::sceneScaleAction(const jb::Vec2& centre, float inTime, float holdTime, float outTime, float scale) {
    jb::Scene* running = jb::Director::getInstance()->getRunningScene();
    if (!running) return;
    const jb::Vec2 shift = winCentre() - centre;
    running->runAction(jb::Sequence::create(
        jb::EaseIn::create(jb::Spawn::create(jb::MoveBy::create(inTime, shift), jb::ScaleTo::create(inTime, scale)), 2),
        jb::DelayTime::create(holdTime),
        jb::Spawn::create(jb::MoveBy::create(outTime, -shift), jb::ScaleTo::create(outTime, 1))));
}

// ---------------------------------------------------------------------------- cut effects

void GameLayer::showDroplets(int colour, int count, const jb::Vec2& position, float fadeTime) {
    FightLayer::showDroplets(colour, count, position, fadeTime, m_gravity > 0);
}
void GameLayer::showSplash(int id, const jb::Vec2& position, float rotation) {
    FightLayer::showSplash(m_juiceColour[id], position, rotation, kEffectZ);
}

void GameLayer::showGrowingBomb(const jb::Vec2& position) {
    jb::Sprite* blast = addEffect("monsters/fruit9_9.png", position, kEffectZ);
    blast->setScale(0.1f);
    runEffect(blast, jb::Sequence::create(jb::ScaleTo::create(0.5f, 1), jb::DelayTime::create(0.3f)));
}

void GameLayer::showFruitCutEffect(int id, const jb::Vec2& position, float angle) {
    showJuice(id, position, angle);
    showCut(id, position);
}

void GameLayer::showJuice(int id, const jb::Vec2& position, float angle) {
    if (!validId(id)) return;
    if (id == kBombWeaponFruit && m_bombWeapon) {
        showGrowingBomb(position);
    } else if (id < kPitayaId) {
        if (crowdHidesJuice()) return;
        showSplash(id, position, -angle * 180 / PI);
        showDroplets(m_juiceColour[id], m_juiceCount[id], position, 2);
    } else if (id == kPitayaId) {
        showDroplets(m_juiceColour[id], m_juiceCount[id], position, 0.2f);
    } else if (isBomb(id)) {
        showBombArmature(position, kEffectZ, 0);
    }
}

void GameLayer::showCut(int id, const jb::Vec2& position) {
    if (!validId(id) || id > 15 || (id == kBombWeaponFruit && m_bombWeapon)) return;
    // The halves drift with the level's gravity and wobble by up to 50 points.
    const float fades[2] = {1, 1.5f};
    showHalves(id, position, kEffectZ, m_gravity != 0 ? 0.7f * m_gravity : 0, 50, fades);
}

void GameLayer::showBombJuice(int id, const jb::Vec2& position) {
    if (!validId(id)) return;
    if (isBomb(id)) {
        showBombArmature(position, kEffectZ, 0);
        return;
    }
    if (id >= kPitayaId) return;
    showDroplets(m_juiceColour[id], m_juiceCount[id], position, 2);
    if (id == kBombWeaponFruit && m_bombWeapon) showGrowingBomb(position);
    else if (!crowdHidesJuice()) showSplash(id, position, float(random(360)));
}

// ------------------------------------------------------------------------------------ sounds

void GameLayer::playOtherCutSound(int id) {
    switch (id) {
    case 7: playEffect(EFFECT_APPLE); break;
    case 10: playEffect(EFFECT_FRUIT0); break;
    default:
        if (isBoss(id) || id > 23) return;
        playEffect(EFFECT_FRUIT1);
        break;
    }
}

void GameLayer::playFruitMusic(int id) {
    if (id == kFreezeFruit) {
        playEffect(EFFECT_ICE_IN);
        return;
    }
    if (m_launchSoundTime < kLaunchSoundGap) return;
    m_launchSoundTime = 0;
    if (isBoss(id)) return;
    playEffect(isBomb(id) ? EFFECT_BOMB_IN : EFFECT_FRUIT_IN);
}
