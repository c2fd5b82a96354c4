/*
 * Checks how GameConfigData loads, guards and writes the player's save, and which ranges its
 * setters and counters keep. The helpers build a save as text from the ordered list of element
 * names, so a test can replace the element at one position, write the file, restart the profile
 * and read the value back. Saving goes through the queue of jb::FileWriter, so the file helpers
 * flush it before they touch the disk. The tests on damage follow three names in the data folder:
 * config.xml, its .bak copy and the .broken- files moved aside. The tables near the end run small
 * lambdas on new profiles and compare a single int.
 */
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml2.h>

#include "GameTestSupport.h"

namespace {

// The element names of the save file, in file order.
std::vector<std::string> savedNames() {
    // The position in this list is what counts, because the loader goes by position and not by
    // name: month is 0, coin 3, diamond 4 and luckCount 7. A name inserted in the middle shifts
    // the ones after it. These 21 names, then 64 numbered ones up to levelStar27, firstGift, 104
    // button and level counters and the last three make 193.
    std::vector<std::string> names = {
        "month",       "day",         "index",        "coin",      "diamond",     "dragon",
        "sword",       "luckCount",   "luckTotalCount", "currentLevel", "unLockMaxLevel",
        "musicEnable", "effectEnable", "curHeroId",   "heroNum",   "curItemId",   "itemNum",
        "curWeaponId", "weaponNum",   "survivalScore", "survivalLevel"};
    auto series = [&](const char* name, int count) {
        for (int i = 0; i < count; ++i) names.push_back(name + std::to_string(i));
    };
    // The two counters of one index stand side by side in the file, so a0, b0, a1, b1 and not all
    // of a before b. The levelEnter pairs start at position 102, which puts levelEnter3 at 102 + 2
    // * 3 = 108.
    auto pairs = [&](const char* a, const char* b, int count) {
        for (int i = 0; i < count; ++i) {
            names.push_back(a + std::to_string(i));
            names.push_back(b + std::to_string(i));
        }
    };
    series("heroLevel", 3);
    series("weaponLevel", 5);
    // Scores and stars exist for the levels 0 to 27, while the enter and dead counters below have
    // 29 slots, the last one (28) counting survival.
    series("maxScore", 28);
    series("levelStar", 28);
    names.push_back("firstGift");
    pairs("heroButton", "heroFullButton", 3);
    pairs("weaponButton", "weaponFullButton", 5);
    pairs("levelEnter", "levelDead", 29);
    pairs("itemButton", "itemBuy", 7);
    pairs("coinButton", "coinBuy", 4);
    pairs("luckButton", "luckBuy", 4);
    names.push_back("firstLogIn");
    names.push_back("totalGameTime");
    names.push_back("luckPending");
    return names;
}

int positionOf(const std::string& name) {
    std::vector<std::string> names = savedNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    // ADD_FAILURE marks the test as failed but lets it run on. The -1 returned then matches no
    // position in saveFileWith, so the override is left out instead of replacing a wrong element.
    ADD_FAILURE() << "no saved element " << name;
    return -1;
}

// The saves queued so far reach the disk before a test reads or replaces a file.
std::string readFile(const std::string& path) {
    // Without the flush a save still in the queue would be missing from the text. A file that does
    // not exist gives an empty string, the same as an empty file, so tests that care about the
    // difference ask std::filesystem::exists.
    jb::FileWriter::instance().flush();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The order matters: a save still queued could otherwise land after these bytes and replace
    // what the test has just put there.
    jb::FileWriter::instance().flush();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A save file with the default values, where overrides replace whole elements by position.
std::string saveFileWith(const std::map<int, std::string>& overrides, const std::string& root = "config",
                         int count = GameConfigData::kSavedElementCount) {
    // Elements without an override are written as 0, not as the values of a new profile: luckCount
    // is 0 here but 3 on a first start. That difference lets a test tell a value read from the
    // file from a default. A count below the full list cuts the tail off, and overrides at or past
    // count are not used; count must not exceed the number of names.
    std::vector<std::string> names = savedNames();
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n";
    for (int i = 0; i < count; ++i) {
        auto found = overrides.find(i);
        text += found != overrides.end() ? found->second : "<" + names[i] + " value=\"0\"/>";
        text += "\n";
    }
    return text + "</" + root + ">\n";
}

std::string element(const std::string& name, const std::string& value) {
    return "<" + name + " value=\"" + value + "\"/>";
}

}  // namespace

// Damaged saves: truncated, NUL bytes, garbage, empty, no root, and a well-formed file over 1 MiB.
std::vector<std::string> damagedSaves() {
    // Coin 7 is a value that no default has, so a partial load of one of the damaged copies shows
    // up as a coin count other than 0.
    const std::string good = saveFileWith({{3, element("coin", "7")}});
    std::string withNul = good;
    withNul[withNul.size() / 2] = '\0';
    std::string huge = good;
    // The 8 is the length of "<config>", so the 1,048,577 spaces go between the root tag and the
    // first element. The XML stays well formed and size alone is what makes this save unreadable.
    huge.insert(huge.find("<config>") + 8, std::string((1 << 20) + 1, ' '));
    return {good.substr(0, good.size() / 2), withNul, std::string("garbage \x01\xff"), std::string(""),
            std::string("<!-- -->"), std::string("<config><coin value=\"5\"/>"), huge};
}

class GameConfigDataTest : public GameTest {
protected:
    // dir_ ends with a slash, so names are appended to it directly.
    std::string savePath() const { return dir_ + "config.xml"; }
    // Names of the saves kept aside as broken, sorted.
    std::vector<std::string> brokenSaves() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename();
            // rfind with start 0 tests for a prefix. A damaged backup is named
            // config.xml.bak.broken-, which this prefix does not match, so the two kinds are
            // counted apart.
            if (name.rfind("config.xml.broken-", 0) == 0) names.push_back(name);
        }
        // directory_iterator gives entries in no particular order; sorting makes the result the
        // same on each run.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(GameConfigDataTest, FirstStartWritesTheDefaultsAsIndentedXml) {
    ASSERT_FALSE(std::filesystem::exists(savePath()));
    GameConfigData::sharedGameConfigData();

    std::string text = readFile(savePath());
    // The prefix covers the declaration, the root and the first element with its four-space
    // indent. Parsing alone would not notice a change in the white space.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n    <month value=\"0\"/>\n", 0), 0u)
        << text.substr(0, 120);

    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "config");

    // The values a new profile has that are not 0. An element absent from this map is expected to
    // be 0, so a new default other than 0 has to be entered here too.
    const std::map<std::string, int> nonZero = {
        {"luckCount", 3}, {"musicEnable", 1}, {"effectEnable", 1}, {"heroNum", 3},  {"itemNum", 7},
        {"weaponNum", 5}, {"heroLevel0", 1},  {"weaponLevel0", 1}, {"firstGift", 1}, {"firstLogIn", 1}};
    std::vector<std::string> names = savedNames();
    ASSERT_EQ(names.size(), 193u);
    size_t i = 0;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement(), ++i) {
        // Stops the test before names[i] is read past the end if the file holds more elements than
        // the list. The check of i after the loop covers the opposite case, a file with too few.
        ASSERT_LT(i, names.size());
        EXPECT_EQ(e->Name(), names[i]);
        ASSERT_NE(e->FirstAttribute(), nullptr);
        EXPECT_STREQ(e->FirstAttribute()->Name(), "value");
        EXPECT_EQ(e->FirstAttribute()->Next(), nullptr);
        auto expected = nonZero.find(names[i]);
        // The -999 is returned when the attribute is missing or not a number, so such an element
        // can not pass as a 0.
        EXPECT_EQ(e->IntAttribute("value", -999), expected == nonZero.end() ? 0 : expected->second) << names[i];
    }
    EXPECT_EQ(i, 193u);
}

// The writer's bytes are fixed: a save written today is byte for byte the committed file.
TEST_F(GameConfigDataTest, TheSaveIsWrittenByteForByteAsBefore) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setDailyData(12, 31, 7);
    profile->setCoin(999999999);
    profile->setDiamond(2147483647);
    // The level has to be chosen before the score and the stars, as both setters write to the slot
    // of the current level. Here they fill the last slots, maxScore27 and levelStar27.
    profile->setCurLevel(27);
    profile->setCureLevelScore(1000);
    profile->setCurLevelStar(3);
    profile->setSurvivalLevel(-12);
    profile->setHeroById(2, 80);
    profile->addLevelDead(28);
    profile->clearFirstLogin();
    profile->addGameTime(3600);
    profile->writeData();
    const std::string golden = JB_TEST_DATA "/game/config-written.xml";
    // Both files are read as binary through the same helper, so indentation, line ends and the
    // order of the elements count as well as the values. A missing golden file reads as an empty
    // string and fails the comparison.
    EXPECT_EQ(readFile(savePath()), readFile(golden));
}

TEST_F(GameConfigDataTest, EverySavedValueSurvivesARestart) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setDailyData(7, 3, 4);
    profile->setCoin(1234);
    profile->setDiamond(56);
    profile->addDragon(2);
    profile->addSword(7);
    profile->setCurLevel(9);
    profile->setMaxUnLockLevel();
    profile->setCureLevelScore(321);
    profile->setCurLevelStar(2);
    profile->setEfffectEnable(0);
    profile->setHeroById(2, 11);
    profile->setWeaponById(4, 17);
    profile->addLevelEnter(28);
    profile->addLevelDead(27);
    profile->addLuckBuy(2);
    profile->clearFirstLogin();
    profile->addGameTime(77);
    profile->setLuckPendingCell(13);
    profile->writeData();
    // The report is taken before the restart and holds one entry for each of the 193 saved
    // elements, so comparing the two reports covers the values that have no check of their own
    // below.
    nlohmann::ordered_json before = profile->report();

    GameConfigData* again = restartProfile();
    EXPECT_EQ(again->report(), before);
    // This needs two saved values to agree: currentLevel must come back as 9 for the getter to
    // look at the slot where 321 was stored.
    EXPECT_EQ(again->getCurLevelScore(), 321);
    EXPECT_EQ(again->getSwordNum(), 7);
    EXPECT_EQ(again->getAllWeaponLevel()[4], 17);
    EXPECT_EQ(again->getGameTime(), 77);
    EXPECT_EQ(again->getLuckPendingCell(), 13);
    EXPECT_EQ(again->getFirstLogin(), 0);
    EXPECT_EQ(before.size(), 193u);
}

TEST_F(GameConfigDataTest, ValuesAreReadAsThePositionsSay) {
    struct Case {
        const char* what;
        std::map<int, std::string> overrides;
        std::function<int(GameConfigData&)> read;
        int expected;
    };
    const int coin = positionOf("coin");
    const int diamond = positionOf("diamond");
    const int luck = positionOf("luckCount");
    // Each case writes a whole file with one or two elements replaced, restarts and reads one
    // getter. Numbers out of range are cut to the nearest limit, so 123456789012 diamonds load as
    // 2147483647, and negative coins or diamonds load as 0. An element that is present but has no
    // usable number loads as 0 and not as the default 3 of luckCount. In the swapped pair the coin
    // position holds an element named diamond with value 5, and getCoin gives that 5.
    const std::vector<Case> cases = {
        {"coin above the cap", {{coin, element("coin", "1000000000")}}, &GameConfigData::getCoin, 999999999},
        {"coin at the cap", {{coin, element("coin", "999999999")}}, &GameConfigData::getCoin, 999999999},
        {"negative coin", {{coin, element("coin", "-20")}}, &GameConfigData::getCoin, 0},
        {"coin beyond 64 bits", {{coin, element("coin", "99999999999999999999999")}}, &GameConfigData::getCoin,
         999999999},
        {"negative diamonds load as 0", {{diamond, element("diamond", "-20")}}, &GameConfigData::getDiamond, 0},
        {"huge diamonds clamp to 32 bits", {{diamond, element("diamond", "123456789012")}},
         &GameConfigData::getDiamond, 2147483647},
        {"names are not checked", {{coin, element("diamond", "5")}, {diamond, element("coin", "9")}},
         &GameConfigData::getCoin, 5},
        {"names are not checked, second", {{coin, element("diamond", "5")}, {diamond, element("coin", "9")}},
         &GameConfigData::getDiamond, 9},
        {"missing attribute", {{luck, "<luckCount/>"}}, &GameConfigData::getLuckyCount, 0},
        {"other attribute", {{luck, "<luckCount count=\"8\"/>"}}, &GameConfigData::getLuckyCount, 0},
        {"not a number", {{luck, element("luckCount", "three")}}, &GameConfigData::getLuckyCount, 0},
        {"trailing garbage", {{luck, element("luckCount", "4x")}}, &GameConfigData::getLuckyCount, 0},
        {"hexadecimal", {{luck, element("luckCount", "0x10")}}, &GameConfigData::getLuckyCount, 0},
        {"empty", {{luck, element("luckCount", "")}}, &GameConfigData::getLuckyCount, 0},
        {"signed", {{luck, element("luckCount", "+6")}}, &GameConfigData::getLuckyCount, 6},
        {"nested children are ignored", {{luck, "<luckCount value=\"2\"><x value=\"9\"/></luckCount>"}},
         &GameConfigData::getLuckyCount, 2},
    };
    for (const Case& c : cases) {
        writeFile(savePath(), saveFileWith(c.overrides));
        EXPECT_EQ(c.read(*restartProfile()), c.expected) << c.what;
    }
}

TEST_F(GameConfigDataTest, AnyRootNameIsReadByPosition) {
    // The root name and the element name are both foreign here, yet 12 arrives as the sword count
    // because it stands at position 6.
    writeFile(savePath(), saveFileWith({{positionOf("sword"), element("x", "12")}}, "notConfig"));
    EXPECT_EQ(restartProfile()->getSwordNum(), 12);
}

TEST_F(GameConfigDataTest, AShortFileKeepsTheDefaultsOfItsMissingTail) {
    // With a count of 5 the file ends after diamond. Position 7, luckCount, is missing and keeps
    // its default 3, whereas the same element with an unusable value would load as 0.
    writeFile(savePath(), saveFileWith({{positionOf("coin"), element("coin", "40")}}, "config", 5));
    GameConfigData* profile = restartProfile();
    EXPECT_EQ(profile->getCoin(), 40);
    EXPECT_EQ(profile->getLuckyCount(), 3);
    EXPECT_EQ(profile->getMusicEnable(), 1);
    EXPECT_EQ(profile->getAllHeroLevel()[0], 1);
    EXPECT_EQ(profile->getFirstLogin(), 1);

    // A root without children is still a readable save: no element overrides anything, so itemNum
    // stays 7.
    writeFile(savePath(), "<config/>");
    EXPECT_EQ(restartProfile()->getItemNum(), 7);
}

// Every way a save can be damaged: without a backup the defaults apply, and the damaged bytes
// are kept aside under a dated name instead of being overwritten by the next save.
TEST_F(GameConfigDataTest, AnUnreadableSaveWithoutBackupIsKeptAsideAndTheDefaultsApply) {
    for (const std::string& bytes : damagedSaves()) {
        SCOPED_TRACE(bytes.substr(0, 40));
        // Each round needs an empty folder. A .broken- file of the round before would break the
        // count of one, and a leftover config.xml.bak would be loaded in place of the defaults.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        log_.clear();
        writeFile(savePath(), bytes);
        GameConfigData* profile = restartProfile();
        EXPECT_EQ(profile->getCoin(), 0);
        // The damaged copies hold luckCount 0, or none at all, so 3 shows that nothing was taken
        // from them, not even the part before the damage.
        EXPECT_EQ(profile->getLuckyCount(), 3);
        EXPECT_TRUE(logged("can not read xml file"));
        const std::vector<std::string> aside = brokenSaves();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(dir_ + aside[0]), bytes);
        EXPECT_FALSE(std::filesystem::exists(savePath())) << "written by the next save only";
        profile->writeData();
        // A separate GameConfigData reads the save from the disk, so this looks at what was
        // written and not at the values the shared profile holds in memory.
        EXPECT_EQ(GameConfigData().getLuckyCount(), 3);
        EXPECT_EQ(readFile(dir_ + aside[0]), bytes);
    }
}

// Each save keeps the one before as config.xml.bak; a damaged save is moved aside and the backup
// loaded and saved again, so one bad byte costs at most the last save.
TEST_F(GameConfigDataTest, AnUnreadableSaveIsReplacedByTheBackup) {
    for (const std::string& bytes : damagedSaves()) {
        SCOPED_TRACE(bytes.substr(0, 40));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        GameConfigData* profile = restartProfile();
        // Two saves are needed to get a backup with known content: the save with 250 pushes the
        // one with 100 into config.xml.bak. After the damage to config.xml the player is back at
        // 100, one save behind.
        profile->setCoin(100);
        profile->writeData();
        profile->setCoin(250);
        profile->writeData();
        EXPECT_NE(readFile(savePath() + ".bak").find("<coin value=\"100\"/>"), std::string::npos);

        writeFile(savePath(), bytes);
        log_.clear();
        profile = restartProfile();
        EXPECT_EQ(profile->getCoin(), 100);
        const std::vector<std::string> aside = brokenSaves();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(dir_ + aside[0]), bytes);
        // Both pieces must stand in the same log line, while the text between them, which holds
        // the reason, is left open because the kinds of damage differ.
        bool told = false;
        for (const std::string& line : log_)
            told = told || (line.find("config.xml is unreadable") != std::string::npos &&
                            line.find("kept as " + dir_ + aside[0] + ": loaded the backup") != std::string::npos);
        EXPECT_TRUE(told);
        EXPECT_EQ(GameConfigData().getCoin(), 100) << "the backup's values are saved at once";
    }
}

// A missing save beside a backup (the file deleted, or its last save failed) is the backup's
// progress, not a first start: the defaults written then would replace the backup at the next save.
TEST_F(GameConfigDataTest, AMissingSaveIsTakenFromTheBackup) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setCoin(100);
    profile->writeData();
    profile->setCoin(250);
    profile->writeData();
    // The save with 250 may still be in the queue. If it were written after the unlink, config.xml
    // would exist again and the backup would not be used.
    jb::FileWriter::instance().flush();
    ASSERT_EQ(unlink(savePath().c_str()), 0);

    log_.clear();
    profile = restartProfile();
    EXPECT_EQ(profile->getCoin(), 100);
    EXPECT_TRUE(logged("config.xml is missing: loaded the backup " + savePath() + ".bak"));
    EXPECT_EQ(GameConfigData().getCoin(), 100) << "config.xml is written again at once";
    // Two more saves show that the backup goes on following the save: writing 102 moves the file
    // with 101 to .bak, in place of the 100 that was recovered.
    for (int coins : {101, 102}) {
        profile->setCoin(coins);
        profile->writeData();
    }
    EXPECT_NE(readFile(savePath() + ".bak").find("<coin value=\"101\"/>"), std::string::npos);
}

// Without a readable backup the game starts from the defaults; a damaged backup is moved aside
// like a damaged save, since the second save from the defaults would replace it.
TEST_F(GameConfigDataTest, AnUnreadableBackupIsKeptAsideAndTheDefaultsStart) {
    const std::string damagedBackup = "<config><coin";
    // Both rounds end in the defaults but log different sentences, one for a save that is missing
    // and one for a save that was itself moved aside.
    for (const bool saveDamaged : {false, true}) {
        SCOPED_TRACE(saveDamaged ? "a damaged save" : "no save");
        // Removes what the round before left, including its good config.xml, which would otherwise
        // be loaded in the second round if it were not overwritten, and its kept backup, which
        // would make the count below 2.
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(entry.path());
        if (saveDamaged) writeFile(savePath(), "<config><coin value=");
        writeFile(savePath() + ".bak", damagedBackup);
        log_.clear();
        GameConfigData* profile = restartProfile();
        EXPECT_EQ(profile->getCoin(), 0);
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename();
            if (name.rfind("config.xml.bak.broken-", 0) == 0) kept.push_back(name);
        }
        ASSERT_EQ(kept.size(), 1u);
        const std::string backupKept = "unreadable (not a well-formed save), kept as " + dir_ + kept[0];
        if (saveDamaged) {
            ASSERT_EQ(brokenSaves().size(), 1u);
            EXPECT_TRUE(logged("config.xml is unreadable (not a well-formed save), kept as " + dir_ + brokenSaves()[0] +
                               "; the backup is " + backupKept + ": starting from the defaults"));
        } else {
            EXPECT_TRUE(logged("config.xml is missing and the backup " + savePath() + ".bak is " + backupKept +
                               ": starting from the defaults"));
        }
        // The first save creates config.xml and the second turns it into config.xml.bak. That is
        // the moment at which a damaged backup still lying under its old name would be lost, so
        // the kept bytes are compared after both.
        for (int coins : {5, 6}) {
            profile->setCoin(coins);
            profile->writeData();
        }
        jb::FileWriter::instance().flush();
        EXPECT_EQ(readFile(dir_ + kept[0]), damagedBackup);
        EXPECT_EQ(GameConfigData().getCoin(), 6);
    }
}

// On a full disk the damaged save is moved aside and the backup loaded, but its save fails, so
// config.xml is gone; once space is freed, the next start must find the backup again. Runs on a
// small tmpfs (needs the right to mount; skipped without it).
TEST_F(GameConfigDataTest, AFullDiskThenFreedSpaceKeepsTheBackupsProgress) {
    const std::string disk = dir_ + "disk";
    ASSERT_TRUE(std::filesystem::create_directory(disk));
    // The mount must come before the writable path is set, so that the saves land on the small
    // disk and not in the folder beneath it. GTEST_SKIP leaves the test at once, before there is
    // anything to unmount.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "can not mount a tmpfs here: " << std::strerror(errno);
    // The destructor also runs when an ASSERT leaves the test early, so the mount does not stay
    // behind. MNT_DETACH takes it out of the tree even if a file on it is still open.
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    jb::FileUtils::instance().setWritablePath(disk);
    const std::string save = disk + "/config.xml";
    GameConfigData* profile = restartProfile();
    profile->setCoin(100);
    profile->writeData();
    profile->writeData();   // the good save becomes config.xml.bak
    // The damage has to be written before the disk is filled, since afterwards there would be no
    // room for these bytes.
    writeFile(save, "<config><coin value=");
    const std::string filler = disk + "/filler";
    {
        // Writes blocks of 4096 bytes until a flush fails. The flush after each block makes the
        // lack of space show in the stream state, which ends the loop at the next write. The inner
        // scope closes the file before the profile restarts.
        std::ofstream fill(filler, std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size())) fill.flush();
    }

    log_.clear();
    // Progress is right in memory although nothing could be written. On the disk the backup is now
    // the last good copy, with no config.xml beside it.
    EXPECT_EQ(restartProfile()->getCoin(), 100);
    EXPECT_TRUE(logged("config.xml not saved: " + save)) << "the disk is full";
    EXPECT_FALSE(std::filesystem::exists(save));

    ASSERT_EQ(unlink(filler.c_str()), 0);
    log_.clear();
    profile = restartProfile();
    EXPECT_EQ(profile->getCoin(), 100);
    EXPECT_TRUE(logged("config.xml is missing: loaded the backup " + save + ".bak"));
    // The first save is written beside the recovered one and the second moves it on, so both
    // config.xml and its backup are checked after the space is back.
    profile->writeData();
    profile->writeData();
    EXPECT_EQ(restartProfile()->getCoin(), 100);
    EXPECT_NE(readFile(save + ".bak").find("<coin value=\"100\"/>"), std::string::npos);
}

// A later version appends values after today's list: they are kept, in order, by every save.
TEST_F(GameConfigDataTest, ValuesOfALaterVersionAreKeptAfterTheList) {
    const std::string later = "<newCounter value=\"7\"/>\n<newTable value=\"1\" kind=\"x\">\n<row value=\"2\"/>\n</newTable>";
    std::string text = saveFileWith({{positionOf("coin"), element("coin", "40")}});
    // rfind finds the closing tag of the root, so the extra elements come after luckPending,
    // behind the 193 known positions. Put further up they would be read as values of this list.
    text.insert(text.rfind("</config>"), later + "\n");
    writeFile(savePath(), text);
    GameConfigData* profile = restartProfile();
    EXPECT_EQ(profile->getCoin(), 40);
    EXPECT_EQ(profile->getGameTime(), 0) << "the last known value is read from its position";
    profile->setCoin(41);
    profile->writeData();
    // The unknown elements come back with the indentation of the writer, four spaces for each
    // level, and with attributes and children intact: the second attribute kind and the nested row
    // must still be there.
    const std::string kept = "    <newCounter value=\"7\"/>\n    <newTable value=\"1\" kind=\"x\">\n"
                             "        <row value=\"2\"/>\n    </newTable>\n</config>\n";
    // The first round looks at the save made after the load above, the second at one made by a
    // further start. Elements that were dropped or doubled on reloading would show in the second.
    for (int start = 0; start < 2; ++start) {
        const std::string written = readFile(savePath());
        // Guards the subtraction below: both sizes are unsigned, so a text shorter than kept would
        // wrap to a huge offset and substr would throw.
        ASSERT_GE(written.size(), kept.size());
        EXPECT_EQ(written.substr(written.size() - kept.size()), kept) << written.substr(written.size() - 300);
        EXPECT_NE(written.find("    <luckPending value=\"0\"/>\n    <newCounter"), std::string::npos);
        restartProfile()->writeData();
    }
    EXPECT_EQ(restartProfile()->getCoin(), 41);
}

// Broken saves found on later starts never overwrite one kept before.
TEST_F(GameConfigDataTest, BrokenSavesKeptAsideAreNeverOverwritten) {
    // The starts follow each other closely, so a name made from the date alone may come out the
    // same for all three. No save is written in between, so no backup comes into play either.
    for (const char* bytes : {"first damage", "second damage", "third damage"}) {
        writeFile(savePath(), bytes);
        restartProfile();
    }
    std::vector<std::string> kept;
    for (const std::string& name : brokenSaves()) kept.push_back(readFile(dir_ + name));
    // The contents are sorted because the order of the file names need not be the order in which
    // the damage happened.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first damage", "second damage", "third damage"}));
}

// A read-only save is the player's own choice: it is neither replaced nor made writable.
TEST_F(GameConfigDataTest, AReadOnlySaveIsLeftAsItIs) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setCoin(40);
    profile->writeData();
    // readFile flushes, so the save with 40 is on the disk before chmod makes the file read-only.
    const std::string before = readFile(savePath());
    ASSERT_EQ(chmod(savePath().c_str(), 0444), 0);
    profile->setCoin(41);
    profile->writeData();
    // Replacing a file by rename needs the right to write in the folder, not on the file, so mode
    // 0444 alone would not stop it. That is why the bytes, the mode and the log line are checked
    // separately.
    EXPECT_EQ(readFile(savePath()), before);
    struct stat st;
    ASSERT_EQ(stat(savePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_TRUE(logged("config.xml not saved: " + savePath()));
    EXPECT_EQ(restartProfile()->getCoin(), 40);
}

// A data folder given relative to the working folder holds the save across starts (it was
// looked up under the resources, not found, and overwritten with the defaults).
TEST_F(GameConfigDataTest, ARelativeDataFolderKeepsTheSave) {
    // With a null buffer glibc allocates the result itself, which is why it is released with
    // std::free at the end.
    char* before = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // Set after chdir, because the relative name is meant to resolve against the test folder.
    // saveFilePath then gives the full path below dir_.
    jb::FileUtils::instance().setWritablePath("saves");
    GameConfigData* profile = restartProfile();
    profile->setCoin(321);
    profile->writeData();
    EXPECT_EQ(restartProfile()->getCoin(), 321);
    EXPECT_EQ(GameConfigData::saveFilePath(), dir_ + "saves/config.xml");
    // The working folder belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    ASSERT_EQ(chdir(before), 0);
    std::free(before);
}

// Values near the 32-bit limit in the save stop there instead of turning negative.
TEST_F(GameConfigDataTest, GainsSaturateAtTheLimitsOf32Bits) {
    struct Case {
        const char* what;
        std::function<int(GameConfigData&)> run;
        int expected;
    };
    using P = GameConfigData;
    // Five below the limit, 2147483642: adding 5 is the exact fit and adding 6 is the smallest
    // gain that has to be cut. The loss case mirrors this, as 0 + (INT_MIN + 1) - 10 would pass
    // INT_MIN and stops there.
    const int top = INT_MAX - 5;
    const std::vector<Case> cases = {
        {"addDiamond", [&](P& p) { p.setDiamond(top); p.addDiamond(400); return p.getDiamond(); }, INT_MAX},
        {"addDragon", [&](P& p) { p.setDragonNum(top); p.addDragon(6); return p.getDragonNum(); }, INT_MAX},
        {"addSword", [&](P& p) { p.setSwordNum(top); p.addSword(6); return p.getSwordNum(); }, INT_MAX},
        {"addLuck", [&](P& p) { p.setLuckyCount(top); p.addLuck(9); return p.getLuckyCount(); }, INT_MAX},
        {"addTotalLuck", [&](P& p) { p.setLuckTotalCount(top); p.addTotalLuck(9); return p.getLuckTotalCount(); }, INT_MAX},
        {"addGameTime", [&](P& p) { p.addGameTime(top); p.addGameTime(3600); return p.getGameTime(); }, INT_MAX},
        {"addLuckCoin", [&](P& p) { p.addLuckCoin(top); p.addLuckCoin(100); return p.getLuckCoin(); }, INT_MAX},
        {"addLuckDia", [&](P& p) { p.addLuckDia(top); p.addLuckDia(100); return p.getLuckDia(); }, INT_MAX},
        {"addDiamond of a loss", [&](P& p) { p.addDiamond(INT_MIN + 1); p.addDiamond(-10); return p.getDiamond(); }, INT_MIN},
        {"an exact fit", [&](P& p) { p.setDiamond(top); p.addDiamond(5); return p.getDiamond(); }, INT_MAX},
    };
    for (const Case& c : cases) {
        GameConfigData profile;
        EXPECT_EQ(c.run(profile), c.expected) << c.what;
    }
    // A counter at the limit in the file stays there, and so does what is saved.
    writeFile(savePath(), saveFileWith({{positionOf("diamond"), element("diamond", "2147483600")},
                                        {positionOf("levelEnter3"), element("levelEnter3", "2147483647")}}));
    GameConfigData* profile = restartProfile();
    // 2147483600 + 400 would be 2147484000, which is 353 above INT_MAX, so the sum stops at
    // 2147483647. levelEnter3 is already at the limit and one more visit leaves it there.
    profile->addDiamond(400);
    profile->addLevelEnter(3);
    profile->writeData();
    EXPECT_EQ(restartProfile()->getDiamond(), INT_MAX);
    EXPECT_EQ(GameConfigData::sharedGameConfigData()->getLevelEnter(3), INT_MAX);
}

// Coins stay under the cap that the loader applies: a gain past it used to be saved and then cut
// at the next start, so the coins of the last level were lost.
TEST_F(GameConfigDataTest, CoinGainsStopAtTheCap) {
    // The pairs lie around the cap of 999999999: 999993999 + 6000 meets it exactly, 999993998 +
    // 6000 stays one below and is not touched, and 999999990 + 1645 would be 1000001635 and is
    // cut. A loss at the cap is subtracted as usual.
    const struct {
        int coins, gain, expected;
    } cases[] = {
        {999999990, 1645, 999999999}, {999999999, 1, 999999999},       {999993999, 6000, 999999999},
        {999993998, 6000, 999999998}, {0, 2147483647, 999999999},      {999999999, -9, 999999990},
    };
    for (const auto& c : cases) {
        GameConfigData profile;
        profile.setCoin(c.coins);
        profile.addCoin(c.gain);
        EXPECT_EQ(profile.getCoin(), c.expected) << c.coins << " + " << c.gain;
    }
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setCoin(1000000500);
    EXPECT_EQ(profile->getCoin(), 999999999);
    profile->setCoin(999999990);
    profile->addCoin(1645);
    profile->writeData();
    // The file itself must hold the capped number. Checking after the restart alone would not
    // tell, since the loader would cut a larger one to the same value.
    EXPECT_NE(readFile(savePath()).find("<coin value=\"999999999\"/>"), std::string::npos);
    EXPECT_EQ(restartProfile()->getCoin(), 999999999);
}

TEST_F(GameConfigDataTest, OperationsKeepTheirInvariants) {
    struct Case {
        const char* what;
        std::function<int(GameConfigData&)> run;   // acts on a fresh profile, returns what it reads
        int expected;
    };
    using P = GameConfigData;
    // What an index out of range does depends on the group: the hero and weapon setters fall back
    // to 0, the button and level counters read -1, and getStarById and getGoalById give 0.
    // setDailyData drops the whole call for a wrong month or day but keeps it for a wrong index,
    // storing 1 for 9 and 0 for -3. The set methods turn negative amounts into 0, while addCoin
    // and addLuck let the value go below zero, as in 3 - 5 = -2.
    const std::vector<Case> cases = {
        {"setCurLevel(28) stores 27", [](P& p) { p.setCurLevel(28); return p.getCurLevel(); }, 27},
        {"setCurLevel(27) stores 27", [](P& p) { p.setCurLevel(27); return p.getCurLevel(); }, 27},
        {"setCurLevel(3) stores 3", [](P& p) { p.setCurLevel(3); return p.getCurLevel(); }, 3},
        {"unlock from 0", [](P& p) { p.setMaxUnLockLevel(); return p.getMaxUnLockLevel(); }, 1},
        {"unlock stops at 27",
         [](P& p) {
             // More calls than there are levels: the value climbs from 0 by 1 and must stay at 27
             // for the remaining calls.
             for (int i = 0; i < 40; ++i) p.setMaxUnLockLevel();
             return p.getMaxUnLockLevel();
         },
         27},
        {"a best score only grows",
         [](P& p) {
             p.setCurLevel(4);
             p.setCureLevelScore(300);
             p.setCureLevelScore(299);
             return p.getCurLevelScore();
         },
         300},
        {"an equal best score is stored",
         [](P& p) {
             p.setCureLevelScore(300);
             p.setCureLevelScore(300);
             return p.getCurLevelScore();
         },
         300},
        {"stars only grow",
         [](P& p) {
             // Stars are stored for the current level, which is 0 on a new profile, so they are
             // read back with getStarById(0).
             p.setCurLevelStar(3);
             p.setCurLevelStar(1);
             return p.getStarById(0);
         },
         3},
        {"getStarById(28)", [](P& p) { return p.getStarById(28); }, 0},
        {"getGoalById(28)", [](P& p) { return p.getGoalById(28); }, 0},
        {"getGoalById(-1)", [](P& p) { return p.getGoalById(-1); }, 0},
        {"getGoalById(27)", [](P& p) { return p.getGoalById(27); }, 700},
        {"a lower hero level changes nothing",
         [](P& p) {
             p.setHeroById(1, 5);
             p.setHeroById(1, 3);
             return p.getAllHeroLevel()[1];
         },
         5},
        {"setHeroById(7, 2) acts on hero 0", [](P& p) { p.setHeroById(7, 2); return p.getAllHeroLevel()[0]; }, 2},
        {"setHeroById(-1, 4) acts on hero 0", [](P& p) { p.setHeroById(-1, 4); return p.getAllHeroLevel()[0]; }, 4},
        {"hero record follows",
         [](P& p) {
             // initData builds the hero records, so it comes first here: the later setHeroById has
             // to update the record as well as the saved level. TheRecordListsAreBuiltOnce covers
             // the other order.
             p.initData();
             p.setHeroById(2, 9);
             return p.getHeroInfById(2)->level;
         },
         9},
        {"setWeaponById(9, 4) acts on weapon 0",
         [](P& p) { p.setWeaponById(9, 4); return p.getAllWeaponLevel()[0]; }, 4},
        {"a lower weapon level changes nothing",
         [](P& p) {
             p.setWeaponById(3, 6);
             p.setWeaponById(3, 2);
             return p.getAllWeaponLevel()[3];
         },
         6},
        {"addLevelEnter(29) changes nothing",
         [](P& p) {
             // The sum over the slots 0 to 28 shows that the call was dropped and did not land in
             // some other counter.
             p.addLevelEnter(29);
             int total = 0;
             for (int i = 0; i <= 28; ++i) total += p.getLevelEnter(i);
             return total;
         },
         0},
        {"getLevelEnter(29)", [](P& p) { return p.getLevelEnter(29); }, -1},
        {"addLevelEnter(28) counts survival", [](P& p) { p.addLevelEnter(28); return p.getLevelEnter(28); }, 1},
        {"getLevelDead(-1)", [](P& p) { return p.getLevelDead(-1); }, -1},
        {"getHeroButtonByIndex(3)", [](P& p) { return p.getHeroButtonByIndex(3); }, -1},
        {"getHeroFullByIndex(2)", [](P& p) { p.addHeroFullByIndex(2); return p.getHeroFullByIndex(2); }, 1},
        {"getWeaponButtonByIndex(5)", [](P& p) { return p.getWeaponButtonByIndex(5); }, -1},
        {"getWeaponFullByIndex(4)", [](P& p) { p.addWeaponFullByIndex(4); return p.getWeaponFullByIndex(4); }, 1},
        {"getItemButton(7)", [](P& p) { return p.getItemButton(7); }, -1},
        {"getItemBuy(6)", [](P& p) { p.addItemBuy(6); return p.getItemBuy(6); }, 1},
        {"getCoinButton(4)", [](P& p) { return p.getCoinButton(4); }, -1},
        {"getCoinBuy(3)", [](P& p) { p.addCoinBuy(3); return p.getCoinBuy(3); }, 1},
        {"the fourth spin-pack slot is not counted", [](P& p) { p.addLuckButton(3); return p.getLuckButton(3); }, -1},
        {"getLuckBuy(2)", [](P& p) { p.addLuckBuy(2); p.addLuckBuy(2); return p.getLuckBuy(2); }, 2},
        {"setDailyData(13, 5, 2) changes nothing", [](P& p) { p.setDailyData(13, 5, 2); return p.getDailyData()->month; }, 0},
        {"setDailyData(5, 0, 2) changes nothing", [](P& p) { p.setDailyData(5, 0, 2); return p.getDailyData()->month; }, 0},
        {"setDailyData(5, 32, 2) changes nothing", [](P& p) { p.setDailyData(5, 32, 2); return p.getDailyData()->day; }, 0},
        {"setDailyData(5, 6, 9) stores index 1", [](P& p) { p.setDailyData(5, 6, 9); return p.getDailyData()->index; }, 1},
        {"setDailyData(5, 6, -3) stores index 0", [](P& p) { p.setDailyData(5, 6, -3); return p.getDailyData()->index; }, 0},
        {"setDailyData(5, 6, 7) stores index 7", [](P& p) { p.setDailyData(5, 6, 7); return p.getDailyData()->index; }, 7},
        {"setDailyData(12, 31, 0) stores the day", [](P& p) { p.setDailyData(12, 31, 0); return p.getDailyData()->day; }, 31},
        {"an equal survival score keeps the best",
         [](P& p) {
             p.setSurvivalScore(50);
             p.setSurvivalScore(50);
             p.setSurvivalScore(20);
             return p.getSurvivalScore();
         },
         50},
        {"setSurvivalLevel is plain", [](P& p) { p.setSurvivalLevel(9); p.setSurvivalLevel(4); return p.getSurvivalLevel(); }, 4},
        {"setCoin(-5) stores 0", [](P& p) { p.setCoin(-5); return p.getCoin(); }, 0},
        {"addCoin does not check", [](P& p) { p.addCoin(-5); return p.getCoin(); }, -5},
        {"setDiamond(-1) stores 0", [](P& p) { p.setDiamond(-1); return p.getDiamond(); }, 0},
        {"setDragonNum(-1) stores 0", [](P& p) { p.setDragonNum(-1); return p.getDragonNum(); }, 0},
        {"setSwordNum(-1) stores 0", [](P& p) { p.setSwordNum(-1); return p.getSwordNum(); }, 0},
        {"setLuckyCount(-2) stores 0", [](P& p) { p.setLuckyCount(-2); return p.getLuckyCount(); }, 0},
        {"addLuck(-5) does not check", [](P& p) { p.addLuck(-5); return p.getLuckyCount(); }, -2},
        {"setLuckTotalCount(-2) stores 0", [](P& p) { p.setLuckTotalCount(-2); return p.getLuckTotalCount(); }, 0},
        {"addTotalLuck counts both", [](P& p) { p.addTotalLuck(2); return p.getLuckTotalCount() * 10 + p.getCurLuckCount(); }, 22},
        {"setCurHeroId(3) stores 0", [](P& p) { p.setCurHeroId(2); p.setCurHeroId(3); return p.getCurHeroId(); }, 0},
        {"setCurWeaponId(5) stores 0", [](P& p) { p.setCurWeaponId(4); p.setCurWeaponId(5); return p.getCurWeaponId(); }, 0},
        {"setCurWeaponId(4) stores 4", [](P& p) { p.setCurWeaponId(4); return p.getCurWeaponId(); }, 4},
        {"setCurItemId(7) stores 0", [](P& p) { p.setCurItemId(6); p.setCurItemId(7); return p.getCurItemId(); }, 0},
        {"setCurItemId(-1) stores 0", [](P& p) { p.setCurItemId(-1); return p.getCurItemId(); }, 0},
        {"subFirstByIndex(1) uses the gift", [](P& p) { p.subFirstByIndex(1); return p.getFirstData().firstGift; }, 0},
        {"subFirstByIndex(0) changes nothing", [](P& p) { p.subFirstByIndex(0); return p.getFirstData().firstGift; }, 1},
        {"clearFirstLogin", [](P& p) { p.clearFirstLogin(); return p.getFirstLogin(); }, 0},
        {"a current level from outside 0..27 has no score",
         [](P& p) {
             // 28 is stored as 27, but 40 is not treated that way: were it 27 too, the score of 10
             // would be kept and read back. Instead the score is not recorded and the getter gives
             // 0.
             p.setCurLevel(40);
             p.setCureLevelScore(10);
             return p.getCurLevelScore();
         },
         0},
    };
    for (const Case& c : cases) {
        // A new profile for each case, and no lambda calls writeData. Many expected values count
        // on the defaults, such as the luckCount of 3, so a change carried over from another case
        // would spoil them.
        GameConfigData profile;
        EXPECT_EQ(c.run(profile), c.expected) << c.what;
    }
}

TEST_F(GameConfigDataTest, TheRecordListsAreBuiltOnce) {
    GameConfigData profile;
    EXPECT_EQ(profile.getCurLevelInf(), nullptr);
    // The level is set before the records exist, and the record must pick it up when initData
    // builds it: hero 1 has level 6 below.
    profile.setHeroById(1, 6);
    profile.initData();
    // The second call must leave the lists as they are. If it appended them again, a lookup by
    // position would find a record for hero 3 or weapon 5, where nullptr is expected.
    profile.initData();

    // Indexed by level: level 5 and the levels 21 to 27 have no gravity, the others have -450.
    const float gravity[28] = {-450, -450, -450, -450, -450, 0,    -450, -450, -450, -450,
                               -450, -450, -450, -450, -450, -450, -450, -450, -450, -450,
                               -450, 0,    0,    0,    0,    0,    0,    0};
    for (int level = 0; level < 28; ++level) {
        profile.setCurLevel(level);
        const LevelData* data = profile.getCurLevelInf();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->id, level);
        EXPECT_EQ(data->gravity, gravity[level]) << level;
        EXPECT_EQ(data->time, 30.0f);
        EXPECT_EQ(data->mapFile, "levelData/level" + std::to_string(level) + ".tmx");
        const StarScore* stars = profile.getCurLevelStarScore();
        ASSERT_NE(stars, nullptr);
        // The goal of a level and its one-star score are the same number, reached by two getters.
        // The checks that follow ask for strictly rising scores, so no two star ratings share a
        // limit.
        EXPECT_EQ(stars->oneStar, profile.getGoalById(level));
        EXPECT_LT(stars->oneStar, stars->twoStars);
        EXPECT_LT(stars->twoStars, stars->threeStars);
    }
    profile.setCurLevel(20);
    EXPECT_EQ(profile.getCurLevelStarScore()->threeStars, 800);
    profile.setCurLevel(0);
    EXPECT_EQ(profile.getCurLevelStarScore()->twoStars, 200);

    const int heroMax[3] = {20, 40, 80};
    for (int id = 0; id < 3; ++id) {
        EXPECT_EQ(profile.getHeroInfById(id)->maxLevel, heroMax[id]);
    }
    EXPECT_EQ(profile.getHeroInfById(1)->level, 6);
    EXPECT_EQ(profile.getHeroInfById(3), nullptr);
    for (int id = 0; id < 5; ++id) {
        // The highest levels rise by 10 for each weapon: 20, 30, 40, 50 and 60. Weapon 0 alone
        // starts at level 1, the default of weaponLevel0.
        EXPECT_EQ(profile.getWeaponInfById(id)->maxLevel, 20 + 10 * id);
        EXPECT_EQ(profile.getWeaponInfById(id)->level, id == 0 ? 1 : 0);
    }
    EXPECT_EQ(profile.getWeaponInfById(5), nullptr);
    profile.setCurWeaponId(3);
    EXPECT_EQ(profile.getCurWeaponInf()->id, 3);
    EXPECT_EQ(profile.getCurHeroInf()->id, 0);
}

TEST_F(GameConfigDataTest, PlayTimeIsAddedAndLogged) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->addGameTime(30);
    profile->addGameTime(12);
    EXPECT_EQ(profile->getGameTime(), 42);
    EXPECT_TRUE(logged("pulmox: 30"));
    // The log gives the total so far and not the part just added: 30 + 12 is reported as 42.
    EXPECT_TRUE(logged("pulmox: 42"));
}

// Every save carries the play time so far, not only those of quitting and going to the
// background: a killed game kept 0 s after many saved levels.
TEST_F(GameConfigDataTest, EverySaveCarriesThePlayTimeSoFar) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setEnterTime(static_cast<int64_t>(kNow));
    // Whole seconds since the enter time are counted, and the fraction must not be lost between
    // saves. If each save counted anew from its own moment, the 29.5 s from 50.5 to 80 would add
    // 29 and give 79 instead of 80.
    const struct {
        double at;
        int saved;
    } saves[] = {{kNow + 50.5, 50}, {kNow + 80, 80}, {kNow + 80.9, 80}, {kNow + 81, 81}};
    for (const auto& save : saves) {
        jb::Clock::setNow(save.at);
        profile->writeData();
        // Read by a separate object, so the saved file is what counts. The shared profile keeps
        // running and carries its enter time into the next round.
        EXPECT_EQ(GameConfigData().getGameTime(), save.saved) << "saved at +" << save.at - kNow;
    }
    EXPECT_EQ(profile->getGameTime(), 81);
    // An enter time of 0 stops the counting: the clock then moves on to +500, but the save still
    // holds 81.
    profile->setEnterTime(0);   // in the background: the time does not count
    jb::Clock::setNow(kNow + 500);
    profile->writeData();
    EXPECT_EQ(GameConfigData().getGameTime(), 81);
}

TEST_F(GameConfigDataTest, RunTimeStateIsNotSaved) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setAnima(false);
    profile->setPause(true);
    profile->setGameKind(1);
    profile->setTipId(7);
    // One call feeds two counters with different lives: the total of 3 is saved and comes back,
    // while the count of the current run starts again at 0.
    profile->addTotalLuck(3);
    profile->addLuckCoin(20);
    profile->addLuckDia(2);
    profile->setLogInTime(5);
    profile->setEnterTime(6);
    profile->writeData();
    GameConfigData* again = restartProfile();
    // The flag was set to false before the save, so true here is the starting value of a new
    // profile and not something read from the file.
    EXPECT_TRUE(again->getAnima());
    EXPECT_FALSE(again->getPause());
    EXPECT_EQ(again->getGameKind(), 0);
    EXPECT_EQ(again->getTipId(), 0);
    EXPECT_EQ(again->getCurLuckCount(), 0);
    EXPECT_EQ(again->getLuckTotalCount(), 3);
    EXPECT_EQ(again->getLuckCoin(), 0);
    EXPECT_EQ(again->getLuckDia(), 0);
    EXPECT_EQ(again->getLogInTime(), 0);
    EXPECT_EQ(again->getEnterTime(), 0);
}
