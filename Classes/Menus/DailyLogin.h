#pragma once
#include <array>

#include "base/Types.h"
#include "scene/Layer.h"

namespace jb {
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace jb
struct DailyData;

// The screen that opens the daily reward on itself; told when the dialog closes, just before the
// dialog removes itself.
class DailyLoginOpener {
public:
    virtual void backFromDailyLogin() = 0;

protected:
    ~DailyLoginOpener() = default;
};

// One step of the reward path: what it gives and where it sits (800 x 480 reference frame).
struct DailyReward {
    int kind = 0;
    int amount = 0;
    jb::Vec2 position;
};

// The daily reward dialog: an eight-step path with the current step highlighted. Its one
// button collects the step's reward, stores today's month and day with the next step and
// closes; the last step opens a gift of diamonds first. It swallows every touch while open.
class DailyLogin : public jb::Layer {
public:
    enum RewardKind { kCoin = 0, kDiamond = 1, kSword = 2, kDragon = 3, kGift = 4 };
    static constexpr int kStepCount = 8;
    static constexpr int kGiftStep = 7;
    static constexpr int kGiftDiamonds = 100;
    static constexpr int kTouchPriority = -250;
    static constexpr int kMenuPriority = -251;
    static constexpr int kGiftTag = 600;
    static constexpr int kGiftButtonTag = 602;
    static constexpr int kGiftFooterTag = 603;

    static DailyLogin* create();
    bool init() override;

    static const std::array<DailyReward, kStepCount>& rewardTable();
    // Whether the dialog is due: the stored month or day differs from today's (the year is not
    // kept, so the same month and day a year later counts as the same day).
    static bool isDue(const DailyData& stored, int todayMonth, int todayDay);
    // The same against the game's clock.
    static bool isDueToday();
    // The step the dialog shows and collects for a stored index: a negative index (a damaged
    // save) counts as step 0; an index of 8 or more gives -1, a step that grants nothing.
    static int shownStep(int storedIndex);

    bool onTouchBegan(jb::Touch* touch) override;

    void gainReward(jb::Ref* sender);
    void createDiamondGif();
    void diaGift(jb::Ref* sender);
    void close();
    void setCurrentReward();

    jb::Menu* getMenu() const { return m_menu; }
    jb::Sprite* getSelector() const { return m_selector; }
    // The gift of the last step while it is open, or null.
    jb::Node* getGift() const { return m_gift; }

private:
    void buildPath();
    void buildSteps();

    jb::Menu* m_menu = nullptr;   // children, not retained
    std::array<DailyReward, kStepCount> m_rewards;
    jb::Sprite* m_selector = nullptr;
    jb::Node* m_gift = nullptr;
};
