#pragma once
#include <functional>
#include <string>

#include "base/Types.h"
#include "scene/Node.h"

// The skeletal armatures and particle systems the fight shows, behind one small interface.
namespace fightfx {

// What an armature reports about a movement (by the movement's name).
enum class Movement { Start, Complete, LoopComplete };
using MovementHandler = std::function<void(Movement event, const std::string& movement)>;

// An armature of the armature cache by name; null (logged) when it is not loaded.
jb::Node* createArmature(const std::string& name);
// Plays movement index with a blend of blendFrames frames, once or looping.
void playMovement(jb::Node* armature, int index, int blendFrames, bool loop);
void setMovementHandler(jb::Node* armature, MovementHandler handler);
// The position of a bone in world space; false when the armature has no such bone.
bool boneWorldPosition(const jb::Node* armature, const std::string& bone, jb::Vec2& out);
// A particle system from a property-list file; null (logged) when it cannot be read.
jb::Node* createParticle(const std::string& file);

}  // namespace fightfx
