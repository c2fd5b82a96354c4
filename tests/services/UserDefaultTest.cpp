#include <fstream>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/FileUtils.h"
#include "platform/UserDefault.h"
#include "ServiceTestSupport.h"

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = jbtest::makeTempFolder();
        jb::FileUtils::instance().setWritablePath(dir_);
        jb::UserDefault::instance().reload();
    }
    void TearDown() override {
        jb::UserDefault::instance().reload();
        jbtest::removeFolder(dir_);
    }
    std::string readRaw(const std::string& path) {
        jb::FileWriter::instance().flush();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir_;
};

}  // namespace

TEST_F(UserDefaultTest, ValuesSurviveARestart) {
    jb::UserDefault& store = jb::UserDefault::instance();
    EXPECT_EQ(store.filePath(), dir_ + "UserDefault.xml");
    EXPECT_EQ(store.getIntegerForKey("tovaUserId"), 0);
    EXPECT_FALSE(store.getBoolForKey("speedUp"));
    EXPECT_EQ(store.getStringForKey("rewardIndex", "0"), "0");

    const std::string awkward = " <a & \"b\">\n\ttab 'q' \xe8\xa5\xbf ";
    // The smallest 32-bit int, written as a difference because 2147483648 itself does not fit an
    // int.
    store.setIntegerForKey("tovaUserId", -2147483647 - 1);
    store.setBoolForKey("speedUp", true);
    store.setStringForKey("rewardIndex", "7");
    store.setStringForKey("awkward", awkward);
    store.setStringForKey("blank", "   ");

    store.reload();  // a new process reading the same folder
    EXPECT_EQ(store.getIntegerForKey("tovaUserId"), -2147483647 - 1);
    EXPECT_TRUE(store.getBoolForKey("speedUp"));
    EXPECT_EQ(store.getStringForKey("rewardIndex", "0"), "7");
    EXPECT_EQ(store.getStringForKey("awkward"), awkward);
    EXPECT_EQ(store.getStringForKey("blank"), "   ");
    // A value of another kind reads as the default.
    EXPECT_EQ(store.getIntegerForKey("speedUp", 5), 5);
    EXPECT_TRUE(store.getBoolForKey("rewardIndex", true));

    store.setBoolForKey("speedUp", false);
    store.reload();
    // The default is true here, so losing the stored false would show.
    EXPECT_FALSE(store.getBoolForKey("speedUp", true));
}

TEST_F(UserDefaultTest, AnyBytesInTheFileGiveAnEmptyStoreAndALogLine) {
    const struct {
        const char* name;
        // A std::string with an explicit length, because as a C string the garbage case would end
        // at its leading zero byte.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", std::string("\x00\xff\x13junk", 7)},
        {"truncated", "<?xml version=\"1.0\"?><userDefaults><entry key=\"a\" value=\"1\"/>"},
        {"other document", "<config><coin value=\"5\"/></config>"},
    };
    jb::UserDefault& store = jb::UserDefault::instance();
    for (const auto& c : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // reload() reads them.
        std::ofstream(dir_ + "UserDefault.xml", std::ios::binary) << c.bytes;
        jbtest::LogCapture logs;
        store.reload();
        // The truncated case holds a=1 before its cut, so -1 shows that nothing from a half-read
        // file is kept.
        EXPECT_EQ(store.getIntegerForKey("a", -1), -1) << c.name;
        EXPECT_EQ(logs.countContaining("user defaults: can not read"), 1) << c.name;
        // The next change replaces the broken file with a good one.
        store.setIntegerForKey("a", 3);
        store.reload();
        EXPECT_EQ(store.getIntegerForKey("a", -1), 3) << c.name;
    }
}

TEST_F(UserDefaultTest, AFailedOrInterruptedWriteLeavesTheOldFileWhole) {
    jb::UserDefault& store = jb::UserDefault::instance();
    store.setIntegerForKey("tovaUserId", 1234);
    const std::string path = store.filePath();
    const std::string saved = readRaw(path);

    // A crash in the middle of a write leaves a partial temporary file behind.
    std::ofstream(path + ".tmp") << "<userDefaults><entry key=\"tova";
    store.reload();
    EXPECT_EQ(store.getIntegerForKey("tovaUserId"), 1234);

    // A write that fails (the file is made read-only) reports false and keeps the file.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    {
        jbtest::LogCapture quiet;
        store.setIntegerForKey("tovaUserId", 99);
        EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(readRaw(path), saved);
    EXPECT_EQ(store.getIntegerForKey("tovaUserId"), 99);  // still held in memory

    // Once writing works again, flush() saves what the failed write could not.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_TRUE(store.flush());
    store.reload();
    EXPECT_EQ(store.getIntegerForKey("tovaUserId"), 99);
}

// The file's bytes are fixed: a store written today is byte for byte the committed file.
TEST_F(UserDefaultTest, TheFileIsWrittenByteForByteAsBefore) {
    jb::UserDefault& store = jb::UserDefault::instance();
    store.setStringForKey("rewardIndex", "7");
    store.setBoolForKey("speedUp", true);
    store.setIntegerForKey("tovaUserId", -2147483647 - 1);
    store.setStringForKey("quoted", "<a & \"b\"> 'c' \xe8\xa5\xbf");
    const std::string golden = JB_TEST_DATA "/engine/UserDefault-written.xml";
    EXPECT_EQ(readRaw(store.filePath()), readRaw(golden));
}
