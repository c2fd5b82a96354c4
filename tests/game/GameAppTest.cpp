/*
 * Takes the game's application object through launch, background, return and termination on a
 * headless director, and checks its language choice, options and scene names. The tests share one
 * application object, while the fixture sets up the director and audio for each test. Time is
 * moved by hand with jb::Clock, starting from kNow, so play time comes out exact. Results are read
 * in two places: the shared profile holds the values in memory, and a newly constructed
 * GameConfigData shows what has been saved.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "GameApp.h"
#include "GameTestSupport.h"
#include "LogoLayer.h"
#include "Platform/JniCall.h"
#include "Survival/PauseLayer.h"
#include "Survival/SurvivalLayer.h"
#include "ToolsFun/ToolsFun.h"
#include "app/CommandLine.h"
#include "app/Director.h"
#include "audio/AudioEngine.h"
#include "app/CommandLine.h"
#include "scene/Scene.h"

namespace {

// The harness makes one application object per process.
GameApp& app() {
    // Built at the first call and kept until the process ends, so whatever a test sets on it is
    // still there for the next one.
    static GameApp instance;
    return instance;
}

}  // namespace

class GameAppTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ToolsFun::releaseTools();
        jb::AudioEngine::instance().init(false);
        jb::AudioEngine::instance().resetCounters();
        director_ = jb::Director::getInstance();
        // A fatal failure here skips the test body, but TearDown still runs. `director_` is
        // therefore assigned before this check, as TearDown uses it.
        ASSERT_TRUE(director_->initHeadless());
    }
    void TearDown() override {
        // Tears down in reverse: the director lets go of its scenes while audio and the base
        // fixture are still up.
        director_->purge();
        jb::AudioEngine::instance().stopBackgroundMusic();
        GameTest::TearDown();
    }
    jb::Director* director_ = nullptr;
};

TEST_F(GameAppTest, LaunchRunsTheLogoSceneWhichStartsTheProfileAndTheClock) {
    jb::LaunchOptions options;
    options.seedGiven = true;
    options.seed = 1234;
    options.programOptions["--language"] = "zh";
    app().setOptions(options);
    ASSERT_TRUE(app().applicationDidFinishLaunching());
    // Drawn before the first frame runs, since a scene may use up random numbers of its own.
    const long firstDraw = lrand48();
    director_->mainLoopStep();

    // The interval is computed in float and then widened. 1.0f / 60 and 1.0 / 60 differ as
    // doubles, so the exact comparison needs the same cast.
    EXPECT_EQ(director_->getAnimationInterval(), static_cast<double>(1.0f / 60));
    EXPECT_EQ(director_->getWinSize(), jb::Size(480, 320));
    jb::Scene* scene = director_->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // The count is asserted first because the next check indexes the first child.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<LogoLayer*>(scene->getChildren()[0]), nullptr);

    // Seeds the generator again and compares first draws: they match only if launch used 1234 and
    // nothing drew a number between the seeding and `firstDraw`.
    srand48(1234);
    EXPECT_EQ(firstDraw, lrand48()) << "--seed seeds the generator";

    // The logo loaded the language data and the profile, and recorded the first start.
    EXPECT_EQ(gGetLanguageDesc(SK::OK), "确定");
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    EXPECT_EQ(profile->getFirstLogin(), 0);
    EXPECT_EQ(profile->getLogInTime(), static_cast<int64_t>(kNow));
    EXPECT_EQ(profile->getEnterTime(), static_cast<int64_t>(kNow));
    // The shared profile already says 0, while a new object still reads the stored 1: launch
    // changes the value in memory and doesn't write it.
    EXPECT_EQ(GameConfigData().getFirstLogin(), 1) << "saved with the next save only";
}

TEST_F(GameAppTest, TheLanguageIsTheOptionsElseTheDevicesElseTheLocales) {
    const char* const zh = ToolsFun::kChineseLanguage;
    const char* const en = ToolsFun::kEnglishLanguage;
    // For the option and the device an empty string means not given; for the three variables null
    // means unset, which is a different case from empty.
    struct Case {
        const char* option;
        const char* device;
        const char* lcAll;         // null: not set
        const char* lcMessages;
        const char* lang;
        const char* language;
    };
    // The first source that says something wins, in the order option, device, LC_ALL, LC_MESSAGES,
    // LANG. "C" counts as an answer: with LC_ALL "C" and LANG "zh_CN.UTF-8" the result is English.
    // In the row with an empty LC_ALL, LC_MESSAGES "zh_TW.UTF-8" decides for Chinese before LANG
    // is looked at.
    const Case cases[] = {
        {"", "", nullptr, nullptr, "C", en},
        {"", "", nullptr, nullptr, "en_US.UTF-8", en},
        {"", "", nullptr, nullptr, "zh_CN.UTF-8", zh},
        {"", "", nullptr, nullptr, nullptr, en},
        {"", "", "", "zh_TW.UTF-8", "en_US.UTF-8", zh},      // an empty variable counts as unset
        {"", "", "en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", en},
        {"", "", "C", nullptr, "zh_CN.UTF-8", en},
        {"en", "", nullptr, nullptr, "zh_CN.UTF-8", en},
        {"zh", "", nullptr, nullptr, "C", zh},
        {"", "zh-CN", nullptr, nullptr, "C", zh},
        {"", "en", nullptr, nullptr, "zh_CN.UTF-8", en},
        {"en", "zh-CN", nullptr, nullptr, "zh_CN.UTF-8", en},
    };
    // The environment belongs to the whole process, so it is put back at the end. `set` tells an
    // unset variable from an empty one, which `value` alone can't.
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The text is copied because the pointer from getenv may become invalid with the next
        // setenv or unsetenv.
        saved.push_back({name, value ? value : "", value != nullptr});
    }
    auto put = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    for (const Case& c : cases) {
        put("LC_ALL", c.lcAll);
        put("LC_MESSAGES", c.lcMessages);
        put("LANG", c.lang);
        JniCall::setDeviceLanguage(c.device);
        // Compares the text and not the pointers. A mismatch doesn't leave the function, so the
        // restoring code after the loop is still reached.
        EXPECT_STREQ(GameApp::launchLanguage(c.option), c.language)
            << "option '" << c.option << "' device '" << c.device << "' LC_ALL " << (c.lcAll ? c.lcAll : "-")
            << " LC_MESSAGES " << (c.lcMessages ? c.lcMessages : "-") << " LANG " << (c.lang ? c.lang : "-");
    }
    JniCall::setDeviceLanguage("");
    for (const Saved& s : saved) put(s.name, s.set ? s.value.c_str() : nullptr);
}

// The game's own options, read by the engine's parser from the game's table.
TEST_F(GameAppTest, TheGamesOptionsAreReadAndCheckedThroughItsTable) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* option;
        const char* kept;  // or the error line
    };
    // A bare --autoplay is stored as "on", and a value may follow "=" or come as the next
    // argument. In the failing rows `kept` is the whole error line; the escape byte after "fr"
    // must appear there as the four characters \x1b and not as a raw control byte.
    const Case cases[] = {
        {{"--autoplay"}, true, "--autoplay", "on"},
        {{"--autoplay=casual"}, true, "--autoplay", "casual"},
        {{"--analytics", "http://127.0.0.1:9"}, true, "--analytics", "http://127.0.0.1:9"},
        {{"--language=zh"}, true, "--language", "zh"},
        {{"--autoplay=fast"}, false, "", "--autoplay takes no value or =casual"},
        {{"--language", "fr\x1b"}, false, "", "--language takes en or zh, not 'fr\\x1b'"},
        {{"--analytics"}, false, "", "--analytics needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"juiceblade"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, so they are taken only once `args` is
        // complete; a later insert could move the strings and leave them dangling.
        for (std::string& a : args) argv.push_back(a.data());
        jb::LaunchOptions options;
        std::string error;
        const auto result = jb::parseCommandLine(int(argv.size()), argv.data(), app().programInfo(), options, error);
        if (c.ok) {
            EXPECT_EQ(result, jb::CommandLineResult::Run) << c.args[0] << ": " << error;
            EXPECT_EQ(options.programValue(c.option), c.kept) << c.args[0];
        } else {
            EXPECT_EQ(result, jb::CommandLineResult::Error) << c.args[0];
            EXPECT_EQ(error, c.kept) << c.args[0];
        }
    }
}

TEST_F(GameAppTest, BackgroundAddsTheForegroundSecondsAndSaves) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setEnterTime(static_cast<int64_t>(kNow));
    struct Step {
        double at;
        bool background;
        int total;   // play time after the step
    };
    // Only foreground time counts, in whole seconds. The first stretch of 7.9 s gives 7, the
    // absence until +50 gives nothing, and +50 to +53 makes 10. The return at +60.5 is kept as +60
    // because the enter time is an integer, so +61.2 adds 1 although only 0.7 s went by.
    const Step steps[] = {{kNow + 7.9, true, 7}, {kNow + 50, false, 7}, {kNow + 53, true, 10},
                          {kNow + 60.5, false, 10}, {kNow + 61.2, true, 11}};
    for (const Step& step : steps) {
        jb::Clock::setNow(step.at);
        if (step.background) {
            app().applicationDidEnterBackground();
            EXPECT_FALSE(director_->isAnimating());
            EXPECT_EQ(GameConfigData().getGameTime(), step.total) << "saved at " << step.at;
        } else {
            app().applicationWillEnterForeground();
            EXPECT_TRUE(director_->isAnimating());
        }
        EXPECT_EQ(profile->getGameTime(), step.total) << step.at;
    }
    EXPECT_TRUE(logged("pulmox: 11"));
}

// A save while in the background (a reward answer arriving, say) adds no play time; after the
// return, a save in the foreground adds the seconds since the return.
TEST_F(GameAppTest, ASaveInTheBackgroundAddsNoPlayTime) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setEnterTime(static_cast<int64_t>(kNow));
    jb::Clock::setNow(kNow + 10);
    app().applicationDidEnterBackground();
    jb::Clock::setNow(kNow + 30);
    profile->writeData();
    EXPECT_EQ(GameConfigData().getGameTime(), 10);
    jb::Clock::setNow(kNow + 40);
    app().applicationWillEnterForeground();
    jb::Clock::setNow(kNow + 45);
    profile->writeData();
    EXPECT_EQ(GameConfigData().getGameTime(), 15);
    // The save at +45 already counted up to that moment, so quitting at +47 adds 2 and not 7: each
    // save starts the count anew.
    jb::Clock::setNow(kNow + 47);
    app().applicationWillTerminate();
    EXPECT_EQ(GameConfigData().getGameTime(), 17);
}

TEST_F(GameAppTest, MusicResumesOnReturnOnlyWhenItsSwitchIsOn) {
    // The game's own resources are needed here, as the music file is loaded from them.
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    jb::AudioEngine& audio = jb::AudioEngine::instance();
    ToolsFun::sharedTools()->playBkgMusic(BKG_MUSIC0);
    ASSERT_EQ(audio.musicState(), "playing");

    app().applicationDidEnterBackground();
    EXPECT_EQ(audio.musicState(), "paused");
    app().applicationWillEnterForeground();
    EXPECT_EQ(audio.musicState(), "playing");

    app().applicationDidEnterBackground();
    // Switched off while the music is already paused, so the return has to read the switch again
    // and not rely on what was playing before.
    profile->setMusicEnable(0);
    app().applicationWillEnterForeground();
    EXPECT_EQ(audio.musicState(), "paused");
}

// A survival run that nothing holds paused opens its pause screen on the way to the
// background; no music comes back over it on the return, and a held run is left alone.
TEST_F(GameAppTest, BackgroundPausesARunningSurvivalRunAndItsReturnPlaysNoMusic) {
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    jb::AudioEngine& audio = jb::AudioEngine::instance();
    ToolsFun::sharedTools()->playBkgMusic(BKG_MUSIC0);
    jb::Scene* scene = jb::Scene::create();
    SurvivalLayer* run = SurvivalLayer::create();
    scene->addChild(run);
    director_->runWithScene(scene);
    director_->mainLoopStep();
    run->setLevelStart();

    app().applicationDidEnterBackground();
    EXPECT_TRUE(profile->getPause());
    app().applicationWillEnterForeground();
    EXPECT_EQ(audio.musicState(), "paused") << "no music over a fight";
    // The pause scene takes over with the next frame, so the running scene is looked up only after
    // this step.
    director_->mainLoopStep();
    const jb::Scene* pushed = director_->getRunningScene();
    ASSERT_NE(pushed, scene);
    int pauses = 0;
    // The cast gives null for other nodes, so each PauseLayer adds 1. Exactly one is expected.
    for (const jb::Node* child : pushed->getChildren()) pauses += dynamic_cast<const PauseLayer*>(child) != nullptr;
    EXPECT_EQ(pauses, 1);

    // Held by its pause screen: a second trip to the background pushes nothing more.
    app().applicationDidEnterBackground();
    app().applicationWillEnterForeground();
    director_->mainLoopStep();
    // The same scene pointer as before means that no second pause scene was pushed on top.
    EXPECT_EQ(director_->getRunningScene(), pushed);
}

// Quitting (the window closed, SIGTERM, Ctrl-C, the director ended) saves like going to the
// background: the play time and what changed since the last save survive.
TEST_F(GameAppTest, QuittingSavesThePlayTimeAndTheProfile) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setEnterTime(static_cast<int64_t>(kNow));
    profile->setDragonNum(2);
    // Leaves 2 - 1 = 1 in memory. No save is called in the test, so the 1 read back below was
    // written by the termination.
    profile->addDragon(-1);   // an item used in the running fight
    jb::Clock::setNow(kNow + 42.5);
    app().applicationWillTerminate();
    GameConfigData saved;
    EXPECT_EQ(saved.getGameTime(), 42);
    EXPECT_EQ(saved.getDragonNum(), 1);
    EXPECT_TRUE(logged("pulmox: 42"));
}

// Needs no fixture: accepting a name and building the help text work on the application object
// alone, without a running scene.
TEST(GameAppScenes, TheSceneOptionTakesTheGamesScenesAndHelpNamesEveryOne) {
    struct Case {
        const char* name;
        bool taken;
        const char* shown;   // how --help names it
    };
    // Levels run from 0 to 27. Refused are a number outside that range, a sign, trailing
    // characters, a missing number and one too large for an int; names are case-sensitive.
    const Case cases[] = {
        {"logo", true, "logo"},       {"menu", true, "menu"},         {"levels", true, "levels"},
        {"survival", true, "survival"}, {"heroes", true, "heroes"},   {"weapons", true, "weapons"},
        {"items", true, "items"},     {"demo", true, "demo"},         {"level:0", true, "level:N"},
        {"level:27", true, "level:N"}, {"level:28", false, ""},       {"level:99", false, ""},
        {"level:-1", false, ""},      {"level:1x", false, ""},        {"level:", false, ""},
        {"level:99999999999", false, ""}, {"Menu", false, ""},        {"bogus", false, ""},
    };
    const std::string help = jb::commandLineHelp(app().programInfo(), app().sceneHelp());
    const size_t at = help.find("\n  --scene NAME");
    ASSERT_NE(at, std::string::npos) << help;
    // Cuts out the one line of --scene, so a name found elsewhere in the help doesn't count. `at`
    // is the line break before it: with `at` 10 and the next break at 60, the 49 characters from
    // 11 to 59 are taken.
    const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
    for (const Case& c : cases) {
        EXPECT_EQ(app().acceptsScene(c.name), c.taken) << c.name;
        // The leading space ties the match to the start of a word.
        if (c.taken) EXPECT_NE(line.find(std::string(" ") + c.shown), std::string::npos) << c.name << ": " << line;
    }
}
