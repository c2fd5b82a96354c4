#pragma once
#include <string>
#include <vector>

#include "scene/Layer.h"

namespace jb {
class ProgressTimer;
class Scene;
class Texture2D;
}

// The screen between the level select and a level fight: reads the level's event map, loads
// the fight's armatures and pictures in the background while a bar fills, then opens the fight.
class LoadingLayer : public jb::Layer {
public:
    static LoadingLayer* create();
    // A new scene holding a new loading screen (what the level select runs).
    static jb::Scene* scene();
    // Gives back what a fight loaded: every texture, the fight's armatures and the fight's
    // frame animations; the main-menu armature is loaded again.
    static void releaseLoadingTexture();

    bool init() override;
    // Accepted and ignored while loading.
    void keyBackClicked() override {}

    void startLoading(float dt);
    void initLoadImages();
    void loadingArmFiles();
    void loadingEnd(float dt);
    void goLevel();

    // The lists of the last loading screen built.
    static const std::vector<std::string>& getLoadImages() { return s_loadImages; }
    static const std::vector<std::string>& getLoadArmatures() { return s_loadArmatures; }
    int getCompletedCount() const { return m_completed; }
    int getTotalCount() const { return m_imageCount + m_armatureCount; }
    jb::ProgressTimer* getProgressBar() const { return m_progress; }

private:
    void armatureLoaded();
    void imageLoaded(jb::Texture2D* texture);
    void countCompletion();
    void loadImages();

    jb::ProgressTimer* m_progress = nullptr;   // child
    int m_imageCount = 0;
    int m_armatureCount = 0;
    int m_completed = 0;

    static std::vector<std::string> s_loadImages;
    static std::vector<std::string> s_loadArmatures;
};
