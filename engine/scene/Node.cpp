/*
 * Keeps a tree of reference-counted nodes and carries life cycle, transforms, colour and drawing
 * down through it. Adding a child to a running node enters it at once; removing it exits it,
 * optionally cleans it up, and then releases it. Setters only mark the matrix or the child order
 * as stale, and the work is done when a transform, a draw or a sort asks for it. Actions and timed
 * callbacks live in the director's action manager and scheduler, keyed by node, and are paused
 * while the node is not running.
 */
#include "scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "actions/ActionManager.h"
#include "app/Director.h"
#include "input/Touch.h"
#include "render/Renderer.h"

namespace jb {

namespace {
// Shared by all nodes and raised on each insert or reorder, so children with equal z can be put in
// a definite order.
unsigned long gArrival = 0;
}

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    // The action manager and scheduler know this node by address, and scheduled callbacks capture
    // it, so both must forget it before the memory goes.
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    for (Node* child : children_) {
        // A child may outlive this node through someone else's reference, and must not keep a
        // pointer to a dead parent.
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::init() { return true; }

std::string Node::className() const {
    // typeid on the object gives the most derived type, so subclasses get their own name without
    // overriding this.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates the buffer with malloc. It is null on failure, which free accepts,
    // and the mangled name is used instead.
    std::free(demangled);
    for (const char* prefix : {"jb::", "(anonymous namespace)::"}) {
        // Removes the first occurrence of each prefix: "jb::MenuItem" becomes "MenuItem".
        size_t at = name.find(prefix);
        if (at != std::string::npos) name.erase(at, std::strlen(prefix));
    }
    return name;
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    size_ = size;
    // The anchor is a fraction of the size, so a new size shifts the node's origin as well.
    transformDirty_ = true;
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setScaleX(float scale) {
    scaleX_ = scale;
    transformDirty_ = true;
}

void Node::setScaleY(float scale) {
    scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

// --- tree

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : -1); }

// The other overloads end up here, keeping the child's current z or tag where none is given. The
// parent takes one reference, which detachChild(), removeAllChildren() or the destructor gives
// back.
void Node::addChild(Node* child, int zOrder, int tag) {
    assert(child && "addChild of null");
    assert(child != this && "a node cannot be its own child");
    if (!child || child == this) return;
    assert(!child->parent_ && "child already has a parent");
    if (child->parent_) return;
    child->retain();
    child->tag_ = tag;
    insertChild(child, zOrder);
    // Set before onEnter(), so the child can already reach its parent from there.
    child->parent_ = this;
    // The parent's own onEnter() has passed, so a late child gets both calls here. Otherwise it is
    // entered along with the parent.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->arrival_ = ++gArrival;
    // Appends now and sorts later, so adding many children costs one sort.
    children_.push_back(child);
    reorderDirty_ = true;
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children and returns the first match in the current order. Tag -1 matches
    // children that were given no tag.
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // The child exits and is cleaned up while parent_ is still set, so its handlers can still use
    // the parent.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // The index may have moved if onExit changed the children.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) return;
        index = size_t(it - children_.begin());
    }
    children_.erase(children_.begin() + long(index));
    // Last, because this may destroy the child.
    child->release();
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> children;
    // With the list taken over, children_ is empty while the handlers run: a removeChild() from
    // inside finds nothing to release twice, and a child added by a handler is kept.
    children.swap(children_);
    for (Node* child : children) {
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may have held the last reference, so this node can be gone when the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    assert(child && child->parent_ == this && "reorderChild of a node that is not a child");
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    // A fresh number moves the child behind its equals: with A and B both at z 0, reordering A to
    // 0 draws it after B.
    child->arrival_ = ++gArrival;
    reorderDirty_ = true;
}

void Node::setZOrder(int zOrder) {
    if (parent_) {
        parent_->reorderChild(this, zOrder);
    } else {
        zOrder_ = zOrder;
    }
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        // std::sort is not stable, so the arrival number has to break ties to keep siblings from
        // swapping places.
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    reorderDirty_ = false;
}

// --- life cycle

void Node::onEnter() {
    // Set before the children are visited, so a child added from one of their handlers is entered
    // by addChild() straight away.
    running_ = true;
    // Children may be added or removed by a child's onEnter; iterate over a snapshot.
    std::vector<Node*> children = children_;
    // The references keep a child that gets removed during the loop alive until the snapshot is
    // done with.
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // Skips a child that was removed meanwhile, and one that was removed and added back, which
        // addChild() has already entered.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    for (Node* child : children) child->release();
    // Starts what was added in a paused state while the node was not running.
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
    for (Node* child : children) child->release();
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
    for (Node* child : children) child->release();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added from their handlers is not entered under
    // a node that is leaving.
    running_ = false;
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // A child removed during the loop has already had its onExit() from detachChild().
        if (child->parent_ == this && child->running_) child->onExit();
    }
    for (Node* child : children) child->release();
}

void Node::cleanup() {
    // Unlike the pause in onExit(), this discards the actions and callbacks, so entering again
    // does not bring them back.
    stopAllActions();
    unscheduleAllSelectors();
    for (Node* child : children_) child->cleanup();
}

// --- transforms

AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    float x = position_.x, y = position_.y;
    Vec2 anchor = getAnchorPointInPoints();
    // Adding the anchor offset here cancels the one subtracted below, so an unscaled, unrotated
    // node has its corner at the position. Scaling still works around the anchor: 480 x 320 at (0,
    // 0), anchor 0.5 and scale 2, puts the corner at (-240, -160).
    if (ignoreAnchor_) {
        x += anchor.x;
        y += anchor.y;
    }
    float c = 1, s = 0;
    if (rotation_ != 0) {
        float radians = rotation_ * 3.14159265358979f / 180.f;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    // Translate to the position, rotate clockwise, scale, and move the anchor to the origin.
    AffineTransform t{c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, x, y};
    // Moves the anchor point onto the position. Size 40 x 20, anchor 0.5, scale 2 at (100, 50): tx
    // is 100 - 2 * 20 = 60 and ty is 50 - 2 * 10 = 30.
    t.tx -= t.a * anchor.x + t.c * anchor.y;
    t.ty -= t.b * anchor.x + t.d * anchor.y;
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is put on the left, so a point passes through the nearest parent first and the
    // root last. The chain is multiplied on each call; only the single matrices are cached.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Rect Node::boundingBox() const { return nodeToParentTransform().boundsOf(size_); }

// --- drawing

void Node::updateDisplayedColor() {
    // The parent's displayed value already contains its own ancestors, so parents must be updated
    // before children, as visit() does. The division rounds down: 128 under a parent shown at 128
    // gives 64.
    if (parent_ && parent_->cascadeOpacity_) {
        displayedOpacity_ = uint8_t(opacity_ * parent_->displayedOpacity_ / 255);
    } else {
        displayedOpacity_ = opacity_;
    }
    if (parent_ && parent_->cascadeColor_) {
        const Color3B& p = parent_->displayedColor_;
        displayedColor_ = {uint8_t(color_.r * p.r / 255), uint8_t(color_.g * p.g / 255), uint8_t(color_.b * p.b / 255)};
    } else {
        displayedColor_ = color_;
    }
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToPixels) {
    // Returning here hides the whole subtree, and its displayed colours stay as they were.
    if (!visible_) return;
    updateDisplayedColor();
    AffineTransform toPixels = parentToPixels.concat(nodeToParentTransform());
    // The loops below split the children at the first z that is not negative, which works only on
    // a sorted list.
    sortAllChildren();
    if (clipped_) renderer.pushClip(clip_);
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, toPixels);
    draw(renderer, toPixels);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toPixels);
    // Popped after the last child, so the clip covers the subtree and not the siblings that
    // follow.
    if (clipped_) renderer.popClip();
}

void Node::setClipRect(const Rect& rect) {
    clip_ = rect;
    clipped_ = true;
}

bool Node::isInsideClipRects(const Vec2& scenePoint) const {
    for (const Node* node = this; node; node = node->parent_) {
        // Clip rectangles are in scene coordinates, so the same point is tested at each level
        // without converting it.
        if (node->clipped_ && !node->clip_.containsPoint(scenePoint)) return false;
    }
    return true;
}

void Node::visit() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) return;
    AffineTransform parentToPixels = renderer->projection();
    // Starts a drawing from the middle of the tree: the ancestors' transforms are applied, but
    // their clip rectangles are not pushed, and their displayed colours are used as last computed.
    if (parent_) parentToPixels = parentToPixels.concat(parent_->nodeToWorldTransform());
    visit(*renderer, parentToPixels);
}

void Node::draw(Renderer&, const AffineTransform&) {}

// --- actions

Action* Node::runAction(Action* action) {
    assert(action && "runAction of null");
    if (!action) return nullptr;
    // The last argument adds the action paused when the node is not running; onEnter() resumes it.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

// Passes the action alone, while the stop by tag is limited to this node.
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::numberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(this);
}

// --- scheduling

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a plain pointer to this node and no reference, so a scheduled update does
    // not keep the node alive. The destructor unschedules it.
    Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority,
                                                            !running_);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    // This node and the key together name the callback, so different nodes can use the same key.
    // It is added paused if the node is not running.
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, key, interval, repeat, delay,
                                                      !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    Director::getInstance()->getScheduler()->scheduleOnce(std::move(callback), this, key, delay, !running_);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllSelectors() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    // Both are paused and resumed together, so actions and timed callbacks stop and restart with
    // the node while staying registered.
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

}  // namespace jb
