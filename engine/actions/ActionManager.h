#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace jb {

class Action;
class Node;

// Steps the running actions of every node once per frame (before node updates and selectors).
// Holds one reference to each action; targets are not retained (a node removes its actions when
// it is cleaned up or destroyed). Actions added during a step start at the next frame.
class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null: removed during a step
        bool paused = false;
    };
    Element* find(const Node* target) const;
    void compact(Element* element);
    void eraseElement(const Node* target);

    std::vector<Element*> elements_;
    // Erased during a step: kept until the step ends, so the step can tell by its slot alone
    // whether its element is still there.
    std::vector<Element*> retired_;
    std::unordered_map<const Node*, Element*> byTarget_;
    bool updating_ = false;
};

}  // namespace jb
