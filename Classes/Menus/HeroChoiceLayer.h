#pragma once
#include "Menus/OwnerChoiceLayer.h"
#include "Menus/OwnerUpLayer.h"
#include "Menus/OwnerViewLayer.h"

// The hero screen: pick the active hero, unlock one with diamonds, raise its level (its score
// bonus) with coins or diamonds. Opened by the main menu's character button.
class HeroChoiceLayer : public OwnerChoiceLayer {
public:
    static HeroChoiceLayer* create();
    bool init() override;
    void exitHero() { exitScreen(); }

protected:
    OwnerViewLayer* createView() override;
    OwnerUpLayer* createDialog() override;
};

// The strip of hero cards.
class HeroViewLayer : public OwnerViewLayer {
public:
    static HeroViewLayer* create(OwnerChoiceLayer* owner);
    bool init(OwnerChoiceLayer* owner);
    void selectHero(jb::Ref* sender) { selectOwner(sender); }
    void buyHeroSuc() { buyOwnerSuc(); }
    void updateHero(int index) { updateOwner(index); }
};

// The upgrade dialog of the current hero.
class UpLevelLayer : public OwnerUpLayer {
public:
    static UpLevelLayer* create(OwnerChoiceLayer* owner);
    bool init(OwnerChoiceLayer* owner);
};
