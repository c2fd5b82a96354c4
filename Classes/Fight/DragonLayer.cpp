/*
 * Plays two movements of the dragon armature and then goes back to the fight. init() starts
 * movement 1; onMovement() answers its end by placing the dragon anew and starting movement 2,
 * whose end closes the screen. Meanwhile update() leaves a spark effect at the head bone frame by
 * frame. close() clears the pause flag and pops the scene, and works once.
 */
#include "Fight/DragonLayer.h"

#include "GameData/GameConfigData.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "base/Director.h"
#include "fx/ParticleSystem.h"

// The order must match the armature's movement indices: init() plays index 1 and onMovement()
// waits for the name gDragon[1].
const char* const gDragon[3] = {"long0", "long1", "long2"};

DragonLayer* DragonLayer::create() { return jb::createAutoreleased<DragonLayer>(); }

bool DragonLayer::init() {
    if (!Layer::init()) return false;
    ToolsFun::sharedTools()->playEffect(EFFECT_DRAGON);
    m_armature = jb::Armature::create("long");
    if (!m_armature) {
        // Without its animation (not loaded) the screen has nothing to show: it closes on its
        // first frame, and the fight goes on with the item's modes.
        scheduleOnce([this](float) { close(); }, "close", 0);
        return true;
    }
    m_armature->setPosition(-300, 100);
    m_armature->setScale(0.3f);
    addChild(m_armature, kArmatureZ, kArmatureTag);
    m_armature->getAnimation()->setMovementEventHandler(
        [this](jb::Armature*, jb::MovementEventType event, const std::string& movement) { onMovement(event, movement); });
    m_armature->getAnimation()->playByIndex(1, 50, 0);
    m_followHead = true;
    scheduleUpdate();
    return true;
}

void DragonLayer::update(float) {
    if (!m_followHead || !m_armature) return;
    const jb::Bone* head = m_armature->getBone(kHeadBone);
    if (!head) {
        // Without the bone the sparks stop for good, but the movements run on and still close the
        // screen.
        m_followHead = false;
        return;
    }
    jb::ParticleSystem* sparks = jb::ParticleSystem::create("particles/reParticle.plist");
    if (!sparks) return;
    // The head's place on this layer (which covers the screen from the origin).
    sparks->setPosition(convertToNodeSpace(m_armature->convertToWorldSpace(head->getWorldPosition())));
    addChild(sparks, kSparkZ, kSparkTag);
    // Each frame adds its own effect, which removes itself after kSparkLife; at 60 frames a second
    // about 72 of them overlap.
    sparks->runAction(jb::Sequence::create(jb::DelayTime::create(kSparkLife), jb::RemoveSelf::create()));
}

void DragonLayer::onMovement(jb::MovementEventType event, const std::string& movement) {
    if (event != jb::MovementEventType::Complete || m_closed) return;
    // The first movement is recognised by name; the end of a movement with another name falls
    // through to close().
    if (movement == gDragon[1]) {
        m_armature->setPosition(150, 250);
        m_armature->setScale(0.25f);
        m_armature->stopAllActions();
        m_armature->getAnimation()->playByIndex(2, 100, 0);
        return;
    }
    close();
}

void DragonLayer::close() {
    if (m_closed) return;
    m_closed = true;
    stopAllActions();
    unscheduleAllSelectors();
    unscheduleUpdate();
    m_followHead = false;
    if (m_armature) {
        m_armature->removeFromParentAndCleanup(true);
        // The pointer does not own the armature, which may be gone once it is removed, so it is
        // cleared for update() and getArmature().
        m_armature = nullptr;
    }
    GameConfigData::sharedGameConfigData()->setPause(false);
    jb::Director::getInstance()->popScene();
}
