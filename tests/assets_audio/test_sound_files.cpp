// Every sound of the effect and music tables ships as OGG Vorbis that SDL_mixer decodes, and
// the music tracks are long loops whose end runs into their start without a jump.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Effects and music tracks share this one directory, and the tables below hold bare names to which
// the tests add ".ogg".
const std::string kMusic = std::string(JB_RESOURCES) + "/music/";

const char* const kEffects[] = {
    "apple", "banana", "boluo", "bombCut", "bombIn", "button", "caomei", "coinGet", "combo",
    "crazy", "dragon", "fruit0", "fruit1", "fruit2", "fruitIn", "iceIn", "itemIn", "lihua",
    "login", "luckSpinRotate", "orange", "readyGo", "sword0", "sword1", "timeless", "tipIn",
    "tipOut", "upHero", "upWeapon", "win"};
const char* const kTracks[] = {"bkg0", "bkg1", "bkg2", "bkg3", "bkg4"};

class Mixer : public ::testing::Test {
protected:
    // Runs once for the whole suite. The dummy driver is forced before SDL_Init picks one, so no
    // sound device is needed.
    static void SetUpTestSuite() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    // Closes in the reverse order of opening, the audio device before the libraries beneath it.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

// An Ogg page starts with "OggS", and the first Vorbis packet with byte 1 and "vorbis", well
// within 64 bytes. A missing or shorter file leaves zeros in the buffer, so it fails the test
// instead of reading stray data.
bool isOggVorbis(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(64, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return head.compare(0, 4, "OggS") == 0 && head.find("\x01vorbis") != std::string::npos;
}

TEST_F(Mixer, EveryEffectIsOggVorbisAndDecodes) {
    for (const char* name : kEffects) {
        const std::string path = kMusic + name + ".ogg";
        EXPECT_TRUE(isOggVorbis(path)) << path;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        // Mix_LoadWAV converts to the device format, so the size is in output bytes: 44100 frames
        // * 2 channels * 2 bytes / 100 = 1764.
        EXPECT_GT(chunk->alen, 44100u * 2 * 2 / 100) << path << " is shorter than 10 ms";
        Mix_FreeChunk(chunk);
    }
}

TEST_F(Mixer, MusicTracksAreSeamlessLoopsOfThirtySecondsOrMore) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    // The int16_t view of the samples below holds only for this format.
    ASSERT_EQ(format, AUDIO_S16SYS);
    for (const char* name : kTracks) {
        const std::string path = kMusic + name + ".ogg";
        EXPECT_TRUE(isOggVorbis(path)) << path;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_NE(music, nullptr) << path << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG) << path;
        EXPECT_GE(Mix_MusicDuration(music), 30.0) << path;
        Mix_FreeMusic(music);

        // The whole track as PCM, to compare the join with the steps inside the track.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << path;
        const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        // Each sample takes 2 bytes, so a stereo frame takes 4.
        const size_t frames = chunk->alen / (2 * channels);
        ASSERT_GE(frames, static_cast<size_t>(30 * rate)) << path;
        std::vector<int> steps;
        steps.reserve(frames);
        // The join is the largest channel difference between the first and the last frame,
        // measured just as each step inside the track is.
        int join = 0;
        for (int c = 0; c < channels; ++c) {
            join = std::max(join, std::abs(pcm[c] - pcm[(frames - 1) * channels + c]));
        }
        for (size_t i = 1; i < frames; ++i) {
            int step = 0;
            for (int c = 0; c < channels; ++c) {
                step = std::max(step, std::abs(pcm[i * channels + c] - pcm[(i - 1) * channels + c]));
            }
            steps.push_back(step);
        }
        // 30 s at 44100 Hz give 1322999 steps, and p99 points at index 1309769. nth_element puts
        // the right value there without sorting the rest.
        auto p99 = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
        std::nth_element(steps.begin(), p99, steps.end());
        EXPECT_LE(join, *p99) << path << ": the last frame jumps to the first";
        Mix_FreeChunk(chunk);
    }
}

}  // namespace
