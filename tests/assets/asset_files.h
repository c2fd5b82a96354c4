// Helpers shared by the asset tests: reading the manifest and files of the shipped Resources/.
#pragma once
#include <SDL_image.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace assets {

// Reads files below the folder that the build passes in as JB_RESOURCES; callers give paths
// relative to it. A file that cannot be opened reads as an empty string, so exists() is there to
// tell missing from empty. Surfaces from loadRgba() have the byte layout that alphaAt() indexes.
inline const std::string kResources = JB_RESOURCES;

inline std::string readFile(const std::string& rel) {
    std::ifstream in(kResources + "/" + rel, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline bool exists(const std::string& rel) {
    std::ifstream in(kResources + "/" + rel, std::ios::binary);
    return in.good();
}

inline std::vector<std::string> manifest() {
    std::vector<std::string> paths;
    std::istringstream in(readFile("manifest.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) paths.push_back(line);
    return paths;
}

inline bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The picture decoded as 32-bit RGBA, or null.
inline Surface loadRgba(const std::string& rel) {
    Surface raw(IMG_Load((kResources + "/" + rel).c_str()));
    if (!raw) return nullptr;
    // On a little-endian machine this format lies in memory as R, G, B, A, which puts alpha at
    // byte 3.
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

inline unsigned char alphaAt(const SDL_Surface* s, int x, int y) {
    // Rows are pitch bytes apart, which can be more than width * 4.
    const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
    return row[x * 4 + 3];
}

}  // namespace assets
