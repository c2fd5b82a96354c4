/*
 * Keeps the player profile in memory and carries it to and from config.xml. Creating the shared
 * object reads the file at once, falling back to the backup and then to the defaults, and
 * writeData turns the fields into XML text and queues it for the writer thread. Loading, saving
 * and the report all walk the fields through forEachSavedField, whose order is the file format.
 * initData must run before the getters that return hero, weapon, level or star records, since it
 * builds those tables from the loaded values.
 */
#include "GameData/GameConfigData.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml2.h>

#include "base/Log.h"
#include "base/Report.h"
#include "formats/XmlText.h"
#include "platform/Clock.h"
#include "platform/FileUtils.h"
#include "platform/FileWriter.h"

// Owns the shared profile. Pointers handed out by its getters die with it in
// purgeSharedGameConfigData, so they must not be kept across a purge.
GameConfigData* GameConfigData::m_singleObject = nullptr;

namespace {

const char* const kSaveFileName = "config.xml";

// One-, two- and three-star scores of levels 0..27.
const int kStarScores[GameConfigData::kLevelCount][3] = {
    {100, 200, 230}, {110, 250, 300}, {110, 250, 300}, {130, 350, 400}, {260, 400, 500},
    {200, 450, 550}, {400, 550, 600}, {350, 400, 500}, {400, 450, 550}, {500, 550, 600},
    {500, 550, 600}, {550, 600, 650}, {550, 600, 650}, {600, 650, 700}, {350, 450, 550},
    {400, 450, 550}, {500, 550, 600}, {500, 550, 600}, {500, 550, 600}, {550, 600, 650},
    {600, 700, 800}, {350, 400, 500}, {350, 400, 500}, {350, 400, 500}, {400, 450, 500},
    {500, 530, 600}, {600, 700, 800}, {700, 800, 1000},
};

// Serves both as the limit for loaded levels and as HeroData::maxLevel; lowering a number here
// cuts the levels of existing saves at their next load.
const int kHeroMaxLevel[GameConfigData::kHeroCount] = {20, 40, 80};

// Level 5 and levels 21 to 27 get no gravity; levels such as 4, 6 and 20 get -450.
float levelGravity(int level) {
    bool straight = level == 5 || level >= 21;
    return straight ? 0.0f : -450.0f;
}

// A decimal integer with an optional sign and surrounding blanks; anything else (missing,
// empty, hexadecimal, trailing garbage) reads as 0. Values beyond 32 bits are clamped.
int parseSavedValue(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (jb::isXmlSpace(*p)) ++p;
    bool negative = false;
    // Steps past the sign in either case but sets the flag only for a minus. A digit must follow
    // directly, so "- 5" reads as 0.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Stops growing once past 2147483648, so value stays below about 21.5 billion and cannot
        // overflow however long the text is. The extra digits are still consumed, or the test for
        // trailing text would turn a huge number into 0 instead of clamping it. The +1 lets
        // -2147483648 through exactly.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
    }
    while (jb::isXmlSpace(*p)) ++p;
    if (*p != '\0') return 0;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

// Loading matches elements by position and ignores their names, so swapping, removing or inserting
// a visit in the middle would shift each later value of existing saves into the wrong field.
// kSavedElementCount equals the number of visits made here, 193. Self is a template parameter so
// that the const report and the modifying load can share one list.
template <class Self, class Visit>
void GameConfigData::forEachSavedField(Self& self, Visit&& visit) {
    // Appends the index to the name, as in "heroLevel0", "heroLevel1", "heroLevel2".
    auto indexed = [&](const char* name, int i, auto& field) { visit(name + std::to_string(i), field); };
    visit("month", self.daily_.month);
    visit("day", self.daily_.day);
    visit("index", self.daily_.index);
    visit("coin", self.coin_);
    visit("diamond", self.diamond_);
    visit("dragon", self.dragon_);
    visit("sword", self.sword_);
    visit("luckCount", self.luckCount_);
    visit("luckTotalCount", self.luckTotalCount_);
    visit("currentLevel", self.currentLevel_);
    visit("unLockMaxLevel", self.unLockMaxLevel_);
    visit("musicEnable", self.musicEnable_);
    visit("effectEnable", self.effectEnable_);
    visit("curHeroId", self.curHeroId_);
    visit("heroNum", self.heroNum_);
    visit("curItemId", self.curItemId_);
    visit("itemNum", self.itemNum_);
    visit("curWeaponId", self.curWeaponId_);
    visit("weaponNum", self.weaponNum_);
    visit("survivalScore", self.survivalScore_);
    visit("survivalLevel", self.survivalLevel_);
    for (int i = 0; i < kHeroCount; ++i) indexed("heroLevel", i, self.heroLevel_[i]);
    for (int i = 0; i < kWeaponCount; ++i) indexed("weaponLevel", i, self.weaponLevel_[i]);
    for (int i = 0; i < kLevelCount; ++i) indexed("maxScore", i, self.maxScore_[i]);
    for (int i = 0; i < kLevelCount; ++i) indexed("levelStar", i, self.levelStar_[i]);
    visit("firstGift", self.first_.firstGift);
    // The two counters alternate in the file: heroButton0, heroFullButton0, heroButton1 and so on.
    // Splitting this into two loops would change the format; the same holds for the paired loops
    // below.
    for (int i = 0; i < kHeroCount; ++i) {
        indexed("heroButton", i, self.heroButton_[i]);
        indexed("heroFullButton", i, self.heroFullButton_[i]);
    }
    for (int i = 0; i < kWeaponCount; ++i) {
        indexed("weaponButton", i, self.weaponButton_[i]);
        indexed("weaponFullButton", i, self.weaponFullButton_[i]);
    }
    // Runs to 28 inclusive: these arrays have one slot more than there are levels, the last being
    // kSurvivalSlot.
    for (int i = 0; i <= kLevelCount; ++i) {
        indexed("levelEnter", i, self.levelEnter_[i]);
        indexed("levelDead", i, self.levelDead_[i]);
    }
    for (int i = 0; i < kItemCount; ++i) {
        indexed("itemButton", i, self.itemButton_[i]);
        indexed("itemBuy", i, self.itemBuy_[i]);
    }
    for (int i = 0; i < 4; ++i) {
        indexed("coinButton", i, self.coinButton_[i]);
        indexed("coinBuy", i, self.coinBuy_[i]);
    }
    for (int i = 0; i < 4; ++i) {
        indexed("luckButton", i, self.luckButton_[i]);
        indexed("luckBuy", i, self.luckBuy_[i]);
    }
    visit("firstLogIn", self.firstLogIn_);
    visit("totalGameTime", self.totalGameTime_);
    // A new field belongs after this one. Older files then just end before it, and it keeps its
    // default.
    visit("luckPending", self.luckPending_);
}

GameConfigData* GameConfigData::sharedGameConfigData() {
    if (!m_singleObject) {
        m_singleObject = new GameConfigData();
        // The callback looks the pointer up each time it runs instead of capturing it, and gives
        // an empty object while there is no profile.
        jb::Report::instance().setSection("profile", [] {
            return m_singleObject ? m_singleObject->report() : nlohmann::ordered_json::object();
        });
    }
    return m_singleObject;
}

void GameConfigData::purgeSharedGameConfigData() {
    // Waits only for saves already queued. Changes made since the last writeData are not written
    // here and are lost with the object.
    jb::FileWriter::instance().flush(saveFilePath());
    delete m_singleObject;
    m_singleObject = nullptr;
    jb::Report::instance().removeSection("profile");
}

// laterValues_ has to exist before readData runs, because loadSaveText clears and fills it.
GameConfigData::GameConfigData() : laterValues_(std::make_unique<tinyxml2::XMLDocument>()) { readData(); }

// Defined here because the header only forward-declares XMLDocument, and unique_ptr needs the
// complete type to delete it.
GameConfigData::~GameConfigData() = default;

std::string GameConfigData::saveFilePath() {
    // The name is appended without a separator, so the writable path has to end with one.
    return jb::FileUtils::instance().getWritablePath() + kSaveFileName;
}

std::string GameConfigData::backupFilePath() { return saveFilePath() + ".bak"; }

namespace {

// Missing and Unreadable are kept apart because only an unreadable file has to be moved aside
// before something new is saved under its name.
enum class SaveRead { Loaded, Missing, Unreadable };

// The name an unreadable save is kept under: "config.xml.broken-YYYYMMDD-HHMMSS", with "-2",
// "-3", ... when that is taken, so an earlier one is never overwritten. "" when it cannot move.
std::string moveAside(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".broken-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        // link() never replaces an existing name; the lock of the data folder keeps others out.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        // The name is taken, for instance by a second move within the same second, so the next
        // number is tried.
        if (errno == EEXIST) continue;
        struct stat st;
        // Reached when linking fails for another reason, such as a file system without hard links.
        // rename would silently replace an existing file, hence the check that the name is free;
        // lstat also counts a dangling symbolic link as taken.
        if (::lstat(aside.c_str(), &st) != 0 && ::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return std::string();
    }
    return std::string();
}

// Reads one save file into the profile; on anything but Loaded the profile is unchanged.
SaveRead readSaveFile(GameConfigData& profile, const std::string& path, std::string& problem) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return SaveRead::Missing;
    if (!S_ISREG(st.st_mode)) {
        problem = "not a file";
        return SaveRead::Unreadable;
    }
    // Checked before reading, so an oversized file is never pulled into memory. Exactly 1048576
    // bytes still passes.
    if (st.st_size > GameConfigData::kMaxSaveBytes) {
        problem = "larger than 1 MiB";
        return SaveRead::Unreadable;
    }
    std::string bytes;
    if (!jb::FileUtils::instance().getFileData(path, bytes)) {
        problem = "can not be read";
        return SaveRead::Unreadable;
    }
    if (!profile.loadSaveText(bytes)) {
        problem = "not a well-formed save";
        return SaveRead::Unreadable;
    }
    return SaveRead::Loaded;
}

}  // namespace

void GameConfigData::readData() {
    const std::string path = saveFilePath();
    // The files must hold the newest save before they are read, moved aside or restored.
    jb::FileWriter::instance().flush(path);
    std::string problem;
    const SaveRead read = readSaveFile(*this, path, problem);
    if (read == SaveRead::Loaded) return;
    // A damaged file is kept for whoever wants to look at it, and the backup takes its place.
    std::string aside;
    if (read == SaveRead::Unreadable) {
        jb::log("can not read xml file");
        aside = moveAside(path);
        if (aside.empty()) {
            jb::log("config.xml is unreadable (%s) and can not be moved aside: starting from the defaults, "
                    "it is not overwritten", problem.c_str());
            return;
        }
    }
    // A missing save beside a backup is a deleted file, or one whose last save failed (a full
    // disk): the backup holds the progress, and the defaults written now would replace it next.
    const std::string backup = backupFilePath();
    std::string backupProblem;
    // A failed read leaves the profile as it was, so if this one fails too, a profile under
    // construction still holds its defaults.
    const SaveRead backupRead = readSaveFile(*this, backup, backupProblem);
    if (backupRead == SaveRead::Loaded) {
        if (read == SaveRead::Missing) {
            jb::log("can not read xml file");
            jb::log("config.xml is missing: loaded the backup %s", backup.c_str());
        } else {
            jb::log("config.xml is unreadable (%s), kept as %s: loaded the backup %s", problem.c_str(),
                    aside.c_str(), backup.c_str());
        }
        // Puts the restored progress back under the main name, which is free by now: the file was
        // either missing or has been moved aside.
        writeData();
        return;
    }
    // A damaged backup is kept too: the second save from the defaults would replace it.
    std::string backupAside;
    if (backupRead == SaveRead::Unreadable) {
        backupAside = moveAside(backup);
        if (backupAside.empty()) backupAside = backup + " (it can not be moved aside)";
    }
    if (read == SaveRead::Unreadable) {
        if (backupAside.empty()) {
            jb::log("config.xml is unreadable (%s), kept as %s; no backup: starting from the defaults",
                    problem.c_str(), aside.c_str());
        } else {
            jb::log("config.xml is unreadable (%s), kept as %s; the backup is unreadable (%s), kept as %s: "
                    "starting from the defaults",
                    problem.c_str(), aside.c_str(), backupProblem.c_str(), backupAside.c_str());
        }
        return;
    }
    if (backupRead == SaveRead::Unreadable) {
        jb::log("can not read xml file");
        jb::log("config.xml is missing and the backup %s is unreadable (%s), kept as %s: starting from the defaults",
                backup.c_str(), backupProblem.c_str(), backupAside.c_str());
    }
    // Reached only when config.xml is missing and no backup could be loaded. On a first start both
    // files are absent, nothing is logged, and the defaults become the first save.
    writeData();
}

bool GameConfigData::loadSaveText(const std::string& bytes) {
    // Parsed into a local document, so both failure returns come before any field is touched.
    tinyxml2::XMLDocument document;
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) return false;
    // Values are taken by position; a short file keeps the defaults of its missing tail.
    const tinyxml2::XMLElement* element = root->FirstChildElement();
    // A file with 190 elements fills everything up to luckBuy3 and leaves firstLogIn,
    // totalGameTime and luckPending alone. An element without a value attribute still uses up its
    // position and reads as 0, not as the default.
    forEachSavedField(*this, [&](const std::string&, int& field) {
        if (!element) return;
        field = parseSavedValue(element->Attribute("value"));
        element = element->NextSiblingElement();
    });
    // Cleared first, or a second load would add its extra elements to those of the first. They are
    // cloned because the nodes belong to the local document and vanish with it on return.
    laterValues_->Clear();
    for (; element; element = element->NextSiblingElement())
        laterValues_->InsertEndChild(element->DeepClone(laterValues_.get()));
    if (coin_ > kMaxCoin) coin_ = kMaxCoin;
    if (coin_ < 0) coin_ = 0;
    // A damaged pending spin pays nothing.
    if (luckPending_ < 0 || luckPending_ > kLuckCellCount) luckPending_ = 0;
    clampShopValues();
    return true;
}

void GameConfigData::clampShopValues() {
    diamond_ = nonNegative(diamond_);
    dragon_ = nonNegative(dragon_);
    sword_ = nonNegative(sword_);
    // Hero 0 and weapon 0 are owned from the start: a fight always has someone to play and a blade.
    for (int id = 0; id < kHeroCount; ++id) heroLevel_[id] = std::clamp(heroLevel_[id], id == 0 ? 1 : 0, kHeroMaxLevel[id]);
    // The cap 20 + 10 * id gives 20, 30, 40, 50 and 60, and has to agree with the maxLevel set in
    // initData.
    for (int id = 0; id < kWeaponCount; ++id)
        weaponLevel_[id] = std::clamp(weaponLevel_[id], id == 0 ? 1 : 0, 20 + 10 * id);
    // A current hero or weapon that is not owned gives way to the first owned one.
    setCurHeroId(curHeroId_);
    if (heroLevel_[curHeroId_] == 0) curHeroId_ = 0;
    setCurWeaponId(curWeaponId_);
    if (weaponLevel_[curWeaponId_] == 0) curWeaponId_ = 0;
    setCurItemId(curItemId_);
}

void GameConfigData::writeData() {
    // Has to come before the fields are visited, or the file would hold the play time of the
    // previous save.
    addForegroundTime();
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* root = document.NewElement("config");
    document.InsertEndChild(root);
    forEachSavedField(*this, [&](const std::string& name, int& field) {
        tinyxml2::XMLElement* element = document.NewElement(name.c_str());
        element->SetAttribute("value", field);
        root->InsertEndChild(element);
    });
    // Cloned again because tinyxml2 inserts only nodes that belong to the same document.
    // laterValues_ keeps its own copies for the next save.
    for (const tinyxml2::XMLNode* later = laterValues_->FirstChild(); later; later = later->NextSibling())
        root->InsertEndChild(later->DeepClone(&document));
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // The disk's part (two fsyncs, 10 ms and more) runs on the writer thread, never in a frame.
    const std::string path = saveFilePath();
    jb::FileWriter::instance().write(path, printer.CStr(), backupFilePath(),
                                     [path](bool written) {
                                         if (!written) jb::log("config.xml not saved: %s", path.c_str());
                                     });
}

void GameConfigData::initData() {
    // The tables are built once; weapons_ stands for all four. As they are never rebuilt, record
    // pointers stay valid for the life of the profile, but a later loadSaveText does not refresh
    // the levels copied here.
    if (!weapons_.empty()) return;
    for (int id = 0; id < kWeaponCount; ++id) {
        weapons_.push_back(std::make_unique<WeaponData>(WeaponData{id, weaponLevel_[id], 20 + 10 * id}));
    }
    for (int id = 0; id < kLevelCount; ++id) {
        levels_.push_back(std::make_unique<LevelData>(
            LevelData{id, levelGravity(id), 30.0f, "levelData/level" + std::to_string(id) + ".tmx"}));
    }
    for (int id = 0; id < kHeroCount; ++id) {
        heroes_.push_back(std::make_unique<HeroData>(HeroData{id, heroLevel_[id], kHeroMaxLevel[id]}));
    }
    for (int id = 0; id < kLevelCount; ++id) {
        const int* s = kStarScores[id];
        stars_.push_back(std::make_unique<StarScore>(StarScore{id, s[0], s[1], s[2]}));
    }
}

void GameConfigData::setDailyData(int month, int day, int index) {
    // An impossible date leaves the stored date and index unchanged.
    if (month < 1 || month > 12 || day < 1 || day > 31) return;
    daily_.month = month;
    daily_.day = day;
    if (index < 0) index = 0;
    else if (index > 7) index &= 7;
    daily_.index = index;
}

void GameConfigData::setCurLevel(int level) {
    // Moving on from the last level gives 28, which is brought back to 27.
    if (level > kLevelCount - 1) level -= 1;
    currentLevel_ = level;
}

void GameConfigData::setMaxUnLockLevel() {
    // Adds one per call up to 27 without looking at the current level, so the caller decides
    // whether a new level was earned.
    if (unLockMaxLevel_ + 1 <= kLevelCount - 1) unLockMaxLevel_ += 1;
}

// The current level may come unchecked from the save file: outside 0..27 it has no record.
void GameConfigData::setCureLevelScore(int score) {
    // The record only rises; replaying a level with a lower score leaves it alone. Stars work the
    // same way.
    if (validLevel(currentLevel_) && score >= maxScore_[currentLevel_]) maxScore_[currentLevel_] = score;
}

int GameConfigData::getCurLevelScore() const {
    return validLevel(currentLevel_) ? maxScore_[currentLevel_] : 0;
}

void GameConfigData::setCurLevelStar(int stars) {
    if (validLevel(currentLevel_) && stars >= levelStar_[currentLevel_]) levelStar_[currentLevel_] = stars;
}

int GameConfigData::getCurLevelStar() const {
    return validLevel(currentLevel_) ? levelStar_[currentLevel_] : 0;
}

int GameConfigData::getStarById(int level) const { return validLevel(level) ? levelStar_[level] : 0; }

int GameConfigData::getGoalById(int level) const {
    // Read straight from the constant table, so it works before initData, unlike
    // getCurLevelStarScore.
    return validLevel(level) ? kStarScores[level][0] : 0;
}

// Null before initData, and also when the current level is outside 0..27. The profile keeps
// ownership of the record.
LevelData* GameConfigData::getCurLevelInf() {
    for (const auto& level : levels_) {
        if (level->id == currentLevel_) return level.get();
    }
    return nullptr;
}

StarScore* GameConfigData::getCurLevelStarScore() {
    for (const auto& s : stars_) {
        if (s->levelId == currentLevel_) return s.get();
    }
    return nullptr;
}

HeroData* GameConfigData::getHeroInfById(int id) {
    for (const auto& hero : heroes_) {
        if (hero->id == id) return hero.get();
    }
    return nullptr;
}

// The level lives twice: in heroLevel_, which is saved, and in the HeroData record the game reads.
// Both are updated here; writing through getAllHeroLevel changes only the first. An unknown id
// counts as hero 0, and a lower level is ignored.
void GameConfigData::setHeroById(int id, int level) {
    if (id < 0 || id >= kHeroCount) id = 0;
    if (level < heroLevel_[id]) return;
    heroLevel_[id] = level;
    // There is no record before initData, which will copy the new level from the array.
    if (HeroData* hero = getHeroInfById(id)) hero->level = level;
}

WeaponData* GameConfigData::getWeaponInfById(int id) {
    for (const auto& weapon : weapons_) {
        if (weapon->id == id) return weapon.get();
    }
    return nullptr;
}

// Follows the same rules as setHeroById, with weapon 0 standing in for an unknown id.
void GameConfigData::setWeaponById(int id, int level) {
    if (id < 0 || id >= kWeaponCount) id = 0;
    if (level < weaponLevel_[id]) return;
    weaponLevel_[id] = level;
    if (WeaponData* weapon = getWeaponInfById(id)) weapon->level = level;
}

// Every save carries the play time so far: a crash, a kill or a dead battery after a level's save
// then loses at most the seconds since that save.
void GameConfigData::addForegroundTime() {
    if (enterTime_ <= 0) return;
    const int64_t now = jb::Clock::nowSeconds();
    // A clock that was set back adds nothing. The difference is limited before the cast, since it
    // may not fit in an int.
    if (now > enterTime_) addGameTime(static_cast<int>(std::min<int64_t>(now - enterTime_, INT_MAX)));
    // Restarting from now keeps seconds from being counted twice: entered at 1000, a save at 1060
    // adds 60 and one at 1090 adds 30.
    enterTime_ = now;
}

void GameConfigData::addGameTime(int seconds) {
    totalGameTime_ = saturatingAdd(totalGameTime_, seconds);
    jb::platformLog(jb::LogPriority::Debug, "pulmox", "%d", totalGameTime_);
}

nlohmann::ordered_json GameConfigData::report() const {
    nlohmann::ordered_json saved = nlohmann::ordered_json::object();
    // Shows the fields as they stand: foreground seconds since the last save are not in
    // totalGameTime yet, and the elements held in laterValues_ are left out.
    forEachSavedField(*this, [&](const std::string& name, const int& field) { saved[name] = field; });
    return saved;
}
