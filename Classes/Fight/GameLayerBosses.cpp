/*
 * Drives the pitaya, from launch to bonus, and what the fight shows and throws when a boss is hit,
 * attacks or dies. The first cut on the pitaya pauses the event map and switches the update
 * interval and time scale; a timer set by that same cut undoes this in pitayaEnd. The hits counted
 * in between are turned into score by showPitayaEnd. On the boss side, m_bossPresent links the
 * methods: createGuide sets it, showBossHurted blinks under it, and showBossDead clears it.
 */
#include "Fight/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fight/GameLayerParts.h"
#include "Fight/MapEventsNode.h"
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

// -------------------------------------------------------------------------------- the pitaya

void GameLayer::createPitaya() {
    const bool up = m_gravity > 0;
    const int b = random(20);
    const float speed = float(1400 + random(200));
    // The pitaya enters from outside the 480-high frame, on the side gravity pulls towards. With a
    // draw of 20, y is -80 normally and 520 when gravity is positive.
    const int y = -100 + random(50) + (up ? 600 : 0);
    const bool left = up ? b <= 9 : b <= 10;
    const int x = left ? 300 + random(100) : 400 + random(100);
    // The draw that chose the side also sets the angle. Without positive gravity, b = 4 gives 84
    // degrees from an x in the 300s, and b = 15 gives 95 degrees from the 400s, so both throws
    // lean towards the middle.
    const float angle = float(up ? 260 + b : 80 + b);
    launchMonster(kPitayaId, x, y, angle, speed, 10);
    sceneScaleAction(winCentre(), 0.5f, 2, 0.5f, 1.5f);
}

void GameLayer::cutPitaya(const jb::Vec2& position, float angle) {
    // Opens the cutting phase once: m_pitayaActive bars a second setup while it runs, m_pitayaDone
    // bars it afterwards. The code below the block runs for every call, so the opening cut counts
    // as a hit too.
    if (!m_pitayaActive && !m_pitayaDone) {
        m_pitayaActive = true;
        if (MapEventsNode* map = MapEventsNode::sharedMapEventsNode()) map->pauseMapAction();
        // The level update is put on a 1/300 second interval for this phase; pitayaEnd must
        // restore both this and the time scale.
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
    // Juice and light come with hits 3, 6, 9 and so on; the slash and flash below come with every
    // hit.
    if (m_pitayaHits % 3 == 0) {
        showJuice(kPitayaId, position, angle);
        showPitayaLight(position);
    }
    // One slash sprite serves all cuts, so the fade of the previous cut has to be stopped and the
    // opacity restored before it is shown again.
    m_pitayaSlash->stopAllActions();
    m_pitayaSlash->setPosition(position);
    // The angle comes in radians and the sprite takes degrees with the opposite sign: PI / 2
    // becomes -90.
    m_pitayaSlash->setRotation(-angle * 180 / PI);
    m_pitayaSlash->setVisible(true);
    m_pitayaSlash->setOpacity(255);
    m_pitayaSlash->runAction(jb::FadeOut::create(0.05f));
    // Stops just the fade of the last cut, found by the tag given to it below; without that tag,
    // fades from quick cuts would run on top of each other.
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
    // The map stays paused if the fight has ended meanwhile, so no further events are set going
    // behind the end of the level.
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
    // Pays 2 points a hit, plus a growing step of 15, 20, 25 and so on for each full ten of hits
    // and combo together. With 24 hits and a combo of 6 there are 3 steps: 48 + 15 + 20 + 25 =
    // 108. Below ten, just the 2 points a hit are paid.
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
        // Pieces land just outside the frame on the side gravity pulls to. A negative jump height
        // turns the arc over, so they dip first and then leave through the top.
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
    // The light is moved 70 to 89 units out from the cut in direction b and turned by -b, so it
    // lies along the ray from the cut. With b = 90 it sits straight above.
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
    // Counts hits even when no boss is flagged as present, and restarts at zero after each shake.
    // Being static, the count carries over from one fight to the next.
    if (++s_bossHurtCount >= kBossHitsPerShake) {
        s_bossHurtCount = 0;
        shake(1, 6, 0.05f);
        sceneScaleAction(winCentre(), 0.2f, 0.6f, 0.2f, 1.1f);
    }
}

void GameLayer::showBossDead(int id, const jb::Vec2& position) {
    // Clearing the flag first makes a repeated call for the same boss do nothing. The isBoss test
    // also guards the index taken from id below.
    if (!m_bossPresent || !isBoss(id)) return;
    m_bossPresent = false;
    // Counted from kFirstBossId, so that id gives 0, the armature "boss0" and the anchor
    // gBossPos[0].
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
        // Layer -6 puts the blast behind the body, which is at -5.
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
        // Zero gravity is handled like a pull downwards: bombs come from below. Start and angle go
        // together, so that a throw leaning right starts further left: k = 10 gives 70 degrees and
        // x from 50, k = 40 gives 100 degrees and x from 250.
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
    // A time at or below zero makes updateMode stop a running sword mode at its next call.
    m_swordTime = -1;
    showBossAttack();
    // Set before the boss is created, so it holds even if createMonsterById returns null.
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
    // The tip id has to be in the profile before the delayed showTip runs.
    profile()->setTipId(20);
    scheduleOnce([this](float) { showTip(); }, "guideTip", 0.1f);
    HttpClientNode::sharedHttpClient()->eventSend(5, 0, "", "");
}

void GameLayer::flickBomb(int id, const jb::Vec2& position, float angle) {
    if (!validId(id)) return;
    jb::Sprite* bomb = addEffect(format("monsters/fruit%d_10.png", id).c_str(), position, kEffectZ);
    const float a = -(angle / PI * 180);
    const jb::Vec2 away(4200 * std::cos(a) * gScaleX, 4200 * std::sin(a) * gScaleY);
    // The bomb covers 4200 reference units in ten seconds, so it is far outside the frame before
    // the move ends.
    runEffect(bomb, jb::Spawn::create(jb::RotateBy::create(10, 3000), jb::MoveBy::create(10, away)));
}
