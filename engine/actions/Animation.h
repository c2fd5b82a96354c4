#pragma once
#include <string>
#include <vector>

#include "base/Ref.h"

namespace jb {

class SpriteFrame;

// Frames shown one after the other by Animate, delayPerUnit seconds each.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    bool init() { return true; }
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // A whole picture as a frame; false (logged) when it cannot be loaded.
    bool addSpriteFrameWithFileName(const std::string& file);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    void setDelayPerUnit(float delay) { delay_ = delay; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Show the picture the sprite had before, when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

private:
    std::vector<SpriteFrame*> frames_;  // retained
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

}  // namespace jb
