/*
 * Runs one frame at a time and keeps the stack of scenes. Pushing, replacing and popping change
 * the stack at once but only note the scene to come in next_; mainLoopStep makes the switch in
 * setNextScene, after the scheduler's update and before drawing. The stack, running_ and next_
 * each hold a reference of their own, so a scene dropped from the stack lives on until the switch.
 * The loop also collects timings and the list of visited screens, and purge returns the object to
 * a state from which it can be set up again.
 */
#include "app/Director.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>

#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Scheduler.h"
#include "fx/ArmatureDataCache.h"
#include "input/Keyboard.h"
#include "input/TouchDispatcher.h"
#include "platform/Clock.h"
#include "render/Renderer.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Transition.h"

namespace jb {

namespace {
// A fixed-step frame waits this long at most for loader threads before it goes on.
constexpr int kLoaderWaitMs = 10000;
// Read from the steady clock, so setting the system time does not disturb frame times.
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Taken while the program starts, before main.
const double gProgramStart = monotonicSeconds();

// The scheduler keeps a reference to the action manager under the manager's address as key.
// Actions advance only through this entry, so it has to be made again whenever everything is
// unscheduled, as purge does.
void registerActionManager(Scheduler& scheduler, ActionManager& actions) {
    scheduler.scheduleUpdate([&actions](float dt) { actions.update(dt); }, &actions, Scheduler::kPrioritySystem);
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      touchDispatcher_(new TouchDispatcher()),
      keyboard_(new Keyboard()),
      textureCache_(new TextureCache()) {
    registerActionManager(*scheduler_, *actionManager_);
}

// The picture gets the design size in force at this moment, cut to whole pixels. The fixed step is
// switched on even when no renderer could be created, and purge does not switch it off.
bool Director::initHeadless(HeadlessBackend backend) {
    setRenderer(Renderer::createHeadless(int(designSize_.width), int(designSize_.height), backend));
    fixedStep_ = true;
    return renderer_ != nullptr;
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    // The textures go while the old renderer still exists; the assignment below destroys it.
    if (renderer_) textureCache_->removeAllTextures();
    renderer_ = std::move(renderer);
    Renderer::setActive(renderer_.get());
    if (renderer_) {
        static bool imageInit = false;
        if (!imageInit) {
            // Decoders are set up once on the main thread; loading then works on any thread.
            IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
            imageInit = true;
        }
        // The stored values are handed over here, so the design size and the content scale may be
        // set before or after the renderer.
        renderer_->setDesignSize(designSize_);
        renderer_->setContentScale(contentScale_);
    }
}

void Director::setDesignResolutionSize(float width, float height) {
    assert(width > 0 && height > 0 && "design resolution must not be empty");
    designSize_ = Size(width, height);
    if (renderer_) renderer_->setDesignSize(designSize_);
}

Size Director::getWinSizeInPixels() const {
    return Size(designSize_.width * contentScale_, designSize_.height * contentScale_);
}

void Director::setContentScaleFactor(float scale) {
    assert(scale > 0 && "content scale factor must be positive");
    contentScale_ = scale;
    if (renderer_) renderer_->setContentScale(scale);
}

void Director::setAnimationInterval(double seconds) {
    // Zero and negative intervals are ignored and the previous one stays.
    if (seconds > 0) interval_ = seconds;
}

// --- scenes

void Director::runWithScene(Scene* scene) {
    assert(scene && "runWithScene of null");
    assert(!running_ && stack_.empty() && "a scene is already running; use replaceScene");
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    assert(scene && "replaceScene of null");
    if (!scene) return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    // The scene that leaves is not coming back, so the switch also calls its cleanup.
    sendCleanup_ = true;
    // Retained before the old top is released, so replacing a scene by itself cannot free it. This
    // reference belongs to the stack, the second one below to next_.
    scene->retain();
    stack_.back()->release();
    stack_.back() = scene;
    scene->retain();
    // A second request in the same frame displaces the first, whose scene is then never entered;
    // only its reference has to be given back.
    if (next_) next_->release();
    next_ = scene;
}

void Director::pushScene(Scene* scene) {
    assert(scene && "pushScene of null");
    if (!scene) return;
    // The covered scene stays on the stack and is entered again by a later pop, so it gets onExit
    // but no cleanup.
    sendCleanup_ = false;
    scene->retain();
    stack_.push_back(scene);
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::popScene() {
    assert(running_ && "popScene without a running scene");
    if (stack_.empty()) return;
    stack_.back()->release();
    stack_.pop_back();
    // Popping the last scene ends the program. running_ is left in place and gets its exit calls
    // in purge.
    if (stack_.empty()) {
        end();
        return;
    }
    sendCleanup_ = true;
    Scene* scene = stack_.back();
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::popToRootScene() {
    // Takes scenes off until the root and one more are left, then lets popScene request the root.
    // With root, A, B and C, where C runs, the loop releases C and B, and popScene releases A and
    // sets next_ to the root; C still lives through running_ until the switch.
    while (stack_.size() > 2) {
        Scene* top = stack_.back();
        stack_.pop_back();
        // The switch sends exit calls to running_ itself; another scene that is still entered has
        // to leave here, before its reference is dropped.
        if (top != running_ && top->isRunning()) {
            top->onExit();
            top->cleanup();
        }
        top->release();
    }
    if (stack_.size() == 2) popScene();
}

void Director::end() { ended_ = true; }

// Moves next_ into running_ and sends the enter and exit calls. From A to B, A exits and B is
// entered. From A to a transition, A gets no exit call here and the transition is entered. From a
// transition to the scene it brought in, the transition exits and the scene is not entered a
// second time.
void Director::setNextScene() {
    auto* transition = dynamic_cast<TransitionScene*>(running_);
    bool newIsTransition = dynamic_cast<TransitionScene*>(next_) != nullptr;
    // A running transition has already entered the scene it brings in. When that scene is
    // replaced before the transition ends (a loading screen that finishes inside the fade), it
    // leaves with the transition and the scene that replaced it is entered here.
    Scene* abandoned = transition && transition->getInScene() != next_ ? transition->getInScene() : nullptr;
    if (!newIsTransition && running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        if (sendCleanup_) running_->cleanup();
    }
    if (abandoned && abandoned->isRunning()) {
        abandoned->onExit();
        if (sendCleanup_) abandoned->cleanup();
    }
    Scene* old = running_;
    running_ = next_;
    // Cleared before onEnter runs, so a scene that asks for another one while entering has that
    // request kept for the next frame. The reference simply passes from next_ to running_.
    next_ = nullptr;
    if (old) old->release();
    if ((!transition || abandoned) && running_) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
    // Transitions are left out; the screen is recorded when it takes over from the transition.
    if (running_ && !newIsTransition) recordVisit(*running_);
}

// A scene is named by its first layer (a pushed scene's first child is the picture of the
// screen under it), or by its own class.
void Director::recordVisit(const Scene& scene) {
    if (visited_.size() >= kMaxVisits) {
        ++visitsDropped_;
        return;
    }
    // frames_ counts finished frames, so the current one is one higher. One name follows on either
    // path below, which keeps visitFrames_ and visited_ the same length.
    visitFrames_.push_back(frames_ + 1);
    for (const Node* child : scene.getChildren()) {
        if (dynamic_cast<const Layer*>(child)) {
            visited_.push_back(child->className());
            return;
        }
    }
    visited_.push_back(scene.className());
}

// --- frame loop

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    animating_ = true;
    // Makes the next step use the interval instead of a measured time; resume does the same.
    lastTime_ = -1;
}

void Director::pause() { paused_ = true; }
void Director::resume() {
    paused_ = false;
    lastTime_ = -1;
}

void Director::mainLoopStep() {
    float dt = float(interval_);
    if (!fixedStep_) {
        double now = monotonicSeconds();
        // Limits the jump after a stall: when 3 s have passed, the game advances by 0.25 s.
        if (lastTime_ >= 0) dt = float(std::min(0.25, std::max(0.0, now - lastTime_)));
        lastTime_ = now;
    }
    mainLoopStep(dt);
}

void Director::mainLoopStep(float dt) {
    // The clock moves before the animating test, so game time also passes in fixed-step frames
    // that are stopped. Such frames are not counted in frames_ and leave no stats.
    if (fixedStep_) Clock::advance(dt);
    if (!animating_) {
        AutoreleasePool::instance().drain();
        return;
    }
    dt_ = dt;
    // Waiting makes loaded results arrive in the same frame on each run, however fast the loader
    // threads are. It happens before t0 and so does not count as update time.
    if (fixedStep_ && !MainThreadQueue::instance().waitForJobs(kLoaderWaitMs))
        log("loaders still busy after %d ms; frame %lu goes on without them", kLoaderWaitMs, frames_ + 1);
    double t0 = monotonicSeconds();
    // Drained before the scheduler runs, so this frame's updates already see what the queued jobs
    // delivered.
    MainThreadQueue::instance().drain();
    if (!paused_) scheduler_->update(dt);
    double t1 = monotonicSeconds();
    // Done once the scheduler has returned, so a scene is not torn down inside one of its own
    // scheduled callbacks. The new scene is drawn in this same frame, and the time of the switch
    // counts as drawing.
    if (next_) setNextScene();
    drawScene();
    double t2 = monotonicSeconds();
    if (firstFrameMs_ < 0 && renderer_) firstFrameMs_ = (t2 - gProgramStart) * 1000;
    // One entry per drawn frame goes into each of these four lists, so equal indices mean the same
    // frame. presentMs is filled separately and does not line up with them.
    stats_.updateMs.push_back(float((t1 - t0) * 1000));
    stats_.drawMs.push_back(float((t2 - t1) * 1000));
    stats_.drawCalls.push_back(lastFrameDrawCalls());
    stats_.triangles.push_back(renderer_ ? renderer_->lastFrameTriangles() : 0);
    // Objects autoreleased during the frame stay valid until here, after drawing.
    AutoreleasePool::instance().drain();
    ++frames_;
}

void Director::finishFrame(double restSeconds) {
    if (!renderer_) return;
    const float sendMs = renderer_->finishPresent(restSeconds);
    // Adds to the entry the last step made, so this has to follow mainLoopStep. The list may be
    // empty right after resetStats.
    if (!stats_.drawMs.empty()) stats_.drawMs.back() += sendMs;
    const size_t shownBefore = stats_.presentMs.size();
    renderer_->takePresentTimes(stats_.presentMs);
    // A longer list means that a frame has been presented. The first time, this replaces the value
    // mainLoopStep took when drawing ended.
    if (!firstFrameShown_ && stats_.presentMs.size() > shownBefore) {
        firstFrameShown_ = true;
        firstFrameMs_ = (monotonicSeconds() - gProgramStart) * 1000;
    }
}

void Director::drawScene() {
    // Without a renderer, updates and scene switches still run and only the picture is missing.
    if (!renderer_) return;
    renderer_->beginFrame(Color4B(0, 0, 0, 255));
    if (running_) running_->visit(*renderer_, renderer_->projection());
    renderer_->endFrame();
}

int Director::lastFrameDrawCalls() const { return renderer_ ? renderer_->lastFrameDrawCalls() : 0; }

Image Director::lastFramePixels() {
    Image image;
    if (!renderer_) return image;
    // A capture comes first; without one, only a headless renderer is read back, and a window
    // gives an empty image.
    if (renderer_->takeCapture(image)) return image;
    if (renderer_->isHeadless()) return renderer_->readPixels();
    return image;
}

// --- Back key

void Director::addKeypadDelegate(Layer* layer) {
    // Adding a layer twice has no effect. The list does not retain, so a layer must be removed
    // before it is destroyed.
    if (std::find(keypad_.begin(), keypad_.end(), layer) == keypad_.end()) keypad_.push_back(layer);
}

void Director::removeKeypadDelegate(Layer* layer) {
    keypad_.erase(std::remove(keypad_.begin(), keypad_.end(), layer), keypad_.end());
}

bool Director::isChangingScene() const {
    return next_ != nullptr || dynamic_cast<TransitionScene*>(running_) != nullptr;
}

void Director::dispatchBackKey() {
    // The screen that would hear it is going: a dialog opened now would open over a dying screen.
    if (isChangingScene()) return;
    // Handlers may add, remove or release layers, so the loop walks a retained copy. A layer that
    // an earlier handler removed is skipped by the find below, and one added meanwhile waits for
    // the next key press.
    std::vector<Layer*> layers = keypad_;
    for (Layer* layer : layers) layer->retain();
    for (Layer* layer : layers) {
        if (std::find(keypad_.begin(), keypad_.end(), layer) != keypad_.end()) layer->keyBackClicked();
    }
    for (Layer* layer : layers) layer->release();
}

// Works like dispatchBackKey, with the same copy and the same test for removed layers.
void Director::dispatchMenuKey() {
    if (isChangingScene()) return;
    std::vector<Layer*> layers = keypad_;
    for (Layer* layer : layers) layer->retain();
    for (Layer* layer : layers) {
        if (std::find(keypad_.begin(), keypad_.end(), layer) != keypad_.end()) layer->keyMenuClicked();
    }
    for (Layer* layer : layers) layer->release();
}

void Director::purge() {
    // Scenes leave first, while the scheduler, the caches and the renderer their exit code may use
    // still exist.
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        running_->release();
        running_ = nullptr;
    }
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    // These are the stack's own references; the running scene has already lost the separate one
    // held by running_.
    for (Scene* scene : stack_) scene->release();
    stack_.clear();
    keypad_.clear();
    touchDispatcher_->cancelAllTouches();
    touchDispatcher_->removeAllDelegates();
    keyboard_->setFocus(nullptr, false);
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1);
    // unscheduleAll has removed this entry too; without it no action would run after the next
    // set-up.
    registerActionManager(*scheduler_, *actionManager_);
    // Objects released by the pool may autorelease others (cleanup of their children).
    for (int i = 0; i < 4 && AutoreleasePool::instance().size() > 0; ++i) AutoreleasePool::instance().drain();
    // Caches are emptied before the textures, and the pool is drained once more, so that what they
    // let go is gone before the renderer is destroyed.
    ArmatureDataCache::getInstance()->removeAll();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    textureCache_->removeAllTextures();
    AutoreleasePool::instance().drain();
    renderer_.reset();
    Renderer::setActive(nullptr);
    // Back to the starting values. The design size, the content scale, the interval and the
    // fixed-step flag keep what was last set, and firstFrameMs_ stays because it is measured once
    // per program run.
    ended_ = false;
    animating_ = true;
    paused_ = false;
    frames_ = 0;
    visited_.clear();
    visitFrames_.clear();
    visitsDropped_ = 0;
    lastTime_ = -1;
    stats_.clear();
}

}  // namespace jb
