#pragma once
#include "scene/Layer.h"

struct OwnerStyle;
class OwnerChoiceLayer;

namespace jb {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Ref;
}

// The full-screen upgrade dialog of the current hero or weapon: its card, level and bonus with
// their bars, and two ways up: one level for coins, or straight to the highest level for
// diamonds. Short of coins it opens the exchange. UpLevelLayer and UpWeaponLayer are this dialog
// with their style.
class OwnerUpLayer : public jb::Layer {
public:
    static constexpr float kSweepTime = 0.3f;

    bool init(const OwnerStyle& style, OwnerChoiceLayer* owner);

    void upLevel();
    void fullLevel();
    void fullSuc();
    void update();
    void SetTimer();
    void exitUp();
    void buttonPressed(jb::Ref* sender);
    void keyBackClicked() override {}

    int getOwnerId() const { return m_id; }
    jb::LabelBMFont* getLevelLabel() const { return m_levelLabel; }
    jb::LabelBMFont* getBonusLabel() const { return m_bonusLabel; }
    jb::LabelBMFont* getCoinCostLabel() const { return m_coinCost; }
    jb::LabelBMFont* getDiamondCostLabel() const { return m_diamondCost; }
    jb::ProgressTimer* getLevelBar() const { return m_levelBar; }
    jb::ProgressTimer* getBonusBar() const { return m_bonusBar; }
    jb::ProgressTimer* getSweep() const { return m_sweep; }
    jb::MenuItemSprite* getUpButton() const { return m_up; }
    jb::MenuItemSprite* getFullButton() const { return m_full; }
    jb::MenuItemSprite* getExitButton() const { return m_exit; }

private:
    void buildCard();
    void buildBoard();
    void buildButtons();
    void sweepOver(jb::Node* button);

    const OwnerStyle* m_style = nullptr;
    OwnerChoiceLayer* m_owner = nullptr;    // the parent
    int m_id = 0;
    jb::LabelBMFont* m_levelLabel = nullptr;   // children, not retained
    jb::LabelBMFont* m_bonusLabel = nullptr;
    jb::LabelBMFont* m_coinCost = nullptr;
    jb::LabelBMFont* m_diamondCost = nullptr;
    jb::ProgressTimer* m_levelBar = nullptr;
    jb::ProgressTimer* m_bonusBar = nullptr;
    jb::ProgressTimer* m_sweep = nullptr;
    jb::Menu* m_menu = nullptr;
    jb::MenuItemSprite* m_up = nullptr;
    jb::MenuItemSprite* m_full = nullptr;
    jb::MenuItemSprite* m_exit = nullptr;
};
