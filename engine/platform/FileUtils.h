#pragma once
#include <string>
#include <vector>

namespace jb {

// Resource root (read-only assets) and writable folder (save files, user defaults).
class FileUtils {
public:
    static FileUtils& instance();

    // Both folders are made absolute once, against the working folder of the moment, and stored
    // with a trailing '/': a later change of working folder, or a relative name such as
    // "Resources", can never make a path be resolved twice or against the wrong folder.
    void setResourceRoot(const std::string& dir);
    const std::string& resourceRoot() const { return resourceRoot_; }
    void setWritablePath(const std::string& dir);       // created if missing; drops the lock
    // The program's name (its preference folder and lock file) and title (messages); set before
    // the writable folder is first asked for.
    void setProgramName(const std::string& name, const std::string& title);
    // SDL's per-user preference folder for the program's name unless set (an empty or relative
    // XDG_DATA_HOME or HOME counts as unset; with neither, the working folder).
    std::string getWritablePath();

    // Takes the advisory lock "NAME.lock" (the program's name) of the writable folder for the
    // life of the process, then removes temporary files that a killed save left there. A lock
    // file without write permission is locked through a read-only open. False with the reason
    // when another process holds the lock, the lock file can not be opened or the folder can not
    // take one.
    bool lockWritablePath(std::string& error);

    // A relative path is looked up under the resource root; an absolute one is used as it is.
    std::string fullPathForFilename(const std::string& path) const;
    bool isFileExist(const std::string& path) const;
    // Whole file; false (and a log line with the path) when it cannot be read.
    bool getFileData(const std::string& path, std::string& out) const;
    std::string getStringFromFile(const std::string& path) const;
    // True when path is a symbolic link that leads nowhere (its target, or a folder on the way, is
    // missing); target gets what the link says.
    static bool isDanglingLink(const std::string& path, std::string& target);

    // Replaces path's content atomically: a uniquely named temporary file in the same folder,
    // flush, fsync, rename. A file without write permission is refused (false, logged) and left
    // as it is; an existing file's mode is kept; a symbolic link is written through, and one that
    // leads nowhere is refused (never replaced by a plain file). With a
    // backup path, the file being replaced becomes that backup first (also atomically).
    bool writeFileAtomically(const std::string& path, const std::string& bytes,
                             const std::string& backup = std::string()) const;

private:
    void keepBackup(const std::string& current, const std::string& backup) const;

    int lockFd_ = -1;
    std::string resourceRoot_;
    std::string writablePath_;
    std::string programName_ = "program";
    std::string programTitle_ = "Program";
};

}  // namespace jb
