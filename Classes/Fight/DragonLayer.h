#pragma once
#include <string>

#include "fx/Armature.h"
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
    static constexpr float kSparkLife = 1.2f;
    static constexpr const char* kHeadBone = "long-longtou";

    static DragonLayer* create();
    bool init() override;

    // Every frame: sparks at the dragon's head while the armature has one.
    void update(float dt) override;
    void onMovement(jb::MovementEventType event, const std::string& movement);
    // Removes the dragon, clears the pause flag and pops this screen's scene.
    void close();

    jb::Armature* getArmature() const { return m_armature; }
    bool isFollowingHead() const { return m_followHead; }
    bool isClosed() const { return m_closed; }

private:
    jb::Armature* m_armature = nullptr;   // child
    bool m_followHead = false;
    bool m_closed = false;
};
