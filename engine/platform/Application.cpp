/*
 * Runs the game from command line to exit, in a window or headless. runApplication prepares
 * options, input script, data folder, clock and renderer, then repeats one cycle: pump window
 * events, apply the script events due, step the director, write the screenshots asked for. Real
 * and scripted input end in the same dispatcher and director calls, and share one background flag
 * so that lifecycle callbacks come in pairs. A quit event, a stop signal or the frame limit ends
 * the loop, after which the application is told and the subsystems are shut down in a fixed order.
 */
#include "platform/Application.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>

#include "audio/AudioEngine.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Report.h"
#include "fx/ArmatureDataCache.h"
#include "input/TouchDispatcher.h"
#include "platform/Clock.h"
#include "platform/DesktopWindow.h"
#include "platform/CommandLine.h"
#include "platform/FileUtils.h"
#include "platform/FrameReport.h"
#include "platform/HttpClient.h"
#include "platform/InputScript.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"

namespace jb {

namespace {
Application* gApplication = nullptr;
// Written by the signal handler and polled by the frame loop; volatile sig_atomic_t is the type a
// handler may portably write. Zero means no signal has arrived.
volatile std::sig_atomic_t gStopSignal = 0;

// Only stores the number, because logging, allocating or saving is not allowed inside a signal
// handler. The loop does that work at the start of its next round.
void onStopSignal(int signal) { gStopSignal = signal; }

// SIGTERM, Ctrl-C and a closed terminal end the frame loop, which then saves like a quit.
void catchStopSignals() {
    // Must be set before SDL starts its event system, which would otherwise install its own SIGINT
    // and SIGTERM handlers where the default ones are in place.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Prefers a Resources folder beside the executable and falls back to the path fixed at build time.
// SDL's base path already ends in a separator, so the name is appended directly; the string
// belongs to the caller and is freed once copied.
std::string defaultResourceRoot() {
    if (char* base = SDL_GetBasePath()) {
        std::string beside = std::string(base) + "Resources";
        SDL_free(base);
        if (isDirectory(beside)) return beside;
    }
    return JB_SOURCE_RESOURCES;
}

// The desktop stand-in for the phone's window, fingers and lifecycle.
class Window {
public:
    // Starts SDL's video, creates a window of twice the design size (a 480 x 320 design opens at
    // 960 x 640) and gives the director ownership of a renderer bound to it. False means the run
    // cannot go on.
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log("cannot start video: %s", SDL_GetError());
            return false;
        }
        Size design = Director::getInstance()->getWinSize();
        window_ = SDL_CreateWindow("Juice Blade", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   int(design.width * 2), int(design.height * 2),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            log("cannot open a window: %s", SDL_GetError());
            return false;
        }
        setWindowIcon(window_, "icon.png");
        auto renderer = Renderer::createForWindow(window_);
        if (!renderer) return false;
        log("drawing with %s", renderer->backendName());
        Director::getInstance()->setRenderer(std::move(renderer));
        return true;
    }

    void close() {
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    // Empties SDL's event queue once per frame, before the director's step, so that the step sees
    // input that arrived up to then. The background flag belongs to the caller, because script
    // events change it too.
    void pump(Application& app, bool& background) {
        Director* director = Director::getInstance();
        TouchDispatcher& touches = director->getTouchDispatcher();
        Renderer* renderer = director->getRenderer();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: director->end(); break;
                case SDL_APP_WILLENTERBACKGROUND: enterBackground(app, background); break;
                case SDL_APP_DIDENTERFOREGROUND: enterForeground(app, background); break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_FOCUS_LOST: enterBackground(app, background); break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_FOCUS_GAINED: enterForeground(app, background); break;
                        default: break;
                    }
                    break;
                case SDL_KEYDOWN:
                    // A held key counts as one press, so holding Escape does not go back through
                    // several screens and holding F11 does not flicker between modes.
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                        director->dispatchBackKey();
                    } else if (e.key.keysym.sym == SDLK_MENU) {
                        director->dispatchMenuKey();
                    } else if (e.key.keysym.sym == SDLK_F11) {
                        fullscreen_.toggle(window_);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                case SDL_MOUSEMOTION: {
                    // Touch screens also send mouse events; their fingers arrive on their own.
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    if (e.type == SDL_MOUSEMOTION) {
                        // Hovering is not a touch: a move counts only while the left button is
                        // down and its press was seen here, so the dispatcher gets no move without
                        // a down.
                        if (!(e.motion.state & SDL_BUTTON_LMASK) || !mouseDown_) break;
                        Vec2 p = renderer->windowToDesign(float(e.motion.x), float(e.motion.y));
                        touches.injectTouchMove(0, p.x, p.y);
                        break;
                    }
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    Vec2 p = renderer->windowToDesign(float(e.button.x), float(e.button.y));
                    if (e.type == SDL_MOUSEBUTTONDOWN) {
                        mouseDown_ = true;
                        touches.injectTouchDown(0, p.x, p.y);
                    } else if (mouseDown_) {
                        mouseDown_ = false;
                        touches.injectTouchUp(0, p.x, p.y);
                    }
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // Finger positions are fractions of the window; the picture is letterboxed in it.
                    int w = 0, h = 0;
                    SDL_GetWindowSize(window_, &w, &h);
                    Vec2 p = renderer->windowToDesign(e.tfinger.x * float(w), e.tfinger.y * float(h));
                    if (e.type == SDL_FINGERDOWN) {
                        touches.injectTouchDown(fingerId(e.tfinger.fingerId, true), p.x, p.y);
                    } else {
                        auto it = fingers_.find(e.tfinger.fingerId);
                        // A finger whose press was not recorded has no touch id, so its moves and
                        // release are dropped.
                        if (it == fingers_.end()) break;
                        if (e.type == SDL_FINGERMOTION) {
                            touches.injectTouchMove(it->second, p.x, p.y);
                        } else {
                            touches.injectTouchUp(it->second, p.x, p.y);
                            // Erased after the touch has ended, which frees the id for the next
                            // finger.
                            fingers_.erase(it);
                        }
                    }
                    break;
                }
                default: break;
            }
        }
    }

    // Minimizing a window can bring both a minimize and a focus event; the flag lets just the
    // first through. Touches are cancelled before the application is told, so no button or drag is
    // still held when its callback runs. Static, so that script events can take the same path
    // without an open window.
    static void enterBackground(Application& app, bool& background) {
        if (background) return;
        background = true;
        Director::getInstance()->getTouchDispatcher().cancelAllTouches();
        app.applicationDidEnterBackground();
    }

    static void enterForeground(Application& app, bool& background) {
        if (!background) return;
        background = false;
        app.applicationWillEnterForeground();
    }

private:
    // Fingers get the smallest free touch id from 1 (0 is the mouse).
    int fingerId(SDL_FingerID finger, bool create) {
        // A known finger keeps its id; an unknown one gives -1 unless create is set.
        auto it = fingers_.find(finger);
        if (it != fingers_.end() || !create) return it == fingers_.end() ? -1 : it->second;
        int id = 1;
        // Tries ids upwards until no finger has the one tested. With 1 and 3 in use it rejects 1
        // and stops at 2; the break comes before the increment, so id is still the free number.
        for (bool taken = true; taken; ++id) {
            taken = std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; });
            if (!taken) break;
        }
        fingers_[finger] = id;
        return id;
    }

    SDL_Window* window_ = nullptr;
    FullscreenToggle fullscreen_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

// Replays one script event through the calls that real input uses. Coordinates go to the
// dispatcher unconverted, so scripts give them in design points, not window points.
void applyEvent(const InputEvent& e, Application& app, bool& background) {
    Director* director = Director::getInstance();
    TouchDispatcher& touches = director->getTouchDispatcher();
    switch (e.type) {
        case InputEvent::Type::Down: touches.injectTouchDown(e.id, e.x, e.y); break;
        case InputEvent::Type::Move: touches.injectTouchMove(e.id, e.x, e.y); break;
        case InputEvent::Type::Up: touches.injectTouchUp(e.id, e.x, e.y); break;
        case InputEvent::Type::Back: director->dispatchBackKey(); break;
        case InputEvent::Type::Background: Window::enterBackground(app, background); break;
        case InputEvent::Type::Foreground: Window::enterForeground(app, background); break;
        case InputEvent::Type::Quit: director->end(); break;
    }
}

bool writeScreenshot(const std::string& path) {
    Image image = Director::getInstance()->lastFramePixels();
    if (image.empty()) {
        log("screenshot %s: no frame to write", path.c_str());
        return false;
    }
    // The frame's colours are multiplied by alpha, while PNG stores them straight:
    // half-transparent white held as 128, 128, 128, 128 has to become 255, 255, 255, 128.
    unpremultiplyAlpha(image);
    return savePng(image, path);
}
}  // namespace

Application::Application() {
    assert(!gApplication && "only one application object");
    gApplication = this;
}

// Null until an Application has been constructed.
Application* Application::instance() { return gApplication; }

// Returns the process's exit status: 0 for a normal run or the help text, 2 for a bad command line
// or input script, 1 when starting up, launching or writing the frame report fails.
int runApplication(Application& app, int argc, char** argv) {
    LaunchOptions options;
    std::string error;
    switch (parseCommandLine(argc, argv, options, error)) {
        case CommandLineResult::Help: std::fputs(commandLineUsage(), stdout); return 0;
        case CommandLineResult::Error:
            std::fprintf(stderr, "juiceblade: %s\n%s", error.c_str(), commandLineUsage());
            return 2;
        case CommandLineResult::Run: break;
    }

    std::vector<InputEvent> script;
    if (!options.inputFile.empty()) {
        std::ifstream in(options.inputFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "juiceblade: cannot read input file %s\n", options.inputFile.c_str());
            return 2;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!parseInputScript(text, script, error)) {
            std::fprintf(stderr, "juiceblade: input file %s, %s\n", options.inputFile.c_str(), error.c_str());
            return 2;
        }
    }

    FileUtils& files = FileUtils::instance();
    // The roots are set before anything is loaded, and the lock comes after setWritablePath
    // because it applies to the folder chosen there.
    files.setResourceRoot(options.resources.empty() ? defaultResourceRoot() : options.resources);
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
    // One running instance per data folder: a second one would tear the save.
    if (!files.lockWritablePath(error)) {
        std::fprintf(stderr, "juiceblade: %s\n", error.c_str());
        return 1;
    }
    catchStopSignals();
    // A given seed makes the drand48 family repeat its sequence from run to run; otherwise the
    // time of day varies it.
    srand48(options.seedGiven ? options.seed : long(std::time(nullptr)));
    app.setOptions(options);

    Director* director = Director::getInstance();
    Window window;
    if (options.headless) {
        // Headless runs use simulated time and a fixed step, so their timing does not depend on
        // how fast the machine draws.
        Clock::setSimulated(true);
        const HeadlessBackend backend = options.renderer == "sdl" ? HeadlessBackend::Sdl : HeadlessBackend::Pixman;
        if (!director->initHeadless(backend)) {
            std::fprintf(stderr, "juiceblade: cannot start the software renderer\n");
            return 1;
        }
    } else if (!window.open()) {
        std::fprintf(stderr, "juiceblade: cannot open a window (try --headless)\n");
        return 1;
    }
    if (options.clockGiven) Clock::startAt(double(options.clockStart));
    director->setFixedTimeStep(options.headless);
    AudioEngine::instance().init(!options.headless);

    int status = 0;
    // A failed launch skips the loop, screenshots and report but still passes through the shutdown
    // below.
    if (!app.applicationDidFinishLaunching()) {
        log("the application did not launch");
        status = 1;
    }

    bool background = false;
    long frame = 0;
    size_t nextEvent = 0;
    // A negative frame number stands for the last frame, which is written after the loop.
    bool wantsLastScreenshot = std::any_of(options.screenshots.begin(), options.screenshots.end(),
                                           [](const auto& s) { return s.second < 0; });
    while (status == 0 && !director->hasEnded()) {
        if (gStopSignal) {
            log("signal %d: quitting", int(gStopSignal));
            break;
        }
        ++frame;
        if (!options.headless) window.pump(app, background);
        // Frames count from 1, so events marked 0 or 1 are both applied before the first step. The
        // scan stops at the first event still in the future, so the script has to be in frame
        // order.
        while (nextEvent < script.size() && script[nextEvent].frame <= frame) {
            applyEvent(script[nextEvent++], app, background);
        }
        // Zero frames means no limit. With a limit of 3, frames 1, 2 and 3 are run and the third
        // is the last.
        bool last = options.frames > 0 && frame >= options.frames;
        bool capture = std::any_of(options.screenshots.begin(), options.screenshots.end(),
                                   [frame](const auto& s) { return s.second == frame; }) ||
                       (last && wantsLastScreenshot);
        // A windowed renderer has to be asked before the frame is drawn; after the step it would
        // be too late for this picture.
        if (capture && !options.headless) director->getRenderer()->requestCapture();
        const uint64_t frameStart = SDL_GetPerformanceCounter();
        director->mainLoopStep();
        if (!options.headless) {
            // Without vsync (or while the frame loop is stopped) keep to the animation interval.
            double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(SDL_GetPerformanceFrequency());
            double rest = director->getAnimationInterval() - spent;
            // Only waits of more than a millisecond are slept, as SDL_Delay takes whole ones. At a
            // 1/60 s interval with 5 ms spent, 11.67 ms remain and 11 are slept.
            if (rest > 0.001) SDL_Delay(Uint32(rest * 1000));
        }
        for (const auto& [file, at] : options.screenshots) {
            if (at == frame) writeScreenshot(file);
        }
        if (last) break;
    }

    // In the background the application has already had applicationDidEnterBackground, so it is
    // not told a second time.
    if (status == 0 && !background) app.applicationWillTerminate();
    // A headless run with a frame limit can end long before its requests are answered, so they get
    // a bounded wait here, ahead of the client's shutdown.
    if (options.headless && options.frames > 0) HttpClient::instance().waitForPending(3000);
    if (status == 0) {
        for (const auto& [file, at] : options.screenshots) {
            if (at < 0) writeScreenshot(file);
        }
        if (!options.reportFile.empty() && !writeFrameReport(options.reportFile, frame)) status = 1;
    }

    director->purge();
    director->getTextureCache()->shutdown();
    ArmatureDataCache::getInstance()->shutdown();
    HttpClient::instance().shutdown();
    AudioEngine::instance().shutdown();
    // The window outlasts the director's purge because the renderer handed to the director was
    // created for it. SDL_Quit comes last, since the steps before it may still need SDL.
    window.close();
    SDL_Quit();
    return status;
}

}  // namespace jb
