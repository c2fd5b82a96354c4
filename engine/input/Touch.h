/*
 * Tracks a finger's current, previous and starting points: start() sets all three equal, and each
 * setTouchInfo() moves the current point into the previous one.
 */
#pragma once
#include "base/Ref.h"
#include "base/Types.h"

namespace jb {

// One finger. Locations are design points, origin bottom left.
class Touch : public Ref {
public:
    explicit Touch(int id = 0) : id_(id) {}
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Leaves start_ alone. Going from (10, 10) to (14, 10) makes getDelta() (4, 0).
    void setTouchInfo(int id, Vec2 location) {
        id_ = id;
        previous_ = location_;
        location_ = location;
    }
    void start(Vec2 location) {
        start_ = previous_ = location_ = location;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

}  // namespace jb
