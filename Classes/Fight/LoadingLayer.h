#pragma once
#include <string>
#include <vector>

#include "Fight/FightLoading.h"

namespace jb {
class Scene;
}

// The screen between the level select and a level fight: reads the level's event map, loads
// the fight's armatures and pictures in the background while a bar fills, then opens the fight.
class LoadingLayer : public FightLoading {
public:
    static LoadingLayer* create();
    // A new scene holding a new loading screen (what the level select runs).
    static jb::Scene* scene();
    // Gives back what a fight loaded: every texture, the fight's armatures and the fight's
    // frame animations; the main-menu armature is loaded again.
    static void releaseLoadingTexture();

    LoadingLayer();

    void initLoadImages() { loadImageList(); }
    void loadingArmFiles() { loadArmatureList(); }
    void goLevel() { openFight(); }

    // The lists of the last loading screen built.
    static const std::vector<std::string>& getLoadImages() { return s_loadImages; }
    static const std::vector<std::string>& getLoadArmatures() { return s_loadArmatures; }

private:
    void beforeLoading() override;
    void fillImages(std::vector<std::string>& list) override;
    void fillLaterImages(std::vector<std::string>& list) override;
    void fillArmatures(std::vector<std::string>& list) override;
    void openFight() override;

    static std::vector<std::string> s_loadImages;
    static std::vector<std::string> s_loadArmatures;
};
