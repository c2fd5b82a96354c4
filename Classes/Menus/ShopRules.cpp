/*
 * Applies shop purchases to the shared profile. Each purchase finishes all its checks before it
 * touches a level or a balance, so Short and Refused leave both as they were. Heroes and weapons
 * go through the same functions, which pick the matching profile call by OwnerKind, while prices
 * come from the DataInitial tables. No function here asks for a save, so the caller has to do that
 * after a Done.
 */
#include "Menus/ShopRules.h"

#include <cassert>

#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"

namespace shop {

namespace {

// The hero and weapon records are built on first use (the main menu builds them too).
GameConfigData* profile() {
    // Going through here for each access means no function below depends on a screen having called
    // initData first.
    GameConfigData* config = GameConfigData::sharedGameConfigData();
    config->initData();
    return config;
}

// Coins and diamonds only go down by what the player has; the check happens before.
void spendCoins(int n) { profile()->setCoin(profile()->getCoin() - n); }
void spendDiamonds(int n) { profile()->setDiamond(profile()->getDiamond() - n); }

// Subtracting from the cap avoids overflowing the sum. An exact fit passes: for n = 6000 the
// balance may be at most kMaxCoin - 6000.
bool coinsFit(int n) { return profile()->getCoin() <= GameConfigData::kMaxCoin - n; }

}  // namespace

int ownerCount(OwnerKind kind) {
    return kind == OwnerKind::Hero ? profile()->getHeroNum() : profile()->getWeaponNum();
}

// 0 means a locked owner and also an id without a record, so code that needs an owned one tests
// for less than 1.
int level(OwnerKind kind, int id) {
    if (kind == OwnerKind::Hero) {
        const HeroData* hero = profile()->getHeroInfById(id);
        return hero ? hero->level : 0;
    }
    const WeaponData* weapon = profile()->getWeaponInfById(id);
    return weapon ? weapon->level : 0;
}

int maxLevel(OwnerKind kind, int id) {
    if (kind == OwnerKind::Hero) {
        const HeroData* hero = profile()->getHeroInfById(id);
        return hero ? hero->maxLevel : 0;
    }
    const WeaponData* weapon = profile()->getWeaponInfById(id);
    return weapon ? weapon->maxLevel : 0;
}

int current(OwnerKind kind) {
    return kind == OwnerKind::Hero ? profile()->getCurHeroId() : profile()->getCurWeaponId();
}

void setCurrent(OwnerKind kind, int id) {
    if (kind == OwnerKind::Hero) {
        profile()->setCurHeroId(id);
    } else {
        profile()->setCurWeaponId(id);
    }
}

void raise(OwnerKind kind, int id, int newLevel) {
    if (kind == OwnerKind::Hero) {
        profile()->setHeroById(id, newLevel);
    } else {
        profile()->setWeaponById(id, newLevel);
    }
}

void countLockedPress(OwnerKind kind, int id) {
    if (kind == OwnerKind::Hero) {
        profile()->addHeroButtonByIndex(id);
    } else {
        profile()->addWeaponButtonByIndex(id);
    }
}

int lockedPresses(OwnerKind kind, int id) {
    return kind == OwnerKind::Hero ? profile()->getHeroButtonByIndex(id) : profile()->getWeaponButtonByIndex(id);
}

void countFullPress(OwnerKind kind, int id) {
    if (kind == OwnerKind::Hero) {
        profile()->addHeroFullByIndex(id);
    } else {
        profile()->addWeaponFullByIndex(id);
    }
}

int fullPresses(OwnerKind kind, int id) {
    return kind == OwnerKind::Hero ? profile()->getHeroFullByIndex(id) : profile()->getWeaponFullByIndex(id);
}

// out is written only when a row exists; on false the caller's values stay untouched.
bool costsAt(OwnerKind kind, int id, int atLevel, Costs& out) {
    const DataInitial* tables = DataInitial::initialDataSource();
    if (kind == OwnerKind::Hero) {
        const UpHeroData* row = tables->getUpHeroNeed(id, atLevel);
        if (!row) return false;
        out = {row->coinCost, row->diamondCost};
        return true;
    }
    const UpWeaponData* row = tables->getUpWeaponNeed(id, atLevel);
    if (!row) return false;
    out = {row->coinCost, row->diamondCost};
    return true;
}

// The row of the current level prices the step: at level 3 the level 3 row is charged and the
// owner ends at level 4.
Outcome coinUpgrade(OwnerKind kind, int id) {
    const int now = level(kind, id);
    Costs costs;
    // costsAt must stand before the price test, because it fills costs. A price of 0 or less
    // counts as not for sale, not as free.
    if (now < 1 || now >= maxLevel(kind, id) || !costsAt(kind, id, now, costs) || costs.coins <= 0)
        return Outcome::Refused;
    if (profile()->getCoin() < costs.coins) return Outcome::Short;
    // costs was read at the old level, so raising first does not change what is charged.
    raise(kind, id, now + 1);
    spendCoins(costs.coins);
    return Outcome::Done;
}

// One payment covers all remaining levels, priced by the diamonds in the current level's row.
Outcome fullUpgrade(OwnerKind kind, int id, int* levelBefore) {
    const int now = level(kind, id);
    // Set before the checks, so the caller gets the level on Short and Refused too.
    if (levelBefore) *levelBefore = now;
    Costs costs;
    if (now < 1 || now >= maxLevel(kind, id) || !costsAt(kind, id, now, costs) || costs.diamonds <= 0)
        return Outcome::Refused;
    if (profile()->getDiamond() < costs.diamonds) return Outcome::Short;
    raise(kind, id, maxLevel(kind, id));
    spendDiamonds(costs.diamonds);
    return Outcome::Done;
}

Outcome unlock(OwnerKind kind, int id) {
    Costs costs;
    // An unknown id also reads as level 0, so for it the table lookup decides.
    if (level(kind, id) != 0 || !costsAt(kind, id, 0, costs) || costs.diamonds <= 0) return Outcome::Refused;
    if (profile()->getDiamond() < costs.diamonds) return Outcome::Short;
    raise(kind, id, 1);
    spendDiamonds(costs.diamonds);
    return Outcome::Done;
}

// Makes the same checks as coinUpgrade without changing anything; the two conditions have to stay
// in step, or a caller is promised an upgrade that is then refused.
bool canAffordNextLevel(OwnerKind kind, int id) {
    const int now = level(kind, id);
    Costs costs;
    if (now < 1 || now >= maxLevel(kind, id) || !costsAt(kind, id, now, costs) || costs.coins <= 0) return false;
    return profile()->getCoin() >= costs.coins;
}

Outcome exchange() {
    // Tested before the cap, so a player with 49 diamonds and full coins gets Short, not Refused.
    if (profile()->getDiamond() < kExchangeDiamonds) return Outcome::Short;
    if (!coinsFit(kExchangeCoins)) return Outcome::Refused;
    spendDiamonds(kExchangeDiamonds);
    profile()->addCoin(kExchangeCoins);
    return Outcome::Done;
}

const std::array<Pack, kPackCount>& packs() {
    static const std::array<Pack, kPackCount> table = {
        {{4, Pack::Coins, 6000}, {5, Pack::Dragons, 3}, {6, Pack::Swords, 3}}};
    return table;
}

int packPrice(int position) {
    assert(position >= 0 && position < kPackCount && "pack position out of range");
    // With NDEBUG the assert disappears; this still keeps a bad position from indexing the table.
    if (position < 0 || position >= kPackCount) return 0;
    const ShopData* row = DataInitial::initialDataSource()->getShopDataById(packs()[position].shopId);
    return row ? row->price : 0;
}

Outcome buyPack(int position) {
    const int price = packPrice(position);
    // Also catches a bad position, so the packs() index below is in range.
    if (price <= 0) return Outcome::Refused;
    if (profile()->getDiamond() < price) return Outcome::Short;
    const Pack& pack = packs()[position];
    // Has to precede the switch: the full price is taken afterwards, however many coins were
    // added.
    if (pack.content == Pack::Coins && !coinsFit(pack.amount)) return Outcome::Refused;
    switch (pack.content) {
        case Pack::Coins: profile()->addCoin(pack.amount); break;
        case Pack::Dragons: profile()->addDragon(pack.amount); break;
        case Pack::Swords: profile()->addSword(pack.amount); break;
    }
    spendDiamonds(price);
    return Outcome::Done;
}

}  // namespace shop
