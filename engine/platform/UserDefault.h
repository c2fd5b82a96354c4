#pragma once
#include <map>
#include <string>

namespace jb {

// Small key-value store saved as "UserDefault.xml" in the writable folder, written atomically
// on flush(). A missing or unreadable file gives an empty store (logged).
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

private:
    void ensureLoaded();
    bool loaded_ = false;
    std::map<std::string, std::string> values_;
};

}  // namespace jb
