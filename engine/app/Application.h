#pragma once
#include <cstdint>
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
    std::string autoplay;                // "", "on" or "casual"
    std::string analyticsUrl;
    bool clockGiven = false;             // --clock: the wall clock starts at clockStart
    int64_t clockStart = 0;              // seconds since the epoch
    std::string renderer;                // "pixman", "sdl" or "" (headless pixman; a window: the GPU
                                         // unless its GL draws on the CPU)
    std::string language;                // "en", "zh" or "" (the locale decides)
    bool verbose = false;                // debug and platform log lines on stderr too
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
