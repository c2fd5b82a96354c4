/*
 * Drives timed and instant changes to scene nodes, from moves and fades to callbacks. A timed
 * action captures its starting values in startWithTarget; update then receives progress from 0 to
 * 1 and writes the matching value to the node. Relative changes pass through a StackedValue so
 * that concurrent ones add up, while rotation, scale, tint and fade to an absolute value
 * overwrite. Composites retain their inner actions and turn their own progress into start, update
 * and stop calls on them, in that order. A callback may end the composite running it, so Sequence,
 * Spawn and Repeat check removed_ after inner updates.
 */
#include "actions/Actions.h"

#include <algorithm>
#include <cmath>

#include "actions/Animation.h"
#include "base/Log.h"
#include "render/SpriteFrame.h"
#include "render/TextureCache.h"
#include "app/Director.h"
#include "scene/Node.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace jb {

namespace {
// Copies nothing: it puts the object it is given into the autorelease pool and returns the same
// pointer with its exact type. A caller that wants to keep the action longer than the pool does
// has to retain it.
template <class T>
T* autoreleasedCopy(T* copy) {
    copy->autorelease();
    return copy;
}

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Rounds to the nearest value and clamps before the cast, so that a t outside 0..1 can't wrap
// around. From 200 to 100 at 0.25 gives 175; from 0 to 255 at 0.5 gives 127.5, hence 128.
inline uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return uint8_t(std::lround(std::clamp(float(a) + (float(b) - float(a)) * t, 0.f, 255.f)));
}
}  // namespace

// ---- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    initWithDuration(duration);
    delta_ = delta;
    return true;
}

// The position is read at start, not at creation, so the same action can run again from wherever
// the node then is. The stacked value must begin at that same position, or the first update would
// take the difference for a move made by something else.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
    stacked_.start(start_);
}

void MoveBy::update(float t) {
    if (!target_) return;
    // start_ + delta_ * t is where this move alone would put the node; next adds what others moved
    // it meanwhile. The last step uses the stored end_, because in MoveTo start_ + (destination_ -
    // start_) can miss the destination by a rounding error.
    target_->setPosition(stacked_.next(target_->getPosition(), t >= 1 ? end_ : start_ + delta_ * t));
}

MoveBy* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createAutoreleased<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    initWithDuration(duration);
    destination_ = position;
    return true;
}

// The way to the destination is fixed when the move starts; from then on it adds up with
// other moves like a MoveBy.
void MoveTo::startWithTarget(Node* target) {
    // The base call has to come first, as it fills start_, from which delta_ is worked out: start
    // 30 and destination 100 on one axis give 70. The end_ it computed from the previous delta_ is
    // then replaced.
    MoveBy::startWithTarget(target);
    delta_ = destination_ - start_;
    end_ = destination_;
}

MoveTo* MoveTo::clone() const { return MoveTo::create(duration_, destination_); }

// ---- JumpBy / JumpTo

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    initWithDuration(duration);
    delta_ = delta;
    height_ = height;
    // With zero jumps the hop phase in update would stay at 0 and the path would be flat; with a
    // negative number the arcs would point downwards. At least one hop is made.
    jumps_ = std::max(1, jumps);
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
    stacked_.start(start_);
}

void JumpBy::update(float t) {
    if (!target_) return;
    Vec2 own = end_;
    if (t < 1) {
        // Each hop is a parabola of the given height over 1/jumps of the time.
        float hop = std::fmod(t * float(jumps_), 1.f);
        // hop * (1 - hop) peaks at 0.25, so the factor 4 makes the top equal to height_. With 2
        // jumps and t at 0.25, hop is 0.5 and the full height_ is added to the straight line; at t
        // 0.5, hop is back at 0.
        float y = height_ * 4 * hop * (1 - hop) + delta_.y * t;
        own = start_ + Vec2(delta_.x * t, y);
    }
    target_->setPosition(stacked_.next(target_->getPosition(), own));
}

JumpBy* JumpBy::clone() const { return JumpBy::create(duration_, delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->init(duration, Vec2(), height, jumps);
    action->destination_ = position;
    return autoreleasedCopy(action);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = destination_ - start_;
    end_ = destination_;
}

JumpTo* JumpTo::clone() const { return JumpTo::create(duration_, destination_, height_, jumps_); }

// ---- BezierBy / BezierTo

namespace {
// One coordinate of a cubic curve; the four weights add up to 1. At t 0.5 they are 1/8, 3/8, 3/8
// and 1/8, so the points 0, 0, 10, 10 give 5. BezierBy calls it once per axis.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    initWithDuration(duration);
    config_ = config;
    return true;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + config_.endPosition;
    stacked_.start(start_);
}

void BezierBy::update(float t) {
    if (!target_) return;
    Vec2 own = end_;
    if (t < 1) {
        float x = bezierAt(0, config_.controlPoint_1.x, config_.controlPoint_2.x, config_.endPosition.x, t);
        float y = bezierAt(0, config_.controlPoint_1.y, config_.controlPoint_2.y, config_.endPosition.y, t);
        own = start_ + Vec2(x, y);
    }
    target_->setPosition(stacked_.next(target_->getPosition(), own));
}

BezierBy* BezierBy::clone() const { return BezierBy::create(duration_, config_); }

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo();
    action->init(duration, config);
    // Keeps the points as given, since each start overwrites config_ with points relative to the
    // node. Without this copy, a second run or a clone would subtract a start position from points
    // that are already relative.
    action->absolute_ = config;
    return autoreleasedCopy(action);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
    config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
    end_ = absolute_.endPosition;
}

BezierTo* BezierTo::clone() const { return BezierTo::create(duration_, absolute_); }

// ---- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    initWithDuration(duration);
    destination_ = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The short way round.
    start_ = std::fmod(target->getRotation(), 360.f);
    // fmod keeps the sign of its first argument, so diff_ lies between -360 and 360 and a single
    // correction by one turn brings it into -180..180. From 350 to 10 the difference is -340,
    // which becomes 20. A half turn is left as it is, with either sign.
    diff_ = std::fmod(destination_ - start_, 360.f);
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // This sum may differ from destination_ by a whole turn: going from 350 to 10 runs up to 370,
    // and the last step then writes 10, which is the same angle. The tolerance in the test below
    // allows for float error in the sum.
    float end = start_ + diff_;
    // Land on the destination itself when the short way ends there.
    if (t >= 1 && std::fabs(std::fmod(end - destination_, 360.f)) < 1e-3f) end = destination_;
    target_->setRotation(t >= 1 ? end : start_ + diff_ * t);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(duration_, destination_); }

RotateBy* RotateBy::create(float duration, float degrees) { return createAutoreleased<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    initWithDuration(duration);
    delta_ = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    stacked_.start(start_);
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(stacked_.next(target_->getRotation(), start_ + delta_ * t));
}

RotateBy* RotateBy::clone() const { return RotateBy::create(duration_, delta_); }

// ---- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    initWithDuration(duration);
    endX_ = byX_ = scaleX;
    endY_ = byY_ = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    if (relative_) {
        endX_ = startX_ * byX_;
        endY_ = startY_ * byY_;
        stacked_.start(Vec2(startX_, startY_));
    }
}

void ScaleTo::update(float t) {
    if (!target_) return;
    Vec2 own = t >= 1 ? Vec2(endX_, endY_) : Vec2(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
    // Stacking adds the changes and does not multiply them. When ScaleBy 2 and ScaleBy 3 run
    // together on a node at scale 1, the first contributes 1 and the second 2, so the node ends at
    // 4, not 6.
    if (relative_) own = stacked_.next(Vec2(target_->getScaleX(), target_->getScaleY()), own);
    target_->setScaleX(own.x);
    target_->setScaleY(own.y);
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(duration_, byX_, byY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->init(duration, scaleX, scaleY);
    action->relative_ = true;
    return autoreleasedCopy(action);
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(duration_, byX_, byY_); }

// ---- TintTo / TintBy

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createAutoreleased<TintTo>(duration, r, g, b);
}

bool TintTo::init(float duration, uint8_t r, uint8_t g, uint8_t b) {
    initWithDuration(duration);
    to_ = {r, g, b};
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setColor(to_);
        return;
    }
    target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

TintTo* TintTo::clone() const { return TintTo::create(duration_, to_.r, to_.g, to_.b); }

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    initWithDuration(duration);
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return true;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
    stackedR_.start(from_.r);
    stackedG_.start(from_.g);
    stackedB_.start(from_.b);
}

void TintBy::update(float t) {
    if (!target_) return;
    auto channel = [t](StackedValue<int>& stacked, uint8_t current, uint8_t from, int16_t delta) {
        int own = int(std::lround(float(from) + float(delta) * t));
        auto written = uint8_t(std::clamp(stacked.next(current, own), 0, 255));
        // The stacked value has to know what the node really received. From 250 with a delta of
        // 20, the end value 270 is written as 255; if last_ stayed at 270, another update would
        // read 255 and take the missing 15 for an outside change.
        stacked.wrote(written);
        return written;
    };
    const Color3B now = target_->getColor();
    target_->setColor({channel(stackedR_, now.r, from_.r, dr_), channel(stackedG_, now.g, from_.g, dg_),
                       channel(stackedB_, now.b, from_.b, db_)});
}

TintBy* TintBy::clone() const { return TintBy::create(duration_, dr_, dg_, db_); }

// ---- fades

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    initWithDuration(duration);
    to_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(t >= 1 ? to_ : lerpByte(from_, to_, t));
}

FadeTo* FadeTo::clone() const { return FadeTo::create(duration_, to_); }

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->init(duration, 255);
    return autoreleasedCopy(action);
}

FadeIn* FadeIn::clone() const { return FadeIn::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->init(duration, 0);
    return autoreleasedCopy(action);
}

FadeOut* FadeOut::clone() const { return FadeOut::create(duration_); }

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return DelayTime::create(duration_); }

// ---- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("sequence: a null action is skipped");
            continue;
        }
        action->retain();
        actions_.push_back(action);
        // Each entry is the sum of the durations before it, kept as double so that long lists lose
        // little precision. Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3, so an
        // instant action shares its start with the one after it.
        starts_.push_back(total);
        total += action->getDuration();
    }
    initWithDuration(float(total));
    return true;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_) action->release();
}

// The flag is handed down because a nested composite may be in the middle of its own update when a
// callback removes the outer one, and it looks at its own removed_ only. Spawn, Repeat and the
// eases do the same.
void Sequence::setRemoved(bool removed) {
    Action::setRemoved(removed);
    for (FiniteTimeAction* action : actions_) action->setRemoved(removed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No inner action starts here; update starts each one when its turn comes. It therefore reads
    // its starting values after the earlier ones have changed the node.
    current_ = -1;
}

void Sequence::stop() {
    if (current_ >= 0 && current_ < int(actions_.size())) actions_[size_t(current_)]->stop();
    current_ = -1;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const int n = int(actions_.size());
    if (n == 0 || !target_) return;
    const double now = double(t) * duration_;
    int wanted = n - 1;
    if (t < 1) {
        wanted = 0;
        const double slack = 1e-5 * duration_;
        // Picks the last action whose start has been reached, with a little slack for the rounding
        // of t. With starts 0, 1, 1 and a total of 3, a time of 1 picks index 2, and the loop
        // below completes index 1 on the way. At t 1 the last action is taken without looking at
        // the times.
        for (int i = 1; i < n && starts_[size_t(i)] <= now + slack; ++i) wanted = i;
    }
    Node* target = target_;
    // Finish every action up to the wanted one, so none is skipped (instant ones included),
    // unless one of them stopped this sequence.
    while (current_ < wanted) {
        if (current_ >= 0) {
            // Progress 1 comes before stop, so the action reaches its exact end even when a long
            // frame jumped past it. The removal check must follow at once: stop resets current_ to
            // -1, which can't be used as an index.
            actions_[size_t(current_)]->update(1);
            if (removed_) return;
            actions_[size_t(current_)]->stop();
        }
        ++current_;
        actions_[size_t(current_)]->startWithTarget(target);
    }
    FiniteTimeAction* action = actions_[size_t(current_)];
    double d = action->getDuration();
    // With durations 1 and 2, t 0.5 means a time of 1.5; the second action is current and gets
    // (1.5 - 1) / 2 = 0.25. A zero-length action gets 1, which avoids a division by zero. The
    // clamp below catches the slightly negative values that the slack lets through.
    double local = d > 0 ? (now - starts_[size_t(current_)]) / d : 1.0;
    if (t >= 1) local = 1;
    action->update(float(std::clamp(local, 0.0, 1.0)));
}

Sequence* Sequence::clone() const {
    // The vector owns nothing. The clones are autoreleased and last until create has retained
    // them.
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
    return Sequence::create(copies);
}

// ---- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("spawn: a null action is skipped");
            continue;
        }
        action->retain();
        actions_.push_back(action);
        longest = std::max(longest, action->getDuration());
    }
    initWithDuration(longest);
    return true;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void Spawn::setRemoved(bool removed) {
    Action::setRemoved(removed);
    for (FiniteTimeAction* action : actions_) action->setRemoved(removed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike in a sequence, the inner actions all start together, so two moves among them read the
    // same starting position and then add up through their stacked values.
    for (FiniteTimeAction* action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (FiniteTimeAction* action : actions_) action->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = double(t) * duration_;
    for (FiniteTimeAction* action : actions_) {
        double d = action->getDuration();
        // A shorter inner action reaches 1 early and goes on receiving 1 until the spawn ends.
        // With lengths 1 and 4 at t 0.5, the time is 2, so the first gets 1 and the second 0.5. At
        // t 1 each gets exactly 1, free of rounding.
        double local = (d > 0 && t < 1) ? std::min(1.0, now / d) : 1.0;
        action->update(float(local));
        if (removed_) return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
    return Spawn::create(copies);
}

// ---- Repeat / RepeatForever

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    assert(action && "Repeat of null");
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    // Zero is raised to one, so the inner action runs at least once and its duration is not
    // multiplied by 0.
    times_ = std::max(1u, times);
    initWithDuration(action->getDuration() * float(times_));
    return true;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::setRemoved(bool removed) {
    Action::setRemoved(removed);
    inner_->setRemoved(removed);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_) return;
    Node* target = target_;
    // Counts passes, not seconds. With times_ at 3 and t at 0.5 it is 1.5: one pass is completed,
    // the inner action is started again, and it receives 0.5 after the loop.
    const double now = double(t) * times_;
    // One long frame can span several passes; each is brought to its end and restarted, so none is
    // skipped. The small tolerance ends a pass on time when rounding left t just short of it.
    while (completed_ < times_ && now + 1e-5 >= double(completed_) + 1) {
        inner_->update(1);
        if (removed_) return;
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
        if (completed_ < times_) {
            inner_->startWithTarget(target);
            innerRunning_ = true;
        }
    }
    if (completed_ < times_) inner_->update(float(now - completed_));
}

Repeat* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    assert(action && "RepeatForever of null");
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::setRemoved(bool removed) {
    Action::setRemoved(removed);
    inner_->setRemoved(removed);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // The inner step may have run a callback that stopped or removed this action, so both are
    // checked before restarting.
    if (target_ && !removed_ && inner_->isDone()) {
        // The overrun is carried into the next pass to keep the rhythm: with a length of 1 and 1.1
        // elapsed, the new pass is stepped by 0.1 at once. It has to be read before the restart. A
        // step restarts at most once, so a zero-length inner action can't keep this method
        // looping.
        double over = double(inner_->getElapsed()) - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        inner_->step(float(std::max(0.0, over)));
    }
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(inner_->clone()); }

// ---- easing

bool ActionEase::init(ActionInterval* inner) {
    assert(inner && "ease of null");
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    // The ease takes over the inner action's length and is stepped in its place. The inner action
    // receives only start, update and stop, so its own clock plays no part.
    initWithDuration(inner->getDuration());
    return true;
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::setRemoved(bool removed) {
    Action::setRemoved(removed);
    inner_->setRemoved(removed);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createAutoreleased<EaseIn>(action, rate); }

bool EaseIn::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

// With rate 2, t 0.5 becomes 0.25, so the inner action lags behind and catches up towards the end.
// A rate of 1 changes nothing.
void EaseIn::update(float t) { inner_->update(t >= 1 ? 1.f : std::pow(t, rate_)); }

EaseIn* EaseIn::clone() const { return EaseIn::create(inner_->clone(), rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseOut();
    // init fails on a null inner action. The new object is then released so that it doesn't leak,
    // and the caller gets null.
    if (!ease->init(action, rate)) {
        ease->release();
        return nullptr;
    }
    return autoreleasedCopy(ease);
}

// The inverse of the EaseIn curve: with rate 2, t 0.25 becomes 0.5, so the inner action runs ahead
// and slows down towards the end.
void EaseOut::update(float t) { inner_->update(t >= 1 ? 1.f : std::pow(t, 1 / rate_)); }

EaseOut* EaseOut::clone() const { return EaseOut::create(inner_->clone(), rate_); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseInOut();
    if (!ease->init(action, rate)) {
        ease->release();
        return nullptr;
    }
    return autoreleasedCopy(ease);
}

void EaseInOut::update(float t) {
    if (t >= 1) {
        inner_->update(1);
        return;
    }
    // u runs from 0 to 2, one unit for each half. With rate 2, t 0.25 gives 0.125 and t 0.75 gives
    // 0.875. Both branches yield 0.5 at the middle, so progress doesn't jump there.
    float u = t * 2;
    inner_->update(u < 1 ? 0.5f * std::pow(u, rate_) : 1 - 0.5f * std::pow(2 - u, rate_));
}

EaseInOut* EaseInOut::clone() const { return EaseInOut::create(inner_->clone(), rate_); }

// ---- Animate

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return false;
    }
    animation_ = animation;
    animation_->retain();
    // The duration is read once, while update looks at the frames and loops afresh each time.
    // Frames added later change which picture is shown, but not how long this action lasts.
    initWithDuration(animation->getDuration());
    return true;
}

Animate::~Animate() {
    if (animation_) animation_->release();
    if (original_) original_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    lastFrame_ = -1;
    if (original_) {
        original_->release();
        original_ = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    assert(sprite && "Animate runs on sprites only");
    if (sprite && animation_->getRestoreOriginalFrame()) {
        original_ = sprite->displayFrame();
        // Held because update puts other frames on the sprite, which may let go of this one before
        // stop needs it.
        if (original_) original_->retain();
    }
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        if (original_ && animation_->getRestoreOriginalFrame()) sprite->setDisplayFrame(original_);
    }
    if (original_) {
        original_->release();
        original_ = nullptr;
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    const int n = int(frames.size());
    if (!sprite || n == 0) return;
    float local = t;
    unsigned loops = animation_->getLoops();
    // Folds the progress of the whole action into that of one loop. With 4 frames and 2 loops, t
    // 0.375 gives 0.75 and so index 3, while t 0.5 wraps to index 0. At t 1 the last frame is
    // taken directly, since fmod would wrap back to the first.
    if (loops > 1 && t < 1) local = std::fmod(t * float(loops), 1.f);
    int index = t >= 1 ? n - 1 : std::min(n - 1, int(local * float(n)));
    if (index != lastFrame_) {
        sprite->setDisplayFrame(frames[size_t(index)]);
        lastFrame_ = index;
    }
}

Animate* Animate::clone() const { return Animate::create(animation_); }

// ---- progress

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage) {
    initWithDuration(duration);
    from_ = fromPercentage;
    to_ = toPercentage;
    return true;
}

void ProgressFromTo::update(float t) {
    auto* bar = dynamic_cast<ProgressTimer*>(target_);
    // A missing target is let through quietly. Another type of node trips the assert in debug
    // builds and is left unchanged where asserts are off.
    assert((bar || !target_) && "progress actions run on progress timers only");
    if (bar) bar->setPercentage(t >= 1 ? to_ : lerp(from_, to_, t));
}

ProgressFromTo* ProgressFromTo::clone() const { return ProgressFromTo::create(duration_, from_, to_); }

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = new ProgressTo();
    action->init(duration, 0, percentage);
    return autoreleasedCopy(action);
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    if (auto* bar = dynamic_cast<ProgressTimer*>(target)) from_ = bar->getPercentage();
}

ProgressTo* ProgressTo::clone() const { return ProgressTo::create(duration_, to_); }

// ---- instants

CallFunc* CallFunc::create(std::function<void()> function) { return createAutoreleased<CallFunc>(std::move(function)); }

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

CallFunc::~CallFunc() {
    if (held_) held_->release();
}

void CallFunc::execute() {
    // Calling an empty std::function would throw, so an action without one does nothing.
    if (function_) function_();
}

CallFunc* CallFunc::clone() const {
    CallFunc* copy = CallFunc::create(function_);
    // The copied function may hold a bare pointer to this object, so the copy needs a reference of
    // its own; each destructor gives one back.
    copy->held_ = held_;
    if (held_) held_->retain();
    return copy;
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    functionN_ = std::move(function);
    return true;
}

void CallFuncN::execute() {
    if (functionN_) functionN_(target_);
}

CallFuncN* CallFuncN::clone() const {
    CallFuncN* copy = CallFuncN::create(functionN_);
    copy->held_ = held_;
    if (held_) held_->retain();
    return copy;
}

Show* Show::create() { return createAutoreleased<Show>(); }
Show* Show::clone() const { return Show::create(); }
void Show::execute() { target_->setVisible(true); }

Hide* Hide::create() { return createAutoreleased<Hide>(); }
Hide* Hide::clone() const { return Hide::create(); }
void Hide::execute() { target_->setVisible(false); }

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }
void ToggleVisibility::execute() { target_->setVisible(!target_->isVisible()); }

FlipX* FlipX::create(bool flip) { return createAutoreleased<FlipX>(flip); }
FlipX* FlipX::clone() const { return FlipX::create(flip_); }
void FlipX::execute() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    assert(sprite && "FlipX runs on sprites only");
    if (sprite) sprite->setFlipX(flip_);
}

FlipY* FlipY::create(bool flip) { return createAutoreleased<FlipY>(flip); }
FlipY* FlipY::clone() const { return FlipY::create(flip_); }
void FlipY::execute() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    assert(sprite && "FlipY runs on sprites only");
    if (sprite) sprite->setFlipY(flip_);
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
Place* Place::clone() const { return Place::create(position_); }
// A relative move running on the same node takes this jump for an outside change and carries on
// from the new position.
void Place::execute() { target_->setPosition(position_); }

RemoveSelf* RemoveSelf::create() { return createAutoreleased<RemoveSelf>(); }
RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(); }
void RemoveSelf::execute() { target_->removeFromParentAndCleanup(true); }

// ---- Animation

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    delay_ = delayPerUnit;
    loops_ = std::max(1u, loops);
    return true;
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("animation: a null frame is skipped");
        return;
    }
    // The same frame may be listed several times. Each entry holds its own reference, and the
    // destructor releases once per entry.
    frame->retain();
    frames_.push_back(frame);
}

bool Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return false;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, texture->getContentSize().width,
                                                                     texture->getContentSize().height)));
    return true;
}

}  // namespace jb
