#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"

// One hit circle of a monster: offset from the sprite's position and radius, both already in
// design units (x by gScaleX, y by gScaleY, the radius by gScaleX).
struct BoundRadius {
    jb::Vec2 offset;
    float radius = 0;
};

// The static description of one monster kind (ids 0..23).
struct MonsterData {
    int id = 0;
    int hp = 0;
    int score = 0;
    int coin = 0;
    std::vector<BoundRadius> bounds;
};

// A shop item paid in diamonds ("zuan").
struct ShopData {
    int id = 0;
    std::string tag;
    int price = 0;
};

// Level 0: diamondCost obtains the owner (coinCost is 10000). Level L >= 1: coinCost raises it to
// L + 1, diamondCost raises it straight to its maximum level.
struct UpHeroData {
    int heroId = 0;
    int level = 0;
    int coinCost = 0;
    int diamondCost = 0;
};

struct UpWeaponData {
    int weaponId = 0;
    int level = 0;
    int coinCost = 0;
    int diamondCost = 0;
};

// Tips shown before a level, in order; the list always ends with the end mark 0.
struct TipData {
    int levelId = 0;
    std::vector<int> tipIds;
};

// The fixed design tables, built once on first use and never changed.
class DataInitial {
public:
    static DataInitial* initialDataSource();

    void initData();

    const ShopData* getShopDataById(int id) const;
    const UpHeroData* getUpHeroNeed(int id, int level) const;
    const UpWeaponData* getUpWeaponNeed(int id, int level) const;
    const TipData* getTipData(int level) const;
    int getDiamondValue(int index) const;
    const MonsterData* getMDataById(int id) const;

    // The tables are compiled in; there is nothing to load or save.
    void readData() {}
    void writeData() {}

    static constexpr int kDiamondPriceCount = 12;

private:
    DataInitial();
    void initMData();
    void initShopData();
    void initUpHeroData();
    void initUpWeaponData();
    void initTipData();
    void initDiamondValues();

    std::vector<std::unique_ptr<MonsterData>> monsters_;
    std::vector<std::unique_ptr<ShopData>> shopRows_;
    std::vector<std::unique_ptr<UpHeroData>> heroRows_;
    std::vector<std::unique_ptr<UpWeaponData>> weaponRows_;
    std::vector<std::unique_ptr<TipData>> tipRows_;
    std::vector<int> diamondValues_;
    bool built_ = false;

    static DataInitial* m_singleObject;
};
