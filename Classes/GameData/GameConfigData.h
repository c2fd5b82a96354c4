#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tinyxml2 {
class XMLDocument;
}

// Date of the last daily-login reward and the position in the login cycle; {0, 0, 0} before
// the first reward.
struct DailyData {
    int month = 0;
    int day = 0;
    int index = 0;
};

// Built by initData(); level is a copy of the saved heroLevel_ entry, and setHeroById() updates
// the two together.
struct HeroData {
    int id = 0;
    int level = 0;
    int maxLevel = 0;
};

// The weapon counterpart of HeroData, mirrored from weaponLevel_ and updated through
// setWeaponById().
struct WeaponData {
    int id = 0;
    int level = 0;
    int maxLevel = 0;
};

struct LevelData {
    int id = 0;
    float gravity = 0;   // vertical acceleration of thrown fruit, reference units / s^2
    float time = 0;      // starting time of the level clock, seconds
    // Path built from the level id, for example "levelData/level5.tmx".
    std::string mapFile;
};

// Scores for one, two and three stars; the first is also the level's goal.
struct StarScore {
    int levelId = 0;
    int oneStar = 0;
    int twoStars = 0;
    int threeStars = 0;
};

// One-time flags; firstGift is 1 while the free gift after the first win of level 0 is due.
struct FirstData {
    int firstGift = 1;
};

// The player profile and its save file "config.xml" in the writable folder.
class GameConfigData {
public:
    static constexpr int kLevelCount = 28;
    static constexpr int kHeroCount = 3;
    static constexpr int kWeaponCount = 5;
    static constexpr int kItemCount = 7;
    static constexpr int kSurvivalSlot = 28;   // index of survival in per-level counters
    static constexpr int kMaxCoin = 999999999;
    static constexpr int kLuckCellCount = 20;
    static constexpr int kSavedElementCount = 193;

    static GameConfigData* sharedGameConfigData();
    // Drops the profile once its queued saves are on the disk, as at the program's end; the next
    // sharedGameConfigData() loads the save file again (a restart).
    static void purgeSharedGameConfigData();

    GameConfigData();   // the defaults, then readData()
    ~GameConfigData();
    GameConfigData(const GameConfigData&) = delete;
    GameConfigData& operator=(const GameConfigData&) = delete;

    void readData();
    void writeData();
    // Takes the values of a save file's text by position; false (nothing changed) when it is not
    // a well-formed document with a root element. Elements after the known list (values of a
    // later version) are kept and written back after it, in their order.
    bool loadSaveText(const std::string& bytes);
    // A save file larger than this is taken as unreadable (it cannot be one of ours).
    static constexpr long kMaxSaveBytes = 1L << 20;
    void initData();
    static std::string saveFilePath();
    static std::string backupFilePath();   // the previous good save, "config.xml.bak"
    // True once the profile has been created (a run that never touched it saves nothing).
    static bool isLoaded() { return m_singleObject != nullptr; }

    // Gives direct access to the stored record, so writing through it skips the range checks of
    // setDailyData().
    DailyData* getDailyData() { return &daily_; }
    void setDailyData(int month, int day, int index);

    void setAnima(bool anima) { anima_ = anima; }
    bool getAnima() const { return anima_; }

    // A gain stops at the coin cap: the file keeps no more, and a load would cut the excess.
    void addCoin(int n) { coin_ = n > 0 ? std::min(saturatingAdd(coin_, n), kMaxCoin) : saturatingAdd(coin_, n); }
    void setCoin(int n) { coin_ = std::clamp(n, 0, kMaxCoin); }
    int getCoin() const { return coin_; }
    void addDiamond(int n) { diamond_ = saturatingAdd(diamond_, n); }
    void setDiamond(int n) { diamond_ = nonNegative(n); }
    int getDiamond() const { return diamond_; }
    void addDragon(int n) { dragon_ = saturatingAdd(dragon_, n); }
    void setDragonNum(int n) { dragon_ = nonNegative(n); }
    int getDragonNum() const { return dragon_; }
    void addSword(int n) { sword_ = saturatingAdd(sword_, n); }
    void setSwordNum(int n) { sword_ = nonNegative(n); }
    int getSwordNum() const { return sword_; }

    void addLuck(int n) { luckCount_ = saturatingAdd(luckCount_, n); }
    void setLuckyCount(int n) { luckCount_ = nonNegative(n); }
    int getLuckyCount() const { return luckCount_; }
    void addTotalLuck(int n) {
        luckTotalCount_ = saturatingAdd(luckTotalCount_, n);
        curLuckCount_ = saturatingAdd(curLuckCount_, n);
    }
    void setLuckTotalCount(int n) { luckTotalCount_ = nonNegative(n); }
    int getLuckTotalCount() const { return luckTotalCount_; }
    int getCurLuckCount() const { return curLuckCount_; }
    void addLuckCoin(int n) { luckCoin_ = saturatingAdd(luckCoin_, n); }
    int getLuckCoin() const { return luckCoin_; }
    void addLuckDia(int n) { luckDia_ = saturatingAdd(luckDia_, n); }
    int getLuckDia() const { return luckDia_; }
    // The wheel cell (0..19) of a spin that has started and is not paid yet, -1 when none. It is
    // saved with the spin, so a game ended in the middle of a spin pays it at the next start.
    void setLuckPendingCell(int cell) { luckPending_ = cell >= 0 && cell < kLuckCellCount ? cell + 1 : 0; }
    int getLuckPendingCell() const { return luckPending_ - 1; }

    void setCurLevel(int level);
    int getCurLevel() const { return currentLevel_; }
    void setMaxUnLockLevel();
    int getMaxUnLockLevel() const { return unLockMaxLevel_; }
    void setCureLevelScore(int score);
    int getCurLevelScore() const;
    void setCurLevelStar(int stars);
    int getCurLevelStar() const;
    int getStarById(int level) const;
    int getGoalById(int level) const;
    LevelData* getCurLevelInf();
    StarScore* getCurLevelStarScore();

    void setCurHeroId(int id) { curHeroId_ = (id >= 0 && id < kHeroCount) ? id : 0; }
    int getCurHeroId() const { return curHeroId_; }
    // Null before initData(), and also when the save file held an unknown hero id, since loading
    // does not go through setCurHeroId().
    HeroData* getCurHeroInf() { return getHeroInfById(curHeroId_); }
    HeroData* getHeroInfById(int id);
    void setHeroById(int id, int level);
    // Exposes the saved array of kHeroCount entries. Use setHeroById() for changes, or the
    // HeroData record keeps the old level.
    int* getAllHeroLevel() { return heroLevel_; }

    void setCurWeaponId(int id) { curWeaponId_ = (id >= 0 && id < kWeaponCount) ? id : 0; }
    int getCurWeaponId() const { return curWeaponId_; }
    WeaponData* getCurWeaponInf() { return getWeaponInfById(curWeaponId_); }
    WeaponData* getWeaponInfById(int id);
    void setWeaponById(int id, int level);
    // Exposes kWeaponCount entries; as with the heroes, change levels through setWeaponById().
    int* getAllWeaponLevel() { return weaponLevel_; }

    int getHeroNum() const { return heroNum_; }
    int getWeaponNum() const { return weaponNum_; }
    int getItemNum() const { return itemNum_; }
    void setCurItemId(int id) { curItemId_ = (id >= 0 && id < kItemCount) ? id : 0; }
    int getCurItemId() const { return curItemId_; }

    int getMusicEnable() const { return musicEnable_; }
    void setMusicEnable(int v) { musicEnable_ = v; }
    int getEffectEnable() const { return effectEnable_; }
    void setEfffectEnable(int v) { effectEnable_ = v; }

    // Keeps the best score, whereas setSurvivalLevel() overwrites the stage even with a lower one.
    void setSurvivalScore(int score) { if (score > survivalScore_) survivalScore_ = score; }
    int getSurvivalScore() const { return survivalScore_; }
    void setSurvivalLevel(int stage) { survivalLevel_ = stage; }
    int getSurvivalLevel() const { return survivalLevel_; }

    void setGameKind(int kind) { gameKind_ = kind; }
    int getGameKind() const { return gameKind_; }
    void setTipId(int id) { tipId_ = id; }
    int getTipId() const { return tipId_; }

    // Returns a copy, so changing the result does not reach the profile; subFirstByIndex() does.
    FirstData getFirstData() const { return first_; }
    // Index 1 is the gift flag and other indices are ignored. It subtracts instead of clearing, so
    // call it once while the flag is 1: a second call would leave -1.
    void subFirstByIndex(int index) { if (index == 1) first_.firstGift -= 1; }

    // Usage counters: an index outside the range changes nothing and reads as -1.
    void addHeroButtonByIndex(int i) { increment(heroButton_, kHeroCount, i); }
    int getHeroButtonByIndex(int i) const { return counterAt(heroButton_, kHeroCount, i); }
    void addHeroFullByIndex(int i) { increment(heroFullButton_, kHeroCount, i); }
    int getHeroFullByIndex(int i) const { return counterAt(heroFullButton_, kHeroCount, i); }
    void addWeaponButtonByIndex(int i) { increment(weaponButton_, kWeaponCount, i); }
    int getWeaponButtonByIndex(int i) const { return counterAt(weaponButton_, kWeaponCount, i); }
    void addWeaponFullByIndex(int i) { increment(weaponFullButton_, kWeaponCount, i); }
    int getWeaponFullByIndex(int i) const { return counterAt(weaponFullButton_, kWeaponCount, i); }
    // Takes 0..27 for the levels and kSurvivalSlot for survival, hence the count of kLevelCount +
    // 1.
    void addLevelEnter(int i) { increment(levelEnter_, kLevelCount + 1, i); }
    int getLevelEnter(int i) const { return counterAt(levelEnter_, kLevelCount + 1, i); }
    void addLevelDead(int i) { increment(levelDead_, kLevelCount + 1, i); }
    int getLevelDead(int i) const { return counterAt(levelDead_, kLevelCount + 1, i); }
    void addItemButton(int i) { increment(itemButton_, kItemCount, i); }
    int getItemButton(int i) const { return counterAt(itemButton_, kItemCount, i); }
    void addItemBuy(int i) { increment(itemBuy_, kItemCount, i); }
    int getItemBuy(int i) const { return counterAt(itemBuy_, kItemCount, i); }
    void addCoinButton(int i) { increment(coinButton_, 4, i); }
    int getCoinButton(int i) const { return counterAt(coinButton_, 4, i); }
    void addCoinBuy(int i) { increment(coinBuy_, 4, i); }
    int getCoinBuy(int i) const { return counterAt(coinBuy_, 4, i); }
    // The lucky wheel has three spin packs; the fourth saved slot is kept but never counted.
    void addLuckButton(int i) { increment(luckButton_, 3, i); }
    int getLuckButton(int i) const { return counterAt(luckButton_, 3, i); }
    void addLuckBuy(int i) { increment(luckBuy_, 3, i); }
    int getLuckBuy(int i) const { return counterAt(luckBuy_, 3, i); }

    // GameApp reads this when going to the background: while it is true, a running fight does not
    // open its pause screen.
    void setPause(bool pause) { pause_ = pause; }
    bool getPause() const { return pause_; }

    int getFirstLogin() const { return firstLogIn_; }
    void clearFirstLogin() { firstLogIn_ = 0; }
    void setLogInTime(int64_t t) { loginTime_ = t; }
    int64_t getLogInTime() const { return loginTime_; }
    // The start of the foreground time not yet in the play time; 0 while in the background.
    void setEnterTime(int64_t t) { enterTime_ = t; }
    int64_t getEnterTime() const { return enterTime_; }
    void addGameTime(int seconds);
    int getGameTime() const { return totalGameTime_; }

    // The saved values as element name -> value, in file order (the --report section "profile").
    nlohmann::ordered_json report() const;

private:
    static int nonNegative(int n) { return n < 0 ? 0 : n; }
    // Gains stop at the ends of the 32-bit range: a value near the limit in the save file must
    // not turn negative at the next gain.
    static int saturatingAdd(int value, int n) {
        int sum;
        if (!__builtin_add_overflow(value, n, &sum)) return sum;
        return n > 0 ? INT_MAX : INT_MIN;
    }
    static void increment(int* counters, int count, int i) {
        if (i >= 0 && i < count) counters[i] = saturatingAdd(counters[i], 1);
    }
    // What a hand-edited or damaged file may hold beyond what the game can show or sell: amounts
    // below 0, levels outside 0..maxLevel, a current hero, weapon or item that cannot be.
    void clampShopValues();
    static int counterAt(const int* counters, int count, int i) {
        return (i >= 0 && i < count) ? counters[i] : -1;
    }
    static bool validLevel(int level) { return level >= 0 && level < kLevelCount; }
    // Adds the foreground seconds since enterTime_ to the play time and restarts from now.
    void addForegroundTime();
    // Calls visit(elementName, field) for every saved field, in file order.
    template <class Self, class Visit>
    static void forEachSavedField(Self& self, Visit&& visit);

    bool anima_ = true;
    DailyData daily_;
    int coin_ = 0;
    int diamond_ = 0;
    int dragon_ = 0;
    int sword_ = 0;
    int luckCount_ = 3;
    int luckTotalCount_ = 0;
    int curLuckCount_ = 0;
    int luckCoin_ = 0;
    int luckDia_ = 0;
    int luckPending_ = 0;   // as saved: the pending cell + 1, 0 when none
    int currentLevel_ = 0;
    int unLockMaxLevel_ = 0;
    int maxScore_[kLevelCount] = {};
    int levelStar_[kLevelCount] = {};
    std::vector<std::unique_ptr<LevelData>> levels_;
    std::vector<std::unique_ptr<StarScore>> stars_;
    int musicEnable_ = 1;
    int effectEnable_ = 1;
    int curHeroId_ = 0;
    int heroNum_ = kHeroCount;
    int heroLevel_[kHeroCount] = {1, 0, 0};
    std::vector<std::unique_ptr<HeroData>> heroes_;
    int itemNum_ = kItemCount;
    int curItemId_ = 0;
    int weaponNum_ = kWeaponCount;
    int curWeaponId_ = 0;
    std::vector<std::unique_ptr<WeaponData>> weapons_;
    int weaponLevel_[kWeaponCount] = {1, 0, 0, 0, 0};
    int gameKind_ = 0;
    int tipId_ = 0;
    int survivalScore_ = 0;
    int survivalLevel_ = 0;
    FirstData first_;
    int heroButton_[kHeroCount] = {};
    int weaponButton_[kWeaponCount] = {};
    int heroFullButton_[kHeroCount] = {};
    int weaponFullButton_[kWeaponCount] = {};
    int levelEnter_[kLevelCount + 1] = {};
    int levelDead_[kLevelCount + 1] = {};
    int itemButton_[kItemCount] = {};
    int coinButton_[4] = {};
    int luckButton_[4] = {};
    int itemBuy_[kItemCount] = {};
    int coinBuy_[4] = {};
    int luckBuy_[4] = {};
    bool pause_ = false;
    int firstLogIn_ = 1;
    int64_t loginTime_ = 0;
    int64_t enterTime_ = 0;
    int totalGameTime_ = 0;
    // The saved elements after the known list, as read (a later version's values).
    std::unique_ptr<tinyxml2::XMLDocument> laterValues_;

    static GameConfigData* m_singleObject;
};
