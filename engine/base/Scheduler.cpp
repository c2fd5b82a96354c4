/*
 * Runs callbacks on the frame clock: update goes through the per-frame updates by ascending
 * priority, then the timers in the order they were added. Callbacks may schedule and unschedule
 * freely, because during update removal just sets a dead mark and additions go to separate lists.
 * When both loops are done, sweep erases the dead entries and merges the new ones.
 */
#include "base/Scheduler.h"

#include <algorithm>

namespace jb {

struct Scheduler::Timer {
    Callback callback;
    const void* target = nullptr;
    std::string key;
    double interval = 0;
    // Counts toward the delay first, then toward the next interval.
    double elapsed = 0;
    double delay = 0;
    unsigned repeat = 0;  // further runs after the first (kRepeatForever: endless)
    unsigned runs = 0;
    bool delayDone = false;
    bool paused = false;
    // Marks the entry for sweep; the object stays in place, so update's pointers to it remain
    // valid.
    bool dead = false;
};

struct Scheduler::Update {
    Callback callback;
    const void* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool dead = false;
};

namespace {
// Summing 1/60 steps drifts below exact multiples; this keeps "every 1/45 s" exact.
constexpr double kTimeEpsilon = 1e-7;
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback callback, const void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    // A target and key name at most one live timer, so scheduling again replaces the old one and
    // starts its time from zero.
    unschedule(target, key);
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = interval > 0 ? interval : 0;
    timer->delay = delay > 0 ? delay : 0;
    timer->delayDone = timer->delay <= 0;
    timer->repeat = repeat;
    if (paused) pausedTargets_.insert(target);
    // A timer added to a paused target starts paused, even if the caller passed false.
    timer->paused = isTargetPaused(target);
    (updating_ ? newTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::scheduleOnce(Callback callback, const void* target, const std::string& key, float delay,
                             bool paused) {
    // A once-only selector waits its delay as one interval and runs once.
    schedule(std::move(callback), target, key, delay, 0, 0, paused);
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    for (auto* list : {&timers_, &newTimers_}) {
        for (auto& t : *list) {
            if (!t->dead && t->target == target && t->key == key) t->dead = true;
        }
    }
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    for (auto* list : {&timers_, &newTimers_}) {
        for (auto& t : *list) {
            if (!t->dead && t->target == target && t->key == key) return true;
        }
    }
    return false;
}

void Scheduler::scheduleUpdate(Callback callback, const void* target, int priority, bool paused) {
    unscheduleUpdate(target);
    auto update = std::make_unique<Update>();
    update->callback = std::move(callback);
    update->target = target;
    update->priority = priority;
    if (paused) pausedTargets_.insert(target);
    update->paused = isTargetPaused(target);
    // New updates go through newUpdates_ even outside update, because sweep is where they are
    // sorted by priority. Added from a callback, they first run in the next frame.
    newUpdates_.push_back(std::move(update));
    if (!updating_) sweep();
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &newUpdates_}) {
        for (auto& u : *list) {
            if (u->target == target) u->dead = true;
        }
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&timers_, &newTimers_}) {
        for (auto& t : *list) {
            if (t->target == target) t->dead = true;
        }
    }
    unscheduleUpdate(target);
    // Forgetting the pause lets a later object at the same address start unpaused.
    pausedTargets_.erase(target);
    if (!updating_) sweep();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &newTimers_}) {
        for (auto& t : *list) t->dead = true;
    }
    for (auto* list : {&updates_, &newUpdates_}) {
        for (auto& u : *list) u->dead = true;
    }
    pausedTargets_.clear();
    if (!updating_) sweep();
}

void Scheduler::pauseTarget(const void* target) {
    // Pauses do not nest: a second pause changes nothing, and a single resume ends them.
    if (!pausedTargets_.insert(target).second) return;
    for (auto* list : {&timers_, &newTimers_}) {
        for (auto& t : *list) {
            if (t->target == target) t->paused = true;
        }
    }
    for (auto* list : {&updates_, &newUpdates_}) {
        for (auto& u : *list) {
            if (u->target == target) u->paused = true;
        }
    }
}

void Scheduler::resumeTarget(const void* target) {
    if (pausedTargets_.erase(target) == 0) return;
    for (auto* list : {&timers_, &newTimers_}) {
        for (auto& t : *list) {
            if (t->target == target) t->paused = false;
        }
    }
    for (auto* list : {&updates_, &newUpdates_}) {
        for (auto& u : *list) {
            if (u->target == target) u->paused = false;
        }
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    return pausedTargets_.count(target) != 0;
}

void Scheduler::update(float frameDt) {
    const double dt = double(frameDt) * timeScale_;
    updating_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        Update& u = *updates_[i];
        if (u.dead || u.paused) continue;
        // Copy: the callback may unschedule itself, which only marks the entry.
        Callback callback = u.callback;
        callback(float(dt));
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || t->paused) continue;
        t->elapsed += dt;
        if (!t->delayDone) {
            if (t->elapsed + kTimeEpsilon < t->delay) continue;
            // Time past the delay counts toward the first interval: a delay of 2 reached at 2.1
            // leaves 0.1. The epsilon can let the run start slightly early, and the max below then
            // turns the tiny negative rest into 0.
            t->elapsed -= t->delay;
            t->delayDone = true;
            t->elapsed = std::max(0.0, t->elapsed);
            Callback callback = t->callback;
            ++t->runs;
            // The run at the end of the delay is the first one, so repeat 2 gives three runs in
            // all: runs reaches 3, which exceeds 2. Marking the timer dead before the call lets
            // the callback schedule the same key again, and isScheduled is already false during
            // the last run.
            if (t->repeat != kRepeatForever && t->runs > t->repeat) t->dead = true;
            callback(float(t->delay));
            continue;
        }
        // Without an interval the timer runs once per update and receives the time gathered since
        // its last run.
        if (t->interval <= 0) {
            Callback callback = t->callback;
            ++t->runs;
            if (t->repeat != kRepeatForever && t->runs > t->repeat) t->dead = true;
            callback(float(t->elapsed));
            t->elapsed = 0;
            continue;
        }
        // Several runs in one frame when the frame is longer than the interval.
        while (!t->dead && !t->paused && t->elapsed + kTimeEpsilon >= t->interval) {
            // The rest may fall just below zero here and is kept, so a slightly early run does not
            // shift later ones.
            t->elapsed -= t->interval;
            ++t->runs;
            if (t->repeat != kRepeatForever && t->runs > t->repeat) t->dead = true;
            Callback callback = t->callback;
            callback(float(t->interval));
        }
    }
    updating_ = false;
    sweep();
}

// Must not run while update is looping, since it moves and erases the entries being walked.
void Scheduler::sweep() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->dead; }),
                   updates_.end());
    for (auto& t : newTimers_) {
        if (!t->dead) timers_.push_back(std::move(t));
    }
    newTimers_.clear();
    bool added = false;
    for (auto& u : newUpdates_) {
        if (!u->dead) {
            updates_.push_back(std::move(u));
            added = true;
        }
    }
    newUpdates_.clear();
    if (added) {
        // Erasing keeps the order, so sorting is needed just after additions. The stable sort runs
        // lower priorities first and leaves equal ones in the order they were scheduled.
        std::stable_sort(updates_.begin(), updates_.end(),
                         [](const auto& a, const auto& b) { return a->priority < b->priority; });
    }
}

}  // namespace jb

