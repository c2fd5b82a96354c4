#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace jb {

// Background music and sound effects (SDL2_mixer). Without an audio device (headless) every
// call is still counted, so tests and the --report can see what the game asked to play. A sound
// file that is missing or cannot be decoded plays nothing and is logged once per path.
// Paths are relative to the resource root. Main thread only.
class AudioEngine {
public:
    static AudioEngine& instance();

    bool init(bool withDevice);   // false when the device cannot be opened (then counts only)
    void shutdown();

    void playBackgroundMusic(const std::string& path, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    unsigned playEffect(const std::string& path, bool loop = false);  // 0 when nothing plays
    void stopEffect(unsigned id);
    void resumeAllEffects();
    void pauseAllEffects();
    void preloadEffect(const std::string& path);

    // Counters: effect requests by path (missing files included), music state and the music
    // path last asked for. report() adds "missing", the sound files that could not be played.
    const std::map<std::string, int>& effectCounts() const { return effectCounts_; }
    int effectCount(const std::string& path) const;
    const std::string& currentMusic() const { return musicPath_; }
    std::string musicState() const;  // "stopped", "playing" or "paused"
    void resetCounters();
    nlohmann::ordered_json report() const;

private:
    std::map<std::string, int> effectCounts_;
    std::string musicPath_;
    int musicState_ = 0;
    bool device_ = false;
    struct Cache;
    Cache* cache_ = nullptr;
};

}  // namespace jb
