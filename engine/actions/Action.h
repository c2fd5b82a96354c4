#pragma once
#include "base/Ref.h"

namespace jb {

class Node;

// Something a node does over time (or at once). Actions are run by the action manager on
// scheduler time, so the global time scale slows them like everything else.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // dt: scheduler seconds since the previous step.
    virtual void step(float dt);
    // t: progress 0..1.
    virtual void update(float t);
    // A fresh copy that can run on another node (autoreleased).
    virtual Action* clone() const = 0;

    // Set when the action manager drops the action (stopped or its node cleaned up), so a
    // composite action stops running its parts in the middle of a step.
    virtual void setRemoved(bool removed) { removed_ = removed; }
    bool isRemoved() const { return removed_; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
    bool removed_ = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0;
};

// An action with a duration; its progress is elapsed / duration, and at the end it is given
// progress 1 exactly, so every action ends exactly in its end state.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return float(elapsed_); }
    ActionInterval* clone() const override = 0;

protected:
    double elapsed_ = 0;
};

// Done at its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    bool isDone() const override { return true; }
    void step(float dt) override;
    void update(float t) override;
    ActionInstant* clone() const override = 0;

protected:
    // Runs once per start, however often update(1) is called (inside a spawn, for example).
    virtual void execute() = 0;
    bool executed_ = false;
};

}  // namespace jb
