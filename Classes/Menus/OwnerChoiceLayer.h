#pragma once
#include "scene/Layer.h"

struct OwnerStyle;
class ChargeLayer;
class OwnerUpLayer;
class OwnerViewLayer;

namespace jb {
class Menu;
class MenuItemSprite;
class Ref;
}

// The hero or weapon screen: backdrop, page arrows, exit button and currency bar around the strip
// of cards; owner of the strip and of the upgrade dialog. HeroChoiceLayer and WeaponLayer are this
// screen with their style; they make their own strip and dialog.
class OwnerChoiceLayer : public jb::Layer {
public:
    static constexpr int kExitTag = 700;
    static constexpr int kDialogZ = 13;
    static constexpr float kRecoveryInterval = 0.3f;

    bool init(const OwnerStyle& style);

    void toUpLevel();
    void backFromUp();
    void setButtonTouchEnabled(bool enabled);
    // Saves the profile and opens a new main menu.
    void exitScreen();
    void pageLeft(jb::Ref* sender);
    void pageRight(jb::Ref* sender);
    // Re-enables the screen's buttons after an arrow press (every 0.3 s until the next press).
    void recoverButtons(float dt);

    const OwnerStyle& style() const { return *m_style; }
    OwnerViewLayer* getView() const { return m_view; }
    OwnerUpLayer* getDialog() const { return m_dialog; }
    ChargeLayer* getChargeLayer() const { return m_charge; }
    jb::Menu* getMenu() const { return m_menu; }
    jb::MenuItemSprite* getLeftArrow() const { return m_left; }
    jb::MenuItemSprite* getRightArrow() const { return m_right; }
    jb::MenuItemSprite* getExitButton() const { return m_exit; }

protected:
    virtual OwnerViewLayer* createView() = 0;
    virtual OwnerUpLayer* createDialog() = 0;

private:
    void arrowPressed();

    const OwnerStyle* m_style = nullptr;
    ChargeLayer* m_charge = nullptr;     // children, not retained
    OwnerViewLayer* m_view = nullptr;
    OwnerUpLayer* m_dialog = nullptr;
    jb::Menu* m_menu = nullptr;
    jb::MenuItemSprite* m_left = nullptr;
    jb::MenuItemSprite* m_right = nullptr;
    jb::MenuItemSprite* m_exit = nullptr;
};
