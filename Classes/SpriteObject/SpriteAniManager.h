#pragma once
#include <map>
#include <string>

#include "actions/Animation.h"

// A cached frame animation and the group it is released with.
struct MyAnimation {
    jb::Animation* animation = nullptr;   // retained
    bool group = false;
};

// The process-wide cache of frame animations, by name.
class SpriteAniManager {
public:
    static SpriteAniManager* sharedAniManager();
    static void releaseAniManager();

    // Frames from the pictures format % 0 .. format % (count - 1), delay seconds each, stored
    // under format unless something is stored there already. Returns the stored animation.
    jb::Animation* addSpriteEffectAniByFiles(const std::string& format, int count, float delay, bool group);
    // The same with frames by name from the sprite-frame cache.
    jb::Animation* addSpriteEffectAniBypList(const std::string& format, int count, float delay, bool group);
    jb::Animation* getSpriteAnimationByName(const std::string& name) const;
    void releaseAllByInstande(bool group);
    void releaseAllAni();

    size_t animationCount() const { return m_animations.size(); }

    // format with its one integer conversion ("%d", "%02d", ...) replaced by value; "%%" is a
    // percent sign and other text stays as it is.
    static std::string formatName(const std::string& format, int value);

private:
    SpriteAniManager() = default;
    ~SpriteAniManager();
    template <class AddFrame>
    jb::Animation* add(const std::string& format, int count, float delay, bool group, AddFrame addFrame);

    std::map<std::string, MyAnimation> m_animations;

    static SpriteAniManager* m_singleObject;
};
