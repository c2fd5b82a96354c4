/*
 * Turns the generic owner screen, card strip and upgrade dialog into the weapon versions by
 * passing weaponStyle() to each base init. The screen hands itself to the strip and the dialog it
 * creates, so both work with the same owner.
 */
#include "Menus/WeaponLayer.h"

#include "Menus/OwnerStyle.h"

WeaponLayer* WeaponLayer::create() { return jb::createAutoreleased<WeaponLayer>(); }

bool WeaponLayer::init() { return OwnerChoiceLayer::init(weaponStyle()); }

OwnerViewLayer* WeaponLayer::createView() { return WeaponViewLayer::create(this); }

OwnerUpLayer* WeaponLayer::createDialog() { return UpWeaponLayer::create(this); }

WeaponViewLayer* WeaponViewLayer::create(OwnerChoiceLayer* owner) { return jb::createAutoreleased<WeaponViewLayer>(owner); }

bool WeaponViewLayer::init(OwnerChoiceLayer* owner) { return OwnerViewLayer::init(weaponStyle(), owner); }

UpWeaponLayer* UpWeaponLayer::create(OwnerChoiceLayer* owner) { return jb::createAutoreleased<UpWeaponLayer>(owner); }

bool UpWeaponLayer::init(OwnerChoiceLayer* owner) { return OwnerUpLayer::init(weaponStyle(), owner); }
