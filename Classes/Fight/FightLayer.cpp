/*
 * Carries a fight through its shared life: begin pushes the tips, startSpriteManager opens play,
 * the cut effects and pushed screens run during it, and releaseFight, leave or restartWith end it.
 * One static pointer names the live fight, and code that clears it first checks that it still
 * points to this layer, because a retry can build the new fight while the old one exists. Cut
 * effects are retained in a list until their actions end or the list is cleared. The scheduler's
 * time scale is shared with the pushed screens, so the fight's own value is put aside while one
 * covers it and restored in onEnter.
 */
#include "Fight/FightLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Fight/DragonLayer.h"
#include "Fight/SwipeGuide.h"
#include "GameData/GameConfigData.h"
#include "ReferenceFrame.h"
#include "SpriteObject/MySpriteManager.h"
#include "Survival/GameOver.h"
#include "Survival/PauseLayer.h"
#include "Survival/TipLayer.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/LoadWatch.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "fx/Armature.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

// Set by init and cleared by leave or the destructor; not an owning reference.
FightLayer* FightLayer::s_live = nullptr;
FightLayer::Exit FightLayer::s_exit;

namespace {

GameConfigData* profile() { return GameConfigData::sharedGameConfigData(); }

void playEffect(EFFECT_NAME effect) { ToolsFun::sharedTools()->playEffect(effect); }

}  // namespace

// Defined here, where MySpriteManager is a complete type, because the unique_ptr member needs that
// to destroy it.
FightLayer::FightLayer() = default;

FightLayer::~FightLayer() {
    // If a newer fight has taken over s_live, the load watch is by then the one its init began,
    // and this destructor must not end it.
    if (s_live == this) jb::LoadWatch::instance().end();
    // The manager holds a reference to this fight as its hooks, so it goes first, while the
    // fight's members still exist.
    m_spriteManager.reset();
    for (jb::Node* effect : m_effects) effect->release();
    m_effects.clear();
    if (s_live == this) s_live = nullptr;
}

bool FightLayer::init() {
    if (!DrawLines::init()) return false;
    // Set only once the base layer is built, so a fight that failed there is not found as the live
    // one.
    s_live = this;
    // Whatever the fight may show was loaded by its loading screen: a file read from here to
    // the fight's end is a stall, and is logged.
    jb::LoadWatch::instance().begin(className());
    return true;
}

FightLayer* FightLayer::sharedFightLayer(int kind, const char* screen, const std::string& need) {
    if (s_live && s_live->gameKind() == kind) return s_live;
    jb::log("%s: no %s fight %s", screen, kind == 1 ? "survival" : "level", need.c_str());
    return nullptr;
}

// ----------------------------------------------------------------------------------- helpers

int FightLayer::random(int n) { return n > 0 ? int(lrand48() % n) : 0; }

jb::LabelBMFont* FightLayer::coinLabel(const std::string& text, float scale, const jb::Vec2& position) {
    jb::LabelBMFont* label = jb::LabelBMFont::create(text, "fonts/coinfont.fnt");
    if (!label) return nullptr;
    label->setScale(scale);
    label->setPosition(position);
    return label;
}

void FightLayer::setNumber(jb::LabelBMFont* label, int value) {
    if (!label) return;
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    if (label->getString() != text) label->setString(text);
}

// ---------------------------------------------------------------------------------- building

void FightLayer::addBackground(int map, int z) {
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    jb::Sprite* background = picture(format("fight/map%d.jpg", map));
    background->setPosition(scene.width / 2, scene.height / 2);
    addChild(background, z);
}

jb::Vec2 FightLayer::addHeroHead(int headZ, int frameZ) {
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    const jb::Vec2 topLeft(10, scene.height - 10);
    jb::Sprite* head = picture(format("fight/head%d.png", profile()->getCurHeroId()));
    head->setAnchorPoint({0, 1});
    head->setPosition(topLeft);
    addChild(head, headZ);
    jb::Sprite* headFrame = picture("fight/headout.png");
    headFrame->setAnchorPoint({0, 1});
    headFrame->setPosition(topLeft);
    addChild(headFrame, frameZ);
    const jb::Size size = head->getContentSize();
    // Half the picture right of and below its top left corner: for an 80 x 80 head in a scene 480
    // high, (10, 470) gives (50, 430).
    return topLeft + jb::Vec2(size.width / 2, -size.height / 2);
}

jb::MenuItemSprite* FightLayer::createPauseButton(const std::function<void(jb::Ref*)>& onPress) {
    jb::MenuItemSprite* pause = jb::MenuItemSprite::create(picture("fight/pause.png"),
                                                           tinted("fight/pause.png", jb::Color3B(80, 80, 80)), onPress);
    const jb::Size size = pause->getContentSize();
    pause->setPosition(size.width / 2 + 5, size.height / 2 + 5);
    pause->setTag(kTagPause);
    return pause;
}

void FightLayer::addFightNodes(int monsterZ) {
    for (int i = 0; i < kBeadColours; ++i) {
        m_beads[i] = jb::SpriteBatchNode::create(format("monsters/bead%d.png", i), 29);
        // A batch that could not be made stays null in its slot, and showDroplets then shows
        // nothing for that colour.
        if (!m_beads[i]) continue;
        m_beads[i]->setPosition(0, 0);
        addChild(m_beads[i], kEffectZ);
    }
    m_monsterNode = jb::Node::create();
    m_monsterNode->setPosition(0, 0);
    addChild(m_monsterNode, monsterZ);
}

void FightLayer::startSpriteManager() {
    // A second call changes nothing, so the manager in play and its monsters are kept. From here
    // on isStarted is true, until the manager is reset.
    if (m_spriteManager) return;
    m_spriteManager = std::make_unique<MySpriteManager>(*this);
    SwipeGuide::addTo(this);
}

// ------------------------------------------------------------------------------------- start

void FightLayer::begin() { scheduleOnce(&FightLayer::beforeStart, 0.1f); }

void FightLayer::beforeStart(float) {
    profile()->setTipId(0);
    showTip();
}

// ---------------------------------------------------------------------------- cut effects

jb::Sprite* FightLayer::addEffect(const char* file, const jb::Vec2& position, int z, jb::Node* parent) {
    jb::Sprite* sprite = picture(file);
    sprite->setPosition(position);
    (parent ? parent : this)->addChild(sprite, z);
    // The list now holds a reference, so the caller must still give the sprite an ending through
    // runEffect; otherwise it stays until clearPatch or the destructor.
    keepEffect(sprite);
    return sprite;
}

void FightLayer::keepEffect(jb::Node* effect) {
    // This retain is paired with one release in removeEffect, clearPatch or the destructor. Keep
    // an effect once only, since removeEffect drops a single entry.
    effect->retain();
    m_effects.push_back(effect);
}

void FightLayer::runEffect(jb::Node* effect, jb::FiniteTimeAction* action) {
    // The removal is the last step of the sequence, so the action given must come to an end. Other
    // actions on the same node are stopped at that moment, even if they are unfinished.
    effect->runAction(jb::Sequence::create(action, jb::CallFuncN::create([this](jb::Node* node) { removeEffect(node); })));
}

void FightLayer::removeEffect(jb::Node* effect) {
    auto found = std::find(m_effects.begin(), m_effects.end(), effect);
    // An effect no longer in the list has had its reference released already, so it must not be
    // touched again.
    if (found == m_effects.end()) return;
    m_effects.erase(found);
    effect->stopAllActions();
    if (effect->getParent()) effect->removeFromParentAndCleanup(true);
    // Released last, because this may be the final reference and the lines above still use the
    // node.
    effect->release();
}

void FightLayer::clearPatch() {
    std::vector<jb::Node*> effects;
    // The list is emptied before any effect is touched, so a removeEffect call reached during the
    // loop finds nothing and cannot release an effect twice.
    effects.swap(m_effects);
    for (jb::Node* effect : effects) {
        effect->stopAllActions();
        if (effect->getParent()) effect->removeFromParentAndCleanup(true);
        effect->release();
    }
}

void FightLayer::clearAll() {
    if (m_spriteManager) m_spriteManager->clearAllMonsters();
}

void FightLayer::remove(jb::Node* node) {
    if (node && node->getParent()) node->removeFromParentAndCleanup(true);
}

bool FightLayer::crowdHidesJuice() {
    const int alive = m_spriteManager ? m_spriteManager->fruitNumber() : 0;
    // With 5 alive the draw is 0 to 4 and hides the juice on 2, 3 and 4, so it shows in 2 cases of
    // 5. With two or fewer alive no number is drawn and the juice shows.
    return alive > 2 && random(alive) > 1;
}

void FightLayer::showDroplets(int colour, int count, const jb::Vec2& position, float fadeTime, bool upwards) {
    if (colour < 0 || colour >= kBeadColours || !m_beads[colour]) return;
    jb::SpriteBatchNode* batch = m_beads[colour];
    for (int i = 0; i < count; ++i) {
        // The sprites in a batch node share its texture, so the drop is made from that one.
        jb::Sprite* drop = jb::Sprite::createWithTexture(batch->getTexture());
        if (!drop) return;
        drop->setScale(float(30 + random(30)) / 100);
        drop->setPosition(position);
        batch->addChild(drop, kEffectZ);
        keepEffect(drop);
        const float sign = random(2) == 0 ? 1.f : -1.f;
        // The drop lands 150 to 349 reference points to one side: from x 400 at scale 1, a draw of
        // 50 with the negative sign gives 200.
        const float x = position.x + sign * float(150 + random(200)) * gScaleX;
        const float height = float(random(100)) * gScaleY;
        // The end heights, 520 and -50, lie beyond the 480-high reference frame. An upward drop
        // gets a negative jump height, which bends its arc downwards, the mirror of a falling
        // drop's.
        jb::FiniteTimeAction* jump = upwards ? jb::JumpTo::create(2, {x, 520 * gScaleY}, -height, 1)
                                             : jb::JumpTo::create(2, {x, -50 * gScaleY}, height, 1);
        runEffect(drop, jb::Spawn::create(jump, jb::FadeOut::create(fadeTime)));
    }
}

void FightLayer::showSplash(int colour, const jb::Vec2& position, float rotation, int z) {
    jb::Sprite* splash = addEffect(format("monsters/juice%d_%d.png", colour, random(2)).c_str(), position, z);
    splash->setRotation(rotation);
    runEffect(splash, jb::FadeOut::create(1));
}

void FightLayer::showBombArmature(const jb::Vec2& position, int z, int loop) {
    jb::Armature* blast = jb::Armature::create("bomb0");
    if (!blast) return;
    blast->setPosition(position + ref(-50, 50));
    addChild(blast, z);
    keepEffect(blast);
    blast->getAnimation()->playByIndex(1, 20, loop);
    // The blast is removed when this 1 s fade ends, whatever loop count the animation was given.
    runEffect(blast, jb::FadeOut::create(1));
}

void FightLayer::showHalves(int id, const jb::Vec2& position, int z, float drift, int lift, const float fades[2]) {
    for (int half = 0; half < 2; ++half) {
        // Half 0, picture number 1, goes to the right and half 1, picture number 2, to the left.
        const float side = half == 0 ? 1.f : -1.f;
        jb::Sprite* piece =
            addEffect(format("monsters/fruit%d_%d.png", id, half + 1).c_str(), position + ref(30 * side, 0), z);
        const float dx = side * float(random(200));
        // With drift 20 and lift 50 the draw of 0 to 99 gives a move of -30 to 69 points.
        const float dy = drift + float(random(100) - lift);
        // 3600 degrees in 30 s is a steady 120 degrees a second. The spin is not meant to finish:
        // the end of the fade removes the piece, so one that fades in 1 s makes a third of a turn.
        piece->runAction(jb::Spawn::create(jb::RotateBy::create(30, 3600), jb::MoveBy::create(1, ref(dx, dy))));
        runEffect(piece, jb::FadeOut::create(fades[half]));
    }
}

void FightLayer::showScorePicture(int value, const jb::Vec2& position, float scale, int z) {
    jb::Sprite* sprite = addEffect(format("fight/combo/score%d.png", value).c_str(), position, z);
    sprite->setScale(scale);
    runEffect(sprite, jb::Spawn::create(jb::MoveBy::create(2, ref(0, 30)), jb::FadeOut::create(2)));
}

void FightLayer::showComboPictures(int n, const jb::Vec2& centre, const ComboLook& look) {
    // Integer division numbers the word pictures from 0: n = 3 gives 0, 5 gives 1 and 7 gives 2.
    // So n = 5 shows x5_0, lianqie1, add1 and x5_1, in the order of the offsets and of the look's
    // arrays.
    const int word = (n - 3) / 2;
    const std::string files[4] = {format("fight/combo/x%d_0.png", n), format("fight/combo/lianqie%d.png", word),
                                  format("fight/combo/add%d.png", word), format("fight/combo/x%d_1.png", n)};
    const float offsets[4] = {-70, 0, 70, 100};
    for (int i = 0; i < 4; ++i) {
        jb::Sprite* sprite = addEffect(files[i].c_str(), centre + ref(offsets[i], 0), look.z[i]);
        jb::FiniteTimeAction* fade = jb::FadeOut::create(look.fade[i]);
        if (look.rises[i]) runEffect(sprite, jb::Spawn::create(jb::MoveBy::create(look.fade[i], ref(0, 30)), fade));
        else runEffect(sprite, fade);
    }
}

void FightLayer::showMusic(int id) {
    switch (id) {
    case 0: playEffect(EFFECT_BOLUO); break;
    case 1:
    case 13:
    case 14:
    case 15: playEffect(EFFECT_BANANA); break;
    case 2: playEffect(EFFECT_ORANGE); break;
    case 9: playEffect(EFFECT_CAOMEI); break;
    case 21:
    case 22:
    case 23: playEffect(EFFECT_BOMB_CUT); break;
    default: playOtherCutSound(id); break;
    }
}

// ---------------------------------------------------------------------------- screen effects

void FightLayer::shake(float duration, int amplitude, float stepTime) {
    // The moves below are relative, so a shake that starts during another must first return to the
    // origin, or the leftover offset would become its new centre.
    stopActionByTag(kShakeTag);
    setPosition(0, 0);
    const float a = float(amplitude), half = stepTime / 2;
    // For amplitude 4 the layer goes to (4, 4), back to the origin, to (-4, -4) and back again.
    // Four moves of half a step make a round of two steps, 0.2 s for a stepTime of 0.1.
    jb::Action* shaking = jb::RepeatForever::create(jb::Sequence::create(
        jb::MoveBy::create(half, {a, a}), jb::MoveBy::create(half, {-a, -a}), jb::MoveBy::create(half, {-a, -a}),
        jb::MoveBy::create(half, {a, a})));
    shaking->setTag(kShakeTag);
    runAction(shaking);
    // The repeated action has no end of its own, so this timer stops it. It may catch the layer
    // off centre, hence the return to the origin.
    scheduleOnce(
        [this](float) {
            stopActionByTag(kShakeTag);
            setPosition(0, 0);
        },
        "shakeEnd", duration);
}

// --------------------------------------------------------------------------- pushed screens

jb::Scene* FightLayer::pushSnapshotScene(jb::Node* layer, int z) {
    jb::Director* director = jb::Director::getInstance();
    jb::Scene* scene = jb::Scene::create();
    // The picture is taken before the push, while the fight is still the running scene. If the
    // texture cannot be made, the scene is pushed without a backdrop.
    if (jb::RenderTexture* snapshot = jb::RenderTexture::create(800 * gScaleX, 480 * gScaleY)) {
        if (jb::Scene* running = director->getRunningScene()) {
            snapshot->begin();
            running->visit();
            snapshot->end();
        }
        snapshot->setPosition(winCentre());
        scene->addChild(snapshot, -1);
    }
    profile()->setPause(true);
    jb::Scheduler* scheduler = director->getScheduler();
    // Only the first push stores the scale. With a fight at 0.5, the first push saves 0.5 and sets
    // 1; a second one before the fight shows again would otherwise save that 1 and lose the 0.5.
    if (!m_timeScaleHeld) {
        m_coveredTimeScale = scheduler->getTimeScale();
        m_timeScaleHeld = true;
    }
    scheduler->setTimeScale(1.0f);
    if (layer) scene->addChild(layer, z);
    director->pushScene(scene);
    return scene;
}

void FightLayer::setFightTimeScale(float scale) {
    if (m_timeScaleHeld) {
        m_coveredTimeScale = scale;
    } else {
        jb::Director::getInstance()->getScheduler()->setTimeScale(scale);
    }
}

void FightLayer::onEnter() {
    DrawLines::onEnter();
    // The first time the fight enters nothing is held, and the scheduler's scale is left as it is.
    if (m_timeScaleHeld) {
        m_timeScaleHeld = false;
        jb::Director::getInstance()->getScheduler()->setTimeScale(m_coveredTimeScale);
    }
}

void FightLayer::showPause() {
    PauseLayer* pause = PauseLayer::create();
    if (pause) pause->setPauseKind(gameKind());
    pushSnapshotScene(pause, 1);
}

void FightLayer::showTip() { pushSnapshotScene(TipLayer::create(), 1); }

void FightLayer::showDragon() { pushSnapshotScene(DragonLayer::create(), 1); }

// ---------------------------------------------------------------------------- end and leave

GameOver* FightLayer::openResult() {
    // The fight stays in the scene beneath the result, so its buttons are switched off to keep
    // them from being pressed there.
    if (m_menu) m_menu->setEnabled(false);
    GameOver* result = GameOver::create();
    if (result) addChild(result, 100);
    return result;
}

void FightLayer::releaseFight() {
    jb::LoadWatch::instance().end();
    // The scheduler outlives the fight, so a freeze or slow motion left on it would carry over to
    // the next screen.
    jb::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    unscheduleAllSelectors();
    // This covers the layer's own actions, such as the shake. Cut effects run theirs on their own
    // nodes and are removed by clearPatch.
    stopAllActions();
    m_spriteManager.reset();
}

void FightLayer::leave() {
    const int kind = gameKind();
    if (s_exit.releaseLoaded) s_exit.releaseLoaded(kind);
    // Keeps this layer alive until the end of the frame, whoever called.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
    // The layer lives on to the end of the frame, and must not be found as the live fight
    // meanwhile. The destructor then no longer ends the load watch, so releaseFight has to come
    // before leave.
    if (s_live == this) s_live = nullptr;

    if (jb::Scene* scene = s_exit.nextScene ? s_exit.nextScene(kind) : nullptr)
        jb::Director::getInstance()->replaceScene(scene);
    else
        jb::log("a fight was left with no screen to open");
}

void FightLayer::restartWith(FightLayer* (*createFight)()) {
    // The manager goes before the nodes its monsters fly in are removed.
    m_spriteManager.reset();
    removeAllChildren(true);
    // This can drop the last reference to this layer, so no member may be used after it:
    // createFight is a parameter and runInNewScene is static.
    if (jb::Scene* running = jb::Director::getInstance()->getRunningScene()) running->removeAllChildren(true);
    runInNewScene(createFight());
}

bool FightLayer::runInNewScene(FightLayer* fight) {
    // No scene is made for a null fight, so the one test below covers both failures.
    jb::Scene* scene = fight ? jb::Scene::create() : nullptr;
    if (!scene) {
        jb::log("the fight could not be built");
        return false;
    }
    scene->addChild(fight);
    jb::Director::getInstance()->replaceScene(scene);
    // begin comes after the replacement because the tips it schedules are pushed over a picture of
    // the running scene, which should by then be this fight's.
    fight->begin();
    return true;
}
