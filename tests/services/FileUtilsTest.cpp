/*
 * Checks path resolution, reading, folder creation and atomic writing of the FileUtils singleton
 * on real files, in a folder made for each test. Written files are read back with plain stdio, so
 * a fault in the class's own reader can not hide one in its writer. The last test forks a process
 * that keeps replacing one file, reads along with it, and kills it.
 */
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/FileUtils.h"
#include "ServiceTestSupport.h"

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = jbtest::makeTempFolder(); }
    void TearDown() override { jbtest::removeFolder(dir_); }
    std::string dir_;
};

// Returns an empty string when the file can not be opened. In the killed-writer test that equals
// neither content, so a moment without any file counts as torn.
std::string readRaw(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[64 * 1024];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

}  // namespace

TEST_F(FileUtilsTest, ResolvesReadsAndReportsMissingFiles) {
    jb::FileUtils& files = jb::FileUtils::instance();
    const std::string savedRoot = files.resourceRoot();
    // The root is given without a slash and gains one. It need not exist yet: mkdir comes only
    // after the path checks.
    files.setResourceRoot(dir_ + "res");
    EXPECT_EQ(files.resourceRoot(), dir_ + "res/");
    EXPECT_EQ(files.fullPathForFilename("music/a.ogg"), dir_ + "res/music/a.ogg");
    EXPECT_EQ(files.fullPathForFilename("/abs/a.ogg"), "/abs/a.ogg");

    ASSERT_EQ(mkdir((dir_ + "res").c_str(), 0755), 0);
    // The explicit length keeps the embedded zero byte, where a plain C string would end: 6 + 1 +
    // 4 + 1 = 12.
    const std::string bytes("binary\0data\xff", 12);
    std::ofstream(dir_ + "res/blob.bin", std::ios::binary) << bytes;
    EXPECT_TRUE(files.isFileExist("blob.bin"));
    std::string out;
    EXPECT_TRUE(files.getFileData("blob.bin", out));
    EXPECT_EQ(out, bytes);

    jbtest::LogCapture logs;
    EXPECT_FALSE(files.isFileExist("nothing.xml"));
    // out still holds the blob from the read above; a failed read must empty it.
    EXPECT_FALSE(files.getFileData("nothing.xml", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(files.getStringFromFile(""), "");
    EXPECT_FALSE(files.isFileExist(""));  // a folder or nothing is not a file
    EXPECT_EQ(logs.countContaining("can not read file: " + dir_ + "res/nothing.xml"), 1);
    files.setResourceRoot(savedRoot);
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsInASlash) {
    jb::FileUtils& files = jb::FileUtils::instance();
    files.setWritablePath(dir_ + "a/b/save");
    EXPECT_EQ(files.getWritablePath(), dir_ + "a/b/save/");
    struct stat st;
    ASSERT_EQ(stat((dir_ + "a/b/save").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesOrKeepsTheOldFile) {
    jb::FileUtils& files = jb::FileUtils::instance();
    const std::string path = dir_ + "config.xml";
    ASSERT_TRUE(files.writeFileAtomically(path, "old"));
    EXPECT_EQ(readRaw(path), "old");
    // A temporary file left by an earlier crash is overwritten, not read.
    std::ofstream(path + ".tmp") << "half written";
    ASSERT_TRUE(files.writeFileAtomically(path, "new"));
    EXPECT_EQ(readRaw(path), "new");
    EXPECT_FALSE(files.isFileExist(path + ".tmp"));

    // A write that cannot happen (the temporary name is taken by a folder) keeps the old file.
    jbtest::LogCapture logs;
    // A folder can not be opened for writing, so the write fails before the real file is touched.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
    EXPECT_FALSE(files.writeFileAtomically(path, "newer"));
    EXPECT_EQ(readRaw(path), "new");
    EXPECT_EQ(logs.countContaining("can not write file: " + path + ".tmp"), 1);
    // Nor does a write into a folder that does not exist create anything.
    EXPECT_FALSE(files.writeFileAtomically(dir_ + "missing/config.xml", "x"));
}

// A writer killed at arbitrary moments: every reader, and the file left behind, sees either
// the old or the new content in full.
TEST_F(FileUtilsTest, KilledWriterNeverLeavesABrokenFile) {
    const std::string path = dir_ + "config.xml";
    // Four times readRaw's 64 KiB buffer, so a read takes several steps. With one letter per
    // content, a mixture or a short file matches neither.
    const std::string a(256 * 1024, 'a');
    const std::string b(256 * 1024, 'b');
    ASSERT_TRUE(jb::FileUtils::instance().writeFileAtomically(path, a));

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The loop below has no end, so the kernel is asked to kill the child if the parent dies
        // first.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (int i = 1;; ++i) jb::FileUtils::instance().writeFileAtomically(path, i % 2 ? b : a);
    }
    int reads = 0;
    bool sawB = false;
    bool torn = false;
    // Runs for at least 300 reads and until b has been seen; 200000 reads is the cap if b never
    // shows up.
    while (!torn && reads < 200000 && (!sawB || reads < 300)) {
        std::string now = readRaw(path);
        ++reads;
        torn = now != a && now != b;
        sawB = sawB || now == b;
    }
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child makes sure it has stopped writing before the file is read a last time.
    waitpid(child, &status, 0);
    EXPECT_FALSE(torn) << "a reader saw a partly written file";
    EXPECT_TRUE(sawB);
    std::string left = readRaw(path);
    EXPECT_TRUE(left == a || left == b);
}
