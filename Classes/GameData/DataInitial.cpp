/*
 * Copies compiled-in rows of monsters, shop items, upgrade prices, tips and diamond prices into
 * heap-allocated tables and looks them up by id, level or index. The first initialDataSource call
 * builds the one instance, whose constructor fills the tables through initData; no table reads
 * another, so their order is free. Monster circles are scaled by gScaleX and gScaleY during that
 * copy, so both factors must hold their final values by then. The row getters scan from the front
 * and return a pointer the instance keeps owning, or null without a match.
 */
#include "GameData/DataInitial.h"

#include <initializer_list>

#include "ReferenceFrame.h"

DataInitial* DataInitial::m_singleObject = nullptr;

namespace {

// Still in reference-frame units; BoundRadius holds the scaled result.
struct CircleRow {
    float x, y, radius;
};

// The circle list refers to an array it does not own. That array lasts as long as the row because
// the rows are namespace-scope constants initialised in place.
struct MonsterRow {
    int id, hp, score, coin;
    std::initializer_list<CircleRow> circles;
};

// Offsets and radii in the 800 x 480 reference frame.
const MonsterRow kMonsters[] = {
    {0, 1, 1, 1, {{0, -23, 50}}},
    {1, 1, 1, 1, {{-35, -15, 30}, {12, -13, 25}, {35, 0, 20}}},
    {2, 1, 1, 1, {{0, 0, 40}}},
    {3, 1, 1, 1, {{0, -18, 40}, {0, 20, 20}}},
    {4, 1, 1, 1, {{-13, -4, 35}, {32, -10, 20}}},
    {5, 1, 1, 1, {{-28, 14, 20}, {17, -7, 30}}},
    {6, 1, 1, 1, {{0, 0, 35}}},
    {7, 1, 1, 1, {{0, 0, 40}}},
    {8, 1, 1, 1, {{-2, 5, 40}}},
    {9, 1, 3, 1, {{-3, 0, 43}}},
    {10, 1, 3, 1, {{-4, 0, 50}}},
    {11, 1, 5, 1, {{0, -3, 40}}},
    {12, 1, 10, 1, {{0, -9, 50}}},
    {13, 1, 1, 1, {{-47, 0, 28}, {-5, -18, 30}, {43, -11, 30}}},
    {14, 1, 1, 1, {{-47, 0, 28}, {-5, -18, 30}, {43, -11, 30}}},
    {15, 1, 1, 1, {{-47, 0, 28}, {-5, -18, 30}, {43, -11, 30}}},
    {16, 99999, 1, 0, {{-5, -8, 50}}},
    {17, 15, 50, 50, {{-35, 0, 120}, {60, -15, 100}}},
    {18, 30, 50, 50, {{0, -40, 120}, {0, 60, 75}}},
    {19, 45, 50, 50, {{0, 0, 120}}},
    {20, 60, 50, 50, {{65, -70, 70}, {-90, -80, 80}}},
    {21, 1, 1, 0, {{0, 0, 25}}},
    {22, 1, 1, 0, {{0, 0, 25}}},
    {23, 1, 1, 0, {{0, 0, 25}}},
};

// Upgrade rows of one owner: the level-0 (obtain) prices, the full-upgrade diamond price of
// every level from 1, and the coin price of each single step from level 1 upward.
struct UpgradeRows {
    int id;
    int obtainCoins, obtainDiamonds;
    int fullDiamonds;
    std::initializer_list<int> stepCoins;
};

// The length of stepCoins sets an owner's top level: 19, 39 and 79 steps here mean top levels 20,
// 40 and 80.
const UpgradeRows kHeroUpgrades[] = {
    {0, 10000, 400, 50,
     {10, 20, 35, 55, 80, 110, 145, 185, 230, 280, 335, 395, 460, 530, 605, 685, 770, 860, 955}},
    {1, 10000, 100, 200,
     {10,  13,  19,  28,  40,  55,  73,  94,  118,  145,  175,  208,  244,
      283, 325, 370, 418, 469, 523, 580, 639, 700,  763,  828,  895,  964,
      1035, 1108, 1183, 1260, 1339, 1420, 1503, 1588, 1675, 1764, 1855, 1948, 2043}},
    {2, 10000, 266, 400,
     {10,   15,   20,   25,   30,   40,   50,   60,   70,   80,   95,   110,  125,  140,
      155,  175,  195,  215,  235,  255,  280,  305,  330,  355,  380,  410,  440,  470,
      500,  530,  565,  600,  635,  670,  705,  745,  785,  825,  865,  905,  950,  995,
      1040, 1085, 1130, 1180, 1230, 1280, 1330, 1380, 1435, 1490, 1545, 1600, 1655, 1715,
      1775, 1835, 1895, 1955, 2020, 2085, 2150, 2215, 2280, 2350, 2420, 2490, 2560, 2630,
      2705, 2780, 2855, 2930, 3005, 3085, 3175, 3275, 3400}},
};

// The 19, 29, 39, 49 and 59 steps lead to top levels 20, 30, 40, 50 and 60.
const UpgradeRows kWeaponUpgrades[] = {
    {0, 10000, 400, 50,
     {10, 20, 35, 55, 80, 110, 145, 185, 230, 280, 335, 395, 460, 530, 605, 685, 770, 860, 955}},
    {1, 10000, 80, 150,
     {10,  20,  35,  55,  80,  110, 145, 185, 230,  280,  335,  395,  460,  530, 605,
      685, 770, 860, 955, 1055, 1160, 1270, 1385, 1505, 1630, 1760, 1895, 2035, 2180}},
    {2, 10000, 120, 200,
     {10,  13,  19,  28,  40,  55,  73,  94,  118,  145,  175,  208,  244,
      283, 325, 370, 418, 469, 523, 580, 639, 700,  763,  828,  895,  964,
      1035, 1108, 1183, 1260, 1339, 1420, 1503, 1588, 1675, 1764, 1855, 1948, 2043}},
    {3, 10000, 160, 250,
     {10,  13,  17,  22,  28,  35,  43,   52,   62,   74,   88,   104,  122,  142,  164,  188, 214,
      242, 272, 304, 338, 374, 412, 452,  495,  541,  590,  642,  697,  755,  816,  880, 947,
      1017, 1090, 1166, 1245, 1327, 1412, 1500, 1591, 1685, 1782, 1882, 1985, 2091, 2200, 2312,
      2427}},
    {4, 10000, 288, 300,
     {10,   15,   20,   25,   30,   40,   50,   60,   70,   80,   95,   110,  125,  140,  155,
      175,  195,  215,  235,  255,  280,  305,  330,  355,  380,  410,  440,  470,  500,  530,
      565,  600,  635,  670,  705,  745,  785,  825,  865,  905,  950,  995,  1040, 1085, 1130,
      1180, 1230, 1280, 1330, 1380, 1435, 1490, 1545, 1600, 1655, 1715, 1775, 1835, 1900}},
};

struct TipRow {
    int level;
    std::initializer_list<int> tips;
};

// Each list must carry its own closing 0, since initTipData copies it as it stands. Levels from 10
// up have no row here.
const TipRow kTips[] = {
    {0, {18, 8, 14, 0}}, {1, {12, 0}}, {2, {4, 0}},     {3, {5, 0}}, {4, {6, 11, 0}},
    {5, {7, 16, 0}},     {6, {0}},     {7, {9, 0}},     {8, {10, 0}}, {9, {13, 0}},
};
// Bounds the tip table to levels 0..27; a TipRow for a higher level would not be copied.
constexpr int kLevelCount = 28;

// Index 2 is the price of an in-fight item with an empty stock; 9..11 the lucky wheel's spin
// bundles. The other entries are read by no screen.
const int kDiamondValues[DataInitial::kDiamondPriceCount] = {10, 15, 20, 30, 40, 50,
                                                             60, 80, 100, 60, 100, 120};

// Fills Row by position, so UpHeroData and UpWeaponData must both keep the order id, level, coins,
// diamonds. Swapping the two cost fields would still compile but exchange the currencies.
template <class Row, class Source>
void appendUpgradeRows(std::vector<std::unique_ptr<Row>>& rows, const Source& owner) {
    rows.push_back(std::make_unique<Row>(Row{owner.id, 0, owner.obtainCoins, owner.obtainDiamonds}));
    int level = 1;
    for (int coins : owner.stepCoins) {
        // Hero 1's third step becomes {1, 3, 19, 200}: 19 coins from level 3 to 4, or 200 diamonds
        // straight to level 40.
        rows.push_back(std::make_unique<Row>(Row{owner.id, level, coins, owner.fullDiamonds}));
        ++level;
    }
}

}  // namespace

DataInitial* DataInitial::initialDataSource() {
    if (!m_singleObject) m_singleObject = new DataInitial();
    return m_singleObject;
}

DataInitial::DataInitial() { initData(); }

void DataInitial::initData() {
    // The constructor has already run this method, so a later call from outside stops here;
    // otherwise the row tables would receive every row twice.
    if (built_) return;
    built_ = true;
    initMData();
    initShopData();
    initUpHeroData();
    initUpWeaponData();
    initTipData();
    initDiamondValues();
}

void DataInitial::initMData() {
    for (const MonsterRow& row : kMonsters) {
        auto data = std::make_unique<MonsterData>();
        data->id = row.id;
        data->hp = row.hp;
        data->score = row.score;
        data->coin = row.coin;
        for (const CircleRow& c : row.circles) {
            // A single factor for the radius keeps the shape a circle even when the two scales
            // differ.
            data->bounds.push_back({jb::Vec2(c.x * gScaleX, c.y * gScaleY), c.radius * gScaleX});
        }
        // Rows sit behind unique_ptr, so their addresses stay fixed while the vector grows.
        monsters_.push_back(std::move(data));
    }
}

void DataInitial::initShopData() {
    for (int id = 4; id <= 6; ++id) shopRows_.push_back(std::make_unique<ShopData>(ShopData{id, "zuan", 50}));
}

void DataInitial::initUpHeroData() {
    for (const UpgradeRows& owner : kHeroUpgrades) appendUpgradeRows(heroRows_, owner);
}

void DataInitial::initUpWeaponData() {
    for (const UpgradeRows& owner : kWeaponUpgrades) appendUpgradeRows(weaponRows_, owner);
}

void DataInitial::initTipData() {
    for (int level = 0; level < kLevelCount; ++level) {
        auto row = std::make_unique<TipData>();
        row->levelId = level;
        // The default for a level without a TipRow, so level 12 gets {0} while level 0 has it
        // replaced by {18, 8, 14, 0}.
        row->tipIds = {0};
        for (const TipRow& tips : kTips) {
            if (tips.level == level) row->tipIds.assign(tips.tips.begin(), tips.tips.end());
        }
        tipRows_.push_back(std::move(row));
    }
}

void DataInitial::initDiamondValues() {
    diamondValues_.assign(std::begin(kDiamondValues), std::end(kDiamondValues));
}

const ShopData* DataInitial::getShopDataById(int id) const {
    for (const auto& row : shopRows_) {
        if (row->id == id) return row.get();
    }
    return nullptr;
}

// Null also marks the top level: hero 0 has a row at level 19 (955 coins) but none at 20.
const UpHeroData* DataInitial::getUpHeroNeed(int id, int level) const {
    for (const auto& row : heroRows_) {
        if (row->heroId == id && row->level == level) return row.get();
    }
    return nullptr;
}

const UpWeaponData* DataInitial::getUpWeaponNeed(int id, int level) const {
    for (const auto& row : weaponRows_) {
        if (row->weaponId == id && row->level == level) return row.get();
    }
    return nullptr;
}

const TipData* DataInitial::getTipData(int level) const {
    for (const auto& row : tipRows_) {
        if (row->levelId == level) return row.get();
    }
    return nullptr;
}

int DataInitial::getDiamondValue(int index) const {
    // No table entry is 0, so a result of 0 means the index is out of range, not a free item.
    if (index < 0 || index >= static_cast<int>(diamondValues_.size())) return 0;
    return diamondValues_[index];
}

const MonsterData* DataInitial::getMDataById(int id) const {
    for (const auto& row : monsters_) {
        if (row->id == id) return row.get();
    }
    return nullptr;
}
