#pragma once
#include <array>

// Heroes and weapons: what they cost and what buying does to the profile. The screens call these
// and then save once and report; the bot asks the same questions before it goes shopping.
enum class OwnerKind { Hero, Weapon };

namespace shop {

// Costs of the upgrade table at one level of one owner.
struct Costs {
    int coins = 0;      // to go up one level (at level 0: not used)
    int diamonds = 0;   // to go straight to the highest level (at level 0: to obtain the owner)
};

enum class Outcome {
    Done,      // the profile changed
    Short,     // not enough coins or diamonds; nothing changed
    Refused,   // nothing to buy (at the highest level, locked, no price in the table, or coins
               // that would pass the cap); nothing changed
};

int ownerCount(OwnerKind kind);
int level(OwnerKind kind, int id);
int maxLevel(OwnerKind kind, int id);
int current(OwnerKind kind);
void setCurrent(OwnerKind kind, int id);
// Raises the level (the profile never lowers one).
void raise(OwnerKind kind, int id, int level);
// The row of the upgrade table for that owner and level; false where the table has none (at
// or above the highest level).
bool costsAt(OwnerKind kind, int id, int level, Costs& out);
// Press counters of the profile: a locked owner's button, the full-upgrade button.
void countLockedPress(OwnerKind kind, int id);
int lockedPresses(OwnerKind kind, int id);
void countFullPress(OwnerKind kind, int id);
int fullPresses(OwnerKind kind, int id);
// The bonus of a level in percent: 2 per level (score for heroes, coins for weapons).
inline int bonusPercent(int level) { return 2 * level; }

// One level up for coins.
Outcome coinUpgrade(OwnerKind kind, int id);
// Straight to the highest level for diamonds; *levelBefore gets the level it started from.
Outcome fullUpgrade(OwnerKind kind, int id, int* levelBefore = nullptr);
// A locked owner obtained for diamonds, at level 1.
Outcome unlock(OwnerKind kind, int id);
// Whether the player has the coins for the next level of that owner (owned and below the top).
bool canAffordNextLevel(OwnerKind kind, int id);

// The coin exchange: 50 diamonds for 6000 coins; refused when the 6000 would not all fit under
// the coin cap (the diamonds would pay for coins that are not added).
inline constexpr int kExchangeDiamonds = 50;
inline constexpr int kExchangeCoins = 6000;
Outcome exchange();

// The item shop's packs, by list position.
struct Pack {
    enum Content { Coins, Dragons, Swords };
    int shopId = 0;
    Content content = Coins;
    int amount = 0;
};
inline constexpr int kPackCount = 3;
const std::array<Pack, kPackCount>& packs();
// The pack's diamond price from the shop table (0 when the table has no row).
int packPrice(int position);
// A coin pack is refused like the exchange when its coins would pass the cap.
Outcome buyPack(int position);

}  // namespace shop
