#pragma once
#include <atomic>
#include <map>
#include <string>

namespace jb {

// Small key-value store saved as "UserDefault.xml" in the writable folder. Every change is
// handed at once to the FileWriter, which replaces the file atomically on its thread, so nothing
// is lost when the process dies and no change waits for the disk. flush() waits until the file
// holds every change, retrying a write that failed, and tells whether it does. A missing or
// unreadable file gives an empty store (logged). Main thread only.
class UserDefault {
public:
    static UserDefault& instance();

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool flush();

    // Forgets the in-memory state; the next access reads the file again (tests: a restart).
    void reload();
    std::string filePath();
    static const char* fileName() { return "UserDefault.xml"; }

    // The file format, exposed for tests and the fuzzer. parse() fills out from the bytes of a
    // saved file; on bad input it returns false with the reason and leaves out empty.
    using Values = std::map<std::string, std::string>;
    static bool parse(const std::string& bytes, Values& out, std::string& error);
    static std::string serialize(const Values& values);

private:
    void ensureLoaded();
    void store(const std::string& key, std::string value);
    void save();
    bool loaded_ = false;
    std::atomic<bool> unsaved_{false};  // the last write ended in failure (set on the writer thread)
    std::map<std::string, std::string> values_;
};

}  // namespace jb
