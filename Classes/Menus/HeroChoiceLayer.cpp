/*
 * Fits the shared owner screens to heroes: each init passes heroStyle() to its base class, and the
 * choice layer's two overrides supply the hero card strip and the upgrade dialog, both created
 * with the choice layer as their owner.
 */
#include "Menus/HeroChoiceLayer.h"

#include "Menus/OwnerStyle.h"

HeroChoiceLayer* HeroChoiceLayer::create() { return jb::createAutoreleased<HeroChoiceLayer>(); }

bool HeroChoiceLayer::init() { return OwnerChoiceLayer::init(heroStyle()); }

OwnerViewLayer* HeroChoiceLayer::createView() { return HeroViewLayer::create(this); }

OwnerUpLayer* HeroChoiceLayer::createDialog() { return UpLevelLayer::create(this); }

HeroViewLayer* HeroViewLayer::create(OwnerChoiceLayer* owner) { return jb::createAutoreleased<HeroViewLayer>(owner); }

bool HeroViewLayer::init(OwnerChoiceLayer* owner) { return OwnerViewLayer::init(heroStyle(), owner); }

UpLevelLayer* UpLevelLayer::create(OwnerChoiceLayer* owner) { return jb::createAutoreleased<UpLevelLayer>(owner); }

bool UpLevelLayer::init(OwnerChoiceLayer* owner) { return OwnerUpLayer::init(heroStyle(), owner); }
