#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace jb {

// Options of the command line (see README); the harness fills them before launching.
struct LaunchOptions {
    bool headless = false;
    bool fixedStep = false;              // --fixed-step: a window advances 1/60 s a frame, as headless
    std::string dataDir;
    std::string resources;
    bool seedGiven = false;
    long seed = 0;
    std::string scene = "logo";
    long frames = -1;                    // -1: run until quit
    std::string inputFile;
    std::vector<std::pair<std::string, long>> screenshots;  // file, frame (-1: last)
    std::string reportFile;
    bool clockGiven = false;             // --clock: the wall clock starts at clockStart
    int64_t clockStart = 0;              // seconds since the epoch
    std::string renderer;                // "pixman", "sdl" or "" (headless pixman; a window: the GPU
                                         // unless its GL draws on the CPU)
    bool verbose = false;                // debug and platform log lines on stderr too
    std::map<std::string, std::string> programOptions;  // the program's own, by name (ProgramOption)

    // What the program's option kept; "" when it was not given.
    std::string programValue(const std::string& name) const {
        auto it = programOptions.find(name);
        return it == programOptions.end() ? std::string() : it->second;
    }
};

// An option of the program's own, parsed beside the engine's; what it keeps lands in
// LaunchOptions::programOptions under its name.
struct ProgramOption {
    std::string name;      // "--mode"
    std::string argument;  // what follows the name in the usage and the help: " fast|slow" (a value
                           // from the next argument or after '='), "[=MODE]" (a value only
                           // after '='), "" (a switch)
    std::string meaning;   // its line in --help
    std::string after;     // the option it follows in the usage and the help
    // Checks what was given (given false: the option without a value) and says what to keep;
    // false with error set refuses the command line. Without a check the value is kept as given.
    std::function<bool(bool given, const std::string& value, std::string& kept, std::string& error)> check;
};

// Who the program is, for the engine's runner.
struct ProgramInfo {
    std::string name = "program";  // the binary: usage, error lines, --version, the data folder
    std::string title = "Program";  // the window's title; error lines about another instance
    std::vector<ProgramOption> options;
};

// The application object: the engine calls it at launch and on background/foreground switches.
class Application {
public:
    virtual ~Application() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The program is ending (the window closed, SIGTERM or Ctrl-C, the director ended, the last
    // of --frames) while in the foreground: keep what must survive, as going to the background does.
    virtual void applicationWillTerminate() {}
    // A file that every complete resource folder of the program holds (relative to it): a
    // --resources folder without it is refused at start. nullptr: anything goes.
    virtual const char* resourceProbe() const { return nullptr; }
    // Files the program keeps in the writable folder (names relative to it). A start where one of
    // them is a symbolic link to nothing (a synced folder that is not mounted) is refused before
    // anything is written; the key-value store's file is checked as well.
    virtual std::vector<std::string> savedFiles() const { return {}; }
    // The names --scene takes: a name it refuses is a bad command line (status 2), and --help
    // shows sceneHelp() (nullptr: any name, and a generic line).
    virtual bool acceptsScene(const std::string& /*name*/) const { return true; }
    virtual const char* sceneHelp() const { return nullptr; }
    // Its name, title and options of its own (see ProgramInfo).
    virtual ProgramInfo programInfo() const { return {}; }

    static Application* instance();
    const LaunchOptions& options() const { return options_; }
    void setOptions(const LaunchOptions& options) { options_ = options; }

protected:
    Application();

private:
    LaunchOptions options_;
};

// Parses the command line, locks the data folder, sets up the platform (window or headless),
// launches app and runs the frame loop until the director ends, --frames is reached or SIGTERM,
// SIGINT or SIGHUP arrives. Returns the process exit status (1 a failure at run time, 2 bad
// arguments).
int runApplication(Application& app, int argc, char** argv);

}  // namespace jb
