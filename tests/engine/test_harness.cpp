/*
 * Checks the parts through which a run is driven and observed: command-line parsing, the clock,
 * input scripts, scene changes and the JSON report. The parser and clock tests call their
 * functions directly, while the tests that need scenes step the headless director frame by frame.
 * The clock is shared static state, so its tests end with reset() to leave nothing to the next
 * one. The transition tests have their screens write to a local log through a pointer, so those
 * screens must leave before the log goes out of scope.
 */
#include <SDL2/SDL_keycode.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "app/CommandLine.h"
#include "app/FrameReport.h"
#include "base/Report.h"
#include "input/TouchDispatcher.h"
#include "platform/Clock.h"
#include "platform/InputScript.h"
#include "scene/Layer.h"
#include "scene/Transition.h"

using namespace jb;

namespace {
// A program with options of its own: a switch with an optional value and a plain value.
ProgramInfo testProgram() {
    ProgramInfo program;
    program.name = "tester";
    // The fourth field names the option that this one follows in the usage and help texts: --bot
    // goes after --report, and --server after --bot. An option with no handler, like --server,
    // takes its value as it comes.
    program.options = {
        {"--bot", "[=lazy]", "a bot plays", "--report",
         [](bool given, const std::string& value, std::string& kept, std::string& error) {
             // The bare switch is recorded as "on", so that programValue can tell it from an
             // option that was not given, which reads as "". For "lazy" the handler leaves kept
             // alone, and the value typed is what gets stored.
             if (!given) kept = "on";
             if (!given || value == "lazy") return true;
             error = "--bot takes no value or =lazy";
             return false;
         }},
        {"--server", " URL", "where to report", "--bot", nullptr},
    };
    return program;
}

CommandLineResult parse(std::vector<std::string> args, LaunchOptions& options, std::string& error) {
    // The program name goes in before any pointer is taken, because inserting may move the
    // strings. The list is passed by value, so the pointers refer to writable strings that last
    // until the parser returns.
    args.insert(args.begin(), "tester");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parseCommandLine(int(argv.size()), argv.data(), testProgram(), options, error);
}
}  // namespace

TEST(CommandLine, ReadsEveryOptionOfTheContract) {
    LaunchOptions o;
    std::string error;
    // Mixes the two spellings, "--name value" and "--name=value", and gives --screenshot twice to
    // show that it collects rather than overwrites.
    ASSERT_EQ(parse({"--headless", "--data-dir", "/tmp/d", "--resources=/r", "--seed", "42", "--scene", "level:3",
                     "--frames", "120", "--input", "in.txt", "--screenshot", "a.png@60", "--screenshot", "b.png",
                     "--report", "r.json", "--bot=lazy", "--server", "http://localhost:1", "--renderer", "sdl",
                     "--fixed-step"},
                    o, error),
              CommandLineResult::Run)
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42);
    EXPECT_EQ(o.scene, "level:3");
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.inputFile, "in.txt");
    // The part after '@' is the frame to capture. Without it the frame is -1, which stands for no
    // frame given.
    EXPECT_EQ(o.screenshots, (std::vector<std::pair<std::string, long>>{{"a.png", 60}, {"b.png", -1}}));
    EXPECT_EQ(o.reportFile, "r.json");
    EXPECT_EQ(o.programValue("--bot"), "lazy");
    EXPECT_EQ(o.programValue("--server"), "http://localhost:1");
    EXPECT_EQ(o.renderer, "sdl");
    EXPECT_TRUE(o.fixedStep);
    // Options that were never parsed show the defaults: an empty renderer name means that none was
    // chosen.
    LaunchOptions plain;
    EXPECT_EQ(plain.renderer, "");
    EXPECT_FALSE(plain.fixedStep);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    // Covers each way to be wrong: an unknown name, a missing or empty value, text or trailing
    // letters in a number, a zero frame count, nothing after '@', a value on a plain switch, a
    // value the program's own handler refuses, and a stray word.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "0"}, {"--seed", "1x"},
        {"--screenshot", "a.png@"}, {"--bot=fast"}, {"--server"}, {"stray"}, {"--headless=yes"},
        {"--renderer", "opengl"}, {"--renderer"}, {"--fixed-step=1"}, {"--data-dir", ""}, {"--data-dir="},
    };
    for (const auto& args : bad) {
        LaunchOptions o;
        std::string error;
        EXPECT_EQ(parse(args, o, error), CommandLineResult::Error) << args[0];
        EXPECT_FALSE(error.empty());
    }
    LaunchOptions o;
    std::string error;
    // Help and version have results of their own, so a caller can print and leave without taking
    // them for a run or an error.
    EXPECT_EQ(parse({"--help"}, o, error), CommandLineResult::Help);
    EXPECT_EQ(parse({"--version"}, o, error), CommandLineResult::Version);
}

TEST(CommandLine, TheProgramsOptionsStandWhereItPutsThem) {
    LaunchOptions o;
    std::string error;
    ASSERT_EQ(parse({"--bot"}, o, error), CommandLineResult::Run) << error;
    EXPECT_EQ(o.programValue("--bot"), "on");
    EXPECT_EQ(o.programValue("--server"), "");
    EXPECT_EQ(parse({"--bot=fast"}, o, error), CommandLineResult::Error);
    // The handler's message reaches the caller word for word.
    EXPECT_EQ(error, "--bot takes no value or =lazy");

    const std::string usage = commandLineUsage(testProgram());
    // rfind with position 0 looks for a match at the very start only, so this is a "begins with"
    // test.
    EXPECT_EQ(usage.rfind("usage: tester [--headless] ", 0), 0u) << usage;
    EXPECT_LT(usage.find("[--report FILE]"), usage.find("[--bot[=lazy]]")) << usage;
    EXPECT_LT(usage.find("[--bot[=lazy]]"), usage.find("[--server URL]")) << usage;
    EXPECT_LT(usage.find("[--server URL]"), usage.find("[--clock")) << usage;
    size_t start = 0;
    // end - start is the length of a line without its newline; start then moves past that newline
    // to the next line.
    for (size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 100u) << usage;
    const std::string help = commandLineHelp(testProgram());
    // The two leading blanks match the entry's own line in the list, not a mention of the option
    // inside another entry's text.
    EXPECT_LT(help.find("  --report FILE"), help.find("  --bot[=lazy]"));
    EXPECT_LT(help.find("  --bot[=lazy]"), help.find("  --server URL"));
    EXPECT_LT(help.find("  --server URL"), help.find("  --clock"));
    EXPECT_EQ(versionText(testProgram()).rfind("tester ", 0), 0u);
}

TEST(CommandLine, ErrorsShowOutsideInputEscapedAndCut) {
    struct Case {
        std::string text;
        // The longest text shown, counted in characters and not in bytes; the "..." that marks a
        // cut comes on top of it.
        size_t max;
        std::string shown;
    };
    // Control characters turn into visible escapes, well-formed UTF-8 passes unchanged, and bytes
    // that do not form valid UTF-8 are escaped one by one. The third row gives its length because
    // a zero byte would otherwise end the literal early. In the row of nine x and two accented
    // letters, a limit of 10 keeps nine x and one whole letter, 11 bytes in all, without splitting
    // a letter.
    const std::vector<Case> cases = {
        {"plain.txt", 80, "plain.txt"},
        {"a\nb\tc\rd", 80, "a\\nb\\tc\\rd"},
        {std::string("\x1b[31m\x7f\x00z", 8), 80, "\\x1b[31m\\x7f\\x00z"},
        {"caf\xc3\xa9", 80, "caf\xc3\xa9"},
        {"\xe8\xa5\xbf\xe7\x93\x9c \xf0\x9f\x8d\x89", 80, "\xe8\xa5\xbf\xe7\x93\x9c \xf0\x9f\x8d\x89"},
        {"caf\xe9.txt", 80, "caf\\xe9.txt"},
        {"\xc3\xff\x80z", 80, "\\xc3\\xff\\x80z"},
        {"\xe2\x82" "A", 80, "\\xe2\\x82A"},
        {"\xed\xa0\x80", 80, "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", 80, "\\xf4\\x90\\x80\\x80"},
        {"\xc0\xaf", 80, "\\xc0\\xaf"},
        {std::string(9, 'x') + "\xc3\xa9\xc3\xa9", 10, std::string(9, 'x') + "\xc3\xa9..."},
        {std::string(200, 'x'), 10, std::string(10, 'x') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text, c.max), c.shown) << c.text;

    LaunchOptions o;
    std::string error;
    // The same escaping has to reach the parser's messages, so that a value holding control
    // characters cannot act on the terminal that prints the error.
    ASSERT_EQ(parse({"--frames", "1\x1b]0;owned\x07"}, o, error), CommandLineResult::Error);
    EXPECT_EQ(error, "--frames needs a positive whole number, not '1\\x1b]0;owned\\x07'");
    // The unknown option is 5002 characters long, yet the message stays short because the quoted
    // part is cut.
    ASSERT_EQ(parse({"--" + std::string(5000, 'y')}, o, error), CommandLineResult::Error);
    EXPECT_LT(error.size(), 120u);
}

TEST(CommandLine, ClockStartsAtALocalTime) {
    // --clock is read as local time, so the zone is fixed to make the expected seconds the same on
    // every machine. tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        const char* text;
        bool ok;
        int64_t seconds;
    };
    // The text has one fixed shape: zero-padded fields, a single blank between date and time, and
    // nothing after the seconds. Dates are checked against the calendar, so February 29 passes in
    // 2024 and fails in 2023, rather than rolling over to March 1.
    const Case cases[] = {
        {"2024-01-05 12:00:00", true, 1704456000},
        {"2024-02-29 23:59:59", true, 1709251199},   // a leap day
        {"1999-12-31 00:00:00", true, 946598400},
        {"2023-02-29 10:00:00", false, 0},           // no such day
        {"2024-04-31 10:00:00", false, 0},
        {"2024-13-01 10:00:00", false, 0},
        {"2024-01-05 24:00:00", false, 0},
        {"2024-01-05 12:60:00", false, 0},
        {"2024-01-05T12:00:00", false, 0},
        {"2024-1-5 12:00:00", false, 0},
        {"2024-01-05 12:00", false, 0},
        {"2024-01-05 12:00:00 ", false, 0},
        {"+024-01-05 12:00:00", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // Fresh options for each row, so that clockGiven from an accepted row cannot carry over
        // into a refused one.
        LaunchOptions o;
        std::string error;
        EXPECT_EQ(parse({"--clock", c.text}, o, error), c.ok ? CommandLineResult::Run : CommandLineResult::Error)
            << c.text;
        EXPECT_EQ(o.clockGiven, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(o.clockStart, c.seconds) << c.text;
        } else {
            EXPECT_NE(error.find("--clock"), std::string::npos) << error;
        }
    }
    LaunchOptions o;
    std::string error;
    EXPECT_EQ(parse({"--clock"}, o, error), CommandLineResult::Error);
    EXPECT_FALSE(o.clockGiven);
}

TEST(Clock, StartsWhereAskedAndRunsOn) {
    // Headless: from the start instant with the stepped frames only.
    Clock::setSimulated(true);
    Clock::startAt(1704456000);
    EXPECT_EQ(Clock::nowSeconds(), 1704456000);
    // 90 frames are 1.5 s, and nowSeconds drops the fraction, so the clock reads one second later.
    for (int i = 0; i < 90; ++i) Clock::advance(1.0 / 60);
    EXPECT_EQ(Clock::nowSeconds(), 1704456001);
    // Also ends simulated time, which the second half relies on when it expects the real clock to
    // drive the readings.
    Clock::reset();

    // In a window: from the start instant with the real clock (an instant far from today).
    Clock::startAt(946598400);
    const int64_t first = Clock::nowSeconds();
    EXPECT_GE(first, 946598400);
    // The minute of room is for the real time that passes between startAt and the reading.
    EXPECT_LT(first, 946598400 + 60);
    Clock::advance(3600);   // not simulated: frames do not move it
    EXPECT_LT(Clock::nowSeconds(), 946598400 + 60);
    Clock::reset();
    // After reset the start instant is forgotten: the reading is near the present again, far
    // beyond the 1999 instant used above.
    EXPECT_GT(Clock::nowSeconds(), 1700000000);
}

// Headless play time is the whole seconds between two readings of the clock: they must differ by
// exactly the whole seconds stepped, whatever instant the run starts at and however long it runs.
TEST(Clock, SteppedFramesMakeExactWholeSeconds) {
    // As a float this is not exactly a sixtieth, and adding it to a large count of seconds rounds
    // each time. A plain running sum could therefore land just beside a whole second and read one
    // too few or too many.
    const float frame = 1.0f / 60;   // the step the director gives a headless frame
    struct Case {
        long frames;
        int64_t seconds;
    };
    // Frames divided by 60, rounded down: 59 frames are still 0 s, 3760 are 62.67 s and read as
    // 62, and 864000 are four hours.
    const Case cases[] = {{59, 0}, {60, 1}, {3760, 62}, {216000, 3600}, {864000, 14400}};

    // From the real clock: on its whole second, so the first reading is not already partway through one.
    Clock::setSimulated(true);
    EXPECT_EQ(Clock::nowSecondsPrecise(), double(Clock::nowSeconds()));
    const int64_t start = Clock::nowSeconds();
    // Carries on from case to case, making one long run out of all of them, so the cases must
    // stand in ascending order of frames.
    long stepped = 0;
    for (const Case& c : cases) {
        for (; stepped < c.frames; ++stepped) Clock::advance(frame);
        EXPECT_EQ(Clock::nowSeconds() - start, c.seconds) << c.frames << " frames from the real clock";
    }
    Clock::reset();

    for (const Case& c : cases) {
        // Each case starts afresh here. After the reset above, setNow alone has to be enough for
        // advance to move the clock.
        Clock::setNow(1704456000);
        for (long i = 0; i < c.frames; ++i) Clock::advance(frame);
        EXPECT_EQ(Clock::nowSeconds(), 1704456000 + c.seconds) << c.frames << " frames from a set instant";
    }
    Clock::reset();
}

TEST(InputScript, ExpandsSwipesAndKeepsFrameOrder) {
    std::vector<InputEvent> events;
    std::string error;
    // The lines are out of order on purpose: events come out sorted by frame, and those of one
    // frame keep the script's order, as with back and background at 20. The swipe of 3 steps from
    // frame 10 becomes a down at 10, moves at 11, 12 and 13, and an up in the same frame as the
    // last move.
    ASSERT_TRUE(parseInputScript("# a stroke\n"
                                 "10 swipe 0 0 30 60 3\n"
                                 "5 down 1 7 8   # another finger\n"
                                 "\n"
                                 "20 back\n20 background\n21 foreground\n22 device-reset\n22 targets-reset\n30 quit\n",
                                 events, error))
        << error;
    using T = InputEvent::Type;
    std::vector<std::pair<long, T>> kinds;
    for (const InputEvent& e : events) kinds.emplace_back(e.frame, e.type);
    EXPECT_EQ(kinds, (std::vector<std::pair<long, T>>{{5, T::Down}, {10, T::Down}, {11, T::Move}, {12, T::Move},
                                                      {13, T::Move}, {13, T::Up}, {20, T::Back}, {20, T::Background},
                                                      {21, T::Foreground}, {22, T::DeviceReset},
                                                      {22, T::TargetsReset}, {30, T::Quit}}));
    // Index 2 is the first move, a third of the way from (0, 0) to (30, 60). Index 4 is the last
    // move and index 5 the up, both at the end point.
    EXPECT_FLOAT_EQ(events[2].x, 10);
    EXPECT_FLOAT_EQ(events[2].y, 20);
    EXPECT_FLOAT_EQ(events[4].x, 30);
    EXPECT_FLOAT_EQ(events[5].y, 60);

    // Wrong frame, unknown verb, missing numbers, a swipe of zero steps, extra words, and text or
    // keys that are empty, unknown or only a modifier.
    for (const char* bad : {"x down 0 1 2", "5 tap 0 1 2", "5 down 0 1", "5 swipe 0 0 1 1 0", "5 back now", "5 text",
                            "5 key", "5 key Nokey", "5 key Ctrl+"}) {
        EXPECT_FALSE(parseInputScript(bad, events, error)) << bad;
        EXPECT_EQ(error.rfind("line 1:", 0), 0u) << error;
    }
}

// Typed text is the rest of its line, '#' and blanks included; keys are SDL's names with modifiers.
TEST(InputScript, TypesTextAndPressesKeysByName) {
    std::vector<InputEvent> events;
    std::string error;
    // The two blanks before the line end belong to the text, while the carriage return does not.
    // On a key line '#' still begins a comment, and a key name may itself hold a blank, as in
    // Keypad Enter.
    ASSERT_TRUE(parseInputScript("7 text CODE #1 \"x\"  \r\n"
                                 "8 key Return  # send\n"
                                 "9 key Ctrl+Shift+v\n"
                                 "9 key Keypad Enter\n",
                                 events, error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEvent::Type::Text);
    EXPECT_EQ(events[0].text, "CODE #1 \"x\"  ");
    const std::pair<int, unsigned> keys[] = {{SDLK_RETURN, 0}, {SDLK_v, KMOD_CTRL | KMOD_SHIFT}, {SDLK_KP_ENTER, 0}};
    for (size_t i = 0; i < 3; ++i) {
        // The keys start at index 1, because the text event holds index 0.
        EXPECT_EQ(events[i + 1].type, InputEvent::Type::Key);
        EXPECT_EQ(events[i + 1].key, keys[i].first) << i;
        EXPECT_EQ(events[i + 1].mods, keys[i].second) << i;
    }
}

// Transitions last their duration, then the new scene runs; the old one is cleaned up.
TEST_F(EngineTest, TransitionsHandOverAfterTheirDuration) {
    // Notes its own enter, finish and exit, so that the log shows the order in which the two
    // scenes are handled.
    struct Screen : Layer {
        std::vector<std::string>* log = nullptr;
        std::string name;
        void onEnter() override {
            Layer::onEnter();
            log->push_back(name + " enter");
        }
        void onEnterTransitionDidFinish() override {
            Layer::onEnterTransitionDidFinish();
            log->push_back(name + " finish");
        }
        void onExit() override {
            log->push_back(name + " exit");
            Layer::onExit();
        }
    };
    std::vector<std::string> log;
    // Fills in the log pointer and the name before the screen joins a scene, because onEnter uses
    // both.
    auto sceneWith = [&](const char* name) {
        Scene* scene = Scene::create();
        auto* screen = createAutoreleased<Screen>();
        screen->log = &log;
        screen->name = name;
        scene->addChild(screen);
        return scene;
    };
    director()->runWithScene(sceneWith("logo"));
    step();
    Scene* menu = sceneWith("menu");
    director()->replaceScene(TransitionFadeBL::create(1.2f, menu));
    // 1.2 s are 72 frames. After 71 the transition itself is still the running scene and touches
    // are held back; by frame 73 the new scene has taken over and touches flow again.
    step(71);
    EXPECT_NE(director()->getRunningScene(), menu);
    EXPECT_FALSE(director()->getTouchDispatcher().isDispatchEvents());
    step(2);
    EXPECT_EQ(director()->getRunningScene(), menu);
    EXPECT_TRUE(director()->getTouchDispatcher().isDispatchEvents());
    // The new screen enters while the old one is still there, and gets its finish call only after
    // the old one has left.
    EXPECT_EQ(log, (std::vector<std::string>{"logo enter", "logo finish", "menu enter", "logo exit", "menu finish"}));

    // Tiles go from the top-right corner to the bottom-left one.
    EXPECT_LT(TransitionFadeBL::tileScale(17, 11, 0.3f), TransitionFadeBL::tileScale(0, 0, 0.3f));
    EXPECT_EQ(TransitionFadeBL::tileScale(0, 0, 1.0f), 0.f);
    EXPECT_EQ(TransitionFadeBL::tileScale(17, 11, 0.0f), 1.f);
    // The last quarter shows the new screen alone.
    for (int column = 0; column < TransitionFadeBL::kColumns; ++column)
        for (int row = 0; row < TransitionFadeBL::kRows; ++row)
            EXPECT_EQ(TransitionFadeBL::tileScale(column, row, 0.76f), 0.f) << column << "," << row;

    log.clear();
    Scene* levels = sceneWith("levels");
    director()->replaceScene(TransitionFade::create(0.2f, levels));
    // 0.2 s are 12 frames, and two more leave room for the change of scene.
    step(14);
    EXPECT_EQ(director()->getRunningScene(), levels);
    EXPECT_EQ(log, (std::vector<std::string>{"levels enter", "menu exit", "levels finish"}));
    director()->purge();  // the screens log into this test's vector
}

// A scene that replaces itself while the transition that brings it in still runs (a loading
// screen done inside the fade): the scene that replaced it is entered and runs, the replaced one
// leaves.
TEST_F(EngineTest, ASceneReplacedDuringItsTransitionHandsOverToItsReplacement) {
    struct Screen : Layer {
        std::vector<std::string>* log = nullptr;
        std::string name;
        int updates = 0;
        void onEnter() override {
            Layer::onEnter();
            log->push_back(name + " enter");
            // Updates arrive only once they are scheduled, so the counter shows that the screen
            // really runs and was not merely entered.
            scheduleUpdate();
        }
        void onExit() override {
            log->push_back(name + " exit");
            Layer::onExit();
        }
        void update(float) override { ++updates; }
    };
    std::vector<std::string> log;
    // Returns the scene and hands its screen out through the pointer, so that the test can look at
    // the screen later.
    auto sceneWith = [&](const char* name, Screen** screen) {
        Scene* scene = Scene::create();
        *screen = createAutoreleased<Screen>();
        (*screen)->log = &log;
        (*screen)->name = name;
        scene->addChild(*screen);
        return scene;
    };
    Screen *menu, *loading, *fight;
    director()->runWithScene(sceneWith("menu", &menu));
    step();
    director()->replaceScene(TransitionFadeBL::create(1.2f, sceneWith("loading", &loading)));
    // 10 of the transition's 72 frames, so the loading scene has entered but not taken over.
    step(10);
    Scene* fightScene = sceneWith("fight", &fight);
    // A reference of our own keeps the screen valid for the reads below, whatever the director
    // does with its scene; release() gives it back.
    fight->retain();
    director()->replaceScene(fightScene);
    step(3);
    EXPECT_EQ(director()->getRunningScene(), fightScene);
    EXPECT_TRUE(fight->isRunning());
    // Three frames were stepped, and the count leaves room for one of them to go to the change of
    // scene.
    EXPECT_GE(fight->updates, 2) << "the replacement is updated";
    EXPECT_TRUE(director()->getTouchDispatcher().isDispatchEvents());
    // Both older screens leave before the replacement enters, unlike in a transition, where the
    // new scene enters first.
    EXPECT_EQ(log, (std::vector<std::string>{"menu enter", "loading enter", "menu exit", "loading exit", "fight enter"}));
    fight->release();
    director()->replaceScene(Scene::create());   // the screens leave while the log lives
    step();
}

TEST_F(EngineTest, ReportHoldsFrameFiguresAndRegisteredSections) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B(1, 2, 3, 255)));
    // Together with the frame that runScene steps, this makes the 10 frames the report is asked
    // about.
    step(9);
    // The section is a callback, so it has to be registered while the report is built. The
    // registry is shared by the whole process, hence the removal right afterwards.
    Report::instance().setSection("probe", [] { return nlohmann::ordered_json{{"value", 7}}; });
    nlohmann::ordered_json report = frameReport(10);
    Report::instance().removeSection("probe");
    EXPECT_EQ(report["frames"], 10);
    EXPECT_EQ(report["framesDrawn"], 10);
    EXPECT_EQ(report["scene"], "Scene");
    EXPECT_EQ(report["sceneChildren"], nlohmann::ordered_json::array({"LayerColor"}));
    // The colour layer is the only thing in the scene that draws.
    EXPECT_EQ(report["drawCalls"]["max"], 1);
    EXPECT_LE(report["drawMs"]["min"].get<double>(), report["drawMs"]["max"].get<double>());
    EXPECT_EQ(report["probe"]["value"], 7);
}

// The report's list of screens: each scene that runs, named by its first layer, with the frame
// it began in; transitions are not listed, a pushed scene is and so is the return to the one
// under it.
TEST_F(EngineTest, TheScenesVisitedAreListedInOrderWithTheirFrames) {
    struct Named : Layer {
        std::string name;
        // The list of screens takes its names from className, so each test layer can appear under
        // a name of its own.
        std::string className() const override { return name; }
    };
    auto scene = [](const char* name, bool picture) {
        Scene* made = Scene::create();
        // A plain node in front of the layer shows that the search for the name passes over
        // children that are not layers.
        if (picture) made->addChild(Node::create());   // a pushed scene's picture comes first
        auto* layer = createAutoreleased<Named>();
        layer->name = name;
        made->addChild(layer);
        return made;
    };
    director()->runWithScene(scene("First", false));
    step(3);
    director()->replaceScene(TransitionFade::create(0.1f, scene("Second", false)));
    // The fade lasts 6 frames, so 20 are enough to finish it and let the second scene run.
    step(20);
    director()->pushScene(scene("Pushed", true));
    step(2);
    director()->popScene();
    step();
    const std::vector<std::string> names{"First", "Second", "Pushed", "Second"};
    EXPECT_EQ(director()->scenesVisited(), names);
    const std::vector<unsigned long>& frames = director()->sceneFrames();
    ASSERT_EQ(frames.size(), 4u);
    // Frames count from 1. The first scene runs in frames 1 to 3 and the next 20 steps are frames
    // 4 to 23, so the pushed scene begins at 24, runs for two frames, and the scene under it
    // returns at 26.
    EXPECT_EQ(frames[0], 1u);
    EXPECT_GT(frames[1], 4u) << "after its transition";
    EXPECT_EQ(frames[2], 24u);
    EXPECT_EQ(frames[3], 26u);
    EXPECT_EQ(frameReport(26)["scenesVisited"], nlohmann::ordered_json(names));
}
