#pragma once
#include <map>
#include <string>

namespace jb {

// Small key-value store saved as "UserDefault.xml" in the writable folder. Every change is
// written at once (atomically, through FileUtils::writeFileAtomically), so nothing is lost when
// the process dies; flush() retries a write that failed. A missing or unreadable file gives an
// empty store (logged). Main thread only.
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
    bool loaded_ = false;
    bool dirty_ = false;
    std::map<std::string, std::string> values_;
};

}  // namespace jb
