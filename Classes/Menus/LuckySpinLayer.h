#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"
#include "scene/Layer.h"

namespace jb {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace jb
class GameConfigData;

// One cell of the wheel: its index, what it gives and how often it is drawn.
struct LuckyCofig {
    int index = 0;
    int kind = 0;
    int amount = 0;
    int weight = 0;
};

constexpr int kLuckyCellCount = 20;
// The weight of each cell, in cell order; they sum to LuckySpinLayer::kWeightTotal.
extern const int gValuePercent[kLuckyCellCount];

// The lucky wheel: 20 reward cells around a rectangular track and a selector that races round
// it. A spin costs one stored spin; its reward is drawn first, then the selector slows down and
// stops on the drawn cell, and the reward is granted and celebrated (a coin or diamond rain, or a
// flash with fireworks). Spins come in packs bought with diamonds on a panel of this screen; the
// speed-up toggle runs the wheel faster and lets it stop on the first arrival at the cell.
class LuckySpinLayer : public jb::Layer {
public:
    enum Kind { kCoin = 0, kDiamond = 1, kSword = 2, kDragon = 3, kHero = 4, kWeapon = 5 };
    static constexpr int kCellCount = kLuckyCellCount;
    static constexpr int kWeightTotal = 1578;
    static constexpr int kCycleLength = 100;   // the cycle counter runs 0..100
    static constexpr int kLampCount = 40;
    static constexpr int kPackCount = 3;
    static constexpr int kNormalPasses = 4;
    static constexpr int kSpeedUpPasses = 1;
    static constexpr float kSpeedUpOpenScale = 1.5f;
    static constexpr float kSpeedUpSpinScale = 4.0f;
    static constexpr float kStartInterval = 0.07f;
    // Tags of the buttons, the check mark and the celebration's nodes.
    static constexpr int kSpinTag = 100;
    static constexpr int kLeaveTag = 101;
    static constexpr int kBuyTag = 700;        // 700 + pack
    static constexpr int kBuyCloseTag = 703;
    static constexpr int kCheckTag = 1234;
    static constexpr int kFlashTag = 2211623;
    static constexpr int kFlashWordTag = 2211644;
    static constexpr int kFireworkTag = 201405131;
    static constexpr int kBuyMenuPriority = -129;   // ahead of the main menu under the panel
    static const char* const kSpeedUpKey;      // "speedUp"
    static const char* const kRewardIndexKey;  // "rewardIndex"

    static LuckySpinLayer* create();
    static jb::Scene* scene();
    bool init() override;
    ~LuckySpinLayer() override;

    // The 20 cells (index, kind, amount, weight).
    static const std::vector<LuckyCofig>& cellTable();
    // A cell's place on the track (design points).
    static jb::Vec2 getPosByIndex(int index);
    // Draws the cell the next spin pays from the profile's cycle counter: fixed cells for the
    // first three spins of a cycle and on its last, else a weighted draw (lrand48) in which the
    // items are held back before the 30th spin and the hero and weapon before the 50th.
    static int drawReward(GameConfigData& profile);
    // The cell the selector starts on: the "rewardIndex" text when it is a whole number 0..19.
    static int startCell(const std::string& rewardIndex);
    // The spin count as shown: 0 for a damaged negative count, at most 99999.
    static int shownCount(int spins);
    // Gives what a cell pays (the hero and the weapon only when not owned yet); nothing is saved.
    static void payCell(GameConfigData& profile, int cell);
    // Pays the spin that was cut short (the game ended while the selector ran), saves and returns
    // true; false when no spin is pending.
    static bool settleCutSpin(GameConfigData& profile);

    void startSpin(jb::Ref* sender);
    void canSpeedUp(jb::Ref* sender);
    void buyCount(jb::Ref* sender);

    void changeBkg(float dt);
    void updateSpinSpritePos(float dt);
    void addCoin(float dt);
    void endAddCoinEffect(float dt);
    void playParticleEffec(float dt);
    void endParticle(float dt);

    // The run's values shared by every spin and every instance: put back after each spin.
    struct Run {
        float elapsed = 0;
        float interval = kStartInterval;
        int steps = 0;
        int targetPasses = 0;
    };
    static const Run& run() { return s_run; }

    jb::Menu* getMainMenu() const { return m_mainMenu; }
    jb::Menu* getBuyMenu() const { return m_buyMenu; }
    jb::Node* getBuyPanel() const { return m_buyPanel; }
    jb::Sprite* getSelector() const { return m_selector; }
    jb::LabelBMFont* getCountLabel() const { return m_countLabel; }
    jb::Node* getLampsA() const { return m_lampsA; }
    jb::Node* getLampsB() const { return m_lampsB; }
    jb::MenuItemSprite* getSpeedUpButton() const { return m_speedUpButton; }
    jb::Layer* getChargeLayer() const { return m_chargeLayer; }
    int getCurrentCell() const { return m_currentCell; }
    const LuckyCofig* getDrawnCell() const { return m_drawn; }
    bool isSpeedUp() const { return m_speedUp; }
    int getLandingPasses() const { return m_landingPasses; }
    bool isSpinning() const { return m_spinning; }

private:
    void buildScreen();
    void buildLamps();
    void buildCells();
    void buildBuyPanel();
    void leave();
    void countSpin();
    void grantReward();
    void celebrate(int kind);
    void showCount();
    void placeSelector(int cell);

    static Run s_run;

    std::vector<std::unique_ptr<LuckyCofig>> m_cells;
    jb::Node* m_lampsA = nullptr;   // children of the layer, not retained
    jb::Node* m_lampsB = nullptr;
    jb::Menu* m_mainMenu = nullptr;
    jb::Sprite* m_selector = nullptr;
    int m_currentCell = 0;
    jb::LabelBMFont* m_countLabel = nullptr;
    const LuckyCofig* m_drawn = nullptr;
    jb::Node* m_buyPanel = nullptr;
    jb::Menu* m_buyMenu = nullptr;
    bool m_speedUp = false;
    int m_landingPasses = kNormalPasses;
    int m_celebratedKind = 0;
    jb::Layer* m_chargeLayer = nullptr;   // the currency bar
    int m_packPrices[kPackCount] = {};
    jb::MenuItemSprite* m_speedUpButton = nullptr;
    bool m_spinning = false;
};
