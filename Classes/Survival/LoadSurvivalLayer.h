#pragma once
#include <string>
#include <vector>

#include "Fight/FightLoading.h"

namespace jb {
class Scene;
}

// The screen between the main menu and a survival run: pauses the menu music, loads the
// survival fight's animations and pictures (and its result screen's) while the bar fills, and
// 1 s after the last one replaces itself with a new SurvivalLayer and begins it.
class LoadSurvivalLayer : public FightLoading {
public:
    static LoadSurvivalLayer* create();
    // A new scene holding a new loading screen.
    static jb::Scene* scene();
    // What the main menu's survival button does: counts the entry (levelEnter 28), reports it
    // (usage event 6) and gives the loading screen's scene to replace the running one with.
    static jb::Scene* enterSurvival();
    // Gives back what the survival fight loaded and loads the main menu's animation again.
    static void releaseLoadingTexture();

    LoadSurvivalLayer();
    bool init() override;

    // The lists of the last loading screen built.
    static const std::vector<std::string>& getLoadImages() { return s_loadImages; }
    static const std::vector<std::string>& getLoadArmatures() { return s_loadArmatures; }

private:
    void fillImages(std::vector<std::string>& list) override;
    void fillArmatures(std::vector<std::string>& list) override;
    void fillLaterImages(std::vector<std::string>& list) override;
    void openFight() override;

    static std::vector<std::string> s_loadImages;
    static std::vector<std::string> s_loadArmatures;
};
