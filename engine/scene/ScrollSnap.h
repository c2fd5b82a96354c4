#pragma once
#include "base/Types.h"

namespace jb {

class Node;

// Drags a node along one axis with a finger and lets it come to rest on evenly spaced positions
// (k times the pitch) when the finger lifts: the scrolling strips and lists of the menus. The
// owner feeds it its touches; the node is moved in place, by the finger and by a short move
// action for the snap.
class ScrollSnap {
public:
    enum class Axis { X, Y };
    // What a drag does beyond the soft range: goes on at a fraction of the finger's speed, or
    // stops until the finger lifts.
    enum class Overscroll { Slow, Stop };

    struct Config {
        Axis axis = Axis::X;
        float pitch = 100;            // distance of two rest positions
        int firstIndex = 0;           // the snap lands on k * pitch, k clamped to first..last
        int lastIndex = 0;
        float claimMin = 0;           // a touch starts a drag only while the position,
        float claimMax = 0;           // truncated, is within claimMin..claimMax
        float softMin = 0;            // beyond softMin..softMax (truncated position) the drag
        float softMax = 0;            // slows down or stops (overscroll)
        Overscroll overscroll = Overscroll::Slow;
        float slowFactor = 0.1f;
        float threshold = 10;         // finger moves shorter than this (from the last point) are ignored
        float swipeDistance = 10;     // a release farther than this from the start is a swipe
        float snapTime = 0.2f;
        Rect area;                    // touches that begin or move outside it are ignored
    };

    static constexpr int kSnapActionTag = 0x5c70;

    ScrollSnap() = default;
    ScrollSnap(Node* content, const Config& config) : content_(content), config_(config) {}

    // True when the touch starts a drag (the owner then claims it).
    bool touchBegan(const Vec2& at);
    void touchMoved(const Vec2& at);
    // Snaps to the nearest rest position within the clamp.
    void touchEnded(const Vec2& at);

    // Whether the last released drag went farther than the swipe distance.
    bool isSwipe() const { return swipe_; }
    float position() const;
    void setPosition(float value);
    // Moves to rest position k (clamped) in the snap time.
    void snapTo(int k);
    const Config& config() const { return config_; }

    // The rest index nearest to a position: trunc((trunc(p) + pitch / 2 + 10 pitch) / pitch) - 10.
    // (The ten pitches keep the dividend positive, so the truncation rounds to the nearest.)
    static int nearestIndex(float position, float pitch);

private:
    float along(const Vec2& point) const { return config_.axis == Axis::X ? point.x : point.y; }

    Node* content_ = nullptr;   // not retained: a child of the owner
    Config config_;
    Vec2 last_, start_;
    bool swipe_ = false;
};

}  // namespace jb
