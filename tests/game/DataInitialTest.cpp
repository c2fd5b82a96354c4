/*
 * Compares the game's fixed tables of upgrade costs, diamond values, shop entries, tips and
 * monsters, and its scale constants, with expected numbers. The tests read one shared DataInitial
 * through tables(), whose const reference keeps them from changing it for each other. Record
 * lookups give a pointer that is null outside the table, so the tests probe both the last valid
 * key and the first one past it.
 */
#include <array>

#include <gtest/gtest.h>

#include "GameApp.h"
#include "GameData/DataInitial.h"

namespace {
const DataInitial& tables() { return *DataInitial::initialDataSource(); }
}

TEST(DataInitialTest, UpgradeRowsCoverLevelZeroToBelowTheMaximum) {
    // Describes the rows of one hero or weapon. Row 0 is the price of obtaining it and rows 1 to
    // maxLevel - 1 are the upgrade steps; firstStep and lastStep are the coin costs at the two
    // ends of those steps. Hero 0 with maxLevel 20 has rows 0 to 19, and row 19 costs 955 coins.
    struct Owner {
        int id, maxLevel, obtainDiamonds, fullDiamonds, firstStep, lastStep;
    };
    const Owner heroes[] = {{0, 20, 400, 50, 10, 955}, {1, 40, 100, 200, 10, 2043}, {2, 80, 266, 400, 10, 3400}};
    for (const Owner& o : heroes) {
        const UpHeroData* obtain = tables().getUpHeroNeed(o.id, 0);
        ASSERT_NE(obtain, nullptr);
        EXPECT_EQ(obtain->coinCost, 10000);
        EXPECT_EQ(obtain->diamondCost, o.obtainDiamonds);
        for (int level = 1; level < o.maxLevel; ++level) {
            const UpHeroData* row = tables().getUpHeroNeed(o.id, level);
            ASSERT_NE(row, nullptr) << o.id << " " << level;
            // The diamond cost is the same on all upgrade rows of one owner, while the coin cost
            // changes with the level.
            EXPECT_EQ(row->diamondCost, o.fullDiamonds);
            EXPECT_GT(row->coinCost, 0);
        }
        EXPECT_EQ(tables().getUpHeroNeed(o.id, 1)->coinCost, o.firstStep);
        EXPECT_EQ(tables().getUpHeroNeed(o.id, o.maxLevel - 1)->coinCost, o.lastStep);
        // At the maximum level there is nothing left to buy, so the lookup gives null.
        EXPECT_EQ(tables().getUpHeroNeed(o.id, o.maxLevel), nullptr);
    }
    const Owner weapons[] = {{0, 20, 400, 50, 10, 955},   {1, 30, 80, 150, 10, 2180}, {2, 40, 120, 200, 10, 2043},
                             {3, 50, 160, 250, 10, 2427}, {4, 60, 288, 300, 10, 1900}};
    for (const Owner& o : weapons) {
        const UpWeaponData* obtain = tables().getUpWeaponNeed(o.id, 0);
        ASSERT_NE(obtain, nullptr);
        EXPECT_EQ(obtain->coinCost, 10000);
        EXPECT_EQ(obtain->diamondCost, o.obtainDiamonds);
        for (int level = 1; level < o.maxLevel; ++level) {
            const UpWeaponData* row = tables().getUpWeaponNeed(o.id, level);
            ASSERT_NE(row, nullptr) << o.id << " " << level;
            EXPECT_EQ(row->diamondCost, o.fullDiamonds);
        }
        EXPECT_EQ(tables().getUpWeaponNeed(o.id, o.maxLevel - 1)->coinCost, o.lastStep);
        EXPECT_EQ(tables().getUpWeaponNeed(o.id, o.maxLevel), nullptr);
    }
    // Heroes have ids 0 to 2 and weapons 0 to 4, so these are the first ids past the tables.
    EXPECT_EQ(tables().getUpHeroNeed(3, 1), nullptr);
    EXPECT_EQ(tables().getUpWeaponNeed(5, 1), nullptr);
}

TEST(DataInitialTest, StatedRows) {
    EXPECT_EQ(tables().getUpHeroNeed(0, 20), nullptr);
    EXPECT_EQ(tables().getUpWeaponNeed(4, 60), nullptr);
    // Level 79 is the last upgrade row of hero 2, whose maximum is 80. The rows checked after it
    // lie in the middle of their tables, where the range test does not compare exact coin costs.
    const UpHeroData* hero = tables().getUpHeroNeed(2, 79);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->coinCost, 3400);
    EXPECT_EQ(hero->diamondCost, 400);
    EXPECT_EQ(tables().getUpHeroNeed(1, 20)->coinCost, 580);
    EXPECT_EQ(tables().getUpWeaponNeed(3, 25)->coinCost, 495);

    // This lookup returns a plain number, so an index outside the table gives 0 and not null.
    EXPECT_EQ(tables().getDiamondValue(12), 0);
    EXPECT_EQ(tables().getDiamondValue(-1), 0);
    EXPECT_EQ(tables().getDiamondValue(2), 20);
    EXPECT_EQ(tables().getDiamondValue(9), 60);
    EXPECT_EQ(tables().getDiamondValue(10), 100);
    EXPECT_EQ(tables().getDiamondValue(11), 120);

    // These shop entries have ids 4 to 6; the neighbours 3 and 7 must not be found.
    EXPECT_EQ(tables().getShopDataById(3), nullptr);
    for (int id = 4; id <= 6; ++id) {
        const ShopData* shop = tables().getShopDataById(id);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->tag, "zuan");
        EXPECT_EQ(shop->price, 50);
    }
    EXPECT_EQ(tables().getShopDataById(7), nullptr);
}

TEST(DataInitialTest, TipListsEndWithTheEndMark) {
    // The index is the level. A 0 ends each list, so a list holding just 0 has no tips, as for
    // level 6 and for levels 10 to 27.
    const std::vector<std::vector<int>> expected = {{18, 8, 14, 0}, {12, 0}, {4, 0},  {5, 0},  {6, 11, 0},
                                                    {7, 16, 0},     {0},     {9, 0},  {10, 0}, {13, 0}};
    for (int level = 0; level < 28; ++level) {
        const TipData* tips = tables().getTipData(level);
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->levelId, level);
        EXPECT_EQ(tips->tipIds, level < 10 ? expected[level] : std::vector<int>{0}) << level;
    }
    EXPECT_EQ(tables().getTipData(28), nullptr);
}

TEST(DataInitialTest, MonsterTableWithScaledHitCircles) {
    for (int id = 0; id < 24; ++id) {
        const MonsterData* m = tables().getMDataById(id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->id, id);
        EXPECT_FALSE(m->bounds.empty());
    }
    EXPECT_EQ(tables().getMDataById(24), nullptr);
    EXPECT_EQ(tables().getMDataById(-1), nullptr);

    struct Row {
        int id, hp, score, coin;
        // Each circle is x, y and radius before scaling, while the table holds the scaled values.
        std::vector<std::array<float, 3>> circles;
    };
    const Row rows[] = {
        {0, 1, 1, 1, {{0, -23, 50}}},
        {1, 1, 1, 1, {{-35, -15, 30}, {12, -13, 25}, {35, 0, 20}}},
        {9, 1, 3, 1, {{-3, 0, 43}}},
        {12, 1, 10, 1, {{0, -9, 50}}},
        {15, 1, 1, 1, {{-47, 0, 28}, {-5, -18, 30}, {43, -11, 30}}},
        {16, 99999, 1, 0, {{-5, -8, 50}}},
        {17, 15, 50, 50, {{-35, 0, 120}, {60, -15, 100}}},
        {20, 60, 50, 50, {{65, -70, 70}, {-90, -80, 80}}},
        {23, 1, 1, 0, {{0, 0, 25}}},
    };
    for (const Row& row : rows) {
        const MonsterData* m = tables().getMDataById(row.id);
        EXPECT_EQ(m->hp, row.hp) << row.id;
        EXPECT_EQ(m->score, row.score) << row.id;
        EXPECT_EQ(m->coin, row.coin) << row.id;
        // Stops the test on a wrong count, because the loop indexes both lists up to the expected
        // size.
        ASSERT_EQ(m->bounds.size(), row.circles.size()) << row.id;
        for (size_t i = 0; i < row.circles.size(); ++i) {
            // x and the radius scale by 0.6 and y by 0.667. Monster 0 has {0, -23, 50}, so its
            // circle lies at (0, -15.341) with radius 30.
            EXPECT_FLOAT_EQ(m->bounds[i].offset.x, row.circles[i][0] * 0.6f);
            EXPECT_FLOAT_EQ(m->bounds[i].offset.y, row.circles[i][1] * 0.667f);
            EXPECT_FLOAT_EQ(m->bounds[i].radius, row.circles[i][2] * 0.6f);
        }
    }
    EXPECT_EQ(tables().getMDataById(19)->hp, 45);
    EXPECT_EQ(tables().getMDataById(18)->hp, 30);
    EXPECT_EQ(tables().getMDataById(11)->score, 5);
    EXPECT_EQ(tables().getMDataById(10)->score, 3);
}

TEST(DataInitialTest, ReferenceFrameMapsOntoTheDesignArea) {
    // The factors are 0.6 and 0.667, so a height of 480 maps to 320.16 and not exactly 320,
    // because 0.667 is a rounded two thirds.
    EXPECT_FLOAT_EQ(400 * gScaleX, 240.0f);
    EXPECT_FLOAT_EQ(240 * gScaleY, 160.08f);
    EXPECT_FLOAT_EQ(480 * gScaleY, 320.16f);
    EXPECT_FLOAT_EQ(PI, 3.141593f);
}
