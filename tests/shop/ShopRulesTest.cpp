/*
 * Checks the buying rules by themselves, without opening a screen: coin upgrades, upgrades to the
 * top, unlocks, the coin exchange and the packs. Each case sets money and levels in the shared
 * profile, calls a rule, and compares its outcome with the balances and levels left behind. Done
 * pays and delivers, Short means the money did not reach, and Refused means the purchase does not
 * apply; the last two must change nothing. The owner and pack loops drop the profile before each
 * case so that no money or level carries over.
 */
#include "ShopTestSupport.h"

namespace {

// What one hero or weapon must cost. The two sums stand in for a full list of prices per level.
struct OwnerCase {
    OwnerKind kind;
    int id;
    int maxLevel;
    int unlockPrice;     // 0: owned from the start
    int fullPrice;       // diamonds to the top from any level
    int coinSum;         // the coin costs of levels 1 .. max - 1, summed
    // Catches prices that sit at the wrong level, which the plain sum can not see. Costs of 100
    // and 200 at levels 1 and 2 give a sum of 300 and a weighted sum of 500; swapped, they still
    // give 300 but a weighted sum of 400.
    int weightedSum;     // the same, each times its level
};

// From the upgrade table: heroes 0..2, then weapons 0..4.
const OwnerCase kOwners[] = {
    {OwnerKind::Hero, 0, 20, 0, 50, 6745, 97375},
    {OwnerKind::Hero, 1, 40, 100, 200, 28700, 843705},
    {OwnerKind::Hero, 2, 80, 266, 400, 92310, 5442735},
    {OwnerKind::Weapon, 0, 20, 0, 50, 6745, 97375},
    {OwnerKind::Weapon, 1, 30, 80, 150, 22620, 496625},
    {OwnerKind::Weapon, 2, 40, 120, 200, 28700, 843705},
    {OwnerKind::Weapon, 3, 50, 160, 250, 36847, 1397115},
    {OwnerKind::Weapon, 4, 60, 288, 300, 39950, 1754720},
};

std::string name(const OwnerCase& c) { return (c.kind == OwnerKind::Hero ? "hero " : "weapon ") + std::to_string(c.id); }

class ShopRulesTest : public ShopTest {};

TEST_F(ShopRulesTest, CoinUpgradesWalkEveryLevelAtTheTablesPrices) {
    for (const OwnerCase& c : kOwners) {
        GameConfigData::purgeSharedGameConfigData();
        // Coin upgrades are refused at level 0, so locked owners are lifted to level 1 first.
        // Those with no unlock price are there already.
        if (c.unlockPrice > 0) setLevel(c.kind, c.id, 1);
        ASSERT_EQ(shop::maxLevel(c.kind, c.id), c.maxLevel) << name(c);
        // Exactly enough for the whole way: a step that costs too much leaves a later one short,
        // and a step that costs too little leaves coins over.
        profile()->setCoin(c.coinSum);
        int spent = 0, weighted = 0;
        // The level is the one being paid from, so a top of 20 means 19 purchases, at levels 1 to
        // 19.
        for (int level = 1; level < c.maxLevel; ++level) {
            ASSERT_TRUE(shop::canAffordNextLevel(c.kind, c.id)) << name(c) << " at " << level;
            const int before = profile()->getCoin();
            ASSERT_EQ(shop::coinUpgrade(c.kind, c.id), shop::Outcome::Done) << name(c) << " at " << level;
            EXPECT_EQ(shop::level(c.kind, c.id), level + 1) << name(c);
            // The price is taken from the change in the balance, so this tests what is really
            // charged and not what the table says.
            spent += before - profile()->getCoin();
            weighted += level * (before - profile()->getCoin());
        }
        EXPECT_EQ(spent, c.coinSum) << name(c);
        EXPECT_EQ(weighted, c.weightedSum) << name(c);
        EXPECT_EQ(profile()->getCoin(), 0) << name(c);
        // At the top: nothing more to buy, however rich.
        profile()->setCoin(1000000);
        EXPECT_FALSE(shop::canAffordNextLevel(c.kind, c.id)) << name(c);
        EXPECT_EQ(shop::coinUpgrade(c.kind, c.id), shop::Outcome::Refused) << name(c);
        EXPECT_EQ(shop::fullUpgrade(c.kind, c.id), shop::Outcome::Refused) << name(c);
        EXPECT_EQ(shop::level(c.kind, c.id), c.maxLevel) << name(c);
        EXPECT_EQ(profile()->getCoin(), 1000000) << name(c);
    }
}

TEST_F(ShopRulesTest, ACoinUpgradeShortByOneChangesNothing) {
    for (const OwnerCase& c : kOwners) {
        GameConfigData::purgeSharedGameConfigData();
        // Level 5 lies below every top in the table, the lowest being 20, so each owner still has
        // a next level with a price.
        setLevel(c.kind, c.id, 5);
        shop::Costs costs;
        ASSERT_TRUE(shop::costsAt(c.kind, c.id, 5, costs));
        profile()->setCoin(costs.coins - 1);
        EXPECT_FALSE(shop::canAffordNextLevel(c.kind, c.id)) << name(c);
        // Short and not Refused: the upgrade applies here, and one more coin would buy it.
        EXPECT_EQ(shop::coinUpgrade(c.kind, c.id), shop::Outcome::Short) << name(c);
        EXPECT_EQ(shop::level(c.kind, c.id), 5) << name(c);
        EXPECT_EQ(profile()->getCoin(), costs.coins - 1) << name(c);
    }
}

TEST_F(ShopRulesTest, MaxingOutCostsTheSameFromEveryLevel) {
    for (const OwnerCase& c : kOwners) {
        // The first level, the middle and the last one before the top: 1, 10 and 19 for a top of
        // 20.
        for (int from : {1, c.maxLevel / 2, c.maxLevel - 1}) {
            GameConfigData::purgeSharedGameConfigData();
            setLevel(c.kind, c.id, from);
            profile()->setDiamond(c.fullPrice - 1);
            EXPECT_EQ(shop::fullUpgrade(c.kind, c.id), shop::Outcome::Short) << name(c) << " from " << from;
            EXPECT_EQ(profile()->getDiamond(), c.fullPrice - 1);
            // The 7 extra diamonds must be left afterwards, which shows that the price is taken
            // and not the whole balance.
            profile()->setDiamond(c.fullPrice + 7);
            // Receives the level held before the upgrade, which can not be read from the profile
            // once it has gone up.
            int before = 0;
            EXPECT_EQ(shop::fullUpgrade(c.kind, c.id, &before), shop::Outcome::Done) << name(c) << " from " << from;
            EXPECT_EQ(before, from);
            EXPECT_EQ(shop::level(c.kind, c.id), c.maxLevel) << name(c);
            EXPECT_EQ(profile()->getDiamond(), 7) << name(c) << " from " << from;
        }
    }
}

TEST_F(ShopRulesTest, UnlockingCostsTheLevelZeroPriceAndGivesLevelOne) {
    for (const OwnerCase& c : kOwners) {
        GameConfigData::purgeSharedGameConfigData();
        if (c.unlockPrice == 0) {
            // Owned from the start: there is nothing to unlock.
            profile()->setDiamond(1000);
            EXPECT_EQ(shop::unlock(c.kind, c.id), shop::Outcome::Refused) << name(c);
            EXPECT_EQ(profile()->getDiamond(), 1000);
            continue;
        }
        EXPECT_EQ(shop::level(c.kind, c.id), 0) << name(c);
        // Locked: neither upgrade applies.
        profile()->setCoin(100000);
        // Far more than any price in the table, so a refusal can only come from the lock.
        profile()->setDiamond(100000);
        EXPECT_EQ(shop::coinUpgrade(c.kind, c.id), shop::Outcome::Refused) << name(c);
        EXPECT_EQ(shop::fullUpgrade(c.kind, c.id), shop::Outcome::Refused) << name(c);
        EXPECT_EQ(profile()->getCoin(), 100000);

        profile()->setDiamond(c.unlockPrice - 1);
        EXPECT_EQ(shop::unlock(c.kind, c.id), shop::Outcome::Short) << name(c);
        EXPECT_EQ(shop::level(c.kind, c.id), 0) << name(c);
        EXPECT_EQ(profile()->getDiamond(), c.unlockPrice - 1);
        // The exact price must do; the balance then ends at 0.
        profile()->setDiamond(c.unlockPrice);
        EXPECT_EQ(shop::unlock(c.kind, c.id), shop::Outcome::Done) << name(c);
        EXPECT_EQ(shop::level(c.kind, c.id), 1) << name(c);
        EXPECT_EQ(profile()->getDiamond(), 0) << name(c);
        // No diamonds are left by now, yet the answer is Refused and not Short: ownership is
        // looked at before the price.
        EXPECT_EQ(shop::unlock(c.kind, c.id), shop::Outcome::Refused) << name(c) << " a second time";
    }
}

TEST_F(ShopRulesTest, TheBonusIsTwiceTheLevelInPercent) {
    // Heroes and weapons share one formula. Level 80 is the highest top in the owner table and
    // gives 160 percent; a locked owner at level 0 gives none.
    const int cases[][2] = {{0, 0}, {1, 2}, {6, 12}, {20, 40}, {60, 120}, {80, 160}};
    for (const auto& c : cases) EXPECT_EQ(shop::bonusPercent(c[0]), c[1]) << "level " << c[0];
}

TEST_F(ShopRulesTest, TheExchangeTradesFiftyDiamondsForSixThousandCoins) {
    struct Case {
        int diamonds, coins;
        shop::Outcome outcome;
        int diamondsAfter, coinsAfter;
    };
    // 999993999 + 6000 is exactly 999999999, so that trade goes through, and one coin more to
    // begin with is refused. The last row lacks both the diamonds and the room for the coins and
    // must be Short, so the price is checked before the cap.
    const Case cases[] = {
        {50, 0, shop::Outcome::Done, 0, 6000},
        {49, 10, shop::Outcome::Short, 49, 10},
        {0, 0, shop::Outcome::Short, 0, 0},
        {120, 5, shop::Outcome::Done, 70, 6005},
        // The 6000 coins must fit under the cap, or the 50 diamonds would pay for nothing.
        {50, 999993999, shop::Outcome::Done, 0, 999999999},
        {50, 999994000, shop::Outcome::Refused, 50, 999994000},
        {100, 999999999, shop::Outcome::Refused, 100, 999999999},
        {10, 999999999, shop::Outcome::Short, 10, 999999999},
    };
    for (const Case& c : cases) {
        profile()->setDiamond(c.diamonds);
        profile()->setCoin(c.coins);
        EXPECT_EQ(shop::exchange(), c.outcome) << c.diamonds;
        // Both balances are compared after failed trades too, since a trade that takes diamonds
        // without giving coins would otherwise go unnoticed.
        EXPECT_EQ(profile()->getDiamond(), c.diamondsAfter) << c.diamonds;
        EXPECT_EQ(profile()->getCoin(), c.coinsAfter) << c.diamonds;
    }
}

TEST_F(ShopRulesTest, PacksHaveTheirPricesAndContents) {
    struct Case {
        // The position is the index into packs() and the argument of the buying calls; shopId is a
        // separate number stored in the pack.
        int position, shopId, coins, dragons, swords;
    };
    const Case cases[] = {{0, 4, 6000, 0, 0}, {1, 5, 0, 3, 0}, {2, 6, 0, 0, 3}};
    for (const Case& c : cases) {
        GameConfigData::purgeSharedGameConfigData();
        EXPECT_EQ(shop::packs()[c.position].shopId, c.shopId);
        EXPECT_EQ(shop::packPrice(c.position), 50);
        profile()->setDiamond(49);
        EXPECT_EQ(shop::buyPack(c.position), shop::Outcome::Short) << c.position;
        // All three counts start at 0 here, so one sum shows that a purchase that was too
        // expensive delivered nothing.
        EXPECT_EQ(profile()->getCoin() + profile()->getDragonNum() + profile()->getSwordNum(), 0);
        profile()->setDiamond(50);
        EXPECT_EQ(shop::buyPack(c.position), shop::Outcome::Done) << c.position;
        EXPECT_EQ(profile()->getDiamond(), 0) << c.position;
        EXPECT_EQ(profile()->getCoin(), c.coins) << c.position;
        EXPECT_EQ(profile()->getDragonNum(), c.dragons) << c.position;
        EXPECT_EQ(profile()->getSwordNum(), c.swords) << c.position;
        // Unlike an owner, a pack can be bought again, so the second try fails for lack of
        // diamonds and is not Refused.
        EXPECT_EQ(shop::buyPack(c.position), shop::Outcome::Short) << c.position << " with nothing left";
    }
    // At the coin cap the coin pack is refused and costs nothing; the others still sell.
    profile()->setDiamond(100);
    // Leaves room for 5999 coins, one less than the pack holds. The 100 diamonds cover the price,
    // so the refusal comes from the cap, and they must still be there to pay for the pack bought
    // next.
    profile()->setCoin(GameConfigData::kMaxCoin - 5999);
    EXPECT_EQ(shop::buyPack(0), shop::Outcome::Refused);
    EXPECT_EQ(profile()->getDiamond(), 100);
    EXPECT_EQ(profile()->getCoin(), GameConfigData::kMaxCoin - 5999);
    EXPECT_EQ(shop::buyPack(1), shop::Outcome::Done);
    EXPECT_EQ(profile()->getDiamond(), 50);
}

}  // namespace
