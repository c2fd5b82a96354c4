/*
 * Turns raw finger input into Touch objects and hands them to layers in priority order.
 * injectTouches() maps finger ids to Touch objects in active_, then dispatch() offers them first
 * to targeted handlers, one touch at a time, and then passes what was not swallowed to standard
 * handlers as a group. Callbacks may add or remove layers, so handlers_ is neither resized nor
 * reordered while dispatching_ is set; applyPending() catches up when the outermost dispatch ends.
 */
#include "input/TouchDispatcher.h"

#include <algorithm>

#include "scene/Layer.h"

namespace jb {

// Fingers still down hold the reference taken at their Began, which no end event will now release.
TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
    for (auto& entry : active_) entry.second->release();
}

void TouchDispatcher::addTargetedDelegate(Layer* layer, int priority, bool swallows) {
    addHandler(layer, priority, true, swallows);
}

void TouchDispatcher::addStandardDelegate(Layer* layer, int priority) { addHandler(layer, priority, false, false); }

// Adding a layer again replaces its entry, so it has at most one live handler and moves to the
// newest order. A handler added during a dispatch goes to pendingAdd_ and first takes part after
// that dispatch.
void TouchDispatcher::addHandler(Layer* layer, int priority, bool targeted, bool swallows) {
    assert(layer && "touch delegate is null");
    if (!layer) return;
    removeDelegate(layer);
    auto* h = new Handler();
    h->layer = layer;
    h->priority = priority;
    h->targeted = targeted;
    h->swallows = swallows;
    h->order = ++nextOrder_;
    layer->retain();
    if (dispatching_) {
        pendingAdd_.push_back(h);
    } else {
        handlers_.push_back(h);
        sortHandlers();
    }
}

// Pending entries can be deleted at once because dispatch() does not walk them.
void TouchDispatcher::removeDelegate(Layer* layer) {
    for (auto it = pendingAdd_.begin(); it != pendingAdd_.end(); ++it) {
        if ((*it)->layer == layer) {
            (*it)->layer->release();
            delete *it;
            pendingAdd_.erase(it);
            break;
        }
    }
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        Handler* h = *it;
        if (h->layer != layer || h->removed) continue;
        if (dispatching_) {
            // Only flagged here: dispatch() indexes handlers_ and still reads h after the callback
            // returns, so erasing would shift entries and deleting would leave h dangling. The
            // layer also stays retained until applyPending().
            h->removed = true;
        } else {
            handlers_.erase(it);
            h->layer->release();
            delete h;
        }
        return;
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler* h : pendingAdd_) {
        h->layer->release();
        delete h;
    }
    pendingAdd_.clear();
    if (dispatching_) {
        for (Handler* h : handlers_) h->removed = true;
        return;
    }
    for (Handler* h : handlers_) {
        h->layer->release();
        delete h;
    }
    handlers_.clear();
}

// During a dispatch the new number is stored but the order stays as it was; applyPending() sorts
// later.
void TouchDispatcher::setPriority(Layer* layer, int priority) {
    for (auto* list : {&handlers_, &pendingAdd_}) {
        for (Handler* h : *list) {
            if (h->layer == layer && !h->removed) h->priority = priority;
        }
    }
    if (!dispatching_) sortHandlers();
}

bool TouchDispatcher::hasDelegate(const Layer* layer) const {
    for (auto* list : {&handlers_, &pendingAdd_}) {
        for (const Handler* h : *list) {
            if (h->layer == layer && !h->removed) return true;
        }
    }
    return false;
}

// Lower priority numbers come first, and among equals the latest added. With A (priority 0, order
// 1), B (0, 2) and C (-1, 3) the result is C, B, A.
void TouchDispatcher::sortHandlers() {
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const Handler* a, const Handler* b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order > b->order;
    });
}

// Runs only when no dispatch is in progress. A layer re-added during one has two entries here, the
// flagged old one and the pending new one, each with its own retain, so releasing the old one
// leaves the new one's reference in place.
void TouchDispatcher::applyPending() {
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        if ((*it)->removed) {
            (*it)->layer->release();
            delete *it;
            it = handlers_.erase(it);
        } else {
            ++it;
        }
    }
    for (Handler* h : pendingAdd_) handlers_.push_back(h);
    pendingAdd_.clear();
    sortHandlers();
}

void TouchDispatcher::dispatch(Phase phase, std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    // A callback may inject touches and re-enter this method; only the outermost call clears the
    // flag and applies the deferred changes.
    bool outer = !dispatching_;
    dispatching_ = true;
    // Touches nobody swallowed, for the standard handlers.
    std::vector<Touch*> remaining = touches;
    const size_t count = handlers_.size();
    for (Touch* touch : touches) {
        for (size_t i = 0; i < count; ++i) {
            Handler* h = handlers_[i];
            if (!h->targeted || h->removed) continue;
            Layer* layer = h->layer;
            bool claimed = false;
            auto claim = std::find(h->claimed.begin(), h->claimed.end(), touch);
            // A targeted handler claims a touch by returning true from onTouchBegan. Later phases
            // reach only handlers that hold the claim, so a layer that declined, or was added
            // after the finger went down, hears nothing more of that touch.
            if (phase == Phase::Began) {
                claimed = layer->onTouchBegan(touch);
                // The layer may have removed itself inside onTouchBegan, in which case no claim is
                // recorded.
                if (claimed && !h->removed) h->claimed.push_back(touch);
            } else if (claim != h->claimed.end()) {
                claimed = true;
                if (phase == Phase::Moved) {
                    layer->onTouchMoved(touch);
                } else {
                    // Erased before the callback, since a nested injection could change h->claimed
                    // and invalidate the iterator.
                    h->claimed.erase(claim);
                    if (phase == Phase::Ended) {
                        layer->onTouchEnded(touch);
                    } else {
                        layer->onTouchCancelled(touch);
                    }
                }
            }
            // Swallowing hides the touch from later targeted handlers and from the standard ones,
            // in every phase for which the claim holds. A claim without swallowing lets the touch
            // travel on.
            if (claimed && h->swallows) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
    }
    // Standard handlers get the remaining touches in one call and need no claim; when all were
    // swallowed they are not called.
    if (!remaining.empty()) {
        for (size_t i = 0; i < count; ++i) {
            Handler* h = handlers_[i];
            if (h->targeted || h->removed) continue;
            switch (phase) {
                case Phase::Began: h->layer->onTouchesBegan(remaining); break;
                case Phase::Moved: h->layer->onTouchesMoved(remaining); break;
                case Phase::Ended: h->layer->onTouchesEnded(remaining); break;
                case Phase::Cancelled: h->layer->onTouchesCancelled(remaining); break;
            }
        }
    }
    if (outer) {
        dispatching_ = false;
        applyPending();
    }
}

void TouchDispatcher::injectTouches(Phase phase, const std::vector<std::pair<int, Vec2>>& input) {
    std::vector<Touch*> touches;
    touches.reserve(input.size());
    for (const auto& [id, location] : input) {
        auto it = active_.find(id);
        if (phase == Phase::Began) {
            if (it != active_.end()) continue;  // that finger is already down
            auto* touch = new Touch(id);
            touch->start(location);
            active_[id] = touch;
            touches.push_back(touch);
        } else {
            // Moves and ends for an id with no recorded Began are dropped.
            if (it == active_.end()) continue;
            // A cancel carries no new position, so the touch keeps its last location and delta.
            if (phase != Phase::Cancelled) it->second->setTouchInfo(id, location);
            touches.push_back(it->second);
        }
    }
    // With dispatching switched off, touches are still tracked, so active_ keeps matching the
    // fingers that are down.
    if (dispatchEvents_) dispatch(phase, touches);
    // Cleanup follows the dispatch because the callbacks still use these Touch objects.
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (Touch* touch : touches) {
            active_.erase(touch->getID());
            // Handlers that claimed it and were not told (dispatch off) forget it now.
            for (Handler* h : handlers_) h->claimed.erase(std::remove(h->claimed.begin(), h->claimed.end(), touch), h->claimed.end());
            touch->release();
        }
    }
}

void TouchDispatcher::injectTouchDown(int id, float x, float y) { injectTouches(Phase::Began, {{id, Vec2(x, y)}}); }
void TouchDispatcher::injectTouchMove(int id, float x, float y) { injectTouches(Phase::Moved, {{id, Vec2(x, y)}}); }
void TouchDispatcher::injectTouchUp(int id, float x, float y) { injectTouches(Phase::Ended, {{id, Vec2(x, y)}}); }

void TouchDispatcher::injectTouchCancel(int id) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    injectTouches(Phase::Cancelled, {{id, it->second->getLocation()}});
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<std::pair<int, Vec2>> all;
    // Copied out first, because injectTouches() erases from active_ and would disturb a loop over
    // it.
    for (auto& [id, touch] : active_) all.emplace_back(id, touch->getLocation());
    if (!all.empty()) injectTouches(Phase::Cancelled, all);
}

}  // namespace jb
