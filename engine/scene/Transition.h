#pragma once
#include <algorithm>

#include "render/Renderer.h"
#include "scene/Scene.h"

namespace jb {

class RenderTexture;

// A scene that shows the way from the running scene to a new one over a duration, then makes
// the new one the running scene. Touches are not delivered meanwhile.
class TransitionScene : public Scene {
public:
    bool init(float duration, Scene* scene);
    ~TransitionScene() override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToPixels) override;
    using Node::visit;

    Scene* getInScene() const { return in_; }
    float getDuration() const { return duration_; }
    // Progress 0..1.
    float progress() const { return duration_ > 0 ? float(std::min(1.0, elapsed_ / duration_)) : 1.f; }

protected:
    virtual void drawTransition(Renderer& renderer, const AffineTransform& parentToPixels) = 0;
    void finish();

    Scene* in_ = nullptr;   // retained
    Scene* out_ = nullptr;  // retained
    float duration_ = 0;
    double elapsed_ = 0;
    bool cleanupOut_ = false;
    bool finished_ = false;
};

// The old scene fades to a colour (black by default), then the new one fades in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B(0, 0, 0));
    bool init(float duration, Scene* scene, const Color3B& color);

protected:
    void drawTransition(Renderer& renderer, const AffineTransform& parentToPixels) override;

private:
    Color3B color_;
};

// The old scene breaks into tiles that shrink away, the top-right corner first and the
// bottom-left corner last, uncovering the new scene.
class TransitionFadeBL : public TransitionScene {
public:
    static TransitionFadeBL* create(float duration, Scene* scene);
    bool init(float duration, Scene* scene);
    ~TransitionFadeBL() override;

    static constexpr int kColumns = 18;
    static constexpr int kRows = 12;
    // Size 0..1 of tile (column, row) at progress t (0 gone, 1 whole).
    static float tileScale(int column, int row, float t);

protected:
    void drawTransition(Renderer& renderer, const AffineTransform& parentToPixels) override;

private:
    RenderTexture* snapshot_ = nullptr;  // retained
};

}  // namespace jb
