/*
 * Checks the shared ToolsFun object: language texts, random names, sound switches and tables,
 * clock readings and float comparison. Tests of texts and names first load the XML files through
 * loadedTools(); the others use the object as it is. The resource root decides which files are
 * found, so a test that needs another root sets it before anything is loaded. Tools, audio engine
 * and profile are singletons, and the fixture resets them so that no test sees the state of an
 * earlier one.
 */
#include <cstdlib>
#include <ctime>

#include "GameTestSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "audio/AudioEngine.h"

class ToolsFunTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The object is dropped before and after each test, so loaded tables and a changed
        // language do not carry over.
        ToolsFun::releaseTools();
        jb::AudioEngine::instance().init(false);
        // The engine outlives the test, and the effect counts below are compared with exact
        // numbers.
        jb::AudioEngine::instance().resetCounters();
    }
    void TearDown() override {
        ToolsFun::releaseTools();
        GameTest::TearDown();
    }
    // Reads from the resource root in force at this moment.
    ToolsFun* loadedTools() {
        ToolsFun* tools = ToolsFun::sharedTools();
        tools->readXmlData();
        return tools;
    }
};

TEST_F(ToolsFunTest, LanguageLookupInTheChineseBuild) {
    // The returned pointer is not needed: gGetLanguageDesc() takes only a key and works on the
    // shared object.
    loadedTools();
    struct Case {
        SK::StringKey key;
        const char* text;
    };
    // Two fallbacks must stay apart: "default" is for an element that exists but has no text,
    // "defaultTest" for a key that is not found.
    const Case cases[] = {
        {SK::OK, "确定"},
        {SK::CRAZY, "狂暴"},             // the first occurrence wins
        {SK::ICE, "冰冻 & 冷"},          // entities are processed
        {SK::BOMB, "default"},           // an element without text
        {SK::PITAYA, "火龙果"},          // nested elements and attributes are ignored
        {SK::LEVEL0, "第一关"},
        {SK::LEVEL27, "  spaced  "},     // whitespace is kept
        {SK::DOUBLE, "defaultTest"},     // only in the English file
        {static_cast<SK::StringKey>(SK::LEVEL0 + 5), "defaultTest"},
        {SK::KEY_COUNT, "defaultTest"},  // past the last key: a slot without a key string
    };
    for (const Case& c : cases) EXPECT_EQ(gGetLanguageDesc(c.key), c.text) << c.key;
}

TEST_F(ToolsFunTest, AnotherLanguageFallsBackToChinese) {
    ToolsFun* tools = loadedTools();
    // Switched after loading, without another readXmlData(). The lookup tries the chosen language,
    // then Chinese, then "defaultTest": DOUBLE is found in the first, LEVEL0 in the second, LEVEL1
    // in neither.
    tools->setLanguage("ENGLISH");
    EXPECT_EQ(tools->getLanguageValue(SK::DOUBLE), "Double score");
    EXPECT_EQ(tools->getLanguageValue(SK::BOMB), "Bomb");
    EXPECT_EQ(tools->getLanguageValue(SK::LEVEL0), "第一关");
    EXPECT_EQ(tools->getLanguageValue(SK::LEVEL1), "defaultTest");
}

TEST_F(ToolsFunTest, KeyStringsOfTheLanguageFiles) {
    EXPECT_STREQ(gLangueValueKey[SK::OK], "OK");
    EXPECT_STREQ(gLangueValueKey[SK::BOMB], "BOMB");
    // Level keys must stay consecutive, since a level's text is reached as LEVEL0 + n.
    for (int n = 0; n <= 27; ++n) EXPECT_EQ(gLangueValueKey[SK::LEVEL0 + n], "LEVEL" + std::to_string(n));
    EXPECT_STREQ(gLangueValueKey[SK::SWIPE], "SWIPE");
    EXPECT_STREQ(gLangueValueKey[SK::GIFT_PROMPT], "GIFT_PROMPT");
    EXPECT_STREQ(gLangueValueKey[SK::GIFT_OFFLINE], "GIFT_OFFLINE");
    // The table has one slot more than there are keys, and it holds null, so a lookup must check
    // for null before using the key string.
    EXPECT_EQ(gLangueValueKey[SK::KEY_COUNT], nullptr);
    // Pins the position: a key inserted before the levels would shift this value.
    EXPECT_EQ(SK::LEVEL27, 33);
}

TEST_F(ToolsFunTest, MissingFilesLeaveEmptyTables) {
    // This folder does not exist, so no file can be read. A draw from an empty list must return
    // early, because taking a random number modulo its size would divide by zero.
    jb::FileUtils::instance().setResourceRoot(dir_ + "nothing-here");
    ToolsFun* tools = loadedTools();
    EXPECT_TRUE(logged("can not read xml file"));
    EXPECT_EQ(tools->getLanguageValue(SK::OK), "defaultTest");
    EXPECT_EQ(tools->getRandXing(), "");
    EXPECT_EQ(tools->getRandMing(), "");
}

TEST_F(ToolsFunTest, RandomNamesAreDrawnFromTheLists) {
    ToolsFun* tools = loadedTools();
    const char* surnames[] = {"Li", "Wang", "Li"};      // empty entries are skipped, duplicates kept
    const char* givenNames[] = {"Wei", "Fang"};         // every group but "xing"
    for (long seed : {1L, 2L, 3L, 99L}) {
        // Replays the generator to predict the draws. Each getter must take exactly one lrand48()
        // value modulo its list size; an extra call would shift the given name to another number.
        srand48(seed);
        long first = lrand48();
        long second = lrand48();
        srand48(seed);
        EXPECT_EQ(tools->getRandXing(), surnames[first % 3]);
        EXPECT_EQ(tools->getRandMing(), givenNames[second % 2]);
    }
}

TEST_F(ToolsFunTest, EffectsAndMusicFollowTheSwitches) {
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);   // the game's own sounds
    ToolsFun* tools = ToolsFun::sharedTools();
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    jb::AudioEngine& audio = jb::AudioEngine::instance();

    // The switch is changed on the live profile between calls, so playEffect() has to consult it
    // each time and may not remember it.
    profile->setEfffectEnable(0);
    tools->playEffect(EFFECT_BUTTON);
    tools->playEffect(EFFECT_LUCK_SPIN_ROTATE, true);
    EXPECT_EQ(audio.effectCount("music/button.ogg"), 0);
    EXPECT_EQ(audio.effectCount("music/luckSpinRotate.ogg"), 0);

    profile->setEfffectEnable(1);
    tools->playEffect(EFFECT_BUTTON);
    tools->playEffect(EFFECT_WIN);
    tools->playEffect(EFFECT_APPLE);
    EXPECT_EQ(audio.effectCount("music/button.ogg"), 1);
    EXPECT_EQ(audio.effectCount("music/win.ogg"), 1);
    EXPECT_EQ(audio.effectCount("music/apple.ogg"), 1);

    profile->setMusicEnable(0);
    // With music off, the request must leave the engine stopped; the same call with music on
    // starts the track.
    tools->playBkgMusic(BKG_MUSIC2);
    EXPECT_EQ(audio.musicState(), "stopped");
    profile->setMusicEnable(1);
    tools->playBkgMusic(BKG_MUSIC2);
    EXPECT_EQ(audio.currentMusic(), "music/bkg2.ogg");
    EXPECT_EQ(audio.musicState(), "playing");
}

TEST_F(ToolsFunTest, SoundTables) {
    EXPECT_STREQ(gMusicEffectName[EFFECT_BUTTON], "music/button.ogg");
    // Plain numbers pin the order of the table, which has to match the effect constants used as
    // indexes.
    EXPECT_STREQ(gMusicEffectName[25], "music/tipIn.ogg");
    EXPECT_STREQ(gMusicEffectName[19], "music/luckSpinRotate.ogg");
    EXPECT_STREQ(gMusicEffectName[29], "music/win.ogg");
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        std::string name = gMusicEffectName[i];
        EXPECT_EQ(name.rfind("music/", 0), 0u);
        EXPECT_EQ(name.substr(name.size() - 4), ".ogg");
    }
    // Background names follow their index: 2 must give music/bkg2.ogg.
    for (int i = 0; i < BKG_MUSIC_COUNT; ++i) EXPECT_EQ(gMusicBkgName[i], "music/bkg" + std::to_string(i) + ".ogg");
}

TEST_F(ToolsFunTest, ClockReadings) {
    // Month and day depend on the local time zone. 2023-12-31 11:59:59 UTC is already 1 January in
    // a zone 13 hours ahead, so the zone is fixed, and tzset() makes the C library take it up.
    setenv("TZ", "UTC", 1);
    tzset();
    ToolsFun* tools = ToolsFun::sharedTools();
    struct Case {
        double now;
        const char* month;
        const char* day;
    };
    // The first row shows that the fraction is cut off and that month and day have no leading
    // zero; the second that months count from 1, as December is "12".
    const Case cases[] = {
        {1704456000.75, "1", "5"},    // 2024-01-05 12:00:00.75
        {1704023999, "12", "31"},     // 2023-12-31 11:59:59
        {1720000000, "7", "3"},
    };
    for (const Case& c : cases) {
        jb::Clock::setNow(c.now);
        EXPECT_EQ(tools->getSysTime(), static_cast<int>(c.now));
        EXPECT_EQ(tools->getSystemMonth(), c.month);
        EXPECT_EQ(tools->getSystemData(), c.day);
    }
    EXPECT_EQ(tools->getSceneSize(), jb::Size(480, 320));
}

TEST_F(ToolsFunTest, FloatEquals) {
    ToolsFun* tools = ToolsFun::sharedTools();
    EXPECT_TRUE(tools->floatEquals(1.0f, 1.000001f));
    EXPECT_FALSE(tools->floatEquals(0.0f, 0.00002f));
    EXPECT_TRUE(tools->floatEquals(-3.5f, -3.5f));
    EXPECT_FALSE(tools->floatEquals(2.0f, 1.9999f));
    // The tolerance is absolute. These two differ by 0.000005 and count as equal although one is a
    // third larger, while the difference of 0.00002 from zero above is too much.
    EXPECT_TRUE(tools->floatEquals(0.00002f, 0.000015f));
}
