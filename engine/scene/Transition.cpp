/*
 * Runs the change from one scene to another as a scene of its own. init() captures and retains
 * both scenes, onEnter() enters the new one and starts the frame updates, and update() sums time
 * until finish() has the Director replace the transition with the new scene. In between, visit()
 * leaves all drawing to drawTransition(), which the two effects below base on progress(). Touch
 * dispatch is off from onEnter() to onExit().
 */
#include "scene/Transition.h"

#include <algorithm>

#include "app/Director.h"
#include "base/Log.h"
#include "input/TouchDispatcher.h"
#include "scene/RenderTexture.h"

namespace jb {

// The scene to leave is whatever the Director runs at this moment, not when the transition is
// entered, so create the transition while that scene is still running. A null scene is refused
// before anything is retained, and the destructor copes with both pointers being null.
bool TransitionScene::init(float duration, Scene* scene) {
    if (!scene) {
        log("transition: no scene to go to");
        return false;
    }
    if (!Scene::init()) return false;
    // A negative duration counts as 0: progress() then reports 1 and the first update() finishes.
    duration_ = std::max(0.f, duration);
    in_ = scene;
    in_->retain();
    out_ = Director::getInstance()->getRunningScene();
    if (!out_) {
        // Nothing to come from: the transition shows the new scene at once.
        out_ = Scene::create();
    }
    out_->retain();
    assert(in_ != out_ && "a transition needs two different scenes");
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director* director = Director::getInstance();
    director->getTouchDispatcher().setDispatchEvents(false);
    // Read here and kept, because cleanup() needs the answer later, when the transition itself is
    // being cleaned up.
    cleanupOut_ = director->isSendCleanupToScene();
    out_->onExitTransitionDidStart();
    in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher().setDispatchEvents(true);
    // The empty scene made by init() gets no onEnter() from this class, so onExit() goes only to a
    // scene that is running.
    if (out_->isRunning()) out_->onExit();
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (cleanupOut_) out_->cleanup();
}

// The tolerance is relative: a 2 s transition ends once 1.99998 s have been summed.
void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // Frame steps summed in floating point land a hair short of the duration.
    if (elapsed_ >= double(duration_) * (1 - 1e-5)) finish();
}

void TransitionScene::finish() {
    // Set before the scene is replaced, so that a further update() cannot ask for the replacement
    // twice.
    finished_ = true;
    unscheduleUpdate();
    Director::getInstance()->replaceScene(in_);
}

// Neither scene is added as a child here, so each drawTransition() must visit the ones it wants
// seen.
void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToPixels) {
    if (!visible_) return;
    drawTransition(renderer, parentToPixels);
}

// ---- fade

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color) {
    color_ = color;
    return TransitionScene::init(duration, scene);
}

// The colour's cover climbs from 0 to 1 in the first half and falls back in the second. At t =
// 0.25 it is 0.5, giving alpha 127; at t = 0.5 it is 1, so the switch from old to new scene
// happens behind a solid colour.
void TransitionFade::drawTransition(Renderer& renderer, const AffineTransform& parentToPixels) {
    float t = progress();
    float cover;
    if (t < 0.5f) {
        out_->visit(renderer, parentToPixels);
        cover = t * 2;
    } else {
        in_->visit(renderer, parentToPixels);
        cover = (1 - t) * 2;
    }
    auto alpha = uint8_t(std::clamp(cover, 0.f, 1.f) * 255);
    Size win = Director::getInstance()->getWinSize();
    renderer.drawSolidRect(Rect(0, 0, win.width, win.height), Renderer::vertexColor(color_, alpha), parentToPixels,
                           BlendFunc::premultiplied());
}

// ---- tiles toward the bottom-left corner

TransitionFadeBL* TransitionFadeBL::create(float duration, Scene* scene) {
    return createAutoreleased<TransitionFadeBL>(duration, scene);
}

bool TransitionFadeBL::init(float duration, Scene* scene) {
    if (!TransitionScene::init(duration, scene)) return false;
    Size win = Director::getInstance()->getWinSize();
    snapshot_ = RenderTexture::create(win.width, win.height);
    // Without a snapshot the transition still runs; drawTransition() then shows just the new
    // scene.
    if (snapshot_) snapshot_->retain();
    return true;
}

TransitionFadeBL::~TransitionFadeBL() {
    if (snapshot_) snapshot_->release();
}

// With 18 x 12 tiles the index sum runs to 28. Tile (17, 11) has distance 1, starts at 0 and is
// gone at 0.35; tile (0, 0) starts at 0.4 and is gone at 0.75. A tile whose indices sum to 14
// starts at 0.2 and has size 0.5 at t = 0.375.
float TransitionFadeBL::tileScale(int column, int row, float t) {
    // 0 at the bottom-left tile, 1 at the top-right one; far tiles start shrinking first and
    // each tile takes 35 % of the time to vanish. The last one is gone at three quarters of the
    // time: the new screen then stands clear (tiles still shrinking to the very end looked like
    // pieces of the old screen left behind on the new one).
    constexpr float kWindow = 0.35f, kClear = 0.75f;
    if (t >= 1) return 0;
    float distance = float(column + row) / float(kColumns + kRows - 2);
    float start = (1 - distance) * (kClear - kWindow);
    return 1 - std::clamp((t - start) / kWindow, 0.f, 1.f);
}

void TransitionFadeBL::drawTransition(Renderer& renderer, const AffineTransform& parentToPixels) {
    in_->visit(renderer, parentToPixels);
    if (!snapshot_) return;
    const float t = progress();
    // The old scene is drawn again into the texture each frame. parentToPixels is left out here
    // because it is applied to the tile corners below.
    snapshot_->beginWithClear(0, 0, 0, 0);
    out_->visit(renderer, renderer.projection());
    snapshot_->end();

    Size win = Director::getInstance()->getWinSize();
    const float tw = win.width / kColumns, th = win.height / kRows;
    const Color4B white(255, 255, 255, 255);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            float s = tileScale(column, row, t);
            if (s <= 0) continue;
            // A tile shrinks about its centre while its texture coordinates keep covering the
            // whole tile, so its picture gets smaller instead of being cropped. With tiles 100
            // wide, column 2 at s = 0.5 spans 225 to 275.
            float cx = (column + 0.5f) * tw, cy = (row + 0.5f) * th;
            float hw = tw * s / 2, hh = th * s / 2;
            // Texture rows run bottom up, so v follows design y directly.
            float u0 = float(column) / kColumns, u1 = float(column + 1) / kColumns;
            float v0 = float(row) / kRows, v1 = float(row + 1) / kRows;
            Vec2 p[4] = {parentToPixels.apply({cx - hw, cy - hh}), parentToPixels.apply({cx + hw, cy - hh}),
                         parentToPixels.apply({cx - hw, cy + hh}), parentToPixels.apply({cx + hw, cy + hh})};
            Vertex quad[4] = {{p[0].x, p[0].y, white.r, white.g, white.b, white.a, u0, v0},
                              {p[1].x, p[1].y, white.r, white.g, white.b, white.a, u1, v0},
                              {p[2].x, p[2].y, white.r, white.g, white.b, white.a, u0, v1},
                              {p[3].x, p[3].y, white.r, white.g, white.b, white.a, u1, v1}};
            renderer.drawQuad(snapshot_->getTexture(), quad, BlendFunc::premultiplied());
        }
    }
}

}  // namespace jb
