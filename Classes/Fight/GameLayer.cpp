/*
 * Runs one level fight from its first frame to its result. levelLayerUpdate is the loop: it obeys
 * m_pauseAction, runs the mode timers, launches monsters from the map's events and passes the
 * touch lines to the sprite manager. Cuts are counted in fruitCut and blasts in fruitBomb; both
 * add score, coins and combo, and start a mode only by setting its timer, which the loop acts on.
 * The end goes through gameOverDelay, gameAccount and gameOver in that order, and m_ended then
 * keeps the loop and a second ending out. Quitting and retrying part ways over the map node: one
 * removes it, the other rewinds it for the next layer.
 */
#include "Fight/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fight/AttackLayer.h"
#include "Fight/GameLayerParts.h"
#include "Fight/MapEventsNode.h"
#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "Platform/HttpClientNode.h"
#include "ReferenceFrame.h"
#include "SpriteObject/MonsterSprite.h"
#include "SpriteObject/MySpriteManager.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Report.h"
#include "fx/Armature.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace gamelayer;

// Belongs to the class, so building a new layer for a retry does not set it back to zero.
int GameLayer::s_bossHurtCount = 0;

GameLayer* GameLayer::create() { return jb::createAutoreleased<GameLayer>(); }

// The kind is checked before the static_cast, because the shared fight layer may be another sort
// of fight; callers must expect null then, and when there is no fight.
GameLayer* GameLayer::sharedGameLayer() {
    FightLayer* fight = sharedFightLayer();
    return fight && fight->gameKind() == 0 ? static_cast<GameLayer*>(fight) : nullptr;
}

// The layer pointer is optional and serves callers that need the layer as well as its scene. The
// scene becomes the layer's parent, which keyBackClicked relies on.
jb::Scene* GameLayer::createScene(GameLayer** layer) {
    jb::Scene* scene = jb::Scene::create();
    GameLayer* fight = create();
    if (layer) *layer = fight;
    if (!scene || !fight) return nullptr;
    scene->addChild(fight);
    return scene;
}

GameLayer::GameLayer() = default;

// ------------------------------------------------------------------------------------- start

void GameLayer::setLevelStart() {
    startSpriteManager();
    schedule(&GameLayer::levelLayerUpdate, kUpdateInterval);
    if (MapEventsNode* map = MapEventsNode::sharedMapEventsNode()) {
        // After a retry the map node still exists but has no parent, so it is attached here. It is
        // used again after being detached, so something besides its parent must hold a reference
        // to it.
        if (map->getParent() != this) {
            if (map->getParent()) map->removeFromParentAndCleanup(true);
            addChild(map, -49);
        }
        map->startMove();
    }
}

// ---------------------------------------------------------------------------------- the loop

void GameLayer::levelLayerUpdate(float dt) {
    // The order below matters: pause requests come first, then the timers, then launches, and the
    // touch lines last, so that a line is tested against monsters launched in the same frame.
    if (m_ended) return;
    switch (m_pauseAction) {
    case kActionQuit: quitLevel(); return;
    case kActionRetry: retryLevel(); return;
    // Uses up this frame and returns to play, so the sword mode starts through updateMode on the
    // next one.
    case kActionBossSword:
        m_swordTime = kModeTime;
        if (m_spriteManager) m_spriteManager->setBossCanHurted(true);
        m_pauseAction = kActionPlay;
        return;
    case kActionPlay: break;
    // Any other action holds the whole fight still: no timer, launch or touch is handled.
    default: return;
    }

    m_launchSoundTime += dt;
    updateFreeze(dt);
    // Once the level has ended, nothing more may score or launch.
    if (m_ended) return;
    // Each mode is a timer, an active flag and a pair of start and stop methods. Other code asks
    // for a mode by setting the timer, and need not call the start method itself.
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

    // Fruit cuts add 1 energy each. Reaching the goal empties the dial and raises the goal by 100,
    // so a goal of 100 becomes 200 and the next crazy mode takes longer to earn. The timer is set
    // after the updateMode calls, so the mode begins on the next frame.
    if (m_energy < m_energyGoal) {
        refreshEnergyDial();
    } else {
        m_energy = 0;
        m_energyGoal += 100;
        m_crazyTime = kModeTime;
    }

    addMonsters();
    // addMonsters ends the level when the map has run out and no monster is left.
    if (m_ended) return;
    comboTimeUpdate(dt);
    showLabel();

    if (!m_spriteManager) return;
    for (const auto& [id, line] : getLines()) {
        if (!line->touched) continue;
        m_spriteManager->getMonsterWithTouchPos(line->touchPos, line->angle);
        // The touch test can cut a deadly bomb and so end the level in the middle of this loop;
        // the remaining lines must then not be tested.
        if (m_ended || !m_spriteManager) return;
        m_spriteManager->MonsterOutOfTouchPos(line->touchPos);
    }
    m_spriteManager->deleteOutOfWorldSps();
}

void GameLayer::gameTimeUpdate(float dt) {
    if (m_levelTime >= 0) {
        m_levelTime -= dt;
        // The pending flag is cleared before the call, so the several frames that fall between 3
        // and 2.5 seconds left create one pitaya. The guide below works the same way between 4.6
        // and 4.5 seconds.
        if (m_pitayaPending && m_levelTime >= 2.5f && m_levelTime <= 3) {
            m_pitayaPending = false;
            createPitaya();
        }
        if (m_guidePending && m_levelTime >= 4.5f && m_levelTime <= 4.6f) {
            m_guidePending = false;
            createGuide();
        }
    }
    // Stands outside the block above because a time bomb can push the time below zero between two
    // calls; the level must still end then.
    if (m_levelTime < 0 && !m_ended) gameOverDelay();
}

// Takes at most one event per frame. The level is won through only when the map is fully parsed
// and the monster list is empty, so monsters still in flight keep it open.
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
    // Events with another name are passed over without effect.
    if (event.name == "cF") createMonsterByEvent(event);
}

MonsterSprite* GameLayer::createMonsterByEvent(const LevelEvent& event) {
    playFruitMusic(event.type);
    if (isBoss(event.type)) {
        showBossAttack();
        // Starts the countdown in levelLayerUpdate that has the boss throw bombs.
        m_bossPresent = true;
    }
    CreateMInf inf;
    // Keys that match none of these are skipped, and a missing key leaves the default of
    // CreateMInf. The monster launched follows event.type; monsterId is only passed along in the
    // record.
    for (const KEY_VALUE& pair : event.values) {
        if (pair.key == "monsterId") inf.monsterId = mapValueToInt(pair.value);
        else if (pair.key == "initPosX") inf.startX = mapValueToInt(pair.value);
        else if (pair.key == "initPosY") inf.startY = mapValueToInt(pair.value);
        else if (pair.key == "degree") inf.angle = float(mapValueToInt(pair.value));
        else if (pair.key == "velocity") inf.speed = float(mapValueToInt(pair.value));
    }
    return m_spriteManager ? m_spriteManager->launchMonster(event.type, inf, m_monsterNode, 10) : nullptr;
}

// Launches directly, without the launch sound and the boss handling that createMonsterByEvent
// adds.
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
    // The time is cut to whole seconds, so 59.9 shows as 59, and a time below zero shows as 0.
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
    // The id indexes the score, coin and juice tables, so it is checked before anything else.
    // Scoring comes before startFruitMode, so a double fruit cut outside double mode still scores
    // at the single rate.
    if (!validId(id)) return;
    showMusic(id);
    showFruitCutEffect(id, position, angle);
    addFruitScore(id, position);
    m_coin += m_coinTable[id];
    startFruitMode(id);
    if (isBoss(id)) showBossDead(id, position);
}

// A second fruit of the same kind sets the timer back to its full length; the times do not add up.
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

// Differs from fruitCut in that a bomb id does not run doBomb: it costs no time or points and
// cannot end the level. It adds no energy either.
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
    // In double mode the points go to a separate sum at twice their value: a fruit worth 3 adds 6
    // to m_doubleScore and nothing to m_score until the sum is banked.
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
    // Single points get no picture. Values of 3, 5 and 7 are drawn at 0.3, 0.5 and 0.7 of full
    // size, others at full size.
    if (value == 1) return;
    float scale = 1;
    if (value == 3) scale = 0.3f;
    else if (value == 5) scale = 0.5f;
    else if (value == 7) scale = 0.7f;
    showScorePicture(value, position, scale, kEffectZ);
}

void GameLayer::doBomb(int id, const jb::Vec2& position) {
    // A flick in hand absorbs the bomb: it costs one flick, gives 1 point and counts toward the
    // combo, and double mode goes on.
    if (m_flickCount > 0) {
        m_flickCount -= 1;
        m_score += 1;
        showScorePic(id, position);
        coutCombo(position);
        return;
    }
    m_doubleTime = -1;
    // Banked before the penalty, so the double points can be lost too. With a score of 10 and 30
    // doubled, a score bomb leaves 40 - 20 = 20; banking afterwards would leave 0 + 30 = 30.
    bankDoubleScore();
    switch (id) {
    case kTimeBomb: m_levelTime -= 5; break;
    case kScoreBomb: m_score = std::max(0, m_score - 20); break;
    case kDeadlyBomb:
        if (!m_bombDeath) {
            // Must be set before gameOverDelay, because gameAccount reads it to wipe the score and
            // the stars.
            m_bombDeath = true;
            gameOverDelay();
        }
        break;
    default: break;
    }
}

void GameLayer::bankDoubleScore() {
    if (m_doubleScore >= 0) m_score += m_doubleScore;
    // Emptied so that a second call adds nothing.
    m_doubleScore = 0;
}

// Each hit restarts both the combo window and the longer count of combos in a row, the streak.
void GameLayer::coutCombo(const jb::Vec2& position) {
    m_comboTime = kComboWindow;
    m_streakTime = kStreakWindow;
    m_comboCount += 1;
    m_comboPos = position;
    // A combo past the maximum is paid out at once and a new one starts from 0 rather than waiting
    // for the window to close.
    if (m_comboCount > kComboMax) {
        showComboX();
        m_comboTime = kComboWindow;
        m_comboCount = 0;
    }
    // Tested for exactly 3, so a combo adds to the streak once, however long it grows.
    if (m_comboCount == 3) {
        m_streakCount += 1;
        comboScore();
    }
}

void GameLayer::comboTimeUpdate(float dt) {
    if (m_comboTime >= 0) {
        m_comboTime -= dt;
    } else {
        // Also runs when there is no combo; showComboX then returns without paying, as the count
        // is below 3.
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
    // The bonus equals the number of hits: a combo of 5 adds 5 points.
    m_score += n;
    static const ComboLook look{{kEffectZ, kEffectZ, kEffectZ, kEffectZ}, {1, 1, 1, 1}, {false, false, false, false}};
    showComboPictures(n, m_comboPos, look);
}

void GameLayer::comboScore() {
    const int s = m_streakCount;
    // Only odd streaks from 3 up pay. A streak of 3 gives a = 0 and 15 points, 5 gives a = 1 and
    // 20, 15 gives a = 6 and 45; from 17 on a stays at 7, the last picture, and pays 50.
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

// A deadly bomb takes the score and stars but leaves the coins, without their bonus. Otherwise 55
// coins at weapon level 5 become 55 * 110 / 100 = 60. The stars are read from the score after its
// bonus, tested from the highest threshold down, and reaching a threshold exactly is enough.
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
    // Cleared together with the active flags below, so that no mode is left asking to start.
    m_freezeTime = m_doubleTime = m_swordTime = m_crazyTime = -1;
    clearSword();
    m_ended = true;
    // The update does nothing any more, so the modes are switched off here.
    if (m_freezeActive) stopFreeze();
    if (m_doubleActive) stopDouble();
    if (m_swordActive) stopSword();
    if (m_crazyActive) stopCrazy();
    // Comes after the modes are stopped and before the result screen opens, so the report holds
    // the final numbers.
    publishResult();
    openResult();
}

void GameLayer::publishResult() const {
    // The values are copied into locals so that the lambda captures them and not this layer, which
    // may be gone when it runs.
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
        // Rewinds the same map node in place of removing it as quitLevel does; setLevelStart of
        // the new layer attaches it again.
        map->retryMapEvent();
    }
    restartWith([]() -> FightLayer* { return GameLayer::create(); });
}

// --------------------------------------------------------------------------- pushed screens

void GameLayer::showBossAttack() { pushSnapshotScene(AttackLayer::create(), 1); }

void GameLayer::keyBackClicked() {
    // The Back key pauses a running fight, as the pause button does.
    if (!isStarted() || m_ended || profile()->getPause()) return;
    // With another screen pushed on top, the running scene is not this layer's parent, and the key
    // is left to that screen.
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
        // An owned item is used up first; diamonds are spent only when there is none. With too few
        // of both, nothing starts and nothing is sent.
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

// ---------------------------------------------------------------------------- screen effects

void GameLayer::sceneScaleAction(const jb::Vec2& centre, float inTime, float holdTime, float outTime, float scale) {
    jb::Scene* running = jb::Director::getInstance()->getRunningScene();
    if (!running) return;
    // Moves the scene by the distance from the given point to the window's centre: for a centre of
    // (400, 240) and a point of (300, 200), by (100, 40). The last step moves it back by the same
    // amount and to scale 1, so the scene ends where it began.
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
// Indexes the colour table without a check, so callers must have passed the id through validId.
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
        // In a crowd a cut drops both splash and droplets, whereas showBombJuice drops only the
        // splash.
        if (crowdHidesJuice()) return;
        // The cut angle is in radians, while the rotation is in degrees and turns the other way:
        // PI / 4 becomes -45.
        showSplash(id, position, -angle * 180 / PI);
        showDroplets(m_juiceColour[id], m_juiceCount[id], position, 2);
    } else if (id == kPitayaId) {
        showDroplets(m_juiceColour[id], m_juiceCount[id], position, 0.2f);
    } else if (isBomb(id)) {
        showBombArmature(position, kEffectZ, 0);
    }
}

void GameLayer::showCut(int id, const jb::Vec2& position) {
    // Only ids up to 15 are shown as halves; the bomb weapon's fruit blows up instead of falling
    // apart.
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
        // Bosses and ids above 23 make no sound here.
        if (isBoss(id) || id > 23) return;
        playEffect(EFFECT_FRUIT1);
        break;
    }
}

void GameLayer::playFruitMusic(int id) {
    // Its sound ignores the gap between launch sounds and does not restart it.
    if (id == kFreezeFruit) {
        playEffect(EFFECT_ICE_IN);
        return;
    }
    if (m_launchSoundTime < kLaunchSoundGap) return;
    // Restarted even for a boss, which plays nothing itself, so launches right after it stay
    // silent too.
    m_launchSoundTime = 0;
    if (isBoss(id)) return;
    playEffect(isBomb(id) ? EFFECT_BOMB_IN : EFFECT_FRUIT_IN);
}
