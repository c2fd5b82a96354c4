/*
 * Runs the timed modes of the fight: freeze, crazy, double score and sword. A mode is switched on
 * by giving its timer a positive value; updateFreeze and updateMode notice it, call the start
 * method, count the time down and call the stop method on the first update that finds none left.
 * Start methods set the active flag, show the visuals and, except for double score, schedule
 * methods that keep throwing ice, stars or fruit. Each stop method has to undo what its start
 * method did, as the modes can run again and can overlap.
 */
#include "Fight/GameLayer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fight/GameLayerParts.h"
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

// ----------------------------------------------------------------------------- special modes

void GameLayer::showModeTip(jb::Sprite* tip) {
    // Null marks a free row, and the search goes from the top, so a new banner fills the highest
    // gap rather than going below the others.
    const auto row = std::find(m_tipRows.begin(), m_tipRows.end(), nullptr);
    // Three modes have banners, so a row is always free.
    assert(row != m_tipRows.end() && "a mode banner without a free row");
    // Where assert is compiled out, this return is what prevents a write past the end of the
    // array.
    if (row == m_tipRows.end()) return;
    *row = tip;
    // Row 0 rests kModeTipDrop below the hidden position, and each further row is kModeTipRowStep
    // lower.
    const float y = kModeTipAboveY - kModeTipDrop - kModeTipRowStep * float(row - m_tipRows.begin());
    // A banner may still be sliding out from its last mode; that move must stop, or it would pull
    // against the new one.
    tip->stopAllActions();
    tip->runAction(jb::MoveTo::create(0.5f, jb::Vec2(tip->getPositionX(), ref(0, y).y)));
}

void GameLayer::hideModeTip(jb::Sprite* tip) {
    const auto row = std::find(m_tipRows.begin(), m_tipRows.end(), tip);
    // A banner that holds no row is left alone, so hiding twice is harmless. The row is given up
    // at once, and another banner can take it while this one is still sliding away.
    if (row == m_tipRows.end()) return;
    *row = nullptr;
    tip->stopAllActions();
    tip->runAction(jb::MoveTo::create(0.5f, jb::Vec2(tip->getPositionX(), ref(0, kModeTipAboveY).y)));
}

void GameLayer::updateFreeze(float dt) {
    // Unlike the other modes, freeze also holds the level clock: gameTimeUpdate runs only in
    // updates that find no freeze time left. With 0.01 s left and a dt of 0.016 the update still
    // counts as frozen and leaves -0.006; the next one stops the mode and lets the clock go on.
    if (m_freezeTime > 0) {
        if (!m_freezeActive) startFreeze();
        m_freezeTime -= dt;
    } else {
        if (m_freezeActive) stopFreeze();
        gameTimeUpdate(dt);
    }
}

void GameLayer::updateMode(float& time, bool active, void (GameLayer::*start)(), void (GameLayer::*stop)(), float dt) {
    // The time is a reference to the mode's own member, while active is a copy of its flag. The
    // start method must set that flag itself, or it would be called again at every update.
    if (time > 0) {
        if (!active) (this->*start)();
        time -= dt;
    } else if (active) {
        (this->*stop)();
    }
}

void GameLayer::startFreeze() {
    m_freezeActive = true;
    showModeTip(m_freezeTip);
    m_freezeLayer->setVisible(true);
    // If the batch can't be created the freeze still works, just without ice, because showIce
    // returns when it finds no batch under this tag.
    if (jb::SpriteBatchNode* ice = jb::SpriteBatchNode::create("fight/freezeEffect/ice.png", 29))
        m_freezeLayer->addChild(ice, 10, kFreezeBatchTag);
    schedule(&GameLayer::showIce, 0.5f);
    setFightTimeScale(kFreezeTimeScale);
}

void GameLayer::stopFreeze() {
    m_freezeActive = false;
    hideModeTip(m_freezeTip);
    m_freezeLayer->setVisible(false);
    // Takes the remaining ice with it. The next freeze adds a new batch under the same tag, so an
    // old one must not stay behind.
    m_freezeLayer->removeChildByTag(kFreezeBatchTag, true);
    unschedule(&GameLayer::showIce);
    setFightTimeScale(1.0f);
}

void GameLayer::showIce(float) {
    auto* batch = dynamic_cast<jb::SpriteBatchNode*>(m_freezeLayer->getChildByTag(kFreezeBatchTag));
    if (!batch) return;
    // Children of a batch node are drawn with its one texture, so the sprite has to be made from
    // that texture.
    jb::Sprite* ice = jb::Sprite::createWithTexture(batch->getTexture());
    if (!ice) return;
    ice->setScale(float(2 + random(4)) / 10);
    ice->setOpacity(uint8_t(150 + random(100)));
    // Ice starts above the 480-high frame at 520 and falls 600 in three seconds, ending at -80,
    // below the lower edge.
    ice->setPosition(ref(float(random(800)), 520));
    batch->addChild(ice);
    keepEffect(ice);
    const float dx = float(random(200) - 100);
    runEffect(ice, jb::Spawn::create(jb::MoveBy::create(3, ref(dx, -600)), jb::RotateBy::create(3, 720)));
}

void GameLayer::startCrazy() {
    m_crazyActive = true;
    playEffect(EFFECT_CRAZY);
    showModeTip(m_crazyTip);
    // The dragon button stays off for the whole mode; stopCrazy turns it on again.
    m_dragonItem->setEnabled(false);
    // Shown again here: the end of the previous crazy mode hid it.
    m_crazyNode->setVisible(true);
    if (jb::SpriteBatchNode* stars = jb::SpriteBatchNode::create("fight/starEffect/star.png", 1000))
        m_crazyNode->addChild(stars, 0, kCrazyBatchTag);
    schedule(&GameLayer::showCrazy, 1 / 6.f);
}

void GameLayer::stopCrazy() {
    m_crazyActive = false;
    hideModeTip(m_crazyTip);
    m_dragonItem->setEnabled(true);
    m_crazyNode->removeChildByTag(kCrazyBatchTag, true);
    m_crazyNode->setVisible(false);
    unschedule(&GameLayer::showCrazy);
}

void GameLayer::showCrazy(float) {
    if (!m_crazyActive) return;
    auto* batch = dynamic_cast<jb::SpriteBatchNode*>(m_crazyNode->getChildByTag(kCrazyBatchTag));
    // A missing batch costs only the stars: the loop is skipped and the fruit below is still
    // launched. Even stars come in from the left, odd ones from the right.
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
    // Fruit enters from beyond either side and is aimed inwards, with the height and angle suited
    // to the pull. With negative gravity it starts low and rises, from the right at 100 to 149
    // degrees; with positive gravity it starts high and heads down; with none it crosses from
    // mid-height, within about 40 degrees of level.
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
    showModeTip(m_doubleTip);
    if (m_doubleLabel) m_doubleLabel->setVisible(true);
    showDouble();
}

void GameLayer::showDouble() { m_doubleNode->setVisible(true); }

void GameLayer::stopDouble() {
    m_doubleActive = false;
    if (m_doubleLabel) m_doubleLabel->setVisible(false);
    // Points held back in m_doubleScore are paid into the score as the mode ends, then cleared so
    // that they can't be paid twice: 1200 with 300 held becomes 1500 and 0.
    if (m_doubleScore > 0) m_score += m_doubleScore;
    m_doubleScore = 0;
    hideModeTip(m_doubleTip);
    m_doubleNode->setVisible(false);
}

void GameLayer::startSword() {
    m_swordActive = true;
    m_swordItem->setEnabled(false);
    if (jb::SpriteBatchNode* stars = jb::SpriteBatchNode::create("fight/starEffect/star.png", 1000))
        m_swordNode->addChild(stars, 0, kSwordBatchTag);
    // The blades turn up with the first swordWhirl call, since that is where m_swordNode is made
    // visible. The three methods run at about 40, 4 and 3 calls a second.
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
        // Each call adds another endless turn without removing the earlier ones, which is why
        // stopSword has to clear them. The blade tagged 99 turns against the others.
        blade->runAction(jb::RepeatForever::create(jb::RotateBy::create(1, turn)));
    }
    auto* batch = dynamic_cast<jb::SpriteBatchNode*>(m_swordNode->getChildByTag(kSwordBatchTag));
    for (int k = 0; batch && k < 8; ++k) {
        // Eight stars sit 45 degrees apart with a jitter of -10 to 9, so k = 2 gives a direction
        // from 80 to 99.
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
        // The control points lie 30 and 45 degrees further round and closer in than the start,
        // which bends the flight into a spiral ending at the node's origin.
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
    // No new fruit is added during the last second of the mode, but cutFruitWithSword below still
    // runs at every call.
    if (m_swordActive && m_swordTime > 1) {
        // Rows 80 apart; the first and last lie outside the 480-high frame.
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
    // Steps through the pictures light0 to light8 and then starts over. stopSword leaves the index
    // as it is, so the next sword mode goes on from there.
    m_swordLight = (m_swordLight + 1) % 9;
    const float dx = float(random(100) - 50), dy = float(random(60) - 30);
    jb::Sprite* light = addEffect(format("fight/lightEffect/light%d.png", index).c_str(),
                                  winCentre() + jb::Vec2(dx, dy) * gScaleX, 5);
    runEffect(light, jb::FadeOut::create(1));
    // Sword damage to a boss is tied to this light: 2 points a call, about 6 a second at the
    // interval set in startSword. Changing that interval changes the damage as well.
    if (m_spriteManager) m_spriteManager->subBossHp(2);
}
