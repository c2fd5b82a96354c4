#pragma once
#include <string>
#include <vector>

#include "Fight/DrawLines.h"

namespace jb {
class Menu;
class Ref;
}

// The tip screen pushed over a picture of the fight: before a level its tips one after another,
// before survival the survival records, then the countdown; during the level-0 boss it shows
// the sword tip and points at the sword button (tip id 20). Swipes draw blade trails; nothing
// is cut here.
class TipLayer : public DrawLines {
public:
    enum Tag { kTagGift = 602, kTagSkip = 603, kTagMarker = 605 };
    static constexpr int kGiftTip = 18;
    static constexpr int kSwordTip = 20;
    static constexpr int kFirstTip = 3;
    static constexpr int kLastPictureTip = 17;

    static TipLayer* create();
    bool init() override;

    // The background number of tip ids 3..22, and the picture of tip ids 3..17.
    static int tipBackground(int tipId);
    static const char* tipPicture(int tipId);
    // Every picture the level's tips show, and the sword tip's when the level guides the sword:
    // the loading screen loads them, so opening a tip in the fight reads no file.
    static void levelPictures(int level, bool swordTip, std::vector<std::string>& out);

    void skip(jb::Ref* sender);
    void getGift(jb::Ref* sender);

    int getTipId() const { return m_tipId; }
    // 1-based position in the level's tip list.
    int getTipPosition() const { return m_tipPos; }
    // The tip being shown (0 when none).
    int getShownTip() const { return m_shownTip; }
    jb::Node* getPanel() const { return m_panel; }
    jb::Menu* getMenu() const { return m_menu; }

private:
    void showSurvivalTip();
    void showLevelTip(int tip);
    void showSwordTip();
    void dropIn();
    void dropInEnd();
    void addGuide();
    void flyOut();
    void closeTip();
    void openCount();
    int tipCount() const { return static_cast<int>(m_tips.size()); }
    int tipAt(int position) const { return m_tips[position - 1]; }

    jb::Node* m_panel = nullptr;   // children, not retained
    jb::Menu* m_menu = nullptr;
    int m_tipId = 0;
    int m_tipPos = 1;
    int m_gameKind = 0;
    int m_shownTip = 0;
    std::vector<int> m_tips;
};
