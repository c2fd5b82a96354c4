/*
 * Turns touches into movement of one node along one axis, then settles it on a multiple of the
 * pitch. A touch must be accepted by touchBegan() before moves and the release are passed on,
 * since those use the points it stores and the node it checks for.
 */
#include "scene/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "actions/Actions.h"
#include "scene/Node.h"

namespace jb {

float ScrollSnap::position() const {
    return config_.axis == Axis::X ? content_->getPositionX() : content_->getPositionY();
}

void ScrollSnap::setPosition(float value) {
    if (config_.axis == Axis::X) {
        content_->setPositionX(value);
    } else {
        content_->setPositionY(value);
    }
}

int ScrollSnap::nearestIndex(float position, float pitch) {
    // With pitch 100, position -130 gives -130 + 50 + 1000 = 920, then 9 - 10 = -1. Without the
    // shift, -80 / 100 would truncate to 0.
    const float shifted = std::trunc(position) + pitch / 2 + 10 * pitch;
    return static_cast<int>(std::trunc(shifted / pitch)) - 10;
}

bool ScrollSnap::touchBegan(const Vec2& at) {
    if (!content_) return false;
    const float p = std::trunc(position());
    if (p < config_.claimMin || p > config_.claimMax) return false;
    if (!config_.area.containsPoint(at)) return false;
    last_ = start_ = at;
    // A finger that lands while the strip is still snapping takes it where it is.
    content_->stopActionByTag(kSnapActionTag);
    return true;
}

void ScrollSnap::touchMoved(const Vec2& at) {
    if (!config_.area.containsPoint(at)) return;
    const float d = along(at) - along(last_);
    // last_ stays put when a move is ignored, so slow movement adds up: with threshold 10, two
    // moves of 6 shift the node by 12 on the second.
    if (std::fabs(d) < config_.threshold) return;
    const float p = std::trunc(position());
    const bool outside = p > config_.softMax || p < config_.softMin;
    if (outside && config_.overscroll == Overscroll::Stop) return;
    // The range is tested before the move, so one step can carry the node past the soft limit; the
    // next is slowed or refused.
    setPosition(position() + (outside ? d * config_.slowFactor : d));
    last_ = at;
}

void ScrollSnap::touchEnded(const Vec2& at) {
    snapTo(nearestIndex(position(), config_.pitch));
    swipe_ = std::fabs(along(at) - along(start_)) > config_.swipeDistance;
}

void ScrollSnap::snapTo(int k) {
    k = std::clamp(k, config_.firstIndex, config_.lastIndex);
    // Starting from the current position keeps the other axis unchanged.
    Vec2 target = content_->getPosition();
    (config_.axis == Axis::X ? target.x : target.y) = k * config_.pitch;
    // Two tagged moves running together would both write the position.
    content_->stopActionByTag(kSnapActionTag);
    Action* move = MoveTo::create(config_.snapTime, target);
    move->setTag(kSnapActionTag);
    content_->runAction(move);
}

}  // namespace jb
