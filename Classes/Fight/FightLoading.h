#pragma once
#include <string>
#include <vector>

#include "scene/Layer.h"

namespace jb {
class ProgressTimer;
class Texture2D;
}  // namespace jb

// What the two fight loading screens (a level's and survival's) share: the start-up loading
// screen's backdrop with a random hero and a progress bar; after 0.1 s the skeletal animations
// of the list load in the background, then the pictures; each arrival moves the bar, and 1 s
// after the last one the fight opens. The lists outlive the screen (each screen keeps its own,
// static), because leaving the fight gives back what they name.
class FightLoading : public jb::Layer {
public:
    bool init() override;
    // Accepted and ignored while loading.
    void keyBackClicked() override {}

    void startLoading(float dt);
    void loadingEnd(float dt);

    int getCompletedCount() const { return m_completed; }
    int getTotalCount() const { return m_imageCount + m_armatureCount; }
    jb::ProgressTimer* getProgressBar() const { return m_progress; }

protected:
    FightLoading(std::vector<std::string>& images, std::vector<std::string>& armatures);

    // Before the lists are filled (the level's event map is read here).
    virtual void beforeLoading() {}
    virtual void fillImages(std::vector<std::string>& list) = 0;
    virtual void fillArmatures(std::vector<std::string>& list) = 0;
    virtual void openFight() = 0;
    // Pictures the fight opens later (its tips, the boss warning) beyond the lists: they load in
    // the background during the last second, uncounted, with the fonts' pages and the pictures
    // both fights share; the particle files and the sound effects are read then too, so the
    // fight's frames read no file.
    virtual void fillLaterImages(std::vector<std::string>&) {}

    // Fills the picture list (loaded once the animations are in).
    void loadImageList();
    // Fills the animation list and starts loading each animation's three files.
    void loadArmatureList();

    // Gives back every texture, the listed animations' files and the frame animations, and
    // loads the main menu's animation again.
    static void releaseLoaded(const std::vector<std::string>& armatures);

private:
    void armatureLoaded();
    void imageLoaded(jb::Texture2D* texture);
    void countCompletion();
    void loadImages();
    void loadLaterImages();

    std::vector<std::string>& m_images;
    std::vector<std::string>& m_armatures;
    jb::ProgressTimer* m_progress = nullptr;   // child
    int m_imageCount = 0;
    int m_armatureCount = 0;
    int m_completed = 0;
};
