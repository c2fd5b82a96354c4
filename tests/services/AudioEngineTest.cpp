/*
 * Drives the audio engine singleton through its public calls, once without an output device and
 * once on SDL's dummy driver, and checks effect counts, music state, log lines and the sounds part
 * of the report. The fixture writes two playable WAV files and one undecodable file into a fresh
 * folder and makes that folder the resource root, so relative names resolve there. Engine and
 * FileUtils outlive a test, so TearDown has to put both back.
 */
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "base/Report.h"
#include "platform/FileUtils.h"
#include "ServiceTestSupport.h"

namespace {

// A short mono 16-bit PCM WAV tone.
std::string wavFile() {
    const uint32_t rate = 22050, samples = 2205;
    std::string pcm;
    for (uint32_t i = 0; i < samples; ++i) {
        // A square wave: the sign flips every 25 samples, so one period is 50 samples and the
        // pitch is 22050 / 50 = 441 Hz. The 2205 samples last 0.1 s and fill 4410 bytes.
        int16_t v = int16_t((i / 25) % 2 ? 8000 : -8000);
        pcm.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts what follows its own field: 36 header bytes plus 4410 of data, 4446.
    // With one channel of two bytes per sample, the byte rate is rate * 2 and the block size 2.
    return "RIFF" + u32(36 + uint32_t(pcm.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) +
           u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(pcm.size())) + pcm;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = jbtest::makeTempFolder();
        savedRoot_ = jb::FileUtils::instance().resourceRoot();
        jb::FileUtils::instance().setResourceRoot(dir_);
        mkdir((dir_ + "music").c_str(), 0755);
        // The unnamed stream dies at the end of the statement, which flushes and closes the file
        // before the engine opens it.
        std::ofstream(dir_ + "music/button.wav", std::ios::binary) << wavFile();
        std::ofstream(dir_ + "music/bkg0.wav", std::ios::binary) << wavFile();
        std::ofstream(dir_ + "music/broken.ogg", std::ios::binary) << "not a sound at all";
        jb::AudioEngine::instance().resetCounters();
    }
    void TearDown() override {
        jb::AudioEngine& audio = jb::AudioEngine::instance();
        audio.stopBackgroundMusic();
        audio.shutdown();
        audio.resetCounters();
        jb::FileUtils::instance().setResourceRoot(savedRoot_);
        jbtest::removeFolder(dir_);
    }
    std::string dir_, savedRoot_;
};

}  // namespace

TEST_F(AudioEngineTest, HeadlessCountsEffectsAndMusicState) {
    jb::AudioEngine& audio = jb::AudioEngine::instance();
    ASSERT_TRUE(audio.init(false));
    jbtest::LogCapture logs;
    EXPECT_NE(audio.playEffect("music/button.wav"), 0u);
    EXPECT_NE(audio.playEffect("music/button.wav", true), 0u);
    // A missing file returns 0, yet the request still counts, so two tries give an effectCount of
    // 2 and a single log line.
    EXPECT_EQ(audio.playEffect("music/missing.ogg"), 0u);
    EXPECT_EQ(audio.playEffect("music/missing.ogg"), 0u);
    EXPECT_EQ(audio.effectCount("music/button.wav"), 2);
    EXPECT_EQ(audio.effectCount("music/missing.ogg"), 2);
    EXPECT_EQ(audio.effectCount("music/never.ogg"), 0);
    EXPECT_EQ(logs.countContaining("can not read file: " + dir_ + "music/missing.ogg"), 1);

    EXPECT_EQ(audio.musicState(), "stopped");
    audio.playBackgroundMusic("music/bkg0.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicState(), "playing");
    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.musicState(), "paused");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_EQ(audio.musicState(), "playing");
    audio.stopBackgroundMusic();
    EXPECT_EQ(audio.musicState(), "stopped");
    audio.resumeBackgroundMusic();  // nothing paused: stays stopped
    EXPECT_EQ(audio.musicState(), "stopped");
    // The path of the last request stays after a stop, and below it changes even when the new file
    // can not be played.
    EXPECT_EQ(audio.currentMusic(), "music/bkg0.wav");

    audio.playBackgroundMusic("music/bkg9.ogg", true);  // missing: nothing plays
    EXPECT_EQ(audio.musicState(), "stopped");
    EXPECT_EQ(audio.currentMusic(), "music/bkg9.ogg");

    const auto sounds = jb::Report::instance().collect()["sounds"];
    EXPECT_EQ(sounds["effects"]["music/button.wav"], 2);
    EXPECT_EQ(sounds["effects"]["music/missing.ogg"], 2);
    EXPECT_EQ(sounds["music"]["state"], "stopped");
    EXPECT_EQ(sounds["music"]["path"], "music/bkg9.ogg");
    // Listed once per path and in alphabetical order: bkg9 was asked for last but comes first.
    EXPECT_EQ(sounds["missing"], nlohmann::ordered_json::array({"music/bkg9.ogg", "music/missing.ogg"}));
}

TEST_F(AudioEngineTest, WithADeviceFilesAreDecodedAndBadOnesSkipped) {
    // SDL reads this variable when its audio starts, so it must be set before init.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    jb::AudioEngine& audio = jb::AudioEngine::instance();
    jbtest::LogCapture logs;
    ASSERT_TRUE(audio.init(true));
    unsigned id = audio.playEffect("music/button.wav", true);
    EXPECT_NE(id, 0u);
    audio.stopEffect(id);
    const std::string ogg = JB_TEST_DATA "/audio/tone.ogg";  // OGG Vorbis, as the game ships
    EXPECT_NE(audio.playEffect(ogg), 0u);
    EXPECT_EQ(audio.playEffect("music/broken.ogg"), 0u);
    EXPECT_EQ(audio.playEffect("music/broken.ogg"), 0u);
    EXPECT_EQ(logs.countContaining("can not decode sound: " + dir_ + "music/broken.ogg"), 1);
    EXPECT_EQ(audio.effectCount("music/button.wav"), 1);

    audio.playBackgroundMusic("music/bkg0.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.musicState(), "paused");
    audio.resumeBackgroundMusic();
    EXPECT_EQ(audio.musicState(), "playing");
    audio.playBackgroundMusic(ogg, true);
    EXPECT_EQ(audio.musicState(), "playing");
    // A track that fails to decode still ends the one that was playing; the old tone must not go
    // on.
    audio.playBackgroundMusic("music/broken.ogg", false);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(jb::Report::instance().collect()["sounds"]["device"].get<bool>());
}
