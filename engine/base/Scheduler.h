#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace jb {

class ActionManager;

// Runs timed callbacks ("selectors") of targets, every frame or every interval of scheduler
// time. Scheduler time is frame time multiplied by the global time scale, so a scale of 0.05
// slows every selector and every action twenty times. Targets are not retained: a node removes
// its selectors when it is cleaned up or destroyed.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = ~0u;
    // Priority of the action manager's update: before everything else.
    static constexpr int kPrioritySystem = -2147483647 - 1;

    Scheduler();
    ~Scheduler();

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Runs callback every interval seconds (0: every frame) after delay, repeat+1 times in all
    // (kRepeatForever: until unscheduled). The callback receives the scheduler time since its
    // last call (the interval for interval selectors, which keep their phase exactly: a 1/45 s
    // selector runs 45 times in 60 frames of 1/60 s). Scheduling an existing key again
    // replaces it.
    void schedule(Callback callback, const void* target, const std::string& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void scheduleOnce(Callback callback, const void* target, const std::string& key, float delay,
                      bool paused = false);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;

    // Per-frame update of a target, ordered by priority (lower first) before interval selectors.
    void scheduleUpdate(Callback callback, const void* target, int priority, bool paused = false);
    void unscheduleUpdate(const void* target);

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // One frame: dt is frame time; callbacks see dt * time scale.
    void update(float dt);

private:
    struct Timer;
    struct Update;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Update>> updates_;
    std::vector<std::unique_ptr<Timer>> newTimers_;
    std::vector<std::unique_ptr<Update>> newUpdates_;
    std::unordered_set<const void*> pausedTargets_;
    float timeScale_ = 1.f;
    bool updating_ = false;
    void sweep();
};

}  // namespace jb
