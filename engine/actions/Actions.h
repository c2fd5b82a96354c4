/*
 * Declares the actions that scene nodes can run, with StackedValue as the helper that lets
 * relative ones share a node. An action comes autoreleased from create, and clone makes a new one
 * from the same parameters, leaving out the values read from a node at start. Once started, an
 * action keeps its progress and starting values in its own fields, so nodes running at the same
 * time need separate clones. The composites and eases retain the actions they contain and forward
 * calls to them; the remaining classes write to the node or call back.
 */
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "actions/Action.h"
#include "base/Types.h"

namespace jb {

class Animation;
class SpriteFrame;

// Relative ("by") actions add the change of their own value since their last step to the
// node's current value, so that two of them on one node add up, and a node moved by something
// else meanwhile keeps that move. Without interference the end value is exact.
template <class T>
class StackedValue {
public:
    // Has to receive the node's real value at the moment the action starts. Drift left over from
    // an earlier run is dropped.
    void start(const T& value) {
        last_ = value;
        drift_ = T{};
    }
    // current: the node's value now; own: the value this action alone would give it.
    T next(const T& current, const T& own) {
        // Whatever changed since last_ was written came from elsewhere and is kept in drift_. If
        // last_ is 10, something else puts the node at 15 and own is 20, then drift_ becomes 5 and
        // 25 is returned.
        drift_ += current - last_;
        // The next call measures outside changes against this value, so the caller must write it
        // to the node, or report through wrote what it wrote instead.
        last_ = own + drift_;
        return last_;
    }
    // When the value written was not the one returned (clamped, for example).
    void wrote(const T& value) { last_ = value; }

private:
    // last_ is what the node should still hold if nothing else touched it; drift_ is the sum of
    // outside changes since start. T needs a zero value as T{} and the operators + , - and +=.
    T last_{}, drift_{};
};

// ---- moves

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;

protected:
    // delta_ is given at creation for MoveBy, but MoveTo works it out again at each start. start_
    // and end_ belong to the current run.
    Vec2 delta_, start_, end_;
    StackedValue<Vec2> stacked_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;

private:
    // The goal as given. delta_ can't stand in for it, because that depends on where the node is
    // at start.
    Vec2 destination_;
};

// Jumps: `jumps` parabolic hops of the given height while moving by delta.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;

protected:
    Vec2 delta_, start_, end_;
    StackedValue<Vec2> stacked_;
    // Measured from the straight line between start_ and end_, so on a rising jump each hop's arc
    // rises along with it.
    float height_ = 0;
    // At least 1; init raises smaller numbers.
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;

private:
    Vec2 destination_;
};

// The first point of the curve is not stored, as it is the node's position at start. The type
// doesn't tell offsets from positions: BezierBy reads the three points as offsets from the start,
// BezierTo as positions.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// Cubic Bezier path; for BezierBy the points are relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;

protected:
    BezierConfig config_;  // relative to start_
    Vec2 start_, end_;
    StackedValue<Vec2> stacked_;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;

private:
    // The points as positions; the inherited config_ is derived from them at each start.
    BezierConfig absolute_;
};

// ---- rotation (degrees, clockwise) and scale

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    // start_ is reduced to less than one turn, and diff_ is the signed way from there, between
    // -180 and 180.
    float destination_ = 0, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

private:
    // delta_ is not reduced to one turn, so 720 makes the node turn round twice.
    float delta_ = 0, start_ = 0;
    StackedValue<float> stacked_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
    // The numbers given to create: an end scale for ScaleTo, a factor for ScaleBy. clone copies
    // these and not endX_ and endY_, which ScaleBy computes from the node, so that a factor of 3
    // at scale 2 ends at 6.
    float byX_ = 1, byY_ = 1;
    bool relative_ = false;   // ScaleBy: adds up like the other relative actions
    StackedValue<Vec2> stacked_;
};

// Shares all the stepping code with ScaleTo; only relative_, which create sets, makes it work by
// factors. clone is overridden so that the copy goes through this create and is relative too.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
};

// ---- colour and opacity

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B to_, from_;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    bool init(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;

private:
    // Signed and wider than a byte, so that a channel can go down as well as up by its full range
    // of 255.
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
    // int instead of uint8_t, because values and drift may be negative or above 255 before they
    // are clamped. One per channel, as each can reach its limit at a different time.
    StackedValue<int> stackedR_, stackedG_, stackedB_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t to_ = 255, from_ = 255;
};

// Opacity to 255 / to 0 (from whatever it is when the action starts).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

// ---- time and composition

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    // The node is left alone; in a sequence, the length alone pushes back the start of the actions
    // that follow.
    void update(float) override {}
    DelayTime* clone() const override;
};

// One action after the other; null entries are skipped.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        // The casts bring the different action types to one element type, and the list then goes
        // through the vector overload, which skips nulls.
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create({a, b}); }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void setRemoved(bool removed) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    // Start times in seconds, in the same order and number as actions_. They don't decrease as
    // long as no duration is negative, so update can end its search at the first start still
    // ahead.
    std::vector<double> starts_;
    // Index of the running action; -1 before the first update and after stop.
    int current_ = -1;
};

// Actions at the same time; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create({a, b}); }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void setRemoved(bool removed) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
};

// Starts the same inner object afresh for each pass, so a relative action goes on from where the
// last pass ended: a MoveBy of 10 repeated three times moves the node by 30.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void setRemoved(bool removed) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 1;
    unsigned completed_ = 0;
    // True from the inner action's start until its stop. After the last pass update has already
    // stopped it, and this flag keeps stop from doing so again.
    bool innerRunning_ = false;
};

// Derives from Action and not from ActionInterval, as it has no length. It therefore steps the
// inner action with real time instead of handing on progress, and it goes on until it is stopped
// or removed.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;
    void setRemoved(bool removed) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;  // retained
};

// ---- easing: the inner action's progress is reshaped

class ActionEase : public ActionInterval {
public:
    // Returns false for null. The other methods use inner_ unchecked, so an ease may be started
    // only after this has succeeded.
    bool init(ActionInterval* inner);
    ~ActionEase() override;
    void setRemoved(bool removed) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ActionInterval* inner_ = nullptr;  // retained
};

// progress^rate: starts slowly.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    void update(float t) override;
    EaseIn* clone() const override;

protected:
    // Exponent of the curve, which EaseOut and EaseInOut inherit and apply in their own way. Above
    // 1, EaseIn starts slowly, EaseOut ends slowly and EaseInOut does both.
    float rate_ = 2;
};

class EaseOut : public EaseIn {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float t) override;
    EaseOut* clone() const override;
};

class EaseInOut : public EaseIn {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    void update(float t) override;
    EaseInOut* clone() const override;
};

// ---- frame animation (the target must be a Sprite)

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    Animation* getAnimation() const { return animation_; }

private:
    Animation* animation_ = nullptr;     // retained
    SpriteFrame* original_ = nullptr;    // retained while running
    // Index last put on the sprite, so that update writes only on a change; -1 makes the first
    // update of a run set a frame.
    int lastFrame_ = -1;
};

// ---- progress timer (the target must be a ProgressTimer)

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float fromPercentage, float toPercentage);
    void update(float t) override;
    ProgressFromTo* clone() const override;

protected:
    float from_ = 0, to_ = 100;
};

// From the bar's percentage when the action starts.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    ProgressTo* clone() const override;
};

// ---- instant actions

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    template <class T>
    static CallFunc* create(T* target, void (T::*method)()) {
        // The lambda holds a bare pointer, so holdTarget retains the object if it is a Ref. For
        // other types nothing is held, and the caller must keep the object alive as long as the
        // action or a clone may call it.
        CallFunc* action = create([target, method] { (target->*method)(); });
        if (action) action->holdTarget(target);
        return action;
    }
    bool init(std::function<void()> function);
    ~CallFunc() override;
    CallFunc* clone() const override;

protected:
    void execute() override;
    template <class T>
    void holdTarget(T* target) {
        // Decided at compile time, because a pointer to a type that isn't a Ref could not be
        // assigned to held_ at all.
        if constexpr (std::is_base_of<Ref, T>::value) {
            held_ = target;
            if (held_) held_->retain();
        }
    }
    std::function<void()> function_;
    Ref* held_ = nullptr;  // keeps a member function's object alive while the action exists
};

// Calls back with the node that runs the action.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    template <class T>
    static CallFuncN* create(T* target, void (T::*method)(Node*)) {
        CallFuncN* action = create([target, method](Node* node) { (target->*method)(node); });
        if (action) action->holdTarget(target);
        return action;
    }
    bool init(std::function<void(Node*)> function);
    CallFuncN* clone() const override;

protected:
    void execute() override;
    // Called in place of the inherited function_, which stays empty in this class.
    std::function<void(Node*)> functionN_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
protected:
    void execute() override;
};

// The result depends on the node's state when it runs, so two in a row cancel out, whereas Show
// and Hide can be repeated without further effect.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
protected:
    void execute() override;
};

// Flip a sprite's picture (the target must be a Sprite).
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flip);
    bool init(bool flip) { flip_ = flip; return true; }
    FlipX* clone() const override;
protected:
    void execute() override;
    // The state to set, not a toggle: running the action twice leaves the same picture as running
    // it once.
    bool flip_ = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flip);
    bool init(bool flip) { flip_ = flip; return true; }
    FlipY* clone() const override;
protected:
    void execute() override;
    bool flip_ = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position) { position_ = position; return true; }
    Place* clone() const override;
protected:
    void execute() override;
    Vec2 position_;
};

// Removes the node from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override;
protected:
    void execute() override;
};

}  // namespace jb
