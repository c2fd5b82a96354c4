/*
 * Keeps one element per node that has actions, found through byTarget_ and stepped in the order of
 * elements_. While update runs, neither list of slots is shortened: a removal empties its slot,
 * and an addition goes to the end, so positions noted earlier stay right. The outermost update
 * closes the gaps when it is done; outside a step, removals do so at once. Whichever way an action
 * leaves, the reference taken in addAction is given back once.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "scene/Node.h"

namespace jb {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

// The paused argument counts only when the node has no element yet; a further action joins the
// state the element is in.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target && "addAction needs an action and a target");
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        element = new Element();
        element->target = target;
        element->paused = paused;
        elements_.push_back(element);
        byTarget_[target] = element;
    }
    assert(std::find(element->actions.begin(), element->actions.end(), action) == element->actions.end() &&
           "action already running on this node");
    action->retain();
    // Clears the mark left by an earlier removal, so the same action object can be added again.
    action->setRemoved(false);
    element->actions.push_back(action);
    // Comes last, so the action is already registered and held if its start adds or removes
    // actions.
    action->startWithTarget(target);
}

void ActionManager::eraseElement(const Node* target) {
    Element* element = find(target);
    if (!element) return;
    // The node is unlinked before the actions are released. Code reached from a release then finds
    // no element for it, and an action added there gets a new element instead of joining the list
    // being emptied.
    byTarget_.erase(target);
    auto it = std::find(elements_.begin(), elements_.end(), element);
    if (updating_) {
        *it = nullptr;  // compacted after the step
    } else {
        elements_.erase(it);
    }
    for (Action*& action : element->actions) {
        if (!action) continue;
        action->setRemoved(true);
        action->release();
        action = nullptr;
    }
    if (updating_) {
        retired_.push_back(element);
    } else {
        delete element;
    }
}

void ActionManager::removeAllActions() {
    // The targets are collected first because eraseElement shortens elements_ outside a step.
    std::vector<const Node*> targets;
    for (Element* element : elements_) {
        if (element) targets.push_back(element->target);
    }
    for (const Node* target : targets) eraseElement(target);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!find(target)) return;
    eraseElement(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it == element->actions.end()) return;
    *it = nullptr;
    action->setRemoved(true);
    action->release();
    if (!updating_) compact(element);
}

// Drops only the first match in the order of adding; others with the same tag keep running.
void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (Action*& action : element->actions) {
        if (action && action->getTag() == tag) {
            Action* removed = action;
            action = nullptr;
            removed->setRemoved(true);
            removed->release();
            break;
        }
    }
    if (!updating_) compact(element);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (Action* action : element->actions) {
        if (action && action->getTag() == tag) return action;
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element) return 0;
    return size_t(std::count_if(element->actions.begin(), element->actions.end(), [](Action* a) { return a; }));
}

// Does nothing for a node without an element, and the pause is not remembered for actions added
// later. During a step it also holds back the node's remaining actions in that same frame.
void ActionManager::pauseTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

// May delete the element when nothing is left in it, so callers must not touch it afterwards.
// Called only outside a step, since it shifts the slots.
void ActionManager::compact(Element* element) {
    auto& list = element->actions;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    if (list.empty()) eraseElement(element->target);
}

void ActionManager::update(float dt) {
    // An action's step may call update again. The inner call steps too, but leaves the clearing up
    // to the outer one, whose loops still rely on their positions.
    bool outer = !updating_;
    updating_ = true;
    const size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        Element* element = elements_[i];
        if (!element || element->paused) continue;
        Node* target = element->target;
        // An action may remove its own node; keep it alive until its actions have stepped.
        target->retain();
        // Fixed before the loop: if the second of three actions adds a fourth, the count stays 3
        // and the new one waits.
        const size_t actions = element->actions.size();
        // An erased element leaves its slot empty (and stays allocated until the step ends).
        for (size_t j = 0; j < actions; ++j) {
            if (elements_[i] != element || element->paused) break;
            Action* action = element->actions[j];
            if (!action) continue;
            // A step may remove its own action and so give up the manager's reference; this one
            // keeps the object valid for the checks below.
            action->retain();
            action->step(dt);
            if (elements_[i] == element && element->actions[j] == action && action->isDone()) {
                action->stop();
                // Checked again because stop may itself have removed the action; without this its
                // reference would be released twice.
                if (elements_[i] == element && element->actions[j] == action) {
                    element->actions[j] = nullptr;
                    action->release();
                }
            }
            action->release();
        }
        target->release();
    }
    if (outer) {
        updating_ = false;
        // Moves the remaining elements forward in their order: A, empty slot, C without actions, D
        // becomes A, D. C also leaves byTarget_, or the next addAction for its node would find a
        // deleted element.
        size_t kept = 0;
        for (size_t r = 0; r < elements_.size(); ++r) {
            Element* element = elements_[r];
            if (!element) continue;
            auto& list = element->actions;
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            if (list.empty()) {
                byTarget_.erase(element->target);
                delete element;
                continue;
            }
            elements_[kept++] = element;
        }
        elements_.resize(kept);
        for (Element* element : retired_) delete element;
        retired_.clear();
    }
}

}  // namespace jb
