#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    void SetUp() override {
        dir_ = jbtest::makeTempFolder();
        // The folder and lock names, and the messages, come from the program.
        jb::FileUtils::instance().setProgramName("tester", "Tester");
    }
    void TearDown() override { jbtest::removeFolder(dir_); }
    std::string dir_;
};

// Names in a folder, sorted, without "." and "..".
std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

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
    files.setResourceRoot(dir_ + "res");
    EXPECT_EQ(files.resourceRoot(), dir_ + "res/");
    EXPECT_EQ(files.fullPathForFilename("music/a.ogg"), dir_ + "res/music/a.ogg");
    EXPECT_EQ(files.fullPathForFilename("/abs/a.ogg"), "/abs/a.ogg");

    ASSERT_EQ(mkdir((dir_ + "res").c_str(), 0755), 0);
    const std::string bytes("binary\0data\xff", 12);
    std::ofstream(dir_ + "res/blob.bin", std::ios::binary) << bytes;
    EXPECT_TRUE(files.isFileExist("blob.bin"));
    std::string out;
    EXPECT_TRUE(files.getFileData("blob.bin", out));
    EXPECT_EQ(out, bytes);

    jbtest::LogCapture logs;
    EXPECT_FALSE(files.isFileExist("nothing.xml"));
    EXPECT_FALSE(files.getFileData("nothing.xml", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(files.getStringFromFile(""), "");
    EXPECT_FALSE(files.isFileExist(""));  // a folder or nothing is not a file
    EXPECT_EQ(logs.countContaining("can not read file: " + dir_ + "res/nothing.xml"), 1);
    ASSERT_EQ(mkdir((dir_ + "res/folder").c_str(), 0755), 0);
    EXPECT_FALSE(files.isFileExist("folder"));
    EXPECT_FALSE(files.getFileData("folder", out));

    // Larger than one read, and with no root at all (Android's assets: paths stay relative).
    std::string large(300 * 1024 + 7, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = char(i * 7919 % 251);
    std::ofstream(dir_ + "res/large.bin", std::ios::binary) << large;
    const std::filesystem::path savedFolder = std::filesystem::current_path();
    std::filesystem::current_path(dir_ + "res");
    files.setResourceRoot("");
    EXPECT_EQ(files.fullPathForFilename("large.bin"), "large.bin");
    EXPECT_TRUE(files.isFileExist("large.bin"));
    EXPECT_TRUE(files.getFileData("large.bin", out));
    EXPECT_TRUE(out == large) << out.size() << " bytes read of " << large.size();
    std::filesystem::current_path(savedFolder);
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
    ASSERT_TRUE(files.writeFileAtomically(path, "new"));
    EXPECT_EQ(readRaw(path), "new");
    EXPECT_EQ(folderEntries(dir_), std::vector<std::string>{"config.xml"});

    // A write that cannot happen (a folder stands where the file goes) keeps everything else.
    jbtest::LogCapture logs;
    ASSERT_EQ(mkdir((dir_ + "taken").c_str(), 0755), 0);
    EXPECT_FALSE(files.writeFileAtomically(dir_ + "taken", "newer"));
    EXPECT_EQ(readRaw(path), "new");
    EXPECT_EQ(logs.countContaining("can not write file: " + dir_ + "taken"), 1);
    EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"config.xml", "taken"}));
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

// Folders given relative to the working folder are resolved once: a later change of working
// folder, or a second resolution through the resource root, cannot move them.
TEST_F(FileUtilsTest, RelativeFoldersAreMadeAbsoluteOnce) {
    jb::FileUtils& files = jb::FileUtils::instance();
    const std::string savedRoot = files.resourceRoot();
    char* before = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    files.setWritablePath("saves");
    files.setResourceRoot("./Resources/");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(files.getWritablePath(), dir_ + "saves/");
    EXPECT_EQ(files.resourceRoot(), dir_ + "Resources/");
    EXPECT_EQ(files.fullPathForFilename("main/a.png"), dir_ + "Resources/main/a.png");
    std::ofstream(dir_ + "saves/config.xml") << "kept";
    EXPECT_TRUE(files.isFileExist(files.getWritablePath() + "config.xml"));
    ASSERT_EQ(chdir(before), 0);
    std::free(before);
    files.setResourceRoot(savedRoot);
}

// The preference folder follows the XDG rule: an empty or relative XDG_DATA_HOME (or HOME) is
// unset, so the save never lands at "/tester".
TEST_F(FileUtilsTest, EmptyOrRelativeFolderVariablesCountAsUnset) {
    struct Case {
        bool xdgSet;
        std::string xdg;
        std::string home;
        std::string expected;
    };
    const std::string home = dir_ + "home";
    const std::vector<Case> cases = {
        {false, "", home, home + "/.local/share/tester/"},
        {true, "", home, home + "/.local/share/tester/"},
        {true, "data", home, home + "/.local/share/tester/"},
        {true, dir_ + "xdg", home, dir_ + "xdg/tester/"},
        {true, "", "", dir_},
    };
    jb::FileUtils& files = jb::FileUtils::instance();
    char* before = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    jbtest::LogCapture quiet;
    for (const Case& c : cases) {
        if (c.xdgSet) setenv("XDG_DATA_HOME", c.xdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home.c_str(), 1);
        files.setWritablePath("");
        EXPECT_EQ(files.getWritablePath(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdgSet ? "'" + c.xdg + "'" : "(unset)") << " HOME=" << c.home;
    }
    ASSERT_EQ(chdir(before), 0);
    std::free(before);
}

// One process holds a data folder; another is refused while it lives. Taking the lock clears
// the temporary files a killed save left behind, and nothing else.
TEST_F(FileUtilsTest, TheDataFolderIsHeldByOneProcess) {
    for (const char* name : {"config.xml.tmp-Ab3xYz", "UserDefault.xml.tmp-000000", "notes.tmp-draft", "config.xml"})
        std::ofstream(dir_ + name) << "x";
    int ready[2];
    int finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        jb::FileUtils::instance().setWritablePath(dir_);
        std::string error;
        char byte = jb::FileUtils::instance().lockWritablePath(error) ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        if (read(finish[0], &byte, 1) < 0) _exit(1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"config.xml", "notes.tmp-draft", "tester.lock"}));

    jb::FileUtils& files = jb::FileUtils::instance();
    files.setWritablePath(dir_);
    std::string error;
    EXPECT_FALSE(files.lockWritablePath(error));
    EXPECT_EQ(error, "the data folder " + dir_ + " is in use by another running Tester");

    ASSERT_EQ(write(finish[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(files.lockWritablePath(error)) << error;
}

// The lock as the player meets it, not as root (who may open anything): a lock file left
// read-only still locks, one nobody may open is named, a folder that can take no lock file says so.
TEST_F(FileUtilsTest, ALockFileWithoutWritePermissionStillLocks) {
    struct Case {
        const char* name;
        int lockMode;     // -1: no lock file
        int folderMode;
        bool locks;
        std::string error;
    };
    const std::string lock = dir_ + "tester.lock";
    const Case cases[] = {
        {"read-only lock file", 0444, 0700, true, ""},
        {"read-only lock file in a read-only folder", 0444, 0500, true, ""},
        {"lock file nobody may open", 0000, 0700, false, "can not open the lock file " + lock + " (Permission denied)"},
        {"read-only folder without a lock file", -1, 0500, false,
         "can not write the data folder " + dir_ + " (Permission denied)"},
    };
    const uid_t player = 65534;   // root's permission bits do not bite: the test runs as nobody
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(lock.c_str());
        if (c.lockMode >= 0) {
            std::ofstream(lock) << "";
            ASSERT_EQ(chmod(lock.c_str(), mode_t(c.lockMode)), 0);
        }
        if (geteuid() == 0) {
            ASSERT_EQ(chown(dir_.c_str(), player, player), 0);
            if (c.lockMode >= 0) ASSERT_EQ(chown(lock.c_str(), player, player), 0);
        }
        ASSERT_EQ(chmod(dir_.c_str(), mode_t(c.folderMode)), 0);
        int answer[2];
        ASSERT_EQ(pipe(answer), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (geteuid() == 0 && (setgid(player) != 0 || setuid(player) != 0)) _exit(3);
            jb::FileUtils::instance().setWritablePath(dir_);
            std::string error;
            const std::string result = (jb::FileUtils::instance().lockWritablePath(error) ? "y" : "n") + error;
            _exit(write(answer[1], result.data(), result.size()) == ssize_t(result.size()) ? 0 : 1);
        }
        close(answer[1]);
        std::string result;
        char buffer[512];
        for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;) result.append(buffer, size_t(n));
        close(answer[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(result, (c.locks ? "y" : "n") + c.error);
        ASSERT_EQ(chmod(dir_.c_str(), 0700), 0);
    }
}

// Two writers of one file never mix their bytes: a small save made while a large one is being
// written leaves one of the two whole (a shared temporary name made the large one land torn).
TEST_F(FileUtilsTest, ConcurrentWritersEachUseTheirOwnTemporaryFile) {
    const std::string path = dir_ + "config.xml";
    const std::string large(64 << 20, 'L');
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        _exit(jb::FileUtils::instance().writeFileAtomically(path, large) ? 0 : 1);
    }
    // The large write has begun once its temporary file exists.
    bool started = false;
    while (!started) {
        for (const std::string& name : folderEntries(dir_)) started = started || name.rfind("config.xml.", 0) == 0;
    }
    EXPECT_TRUE(jb::FileUtils::instance().writeFileAtomically(path, "small"));
    int status = 0;
    waitpid(child, &status, 0);
    const std::string left = readRaw(path);
    EXPECT_TRUE(left == large || left == "small") << "torn file of " << left.size() << " bytes";
    EXPECT_EQ(folderEntries(dir_), std::vector<std::string>{"config.xml"});
}

// What the save relies on: the previous file kept as a backup, an existing file's mode kept, a
// read-only file refused and left alone, a symbolic link written through.
TEST_F(FileUtilsTest, AtomicWriteKeepsBackupModeAndLinks) {
    jb::FileUtils& files = jb::FileUtils::instance();
    const std::string path = dir_ + "config.xml";
    const std::string backup = path + ".bak";
    ASSERT_TRUE(files.writeFileAtomically(path, "first", backup));
    EXPECT_FALSE(files.isFileExist(backup)) << "nothing to keep before the first save";
    ASSERT_TRUE(files.writeFileAtomically(path, "second", backup));
    EXPECT_EQ(readRaw(backup), "first");
    ASSERT_TRUE(files.writeFileAtomically(path, "third", backup));
    EXPECT_EQ(readRaw(path), "third");
    EXPECT_EQ(readRaw(backup), "second");

    auto modeOf = [](const std::string& p) {
        struct stat st;
        return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0u;
    };
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(files.writeFileAtomically(path, "private"));
    EXPECT_EQ(modeOf(path), 0600u);

    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    {
        jbtest::LogCapture logs;
        EXPECT_FALSE(files.writeFileAtomically(path, "refused", backup));
        EXPECT_EQ(logs.countContaining("can not write file: " + path + " (it is read-only; left as it is)"), 1);
    }
    EXPECT_EQ(readRaw(path), "private");
    EXPECT_EQ(readRaw(backup), "second");
    EXPECT_EQ(modeOf(path), 0444u);

    ASSERT_EQ(mkdir((dir_ + "synced").c_str(), 0755), 0);
    std::ofstream(dir_ + "synced/save.xml") << "linked";
    ASSERT_EQ(symlink((dir_ + "synced/save.xml").c_str(), (dir_ + "linked.xml").c_str()), 0);
    ASSERT_TRUE(files.writeFileAtomically(dir_ + "linked.xml", "through the link"));
    struct stat st;
    ASSERT_EQ(lstat((dir_ + "linked.xml").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readRaw(dir_ + "synced/save.xml"), "through the link");
}

// A save killed right after it made its backup leaves the backup as a second name of the save;
// the next save must not leave a temporary name behind in that case.
TEST_F(FileUtilsTest, ABackupThatIsTheSaveItselfLeavesNoTemporaryName) {
    jb::FileUtils& files = jb::FileUtils::instance();
    const std::string path = dir_ + "config.xml";
    ASSERT_TRUE(files.writeFileAtomically(path, "kept"));
    ASSERT_EQ(link(path.c_str(), (path + ".bak").c_str()), 0);
    ASSERT_TRUE(files.writeFileAtomically(path, "next", path + ".bak"));
    EXPECT_EQ(readRaw(path), "next");
    EXPECT_EQ(readRaw(path + ".bak"), "kept");
    EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"config.xml", "config.xml.bak"}));
}

// A link whose target is gone (a synced folder that is not mounted) stays a link: a plain file in
// its place would cut it from the real save when the folder comes back.
TEST_F(FileUtilsTest, ALinkThatLeadsNowhereIsNeverReplaced) {
    jb::FileUtils& files = jb::FileUtils::instance();
    const std::string link = dir_ + "config.xml";
    const struct {
        const char* what;
        std::string target;
    } cases[] = {
        {"target file gone", dir_ + "config-target.xml"},
        {"its folder gone", dir_ + "unmounted/config.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        std::string target;
        EXPECT_TRUE(jb::FileUtils::isDanglingLink(link, target));
        EXPECT_EQ(target, c.target);
        {
            jbtest::LogCapture logs;
            EXPECT_FALSE(files.writeFileAtomically(link, "fresh", link + ".bak"));
            EXPECT_EQ(logs.countContaining("can not write file: " + link + " (a link that leads nowhere"), 1);
        }
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_FALSE(std::ifstream(c.target).good());
        EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"config.xml"}));
        ASSERT_EQ(unlink(link.c_str()), 0);
    }
    std::string target;
    std::ofstream(dir_ + "plain.xml") << "x";
    EXPECT_FALSE(jb::FileUtils::isDanglingLink(dir_ + "plain.xml", target));
    EXPECT_FALSE(jb::FileUtils::isDanglingLink(dir_ + "absent.xml", target));
    ASSERT_EQ(symlink((dir_ + "plain.xml").c_str(), link.c_str()), 0);
    EXPECT_FALSE(jb::FileUtils::isDanglingLink(link, target));
}
