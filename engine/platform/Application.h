#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace jb {

// Options of the command line (see README); the harness fills them before launching.
struct LaunchOptions {
    bool headless = false;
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
    std::string renderer = "pixman";     // headless backend: "pixman" or "sdl"
};

// The application object: the engine calls it at launch and on background/foreground switches.
class Application {
public:
    virtual ~Application() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static Application* instance();
    const LaunchOptions& options() const { return options_; }
    void setOptions(const LaunchOptions& options) { options_ = options; }

protected:
    Application();

private:
    LaunchOptions options_;
};

// Parses the command line, sets up the platform (window or headless), launches app and runs the
// frame loop. Returns the process exit status (2 for bad arguments).
int runApplication(Application& app, int argc, char** argv);

}  // namespace jb
