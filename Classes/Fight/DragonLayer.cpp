#include "Fight/DragonLayer.h"

#include <algorithm>
#include <cmath>

#include "GameData/GameConfigData.h"
#include "ToolsFun/ToolsFun.h"
#include "app/Director.h"

// The order must match the armature's movement indices: init() plays index 1 and onMovement()
// waits for the name gDragon[1].
const char* const gDragon[3] = {"long0", "long1", "long2"};

DragonLayer* DragonLayer::create() { return jb::createAutoreleased<DragonLayer>(); }

// The file describes a short burst of free sparks (its duration), and the head gives off one such
// burst every frame. One emitter that moves with the head and emits as many sparks a second as
// those bursts together leaves the same trail, with its pool allocated once here instead of a
// new system, a file read and a pool on every frame of the flight.
jb::ParticleSystem* DragonLayer::createSparks() {
    jb::ParticleSystem* sparks = jb::ParticleSystem::create(kSparkFile);
    if (!sparks) return nullptr;
    jb::ParticleConfig config = sparks->config();
    if (config.duration > 0) {
        // A system emits on every frame until one has passed its duration: 7 frames for 0.1 s.
        const int burstFrames = int(std::floor(config.duration * kSparkFramesPerSecond)) + 1;
        const float perSecond = config.emissionRate() * float(burstFrames);
        config.maxParticles = std::min(jb::ParticleSystem::kMaxParticles, int(std::lround(perSecond * config.lifespan)));
        config.duration = -1;
    }
    config.positionType = jb::ParticleConfig::PositionType::Free;   // the trail stays where it was given off
    sparks->setConfig(config);
    sparks->stopSystem();   // until the first frame puts it at the head
    return sparks;
}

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
    m_sparks = createSparks();
    if (m_sparks) addChild(m_sparks, kSparkZ, kSparkTag);
    m_followHead = true;
    scheduleUpdate();
    return true;
}

void DragonLayer::update(float) {
    if (!m_followHead || !m_armature) return;
    const jb::Bone* head = m_armature->getBone(kHeadBone);
    if (!head) {
        m_followHead = false;
        if (m_sparks) m_sparks->stopSystem();   // the sparks in the air burn out
        return;
    }
    if (!m_sparks) return;
    // The head's place on this layer (which covers the screen from the origin).
    m_sparks->setPosition(convertToNodeSpace(m_armature->convertToWorldSpace(head->getWorldPosition())));
    if (!m_sparks->isActive()) m_sparks->startSystem();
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
