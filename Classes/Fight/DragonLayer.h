#pragma once
#include <string>

#include "fx/Armature.h"
#include "fx/ParticleSystem.h"
#include "scene/Layer.h"

// The names of the dragon armature's movements, by index.
extern const char* const gDragon[3];

// The dragon item's moment, pushed over a picture of the fight: the dragon flies across (its
// head trailing sparks), rears up small at the lower left, and the fight resumes.
class DragonLayer : public jb::Layer {
public:
    static constexpr int kArmatureTag = 99;
    static constexpr int kArmatureZ = 20;
    static constexpr int kSparkTag = 201405131;
    static constexpr int kSparkZ = 1000011;
    static constexpr const char* kSparkFile = "particles/reParticle.plist";
    // The sparks are drawn as a short burst of the file's at the head every frame at this rate.
    static constexpr float kSparkFramesPerSecond = 60;
    static constexpr const char* kHeadBone = "long-longtou";

    static DragonLayer* create();
    bool init() override;

    // Every frame: the sparks' emitter follows the dragon's head while the armature has one.
    void update(float dt) override;
    void onMovement(jb::MovementEventType event, const std::string& movement);
    // Removes the dragon, clears the pause flag and pops this screen's scene.
    void close();

    jb::Armature* getArmature() const { return m_armature; }
    jb::ParticleSystem* getSparks() const { return m_sparks; }
    bool isFollowingHead() const { return m_followHead; }
    bool isClosed() const { return m_closed; }

private:
    static jb::ParticleSystem* createSparks();

    jb::Armature* m_armature = nullptr;   // child
    jb::ParticleSystem* m_sparks = nullptr;   // child; null when its file cannot be read
    bool m_followHead = false;
    bool m_closed = false;
};
