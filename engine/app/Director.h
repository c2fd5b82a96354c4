#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "render/Image.h"
#include "render/Renderer.h"

namespace jb {

class ActionManager;
class Keyboard;
class Layer;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class TouchDispatcher;

// Per-frame timings kept for the --report.
struct FrameStats {
    std::vector<float> updateMs;
    std::vector<float> drawMs;
    std::vector<int> drawCalls;
    std::vector<int> triangles;
    // A window's present thread: its time on each frame it scaled (Renderer::takePresentTimes).
    std::vector<float> presentMs;
    void clear() { updateMs.clear(); drawMs.clear(); drawCalls.clear(); triangles.clear(); presentMs.clear(); }
};

// Runs the frame loop: input first (the platform layer), then the main-thread queue, the
// scheduler (actions, updates, selectors), the scene switch, drawing and the autorelease pool.
// Owns the scheduler, the action manager, the touch dispatcher, the keyboard, the texture cache
// and the renderer. All of it lives on the main thread.
class Director {
public:
    static Director* getInstance();

    // --- set-up
    // Software rendering into an offscreen picture of the design size (also for tests).
    bool initHeadless(HeadlessBackend backend = HeadlessBackend::Pixman);
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer() const { return renderer_.get(); }
    // Fixed time step: every frame advances scheduler time and the clock by the interval.
    void setFixedTimeStep(bool fixed) { fixedStep_ = fixed; }
    bool isFixedTimeStep() const { return fixedStep_; }

    // Design resolution with the exact-fit policy: the design area is stretched to the window.
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    Size getWinSizeInPixels() const;
    // Pixels of a picture per design point (2: pictures are drawn at twice the design size).
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool) {}
    void setDepthTest(bool) {}

    // --- scenes
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }
    size_t sceneStackSize() const { return stack_.size(); }
    // The screens that have run, in order (each by its first layer's class), and the frame each
    // began in (counted from 1), for the report; after kMaxVisits further ones are only counted.
    static constexpr size_t kMaxVisits = 4096;
    const std::vector<std::string>& scenesVisited() const { return visited_; }
    const std::vector<unsigned long>& sceneFrames() const { return visitFrames_; }
    size_t scenesVisitedDropped() const { return visitsDropped_; }
    bool isSendCleanupToScene() const { return sendCleanup_; }
    // Ends the program after the current frame.
    void end();
    bool hasEnded() const { return ended_; }

    // --- the frame loop
    void stopAnimation();   // frames still pass, but nothing updates or draws
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void pause();           // scheduler stops, drawing goes on
    void resume();
    bool isPaused() const { return paused_; }
    // One frame. With a fixed time step dt is the animation interval; otherwise the time since
    // the previous frame (at most 0.25 s).
    void mainLoopStep();
    void mainLoopStep(float dt);
    // After a step in a window: the frame a present thread prepares is sent once ready, waited
    // for at most restSeconds (the frame's rest); sending it counts in the frame's draw time.
    void finishFrame(double restSeconds);
    unsigned long getTotalFrames() const { return frames_; }
    float getDeltaTime() const { return dt_; }

    // --- services
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher& getTouchDispatcher() const { return *touchDispatcher_; }
    Keyboard& getKeyboard() const { return *keyboard_; }
    TextureCache* getTextureCache() const { return textureCache_.get(); }

    // A new scene is set to replace the running one, or a transition is running.
    bool isChangingScene() const;

    // --- Back key (dropped while the scene changes, like touches)
    void addKeypadDelegate(Layer* layer);
    void removeKeypadDelegate(Layer* layer);
    void dispatchBackKey();
    void dispatchMenuKey();

    // --- what was drawn
    int lastFrameDrawCalls() const;
    // Pixels of the last frame (headless: read from the surface; in a window only after
    // requestCapture() before that frame).
    Image lastFramePixels();
    const FrameStats& stats() const { return stats_; }
    // Milliseconds from the program's start (its static initialisation) to the end of the first
    // frame drawn (shown, in a window); -1 before it.
    double firstFrameMs() const { return firstFrameMs_; }
    void resetStats() { stats_.clear(); }

    // Ends scenes, drops every cache and the renderer (tests call it between cases, the
    // harness at exit). The director can be set up again afterwards.
    void purge();

private:
    Director();
    void setNextScene();
    void recordVisit(const Scene& scene);
    void drawScene();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<TextureCache> textureCache_;
    std::unique_ptr<Renderer> renderer_;

    Scene* running_ = nullptr;  // retained
    Scene* next_ = nullptr;     // retained
    std::vector<Scene*> stack_; // retained
    std::vector<Layer*> keypad_;
    std::vector<std::string> visited_;
    std::vector<unsigned long> visitFrames_;
    size_t visitsDropped_ = 0;
    bool sendCleanup_ = false;
    bool ended_ = false;
    bool animating_ = true;
    bool paused_ = false;
    bool fixedStep_ = false;
    double interval_ = 1.0 / 60;
    float dt_ = 0;
    double lastTime_ = -1;
    unsigned long frames_ = 0;
    Size designSize_{480, 320};
    float contentScale_ = 2;
    FrameStats stats_;
    double firstFrameMs_ = -1;
    bool firstFrameShown_ = false;  // by a present thread (finishFrame)
};

}  // namespace jb
