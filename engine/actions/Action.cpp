/*
 * Turns scheduler time into action progress: an interval adds up dt and passes the elapsed share
 * to update, an instant runs execute once per start, and startWithTarget resets either so the
 * object can run again.
 */
#include "actions/Action.h"

namespace jb {

namespace {
// Sums of frame steps land a hair short of the duration; within this share, the action is over.
constexpr double kEndTolerance = 1e-5;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }
void Action::step(float) {}
void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = duration > 0 ? duration : 0;
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::isDone() const { return elapsed_ >= double(duration_) * (1 - kEndTolerance); }

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // A zero duration counts as finished at the first step. With a duration of 1 s, 0.999995 s is
    // already rounded up to 1.
    double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
    if (t >= 1 - kEndTolerance) t = 1;
    if (t < 0) t = 0;
    update(float(t));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    executed_ = false;
}

void ActionInstant::step(float) { update(1); }

void ActionInstant::update(float) {
    if (executed_ || !target_) return;
    executed_ = true;
    execute();
}

}  // namespace jb
