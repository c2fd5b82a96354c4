#include "Fight/DragonLayer.h"

#include "GameData/GameConfigData.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "base/Director.h"
#include "base/Log.h"

const char* const gDragon[3] = {"long0", "long1", "long2"};

namespace {
const char* const kHeadBone = "long-longtou";
}

DragonLayer* DragonLayer::create() { return jb::createAutoreleased<DragonLayer>(); }

bool DragonLayer::init() {
    if (!Layer::init()) return false;
    ToolsFun::sharedTools()->playEffect(EFFECT_DRAGON);
    m_armature = fightfx::createArmature("long");
    if (!m_armature) {
        // Without its animation the screen has nothing to show: it closes on its first frame.
        scheduleOnce([this](float) { close(); }, "close", 0);
        return true;
    }
    m_armature->setPosition(-300, 100);
    m_armature->setScale(0.3f);
    addChild(m_armature, kArmatureZ, kArmatureTag);
    fightfx::setMovementHandler(m_armature, [this](fightfx::Movement event, const std::string& movement) {
        onMovement(event, movement);
    });
    fightfx::playMovement(m_armature, 1, 50, false);
    m_followHead = true;
    scheduleUpdate();
    return true;
}

void DragonLayer::update(float) {
    if (!m_followHead || !m_armature) return;
    jb::Vec2 head;
    if (!fightfx::boneWorldPosition(m_armature, kHeadBone, head)) {
        m_followHead = false;
        return;
    }
    jb::Node* sparks = fightfx::createParticle("particles/reParticle.plist");
    if (!sparks) return;
    sparks->setPosition(head * m_armature->getScale() + jb::Vec2(-50, 100));
    addChild(sparks, kSparkZ, kSparkTag);
    sparks->runAction(jb::Sequence::create(jb::DelayTime::create(kSparkLife), jb::RemoveSelf::create()));
}

void DragonLayer::onMovement(fightfx::Movement event, const std::string& movement) {
    if (event != fightfx::Movement::Complete || m_closed) return;
    if (movement == gDragon[1]) {
        m_armature->setPosition(150, 250);
        m_armature->setScale(0.25f);
        m_armature->stopAllActions();
        fightfx::playMovement(m_armature, 2, 100, false);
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
        m_armature = nullptr;
    }
    GameConfigData::sharedGameConfigData()->setPause(false);
    jb::Director::getInstance()->popScene();
}
