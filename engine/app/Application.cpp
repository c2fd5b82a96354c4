#include "app/Application.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>

#include "audio/AudioEngine.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Report.h"
#include "fx/ArmatureDataCache.h"
#include "input/Keyboard.h"
#include "input/TouchDispatcher.h"
#include "platform/Clock.h"
#include "platform/DesktopWindow.h"
#include "app/CommandLine.h"
#include "platform/FileUtils.h"
#include "platform/FileWriter.h"
#include "app/FrameReport.h"
#include "platform/HttpClient.h"
#include "platform/InputScript.h"
#include "platform/UserDefault.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"

namespace jb {

namespace {
Application* gApplication = nullptr;
volatile std::sig_atomic_t gStopSignal = 0;

void onStopSignal(int signal) { gStopSignal = signal; }

// SIGTERM, Ctrl-C and a closed terminal end the frame loop, which then saves like a quit.
void catchStopSignals() {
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

std::string defaultResourceRoot() {
#ifdef __ANDROID__
    // The APK's assets: SDL's file reader opens relative paths there.
    return "";
#else
    if (char* base = SDL_GetBasePath()) {
        std::string beside = std::string(base) + "Resources";
        SDL_free(base);
        if (isDirectory(beside)) return beside;
    }
    return JB_SOURCE_RESOURCES;
#endif
}

// The desktop stand-in for the phone's window, fingers and lifecycle.
class Window {
public:
    // False with the reason in error.
    bool open(std::string& error, WindowDrawing drawing, const std::string& title) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start video: ") + SDL_GetError();
            return false;
        }
        // Without a display SDL falls back to drivers that show nothing; only asked for by name
        // (SDL_VIDEODRIVER) do they count as a window.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
            !(asked && SDL_strcasecmp(asked, driver) == 0)) {
            error = "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY reach none); use --headless";
            return false;
        }
        Size design = Director::getInstance()->getWinSize();
        int width = int(design.width * 2), height = int(design.height * 2);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __ANDROID__
        // The phone's surface is its whole screen; the picture is letterboxed into it.
        SDL_DisplayMode screen;
        if (SDL_GetDesktopDisplayMode(0, &screen) == 0) {
            width = screen.w;
            height = screen.h;
        }
        flags |= SDL_WINDOW_FULLSCREEN;
#endif
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        setWindowIcon(window_, "icon.png");
        // SDL starts with text input on; only a focused text field should have it.
        SDL_StopTextInput();
        auto renderer = Renderer::createForWindow(window_, drawing);
        if (!renderer) {
            error = "cannot draw in the window";
            return false;
        }
        debugLog("drawing with %s", renderer->backendName());
        Director::getInstance()->setRenderer(std::move(renderer));
        return true;
    }

    void close() {
        if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->windowClosing();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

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
                case SDL_RENDER_DEVICE_RESET: renderer->restoreDeviceObjects(true); break;
                case SDL_RENDER_TARGETS_RESET: renderer->restoreDeviceObjects(false); break;
                case SDL_WINDOWEVENT:
                    // The desktop's way of leaving and coming back is the phone's: one path for both.
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_FOCUS_LOST: pushEvent(SDL_APP_WILLENTERBACKGROUND); break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_FOCUS_GAINED: pushEvent(SDL_APP_DIDENTERFOREGROUND); break;
                        case SDL_WINDOWEVENT_EXPOSED: renderer->windowExposed(); break;
                        default: break;
                    }
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F11) {
                        if (!e.key.repeat) {
                            renderer->waitForPresent();
                            fullscreen_.toggle(window_);
                        }
                        break;
                    }
                    director->getKeyboard().handleEvent(e);
                    break;
                case SDL_TEXTINPUT:
                case SDL_TEXTEDITING: director->getKeyboard().handleEvent(e); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                case SDL_MOUSEMOTION: {
                    // Touch screens also send mouse events; their fingers arrive on their own.
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    if (e.type == SDL_MOUSEMOTION) {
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
                        if (it == fingers_.end()) break;
                        if (e.type == SDL_FINGERMOTION) {
                            touches.injectTouchMove(it->second, p.x, p.y);
                        } else {
                            touches.injectTouchUp(it->second, p.x, p.y);
                            fingers_.erase(it);
                        }
                    }
                    break;
                }
                default: break;
            }
        }
    }

    static void enterBackground(Application& app, bool& background) {
        if (background) return;
        background = true;
        Renderer* renderer = Director::getInstance()->getRenderer();
        // The window may be hidden or its graphics context taken away: the present thread's
        // frame is sent first.
        if (renderer) renderer->waitForPresent();
        Director::getInstance()->getTouchDispatcher().cancelAllTouches();
        app.applicationDidEnterBackground();
        // The system may end a program in the background without a word: its saves are on the
        // disk before it gets there.
        FileWriter::instance().flush();
        // What the background's steps drew into render targets (a pause screen's snapshot) is
        // kept while the graphics context is still there.
        if (renderer) renderer->keepTargetContents();
    }

    static void pushEvent(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        if (SDL_PushEvent(&e) < 0) log("event queue: %s", SDL_GetError());
    }

    static void enterForeground(Application& app, bool& background) {
        if (!background) return;
        background = false;
        app.applicationWillEnterForeground();
    }

private:
    // Fingers get the smallest free touch id from 1 (0 is the mouse).
    int fingerId(SDL_FingerID finger, bool create) {
        auto it = fingers_.find(finger);
        if (it != fingers_.end() || !create) return it == fingers_.end() ? -1 : it->second;
        int id = 1;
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

// Script keys and text become the SDL events a window would deliver, down the same path.
void pressKey(SDL_Keycode key, unsigned mods) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = Uint16(mods);
    Director::getInstance()->getKeyboard().handleEvent(e);
}

// SDL sends text longer than one event holds as several events, cut between characters.
void typeText(const std::string& text) {
    constexpr size_t kRoom = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.size(), start + kRoom);
        while (end > start + 1 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, text.data() + start, end - start);
        Director::getInstance()->getKeyboard().handleEvent(e);
        start = end;
    }
}

void applyEvent(const InputEvent& e, Application& app, bool& background, bool window) {
    Director* director = Director::getInstance();
    TouchDispatcher& touches = director->getTouchDispatcher();
    switch (e.type) {
        case InputEvent::Type::Down: touches.injectTouchDown(e.id, e.x, e.y); break;
        case InputEvent::Type::Move: touches.injectTouchMove(e.id, e.x, e.y); break;
        case InputEvent::Type::Up: touches.injectTouchUp(e.id, e.x, e.y); break;
        case InputEvent::Type::Back: pressKey(SDLK_AC_BACK, 0); break;
        case InputEvent::Type::Key: pressKey(SDL_Keycode(e.key), e.mods); break;
        case InputEvent::Type::Text: typeText(e.text); break;
        case InputEvent::Type::Background: Window::enterBackground(app, background); break;
        case InputEvent::Type::Foreground: Window::enterForeground(app, background); break;
        case InputEvent::Type::Quit: director->end(); break;
        // A window hears of the loss as from the system: through SDL's queue, at the next frame.
        case InputEvent::Type::DeviceReset:
        case InputEvent::Type::TargetsReset: {
            const bool device = e.type == InputEvent::Type::DeviceReset;
            if (window) {
                Window::pushEvent(device ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET);
            } else {
                director->getRenderer()->restoreDeviceObjects(device);
            }
            break;
        }
    }
}

bool writeScreenshot(const std::string& path, std::string& failure) {
    Image image = Director::getInstance()->lastFramePixels();
    if (image.empty()) {
        if (failure.empty()) failure = "screenshot " + printable(path) + ": no frame to write";
        return false;
    }
    unpremultiplyAlpha(image);
    if (savePng(image, path)) return true;
    if (failure.empty()) failure = "can not write the screenshot " + printable(path);
    return false;
}

// The whole file; false when it is not a readable file (a folder, a stream that fails).
bool readInputFile(const std::string& path, std::string& text) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[64 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// An explicit --resources must be a folder that holds the program's files.
bool checkResources(const std::string& dir, const Application& app, std::string& error) {
    if (!isDirectory(dir)) {
        error = "--resources " + printable(dir) + " is not a folder";
        return false;
    }
    const char* probe = app.resourceProbe();
    struct stat info;
    if (probe && stat((FileUtils::instance().resourceRoot() + probe).c_str(), &info) != 0) {
        error = "--resources " + printable(dir) + " holds no game files (no " + probe + ")";
        return false;
    }
    return true;
}
}  // namespace

Application::Application() {
    assert(!gApplication && "only one application object");
    gApplication = this;
}

Application* Application::instance() { return gApplication; }

int runApplication(Application& app, int argc, char** argv) {
    const ProgramInfo program = app.programInfo();
    LaunchOptions options;
    std::string error;
    switch (parseCommandLine(argc, argv, program, options, error)) {
        case CommandLineResult::Help: std::fputs(commandLineHelp(program, app.sceneHelp()).c_str(), stdout); return 0;
        case CommandLineResult::Version: std::fputs(versionText(program).c_str(), stdout); return 0;
        case CommandLineResult::Error:
            std::fprintf(stderr, "%s: %s\n%s", program.name.c_str(), error.c_str(), commandLineUsage(program).c_str());
            return 2;
        case CommandLineResult::Run: break;
    }
    setLogVerbose(options.verbose);
    if (!app.acceptsScene(options.scene)) {
        std::fprintf(stderr, "%s: --scene takes %s, not '%s'\n%s", program.name.c_str(),
                     app.sceneHelp() ? app.sceneHelp() : "", printable(options.scene).c_str(),
                     commandLineUsage(program).c_str());
        return 2;
    }

    std::vector<InputEvent> script;
    if (!options.inputFile.empty()) {
        std::string text;
        if (!readInputFile(options.inputFile, text)) {
            std::fprintf(stderr, "%s: cannot read input file %s (%s)\n", program.name.c_str(), printable(options.inputFile).c_str(),
                         std::strerror(errno));
            return 2;
        }
        if (!parseInputScript(text, script, error)) {
            std::fprintf(stderr, "%s: input file %s, %s\n", program.name.c_str(), printable(options.inputFile).c_str(),
                         printable(error, 160).c_str());
            return 2;
        }
    }
    for (const auto& [file, at] : options.screenshots) {
        if (options.frames > 0 && at > options.frames) {
            std::fprintf(stderr, "%s: --screenshot %s@%ld is past the last frame (--frames %ld)\n", program.name.c_str(),
                         printable(file).c_str(), at, options.frames);
            return 1;
        }
    }

    FileUtils& files = FileUtils::instance();
    files.setProgramName(program.name, program.title);
    files.setResourceRoot(options.resources.empty() ? defaultResourceRoot() : options.resources);
    if (!options.resources.empty() && !checkResources(options.resources, app, error)) {
        std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error.c_str());
        return 2;
    }
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
    // A save that is a link to nothing is a folder that is not there now (a synced folder not
    // mounted): writing a fresh file in its place would cut the link to the real save.
    std::vector<std::string> saved = app.savedFiles();
    saved.push_back(UserDefault::fileName());
    for (const std::string& name : saved) {
        const std::string path = files.getWritablePath() + name;
        std::string target;
        if (FileUtils::isDanglingLink(path, target)) {
            std::fprintf(stderr, "%s: the save %s is a link to %s, which is missing (not mounted?); nothing was written\n", program.name.c_str(),
                         printable(path, 200).c_str(), printable(target, 200).c_str());
            return 1;
        }
    }
    // One running instance per data folder: a second one would tear the save.
    if (!files.lockWritablePath(error)) {
        std::fprintf(stderr, "%s: %s\n", program.name.c_str(), printable(error, 400).c_str());
        return 1;
    }
    catchStopSignals();
    srand48(options.seedGiven ? options.seed : long(std::time(nullptr)));
    app.setOptions(options);

    Director* director = Director::getInstance();
    Window window;
    if (options.headless) {
        Clock::setSimulated(true);
        const HeadlessBackend backend = options.renderer == "sdl" ? HeadlessBackend::Sdl : HeadlessBackend::Pixman;
        if (!director->initHeadless(backend)) {
            std::fprintf(stderr, "%s: cannot start the software renderer\n", program.name.c_str());
            return 1;
        }
    } else if (!window.open(error, options.renderer == "pixman" ? WindowDrawing::Pixman
                                   : options.renderer == "sdl"  ? WindowDrawing::Sdl
                                   : options.renderer == "gles2" ? WindowDrawing::Gles2
                                                                : WindowDrawing::Auto,
                                   program.title)) {
        std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error.c_str());
        window.close();
        SDL_Quit();
        return 1;
    }
    // A stepped window shows the same moments as a headless run (screenshots of both sizes).
    const bool stepped = options.headless || options.fixedStep;
    if (stepped) Clock::setSimulated(true);
    if (options.clockGiven) Clock::startAt(double(options.clockStart));
    director->setFixedTimeStep(stepped);
    AudioEngine::instance().init(!options.headless);

    int status = 0;
    const bool launched = app.applicationDidFinishLaunching();
    if (!launched) {
        log("the application did not launch");
        status = 1;
    }

    bool background = false;
    long frame = 0;
    size_t nextEvent = 0;
    std::string failure;   // the first run-time failure, for the one line on stderr
    bool wantsLastScreenshot = std::any_of(options.screenshots.begin(), options.screenshots.end(),
                                           [](const auto& s) { return s.second < 0; });
    while (launched && !director->hasEnded()) {
        if (gStopSignal) {
            debugLog("signal %d: quitting", int(gStopSignal));
            break;
        }
        ++frame;
        if (!options.headless) window.pump(app, background);
        while (nextEvent < script.size() && script[nextEvent].frame <= frame) {
            applyEvent(script[nextEvent++], app, background, !options.headless);
        }
        bool last = options.frames > 0 && frame >= options.frames;
        bool capture = std::any_of(options.screenshots.begin(), options.screenshots.end(),
                                   [frame](const auto& s) { return s.second == frame; }) ||
                       (last && wantsLastScreenshot);
        if (capture && !options.headless) director->getRenderer()->requestCapture();
        const uint64_t frameStart = SDL_GetPerformanceCounter();
        director->mainLoopStep();
        if (!options.headless) {
            // Without vsync (or while the frame loop is stopped) keep to the animation interval;
            // the frame a present thread scales is shown as soon as it is ready, in that rest.
            auto spent = [frameStart] {
                return double(SDL_GetPerformanceCounter() - frameStart) / double(SDL_GetPerformanceFrequency());
            };
            director->finishFrame(director->getAnimationInterval() - spent());
            double rest = director->getAnimationInterval() - spent();
            if (rest > 0.001) SDL_Delay(Uint32(rest * 1000));
        }
        for (const auto& [file, at] : options.screenshots) {
            if (at == frame && !writeScreenshot(file, failure)) status = 1;
        }
        if (last) break;
    }

    if (launched && !background) app.applicationWillTerminate();
    // Every way out of the frame loop (a quit, the window closed, a stop signal, --frames, a
    // failed launch) waits here for the saves still queued.
    FileWriter::instance().flush();
    if (options.headless && options.frames > 0) HttpClient::instance().waitForPending(3000);
    if (launched) {
        for (const auto& [file, at] : options.screenshots) {
            if (at < 0 && !writeScreenshot(file, failure)) status = 1;
            if (at > frame) {
                status = 1;
                if (failure.empty())
                    failure = "screenshot " + printable(file) + "@" + std::to_string(at) +
                              " not taken: the run ended at frame " + std::to_string(frame);
            }
        }
        if (!options.reportFile.empty() && !writeFrameReport(options.reportFile, frame)) {
            status = 1;
            if (failure.empty()) failure = "can not write the report " + printable(options.reportFile);
        }
    }
    if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", program.name.c_str(), failure.c_str());

    director->purge();
    director->getTextureCache()->shutdown();
    ArmatureDataCache::getInstance()->shutdown();
    HttpClient::instance().shutdown();
    AudioEngine::instance().shutdown();
    window.close();
    SDL_Quit();
    return status;
}

}  // namespace jb
