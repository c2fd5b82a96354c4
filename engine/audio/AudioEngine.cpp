/*
 * Plays one music track and up to 32 overlapping effects through SDL_mixer, or only keeps the
 * books when no device is open. Every play request first passes the cache's availability check,
 * which remembers by path whether a file was found; decoding follows only with a device. The music
 * state is tracked here rather than read from the mixer, so pause, resume and the report behave
 * alike in both modes. init() opens the device, and shutdown() frees the decoded sounds before
 * closing it.
 */
#include "audio/AudioEngine.h"

#include <set>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "base/LoadWatch.h"
#include "base/Log.h"
#include "base/Report.h"
#include "platform/FileUtils.h"

namespace jb {

namespace {
enum MusicState { kStopped = 0, kPlaying = 1, kPaused = 2 };
constexpr int kChannels = 32;
}  // namespace

// Owns the decoded sounds and the loaded music until freeAll(). A path is in at most one of
// present and missing.
struct AudioEngine::Cache {
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::set<std::string> present;  // checked once: the file is there
    std::set<std::string> missing;  // logged once: the file is absent or undecodable
    Mix_Music* music = nullptr;
    std::string musicFile;
    // Indexed by mixer channel: the id of the effect last started there, 0 for none. An effect
    // that ends by itself leaves its id until the channel is reused or stopEffect() clears it.
    std::vector<unsigned> channelIds = std::vector<unsigned>(kChannels, 0);
    unsigned nextId = 1;

    // False (and one log line per path, ever) when path cannot be played.
    bool available(const std::string& path) {
        if (present.count(path)) return true;
        if (missing.count(path)) return false;
        // Met for the first time: with a device it is decoded now (preloadEffect does it early).
        LoadWatch::instance().noteLoad("sound", path);
        if (FileUtils::instance().isFileExist(path)) {
            present.insert(path);
            return true;
        }
        missing.insert(path);
        log("can not read file: %s (sound)", FileUtils::instance().fullPathForFilename(path).c_str());
        return false;
    }

    // Moves the path from present to missing, so later requests stop at available() instead of
    // trying to decode again.
    void undecodable(const std::string& path) {
        present.erase(path);
        missing.insert(path);
        log("can not decode sound: %s (%s)", FileUtils::instance().fullPathForFilename(path).c_str(),
            Mix_GetError());
    }

    Mix_Chunk* chunk(const std::string& path) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        if (!available(path)) return nullptr;
        Mix_Chunk* loaded = Mix_LoadWAV(FileUtils::instance().fullPathForFilename(path).c_str());
        if (!loaded) {
            undecodable(path);
            return nullptr;
        }
        chunks.emplace(path, loaded);
        return loaded;
    }

    // Playback halts before the memory it reads from is freed. present and missing are kept, as
    // they describe files and not decoded data.
    void freeAll() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& entry : chunks) Mix_FreeChunk(entry.second);
        chunks.clear();
        if (music) Mix_FreeMusic(music);
        music = nullptr;
        musicFile.clear();
    }
};

AudioEngine& AudioEngine::instance() {
    // Never destroyed: the mixer may still be referenced by other objects torn down at exit.
    static AudioEngine* engine = [] {
        auto* created = new AudioEngine();
        created->cache_ = new Cache();
        return created;
    }();
    return *engine;
}

bool AudioEngine::init(bool withDevice) {
    // Registered before the device check, so a run without sound still reports what was asked for.
    Report::instance().setSection("sounds", [this] { return report(); });
    if (!withDevice || device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio subsystem (%s); sounds are counted only", SDL_GetError());
        return false;
    }
    // Not fatal: the device is still opened for the other formats.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log("audio: no OGG support (%s)", Mix_GetError());
    // 44.1 kHz stereo with 1024 sample frames per buffer, about 23 ms of sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: can not open the device (%s); sounds are counted only", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    device_ = true;
    return true;
}

void AudioEngine::shutdown() {
    if (!device_) return;
    // Chunks and music have to be freed while the mixer is still open.
    cache_->freeAll();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = false;
    musicState_ = kStopped;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // Stored before any check, so currentMusic() names the requested track even if it can't be
    // played.
    musicPath_ = path;
    musicState_ = kStopped;
    if (!cache_->available(path)) return;
    if (device_) {
        // Asking for the loaded track again skips the decoding and starts it from the beginning.
        if (cache_->musicFile != path) {
            Mix_HaltMusic();
            if (cache_->music) Mix_FreeMusic(cache_->music);
            cache_->music = Mix_LoadMUS(FileUtils::instance().fullPathForFilename(path).c_str());
            // An empty name after a failed load keeps the null music from passing for a loaded
            // track.
            cache_->musicFile = cache_->music ? path : "";
            if (!cache_->music) {
                cache_->undecodable(path);
                return;
            }
        }
        // 1 plays once; -1 repeats until stopped.
        if (Mix_PlayMusic(cache_->music, loop ? -1 : 1) != 0) {
            log("audio: can not play %s (%s)", path.c_str(), Mix_GetError());
            return;
        }
    }
    // Also reached without a device, where the state alone stands for playback.
    musicState_ = kPlaying;
}

void AudioEngine::pauseBackgroundMusic() {
    if (musicState_ != kPlaying) return;
    if (device_) Mix_PauseMusic();
    musicState_ = kPaused;
}

void AudioEngine::resumeBackgroundMusic() {
    if (musicState_ != kPaused) return;
    if (device_) Mix_ResumeMusic();
    musicState_ = kPlaying;
}

void AudioEngine::stopBackgroundMusic() {
    if (device_) Mix_HaltMusic();
    musicState_ = kStopped;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // The mixer counts paused music as playing, so the tracked state has to be asked first.
    if (musicState_ != kPlaying) return false;
    // With a device, music that was not looped ends by itself.
    return !device_ || Mix_PlayingMusic() != 0;
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    // Counted before the checks, so requests for missing files show up too.
    ++effectCounts_[path];
    if (!cache_->available(path)) return 0;
    unsigned id = cache_->nextId++;
    // 0 means that nothing plays, so the counter skips it when it wraps around.
    if (cache_->nextId == 0) cache_->nextId = 1;
    if (!device_) return id;
    Mix_Chunk* chunk = cache_->chunk(path);
    if (!chunk) return 0;
    // The first -1 takes any free channel. The last argument counts extra repeats, so 0 plays
    // once, unlike the music call, where 1 does.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;  // every channel busy: the effect is skipped
    cache_->channelIds[size_t(channel)] = id;
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    // 0 also marks channels without an effect, so it must not reach the search below.
    if (!device_ || id == 0) return;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (cache_->channelIds[size_t(channel)] == id) {
            Mix_HaltChannel(channel);
            cache_->channelIds[size_t(channel)] = 0;
        }
    }
}

void AudioEngine::resumeAllEffects() {
    if (device_) Mix_Resume(-1);
}

void AudioEngine::pauseAllEffects() {
    if (device_) Mix_Pause(-1);
}

// With a device the sound is decoded now, so the first playEffect() finds it ready; without one
// only the file's presence is checked and noted.
void AudioEngine::preloadEffect(const std::string& path) {
    if (device_) {
        cache_->chunk(path);
    } else {
        cache_->available(path);
    }
}

int AudioEngine::effectCount(const std::string& path) const {
    auto it = effectCounts_.find(path);
    return it == effectCounts_.end() ? 0 : it->second;
}

std::string AudioEngine::musicState() const {
    switch (musicState_) {
        // An unlooped track that has run out leaves musicState_ at kPlaying, so the mixer decides
        // here.
        case kPlaying: return isBackgroundMusicPlaying() ? "playing" : "stopped";
        case kPaused: return "paused";
        default: return "stopped";
    }
}

// Forgetting the missing paths means they are looked up and logged again at their next use.
// Decoded chunks stay loaded.
void AudioEngine::resetCounters() {
    effectCounts_.clear();
    cache_->missing.clear();
    cache_->present.clear();
}

nlohmann::ordered_json AudioEngine::report() const {
    nlohmann::ordered_json out;
    out["effects"] = nlohmann::ordered_json::object();
    for (const auto& [path, count] : effectCounts_) out["effects"][path] = count;
    out["music"] = {{"state", musicState()}, {"path", musicPath_}};
    out["missing"] = nlohmann::ordered_json::array();
    for (const auto& path : cache_->missing) out["missing"].push_back(path);
    out["device"] = device_;
    return out;
}

}  // namespace jb
