/*
 * Resolves asset paths against a resource root, picks the writable folder, and reads and replaces
 * whole files. Relative names given to the reading methods go through fullPathForFilename(), while
 * writeFileAtomically() takes its path as it stands, so callers put the writable folder in front
 * themselves. Both folders are kept with a trailing slash, which lets paths be joined by plain
 * concatenation. The writable folder is settled on first use and then remembered.
 */
#include "platform/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include "base/Log.h"

namespace jb {

namespace {

// An empty string stays empty: adding a slash would turn "not set" into the filesystem root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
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

// Examples: "saves/a.dat" gives "saves", "a.dat" gives "." and "/a.dat" gives "/".
std::string parentFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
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

void FileUtils::setResourceRoot(const std::string& dir) { resourceRoot_ = withSlash(dir); }

// An empty dir clears the setting, and the next getWritablePath() falls back to the default
// folder.
void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSlash(dir);
    if (!writablePath_.empty() && !makeDirectories(writablePath_))
        log("can not create writable folder: %s (%s)", writablePath_.c_str(), std::strerror(errno));
}

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty()) {
        if (char* pref = SDL_GetPrefPath("", "juiceblade")) {
            writablePath_ = withSlash(pref);
            SDL_free(pref);
        } else {
            // No home folder at all: the working folder is the only place left to keep a save.
            log("no preference folder (%s), saving in the working folder", SDL_GetError());
            writablePath_ = "./";
        }
        makeDirectories(writablePath_);
    }
    return writablePath_;
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
    // An empty path stays empty, otherwise it would name the resource root itself.
    if (path.empty() || path[0] == '/') return path;
    return resourceRoot_ + path;
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(fullPathForFilename(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::getFileData(const std::string& path, std::string& out) const {
    out.clear();
    const std::string full = fullPathForFilename(path);
    struct stat st;
    FILE* file = nullptr;
    // The regular-file test matters because fopen() can succeed on a directory for reading.
    if (!full.empty() && ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        file = std::fopen(full.c_str(), "rb");
    if (!file) {
        log("can not read file: %s", full.c_str());
        return false;
    }
    // The size is only a hint for the allocation; the loop reads to the end of the file whatever
    // stat() said.
    out.reserve(size_t(st.st_size));
    char buffer[64 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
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

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& bytes) const {
    // A fixed temporary name means a temporary file left by a crash is simply overwritten.
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("can not write file: %s (%s)", temporary.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete content.
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Kept now because close() may overwrite errno before the failure is logged.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    // rename() swaps the name in one step, so a reader sees either the old content or the new. It
    // needs both names on one filesystem, hence the temporary file beside the target.
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        log("can not write file: %s (%s)", path.c_str(), std::strerror(savedErrno));
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable: without this a power cut may bring back the old name.
    int dir = ::open(parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace jb
