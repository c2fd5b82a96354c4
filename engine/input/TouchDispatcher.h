#pragma once
#include <map>
#include <vector>

#include "base/Types.h"
#include "input/Touch.h"

namespace jb {

class Layer;

// Delivers touches to layers. Targeted handlers get single touches, ordered by priority (lower
// value first; among equal priorities the handler added last goes first); a handler that claims
// a touch in began gets its moves and end, and if it swallows, no later handler sees that touch.
// Standard (multi-touch) handlers then get, in the same order, the set of this event's touches
// that nobody swallowed. Handlers added or removed during delivery take effect afterwards.
class TouchDispatcher {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    void addTargetedDelegate(Layer* layer, int priority, bool swallows);
    void addStandardDelegate(Layer* layer, int priority);
    void removeDelegate(Layer* layer);
    void removeAllDelegates();
    void setPriority(Layer* layer, int priority);
    bool hasDelegate(const Layer* layer) const;

    // Off during scene transitions.
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    // Input, in design points. Every call is one event.
    void injectTouchDown(int id, float x, float y);
    void injectTouchMove(int id, float x, float y);
    void injectTouchUp(int id, float x, float y);
    void injectTouchCancel(int id);
    // Several touches in one event (multi-touch layers receive them together).
    void injectTouches(Phase phase, const std::vector<std::pair<int, Vec2>>& touches);
    // Ends every active touch (cancelled), e.g. when the application leaves the foreground.
    void cancelAllTouches();
    size_t activeTouchCount() const { return active_.size(); }

    ~TouchDispatcher();

private:
    struct Handler {
        Layer* layer = nullptr;
        int priority = 0;
        bool targeted = false;
        bool swallows = false;
        bool removed = false;
        unsigned long order = 0;
        std::vector<Touch*> claimed;
    };
    void dispatch(Phase phase, std::vector<Touch*>& touches);
    void addHandler(Layer* layer, int priority, bool targeted, bool swallows);
    void sortHandlers();
    void applyPending();

    std::vector<Handler*> handlers_;
    std::vector<Handler*> pendingAdd_;
    std::vector<Layer*> pendingRemove_;
    std::map<int, Touch*> active_;
    bool dispatching_ = false;
    bool dispatchEvents_ = true;
    unsigned long nextOrder_ = 0;
};

}  // namespace jb
