#pragma once
#include <string>
#include <vector>

namespace jb {

// Resource root (read-only assets) and writable folder (save files, user defaults).
class FileUtils {
public:
    static FileUtils& instance();

    void setResourceRoot(const std::string& dir);       // stored with a trailing '/'
    const std::string& resourceRoot() const { return resourceRoot_; }
    void setWritablePath(const std::string& dir);       // created if missing; trailing '/'
    // SDL's per-user preference folder for "juiceblade" unless set; always ends in a separator.
    std::string getWritablePath();

    // A relative path is looked up under the resource root; an absolute one is used as it is.
    std::string fullPathForFilename(const std::string& path) const;
    bool isFileExist(const std::string& path) const;
    // Whole file; false (and a log line with the path) when it cannot be read.
    bool getFileData(const std::string& path, std::string& out) const;
    std::string getStringFromFile(const std::string& path) const;

    // Replaces path's content atomically: temporary file in the same folder, flush, fsync, rename.
    bool writeFileAtomically(const std::string& path, const std::string& bytes) const;

private:
    std::string resourceRoot_;
    std::string writablePath_;
};

}  // namespace jb
