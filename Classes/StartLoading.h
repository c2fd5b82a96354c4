#pragma once
#include <string>
#include <vector>

#include "scene/Layer.h"

namespace jb {
class ProgressTimer;
class Scene;
class Texture2D;
}

// The loading screen of the menus: a background, a random hero and a progress bar while the
// menu pictures load into the texture cache in the background; when the last one has arrived
// it opens the main menu (next layer 0) or the level select (1). It runs at start-up and again
// whenever a level or a survival game is left.
class StartLoading : public jb::Layer {
public:
    static constexpr int kNextMainMenu = 0;
    static constexpr int kNextLevelSelect = 1;

    static StartLoading* createWithNextLayer(int next);
    // Leads every fight that is left here (FightLayer::setExit): its loading screen gives back
    // what it loaded, and this screen opens towards the level select after a level, the main
    // menu after survival.
    static void leadLeftFights();
    // Removes every texture from the texture cache and purges the armature data cache (before
    // a level is started).
    static void releaseFiles();

    bool init(int next);

    // The preload list of the last loading screen built.
    static const std::vector<std::string>& getLoadImages() { return s_loadImages; }
    int getNextLayer() const { return m_nextLayer; }
    int getLoadedCount() const { return m_loadedCount; }
    jb::ProgressTimer* getProgressBar() const { return m_progress; }
    // True once the last picture has arrived.
    bool isLoadingDone() const { return m_done; }

private:
    void initLoadImages();
    void loadingCallBack(jb::Texture2D* texture);
    void loadingEnd();

    int m_nextLayer = kNextMainMenu;
    int m_loadedCount = 0;
    bool m_done = false;
    jb::ProgressTimer* m_progress = nullptr;   // child

    static std::vector<std::string> s_loadImages;
};
