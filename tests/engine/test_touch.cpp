/*
 * Feeds synthetic touches and keys to a running scene and checks who receives them and in what
 * order. Handlers of both kinds write into one log owned by the test, so a single comparison shows
 * how their callbacks interleave. The two helpers configure a layer completely before they add it
 * to the scene. The menu, key and clipping tests use counters raised by callbacks instead. Each
 * test calls runScene() before it sends any input.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "input/TouchDispatcher.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/Transition.h"

using namespace jb;

namespace {
using Log = std::vector<std::string>;

// Records every callback of a one-by-one handler. What onTouchBegan returns decides the rest: a
// layer that returns false logs its "began" and then gets neither "moved" nor "ended" for that
// touch.
class Targeted : public Layer {
public:
    // The callbacks dereference this pointer, so targeted() sets it before touch is enabled.
    Log* log = nullptr;
    std::string name;
    bool claim = true;
    bool onTouchBegan(Touch* t) override {
        // The finger id is added only here, so "list:began0" tells which touch started, while
        // later entries carry the name alone.
        log->push_back(name + ":began" + std::to_string(t->getID()));
        return claim;
    }
    void onTouchMoved(Touch*) override { log->push_back(name + ":moved"); }
    void onTouchEnded(Touch*) override { log->push_back(name + ":ended"); }
};

// Takes all touches of an event in one callback. It logs no ids; sizes tells how many touches came
// together.
class Multi : public Layer {
public:
    Log* log = nullptr;
    // One entry for each began or moved callback; ended callbacks add none.
    std::vector<size_t> sizes;
    void onTouchesBegan(const std::vector<Touch*>& touches) override {
        sizes.push_back(touches.size());
        log->push_back("multi:began");
    }
    void onTouchesMoved(const std::vector<Touch*>& touches) override {
        sizes.push_back(touches.size());
        log->push_back("multi:moved");
    }
    void onTouchesEnded(const std::vector<Touch*>&) override { log->push_back("multi:ended"); }
};

// Keeps only the address of log, so the log has to outlive the touches sent to the layer. With
// claim left at true, the layer follows a touch to its end.
Targeted* targeted(Scene* scene, Log& log, const char* name, int priority, bool swallows, bool claim = true) {
    auto* layer = createAutoreleased<Targeted>();
    layer->log = &log;
    layer->name = name;
    layer->claim = claim;
    layer->setTouchMode(Layer::TouchMode::OneByOne);
    layer->setTouchPriority(priority);
    layer->setSwallowsTouches(swallows);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    return layer;
}

// Does not set a touch mode: the default is the one that calls the onTouches methods with a whole
// vector.
Multi* multi(Scene* scene, Log& log, int priority) {
    auto* layer = createAutoreleased<Multi>();
    layer->log = &log;
    layer->setTouchPriority(priority);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    return layer;
}
}  // namespace

// The fight's multi-touch layer (-120) sees a touch only when no targeted handler swallowed it;
// a list at -129 that does not swallow sees the touch before the menu at -128.
TEST_F(EngineTest, TargetedHandlersGoFirstByPriorityAndSwallow) {
    Scene* scene = runScene();
    TouchDispatcher& touch = director()->getTouchDispatcher();
    Log log;
    // The three layers are added in the reverse of the expected call order, so the log can match
    // only if priority decides and not the order of adding.
    multi(scene, log, -120);
    // Swallowing is on but the layer does not claim the touch. Such a touch is not swallowed, so
    // "multi:began" still follows.
    targeted(scene, log, "menu", -128, true, false);
    // Claims without swallowing: it gets "moved" and "ended" itself and the multi-touch layer gets
    // them too.
    targeted(scene, log, "list", -129, false);

    touch.injectTouchDown(0, 10, 10);
    touch.injectTouchMove(0, 20, 10);
    touch.injectTouchUp(0, 20, 10);
    EXPECT_EQ(log, (Log{"list:began0", "menu:began0", "multi:began", "list:moved", "multi:moved", "list:ended",
                        "multi:ended"}));

    // A dialog below -250 that swallows: nothing under it sees the touch.
    log.clear();
    // This one both claims and swallows, since claim defaults to true. A handler that swallows
    // without claiming would let the touch through, as "menu" does.
    Targeted* dialog = targeted(scene, log, "dialog", -250, true);
    touch.injectTouchDown(1, 10, 10);
    touch.injectTouchUp(1, 10, 10);
    EXPECT_EQ(log, (Log{"dialog:began1", "dialog:ended"}));

    // Removing the dialog restores the others.
    dialog->removeFromParent();
    log.clear();
    touch.injectTouchDown(2, 10, 10);
    EXPECT_EQ(log, (Log{"list:began2", "menu:began2", "multi:began"}));
    touch.injectTouchUp(2, 10, 10);
}

TEST_F(EngineTest, MultiTouchLayerGetsTheTouchesOfOneEventTogether) {
    Scene* scene = runScene();
    Log log;
    Multi* layer = multi(scene, log, -120);
    TouchDispatcher& touch = director()->getTouchDispatcher();
    // Both fingers go in with one call, so each phase must give one callback with two touches.
    // Delivery one by one would leave 1, 1, 1, 1 in sizes.
    touch.injectTouches(TouchDispatcher::Phase::Began, {{0, Vec2(1, 1)}, {1, Vec2(2, 2)}});
    touch.injectTouches(TouchDispatcher::Phase::Moved, {{0, Vec2(3, 3)}, {1, Vec2(4, 4)}});
    EXPECT_EQ(layer->sizes, (std::vector<size_t>{2, 2}));
    // No Ended phase was sent, so both fingers still count as down until they are cancelled.
    EXPECT_EQ(touch.activeTouchCount(), 2u);
    touch.cancelAllTouches();
    EXPECT_EQ(touch.activeTouchCount(), 0u);
}

TEST_F(EngineTest, MenuButtonReactsToATapThatEndsOnIt) {
    Scene* scene = runScene();
    Image white;
    white.width = white.height = 80;  // 40 x 40 points
    white.pixels.assign(80 * 80, 0xffffffffu);
    Texture2D* texture = Texture2D::createWithImage(white);
    Sprite* pressed = Sprite::createWithTexture(texture);
    pressed->setColor(Color3B(80, 80, 80));
    int taps = 0;
    MenuItemSprite* item = MenuItemSprite::create(Sprite::createWithTexture(texture), pressed, [&](Ref*) { ++taps; });
    // The centre is (240, 160), and 240 - 140 = 100, 160 - 60 = 100. The button therefore covers
    // 80 to 120 on both axes, and the taps at (110, 105) hit it.
    item->setPosition(-140, -60);  // the menu's origin is the screen centre: (100, 100) on screen
    Menu* menu = Menu::create(item);
    scene->addChild(menu);
    EXPECT_EQ(menu->getTouchPriority(), -128);
    TouchDispatcher& touch = director()->getTouchDispatcher();

    touch.injectTouchDown(0, 110, 105);
    // The pressed picture appears on touch down and goes on release; the callback runs only on
    // release.
    EXPECT_TRUE(pressed->isVisible());
    touch.injectTouchUp(0, 110, 105);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(pressed->isVisible());

    // Sliding off before lifting the finger does nothing.
    touch.injectTouchDown(0, 110, 105);
    // (300, 300) is far outside 80 to 120, so the release there must leave taps at 1.
    touch.injectTouchMove(0, 300, 300);
    touch.injectTouchUp(0, 300, 300);
    EXPECT_EQ(taps, 1);

    // Disabled items and disabled menus take no taps.
    item->setEnabled(false);
    touch.injectTouchDown(0, 110, 105);
    touch.injectTouchUp(0, 110, 105);
    // The item is enabled again before the menu is disabled, so the second tap is refused by the
    // menu alone.
    item->setEnabled(true);
    menu->setEnabled(false);
    touch.injectTouchDown(0, 110, 105);
    touch.injectTouchUp(0, 110, 105);
    EXPECT_EQ(taps, 1);
}

TEST_F(EngineTest, BackKeyReachesLayersThatWantIt) {
    Scene* scene = runScene();
    struct BackLayer : Layer {
        int backs = 0;
        void keyBackClicked() override { ++backs; }
    };
    auto* on = createAutoreleased<BackLayer>();
    auto* off = createAutoreleased<BackLayer>();
    // The other layer sits in the same scene without this setting, so its zero count shows that
    // the key goes only to layers that ask for it.
    on->setKeypadEnabled(true);
    scene->addChild(on);
    scene->addChild(off);
    director()->dispatchBackKey();
    on->setKeypadEnabled(false);
    director()->dispatchBackKey();
    EXPECT_EQ(on->backs, 1);
    EXPECT_EQ(off->backs, 0);
}

// While a scene change is pending or its transition runs, the Back and menu keys reach nobody:
// neither the screen that is going nor the one that comes.
TEST_F(EngineTest, BackKeyIsDroppedWhileTheSceneChanges) {
    struct BackLayer : Layer {
        int backs = 0, menus = 0;
        void keyBackClicked() override { ++backs; }
        void keyMenuClicked() override { ++menus; }
    };
    Scene* first = runScene();
    auto* going = createAutoreleased<BackLayer>();
    going->setKeypadEnabled(true);
    first->addChild(going);
    // The counters are read after the scene change has dropped the old scene, so the test holds
    // its own reference. It is given back by release() at the end.
    going->retain();

    Scene* second = Scene::create();
    auto* coming = createAutoreleased<BackLayer>();
    coming->setKeypadEnabled(true);
    second->addChild(coming);
    coming->retain();
    // This only asks for the change. The first row below sends the keys before another frame has
    // run.
    director()->replaceScene(TransitionFade::create(0.5f, second));
    struct Moment {
        const char* when;
        int frames;
        int goingBacks, comingBacks;
    };
    // The frames add up to 0, 10 and 50. At 60 frames a second the fade of 0.5 s takes 30, so the
    // second row falls inside it and the third after it.
    for (const Moment& m : {Moment{"replace asked", 0, 0, 0}, Moment{"transition running", 10, 0, 0},
                            Moment{"new scene running", 40, 0, 1}}) {
        step(m.frames);
        director()->dispatchBackKey();
        director()->dispatchMenuKey();
        EXPECT_EQ(going->backs, m.goingBacks) << m.when;
        EXPECT_EQ(coming->backs, m.comingBacks) << m.when;
        // Both keys are sent once in each row, so one expected number serves for both counters.
        EXPECT_EQ(coming->menus, m.comingBacks) << m.when;
    }
    EXPECT_EQ(going->menus, 0);
    going->release();
    coming->release();
}

TEST_F(EngineTest, AClippedNodeIsDrawnAndTappedOnlyInsideItsClip) {
    Scene* scene = runScene();
    Image white;
    white.width = white.height = 80;  // 40 x 40 points
    white.pixels.assign(80 * 80, 0xffffffffu);
    Texture2D* texture = Texture2D::createWithImage(white);
    int taps = 0;
    MenuItemSprite* item = MenuItemSprite::create(Sprite::createWithTexture(texture), nullptr, [&](Ref*) { ++taps; });
    item->setPosition(-140, -60);  // (80..120, 80..120) on screen
    Menu* menu = Menu::create(item);
    Node* window = Node::create();
    // The clip is put on the menu's parent, so drawing and touch handling must both respect the
    // clip of an ancestor.
    window->addChild(menu);
    window->setClipRect(Rect(100, 0, 200, 320));  // the button's right half shows
    scene->addChild(window);
    step();
    // Both sampled points lie on the button, at x 110 and 90. Only the clip edge at x = 100 can
    // make them differ.
    EXPECT_EQ(pixelAt(110, 100), 0xffffffffu);
    EXPECT_NE(pixelAt(90, 100), 0xffffffffu);

    TouchDispatcher& touch = director()->getTouchDispatcher();
    touch.injectTouchDown(0, 90, 100);
    touch.injectTouchUp(0, 90, 100);
    EXPECT_EQ(taps, 0) << "the hidden half";
    touch.injectTouchDown(0, 110, 100);
    // (90, 100) is still on the button but outside the clip, so the clip must also count after the
    // touch has begun.
    touch.injectTouchMove(0, 90, 100);
    touch.injectTouchUp(0, 90, 100);
    EXPECT_EQ(taps, 0) << "slid out of the window";
    touch.injectTouchDown(0, 110, 100);
    touch.injectTouchUp(0, 110, 100);
    EXPECT_EQ(taps, 1);
    // The same tap at x = 90 that was refused above now works, which takes taps from 1 to 2.
    window->clearClipRect();
    touch.injectTouchDown(0, 90, 100);
    touch.injectTouchUp(0, 90, 100);
    EXPECT_EQ(taps, 2);
}
