/*
 * Sets up window-sized scenes and layers and keeps a layer's touch and keypad registration in step
 * with its settings. Setters store their value and touch the dispatcher or director only while the
 * layer is running; onEnter() applies what was stored and onExit() withdraws it. The colour layer
 * adds a filled rectangle on top of the same setup.
 */
#include "scene/Layer.h"

#include "app/Director.h"
#include "input/TouchDispatcher.h"
#include "scene/Scene.h"

namespace jb {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// The base call comes first because updateRegistration() tests running_, which belongs to Node.
void Layer::onEnter() {
    Node::onEnter();
    updateRegistration();
    if (keypadEnabled_) Director::getInstance()->addKeypadDelegate(this);
}

// Both removals run whatever the flags say. The flags themselves stay, so entering again restores
// the same registrations.
void Layer::onExit() {
    Director* director = Director::getInstance();
    director->getTouchDispatcher().removeDelegate(this);
    director->removeKeypadDelegate(this);
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& dispatcher = Director::getInstance()->getTouchDispatcher();
    // Swallowing is passed on in this mode alone; a standard delegate has no such setting.
    if (touchMode_ == TouchMode::OneByOne) {
        dispatcher.addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    } else {
        dispatcher.addStandardDelegate(this, touchPriority_);
    }
}

// Removing first keeps the layer from being registered twice and lets a changed mode or swallow
// setting take effect, since both are handed over at registration. With touch disabled, just the
// removal remains.
void Layer::updateRegistration() {
    TouchDispatcher& dispatcher = Director::getInstance()->getTouchDispatcher();
    dispatcher.removeDelegate(this);
    if (running_ && touchEnabled_) registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (running_) updateRegistration();
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == touchMode_) return;
    touchMode_ = mode;
    if (running_ && touchEnabled_) updateRegistration();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    // A priority can be changed in place, without registering anew.
    if (running_ && touchEnabled_) Director::getInstance()->getTouchDispatcher().setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallowsTouches_) return;
    swallowsTouches_ = swallows;
    if (running_ && touchEnabled_) updateRegistration();
}

// Enabling comes last, so a layer whose touches are still off stores the three settings first and
// registers once with all of them. If touches are already on, each changed setting takes effect at
// once.
void Layer::takeTouchesOneByOne(int priority, bool swallows) {
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(priority);
    setSwallowsTouches(swallows);
    setTouchEnabled(true);
}

// Claims nothing by default, so a layer in OneByOne mode has to override this to receive the moves
// and end of a touch.
bool Layer::onTouchBegan(Touch*) { return false; }
void Layer::onTouchMoved(Touch*) {}
void Layer::onTouchEnded(Touch*) {}
void Layer::onTouchCancelled(Touch*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&) {}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    // Before the layer runs the flag is enough; onEnter() adds the delegate.
    if (!running_) return;
    if (enabled) {
        Director::getInstance()->addKeypadDelegate(this);
    } else {
        Director::getInstance()->removeKeypadDelegate(this);
    }
}

void Layer::keyBackClicked() {}
void Layer::keyMenuClicked() {}

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }
LayerColor* LayerColor::create(const Color4B& color) { return createAutoreleased<LayerColor>(color); }
LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

// Fully transparent black at window size, so nothing shows until colour and opacity are set.
bool LayerColor::init() { return init(Color4B(0, 0, 0, 0)); }

bool LayerColor::init(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    // The call is qualified on purpose: a plain init() would pick LayerColor::init(), which leads
    // back here without end.
    if (!Layer::init()) return false;
    color_ = {color.r, color.g, color.b};
    // Alpha is kept apart from the colour: (255, 0, 0, 128) becomes colour (255, 0, 0) with
    // opacity 128.
    opacity_ = color.a;
    // Has to follow Layer::init(), which sets the window size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToPixels) {
    // Skipped for the premultiplied blend alone, as another blend function may have an effect even
    // at opacity 0.
    if (displayedOpacity_ == 0 && blend_ == BlendFunc::premultiplied()) return;
    renderer.drawSolidRect(Rect(0, 0, size_.width, size_.height),
                           Renderer::vertexColor(displayedColor_, displayedOpacity_), nodeToPixels, blend_);
}

}  // namespace jb
