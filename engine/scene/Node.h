#pragma once
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Scheduler.h"
#include "base/Types.h"

namespace jb {

class Action;
class Renderer;
class Touch;

// A node of the scene graph. Positions, sizes and transforms are in design points (the 480 x 320
// design surface, origin bottom left). Rotation is in degrees, clockwise. A node owns its
// children (one reference each); a parent draws children with z < 0 first, then itself, then
// the others, lower z first and, for equal z, in the order they were added.
class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // Class name for logs and the report (the C++ type without the engine namespace).
    virtual std::string className() const;

    // --- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // When set, the position places the node's bottom-left corner (scenes and layers).
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return size_; }
    virtual void setScale(float scale);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // --- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // cleanup stops the child's actions and selectors (and its children's).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeAllChildrenWithCleanup(bool cleanup) { removeAllChildren(cleanup); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    void setZOrder(int zOrder);
    int getZOrder() const { return zOrder_; }
    void sortAllChildren();
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Any value the owner wants to hang on the node (not owned).
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // --- colour and opacity (drawn by sprites, labels, colour layers, progress bars)
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    // When enabled, children are drawn with this node's opacity / colour multiplied in.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }

    // --- life cycle (called by the director and by addChild/removeChild on running nodes)
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and selectors of this node and all its children.
    virtual void cleanup();

    // --- transforms
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;  // relative to the anchor point
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space (axis-aligned around a rotated node).
    Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }

    // --- drawing
    // Draws this node and its children; parentToPixels maps the parent's space to target pixels.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToPixels);
    // Draws into the renderer's current target (inside RenderTexture::begin/end, for example).
    void visit();
    // Own drawing; nodeToPixels maps this node's space (content rectangle) to target pixels.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToPixels);

    // --- clipping
    // This node and its children are drawn only inside rect (scene coordinates, design points),
    // and the menus under it take no touch outside it: a button nobody can see is never pressed.
    void setClipRect(const Rect& rect);
    void clearClipRect() { clipped_ = false; }
    bool hasClipRect() const { return clipped_; }
    const Rect& getClipRect() const { return clip_; }
    // True when a point (scene coordinates) lies inside the clip rectangles of this node and of
    // all its ancestors (true when none has one).
    bool isInsideClipRects(const Vec2& scenePoint) const;

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- scheduling (scheduler time: scaled by the global time scale)
    // update(dt) every frame.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Named selectors: key names the selector for unschedule; interval 0 is every frame.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    // Member-function selectors: schedule(&GameLayer::levelLayerUpdate, 1 / 45.f).
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = Scheduler::kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, selector](float dt) { (self->*selector)(dt); }, selectorKey(selector), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce([self, selector](float dt) { (self->*selector)(dt); }, selectorKey(selector), delay);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) { unschedule(selectorKey(selector)); }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const { return isScheduled(selectorKey(selector)); }

    // Stops or restarts this node's actions and selectors (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    template <class P>
    static std::string selectorKey(P selector) {
        std::string key(sizeof selector + 1, '\0');
        key[0] = '#';
        std::memcpy(&key[1], &selector, sizeof selector);
        return key;
    }

protected:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, size_t index, bool cleanup);
    void updateDisplayedColor();
    void markTransformDirty() { transformDirty_ = true; }

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    int zOrder_ = 0;
    int tag_ = -1;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B color_;
    Color3B displayedColor_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool reorderDirty_ = false;
    unsigned long arrival_ = 0;
    std::string name_;
    void* userData_ = nullptr;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    Rect clip_;
    bool clipped_ = false;
};

}  // namespace jb
