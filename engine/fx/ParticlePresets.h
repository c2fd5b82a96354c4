#pragma once
#include <string>

#include "fx/ParticleSystem.h"

namespace jb {

// The engine's built-in effects, drawn with a soft round texture made in code (no asset):
// sun (a glowing ball of light), fire (flames rising), meteor (a blue head with a tail blown
// up and to the left) and galaxy (a blue-violet swirl drawn in towards its centre). They emit
// until stopped, in free position mode, so moving one leaves a trail. See docs/particles.md.
class ParticlePresets {
public:
    enum class Kind { Sun, Fire, Meteor, Galaxy };

    static ParticleConfig config(Kind kind);
    static ParticleSystem* create(Kind kind);
    static ParticleSystem* sun() { return create(Kind::Sun); }
    static ParticleSystem* fire() { return create(Kind::Fire); }
    static ParticleSystem* meteor() { return create(Kind::Meteor); }
    static ParticleSystem* galaxy() { return create(Kind::Galaxy); }
    // "sun", "fire", "meteor" or "galaxy"; null (logged) for any other name.
    static ParticleSystem* create(const std::string& name);

    // The shared soft round dot (white, alpha falling off to the rim), kept in the texture cache.
    static Texture2D* defaultTexture();
};

}  // namespace jb
