#pragma once
#include <map>
#include <string>
#include <vector>

#include "render/SpriteFrame.h"

namespace jb {

class PlistValue;

// Named sprite frames, read from texture-atlas property lists (the "frames" dictionary with
// "metadata", formats 0 to 3 as texture packers write them; coordinates in texture pixels).
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // The atlas picture is the metadata's textureFileName next to the plist, or the plist's
    // path with ".png". False (logged with the path) when the plist or its picture is unusable.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (logged) for an unknown name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const { return spriteFrameByName(name); }
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    size_t frameCount() const { return frames_.size(); }

private:
    bool addFrames(const PlistValue& root, Texture2D* texture, const std::string& plist);
    std::map<std::string, SpriteFrame*> frames_;  // retained
    std::map<std::string, std::vector<std::string>> namesByFile_;
};

}  // namespace jb
