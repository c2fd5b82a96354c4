#pragma once
#include <vector>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace jb {

class Touch;

// A full-screen node that can take touches and the Back key. Touch handling registers with the
// director's touch dispatcher while the layer is running:
// - AllAtOnce (standard, the default): onTouchesBegan/Moved/Ended/Cancelled get every touch of
//   one event that no targeted handler swallowed;
// - OneByOne (targeted): onTouchBegan returns true to claim a touch, whose moves and end then
//   come to this layer; with swallowing on (the default) a claimed touch reaches nobody after.
// Lower priority values are served first (menus -128; dialogs -250 and below).
class Layer : public Node {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    static Layer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Takes touches one by one at this priority, swallowing the claimed ones or not: the setup of
    // every dialog and scrolling list.
    void takeTouchesOneByOne(int priority, bool swallows);
    // Registers with the dispatcher as the settings say; override to register differently.
    virtual void registerWithTouchDispatcher();

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches);

    // The Back key (Escape on the desktop) calls keyBackClicked of every running layer that
    // has it enabled.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void keyBackClicked();
    virtual void keyMenuClicked();

private:
    void updateRegistration();
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
};

// A layer that fills its content rectangle with a colour (premultiplied blending by default).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize(Size(w, size_.height)); }
    void changeHeight(float h) { setContentSize(Size(size_.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToPixels) override;

private:
    BlendFunc blend_ = BlendFunc::premultiplied();
};

}  // namespace jb
