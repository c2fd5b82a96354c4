#include "Fight/FightFx.h"

#include "base/Log.h"

// The engine's skeletal animation and particles are not part of the build yet: the fight runs
// without armatures and particles until they are.
namespace fightfx {

jb::Node* createArmature(const std::string& name) {
    jb::log("fight: armature %s is not available", name.c_str());
    return nullptr;
}

void playMovement(jb::Node*, int, int, bool) {}

void setMovementHandler(jb::Node*, MovementHandler) {}

bool boneWorldPosition(const jb::Node*, const std::string&, jb::Vec2&) { return false; }

jb::Node* createParticle(const std::string& file) {
    jb::log("fight: particle system %s is not available", file.c_str());
    return nullptr;
}

}  // namespace fightfx
