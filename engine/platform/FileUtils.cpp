#include "platform/FileUtils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <SDL.h>
#include <SDL_system.h>

#include "base/LoadWatch.h"
#include "base/Log.h"

namespace jb {

namespace {

const char kTemporaryMark[] = ".tmp-";

// An empty string stays empty: adding a slash would turn "not set" into the filesystem root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Against the working folder of the moment; "" stays "".
std::string absoluteFolder(const std::string& dir) {
    if (dir.empty()) return dir;
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(dir, error);
    if (error) return withSlash(dir);
    return withSlash(full.lexically_normal().string());
}

// The XDG rule: a variable that is empty or holds a relative path is treated as unset.
void dropUnusableFolderVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value && value[0] != '/') ::unsetenv(name);
}

// Mode for files created from scratch: what open(..., 0644) would give under the umask.
mode_t newFileMode() {
    static const mode_t mode = [] {
        mode_t mask = ::umask(022);
        ::umask(mask);
        return mode_t(0644 & ~mask);
    }();
    return mode;
}

// A fresh, unused name beside base ("base.tmp-XXXXXX"), opened for writing; -1 on failure.
int createTemporary(const std::string& base, std::string& name) {
    name = base + kTemporaryMark + "XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; true when the folder exists afterwards.
bool makeDirectories(const std::string& dir) {
    if (dir.empty() || isDirectory(dir)) return true;
    // Starts at 1 so that a leading slash never yields an empty part: "/a/b" tries "/a" at i = 2,
    // then "/a/b" at i = 4.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            // EEXIST is tolerated because something else may create the folder between the check
            // and mkdir. If a plain file has that name, the final isDirectory() still returns
            // false.
            if (!isDirectory(part) && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return isDirectory(dir);
}

std::string parentFolder(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// write() may accept only part of the data, so the loop advances by what was taken and retries
// when a signal interrupts it.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
    // Allocated and never deleted, so it stays usable while other static objects are being
    // destroyed at exit.
    static FileUtils* utils = [] {
        auto* created = new FileUtils();
        // Until the harness says otherwise, assets are the Resources/ folder beside the binary.
        if (char* base = SDL_GetBasePath()) {
            std::string beside = std::string(base) + "Resources";
            SDL_free(base);
            if (isDirectory(beside)) created->setResourceRoot(beside);
        }
        return created;
    }();
    return *utils;
}

void FileUtils::setResourceRoot(const std::string& dir) { resourceRoot_ = absoluteFolder(dir); }

void FileUtils::setWritablePath(const std::string& dir) {
    // The lock belongs to the folder in use: another folder is locked afresh.
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    writablePath_ = absoluteFolder(dir);
    if (!writablePath_.empty() && !makeDirectories(writablePath_))
        log("can not create writable folder: %s (%s)", writablePath_.c_str(), std::strerror(errno));
}

void FileUtils::setProgramName(const std::string& name, const std::string& title) {
    programName_ = name;
    programTitle_ = title;
}

std::string FileUtils::getWritablePath() {
#ifdef __ANDROID__
    // The app's internal storage, which other apps can not read.
    if (writablePath_.empty())
        if (const char* internal = SDL_AndroidGetInternalStoragePath()) writablePath_ = withSlash(internal);
#endif
    if (writablePath_.empty()) {
        dropUnusableFolderVariable("XDG_DATA_HOME");
        dropUnusableFolderVariable("HOME");
        if (char* pref = SDL_GetPrefPath("", programName_.c_str())) {
            writablePath_ = withSlash(pref);
            SDL_free(pref);
        } else {
            // No home folder at all: the working folder is the only place left to keep a save.
            log("no preference folder (%s), saving in the working folder", SDL_GetError());
            writablePath_ = absoluteFolder(".");
        }
        makeDirectories(writablePath_);
    }
    return writablePath_;
}

bool FileUtils::lockWritablePath(std::string& error) {
    const std::string folder = getWritablePath();
    if (lockFd_ >= 0) return true;
    const std::string path = folder + programName_ + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, newFileMode());
    const int refused = errno;
    // flock needs no write access: a lock file the player made read-only still locks.
    if (fd < 0 && (refused == EACCES || refused == EPERM || refused == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int failed = errno;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) {
            error = "can not open the lock file " + path + " (" + std::strerror(failed) + ")";
        } else {
            error = "can not write the data folder " + folder + " (" + std::strerror(refused) + ")";
        }
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        error = held ? "the data folder " + folder + " is in use by another running " + programTitle_
                     : "can not lock the data folder " + folder + " (" + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    // Nobody else writes here now: a temporary file is what a killed save left behind.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            const size_t mark = name.rfind(kTemporaryMark);
            if (mark != std::string::npos && mark > 0 && name.size() == mark + sizeof kTemporaryMark - 1 + 6)
                ::unlink((folder + name).c_str());
        }
        ::closedir(dir);
    }
    return true;
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
    // An empty path stays empty, otherwise it would name the resource root itself.
    if (path.empty() || path[0] == '/') return path;
    return resourceRoot_ + path;
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    const std::string full = fullPathForFilename(path);
    struct stat st;
    if (::stat(full.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    // Not on the file system: on Android the APK's assets, which only SDL's reader opens.
    SDL_RWops* file = SDL_RWFromFile(full.c_str(), "rb");
    if (!file) return false;
    SDL_RWclose(file);
    return true;
}

bool FileUtils::getFileData(const std::string& path, std::string& out) const {
    out.clear();
    LoadWatch::instance().noteLoad("file", path);
    const std::string full = fullPathForFilename(path);
    // SDL's reader opens plain files and, on Android, the APK's assets (which have no stat). A
    // folder opens for reading on Linux too, so what the file system has must be a regular file.
    struct stat st;
    const bool readable = !full.empty() && (::stat(full.c_str(), &st) != 0 || S_ISREG(st.st_mode));
    SDL_RWops* file = readable ? SDL_RWFromFile(full.c_str(), "rb") : nullptr;
    if (!file) {
        log("can not read file: %s", full.c_str());
        return false;
    }
    const Sint64 size = SDL_RWsize(file);
    if (size > 0) out.reserve(size_t(size));
    char buffer[64 * 1024];
    size_t n;
    while ((n = SDL_RWread(file, buffer, 1, sizeof buffer)) > 0) out.append(buffer, n);
    // A read gives 0 at the end and on an error alike: a known size tells them apart.
    const bool failed = size >= 0 && Sint64(out.size()) != size;
    SDL_RWclose(file);
    if (failed) {
        log("can not read file: %s", full.c_str());
        out.clear();
        return false;
    }
    return true;
}

// A missing file and an empty one both give "". Use getFileData() where the difference matters.
std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::string text;
    getFileData(path, text);
    return text;
}

bool FileUtils::isDanglingLink(const std::string& path, std::string& target) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) == 0) return false;
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size() - 1);
    target.assign(text.data(), n > 0 ? size_t(n) : 0);
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& bytes,
                                    const std::string& backup) const {
    // A symbolic link (a save kept in a synced folder, say) is written through, not replaced.
    std::string target = path;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) {
            // Its folder may come back (a synced folder mounted again): the link is left as it is.
            log("can not write file: %s (a link that leads nowhere: %s; left as it is)", path.c_str(),
                std::strerror(errno));
            return false;
        }
        target = real;
        std::free(real);
    }
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        log("can not write file: %s (it is read-only; left as it is)", target.c_str());
        return false;
    }
    std::string temporary;
    int fd = createTemporary(target, temporary);
    if (fd < 0) {
        log("can not write file: %s (%s)", temporary.c_str(), std::strerror(errno));
        return false;
    }
    const mode_t mode = exists && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : newFileMode();
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && exists && !backup.empty()) keepBackup(target, backup);
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        log("can not write file: %s (%s)", target.c_str(), std::strerror(savedErrno));
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable: without this a power cut may bring back the old name.
    int dir = ::open(parentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void FileUtils::keepBackup(const std::string& current, const std::string& backup) const {
    // A second name for the current file, renamed over the backup: the backup is always whole.
    std::string temporary;
    int fd = createTemporary(backup, temporary);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(temporary.c_str());
        if (::link(current.c_str(), temporary.c_str()) == 0) {
            const bool renamed = ::rename(temporary.c_str(), backup.c_str()) == 0;
            // When the backup already is the current file (a save killed right after its backup),
            // rename() succeeds without removing the second name.
            ::unlink(temporary.c_str());
            if (renamed) return;
        }
    }
    // A file system without hard links: a copy does the same, only slower.
    std::string bytes;
    if (!getFileData(current, bytes) || !writeFileAtomically(backup, bytes))
        log("can not keep the backup %s (%s)", backup.c_str(), std::strerror(errno));
}

}  // namespace jb
