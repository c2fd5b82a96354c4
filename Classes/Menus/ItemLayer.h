#pragma once
#include <vector>

#include "Menus/ExitLayer.h"
#include "scene/Layer.h"

class ChargeLayer;
class ItemChoiceLayer;

namespace jb {
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Ref;
}

// The item shop: three packs for diamonds (6000 coins, three dragons, three swords). The list on
// the left picks a pack, the panel on the right describes it, one buy button buys it. Opened by
// the main menu's item button.
class ItemLayer : public jb::Layer, public ExitOpener {
public:
    static constexpr int kBuyTag = 703;
    static constexpr int kExitTag = 700;
    static constexpr float kPanelCheckInterval = 0.02f;
    static constexpr float kSweepTime = 0.3f;

    static ItemLayer* create();
    bool init() override;

    void buyItem();
    // Saves the profile and opens a new main menu.
    void exitItem();
    void buttonPressed(jb::Ref* sender);
    // Shows the panel of the profile's current item when it changed (every 0.02 s).
    void followPicked(float dt);
    // The Back key opens the exit dialog over the shop (once: the key rests while it is open).
    void keyBackClicked() override;
    void backFromExit() override;

    int getShownPosition() const { return m_shown; }
    jb::Node* getPanel(int position) const { return m_panels[position]; }
    ItemChoiceLayer* getList() const { return m_list; }
    ChargeLayer* getChargeLayer() const { return m_charge; }
    jb::MenuItemSprite* getBuyButton() const { return m_buy; }
    jb::MenuItemSprite* getExitButton() const { return m_exit; }
    jb::ProgressTimer* getSweep() const { return m_sweep; }

private:
    void buildBackdrop();
    void buildPanels();

    int m_shown = 0;
    std::vector<jb::Node*> m_panels;     // children, not retained
    ItemChoiceLayer* m_list = nullptr;
    ChargeLayer* m_charge = nullptr;
    jb::Menu* m_menu = nullptr;
    jb::MenuItemSprite* m_buy = nullptr;
    jb::MenuItemSprite* m_exit = nullptr;
    jb::ProgressTimer* m_sweep = nullptr;
};
