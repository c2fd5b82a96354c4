#pragma once
#include "Menus/OwnerChoiceLayer.h"
#include "Menus/OwnerUpLayer.h"
#include "Menus/OwnerViewLayer.h"

// The weapon screen: pick the active weapon, unlock one with diamonds, raise its level (its coin
// bonus) with coins or diamonds. Opened by the main menu's weapon button.
class WeaponLayer : public OwnerChoiceLayer {
public:
    static WeaponLayer* create();
    bool init() override;
    void exitWeapon() { exitScreen(); }

protected:
    OwnerViewLayer* createView() override;
    OwnerUpLayer* createDialog() override;
};

// The strip of weapon cards.
class WeaponViewLayer : public OwnerViewLayer {
public:
    static WeaponViewLayer* create(OwnerChoiceLayer* owner);
    bool init(OwnerChoiceLayer* owner);
    void selectWeapon(jb::Ref* sender) { selectOwner(sender); }
    void buyWeaponSuc() { buyOwnerSuc(); }
    void updateWeapon(int index) { updateOwner(index); }
};

// The upgrade dialog of the current weapon.
class UpWeaponLayer : public OwnerUpLayer {
public:
    static UpWeaponLayer* create(OwnerChoiceLayer* owner);
    bool init(OwnerChoiceLayer* owner);
};
