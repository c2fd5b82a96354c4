#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"
#include "render/Image.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
typedef union pixman_image pixman_image_t;

namespace jb {

class FramePresenter;
class PixmanCanvas;
class Texture2D;

// What draws headless runs: pixman (the default) or SDL's software renderer (the reference).
enum class HeadlessBackend { Pixman, Sdl };
// What draws a window: SDL_Renderer with the GPU unless its GL rasterises on the CPU, then pixman
// (Auto); always SDL_Renderer (Sdl); SDL_Renderer on OpenGL ES 2, as on Android (Gles2); always
// pixman (Pixman).
enum class WindowDrawing { Auto, Sdl, Gles2, Pixman };

// One vertex: position in pixels of the current target, colour premultiplied by its alpha,
// texture coordinates 0..1. Same layout as SDL_Vertex.
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

enum class BlendFactor : uint8_t { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstColor, OneMinusDstColor, SrcColor, OneMinusSrcColor };

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }
    // The default: premultiplied colour, so a colour with alpha 0 adds light.
    static constexpr BlendFunc premultiplied() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
    static constexpr BlendFunc alphaBlend() { return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}; }
};

// Everything the scene graph draws goes through here. Two ways to make one: a window (SDL_Renderer,
// GPU when present) or headless (software drawing into an offscreen picture, on pixman or SDL's
// software renderer). Consecutive geometry that shares texture and blend state is one draw call
// (on SDL one SDL_RenderGeometry call).
class Renderer {
public:
    static std::unique_ptr<Renderer> createHeadless(int widthPixels, int heightPixels,
                                                    HeadlessBackend backend = HeadlessBackend::Pixman);
    // presentThread: pixman's frames are scaled into the window on a second thread (where the
    // machine has more than one core); false scales them on the main thread, as it draws.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, WindowDrawing drawing = WindowDrawing::Auto,
                                                     bool presentThread = true);
    // The GL driver's name for an OpenGL renderer (else SDL's renderer name), and whether that
    // names a rasteriser that runs on the CPU.
    static std::string gpuName(SDL_Renderer* renderer);
    static bool softwareRasteriser(const std::string& gpu);
    ~Renderer();

    // The renderer textures are created for (the director's).
    static Renderer* active();
    static void setActive(Renderer* renderer);

    // Null on the pixman backend.
    SDL_Renderer* sdl() const { return renderer_; }
    bool isHeadless() const { return !window_ && (surface_ != nullptr || canvas_ != nullptr); }
    bool usesPixman() const { return canvas_ != nullptr; }
    // Headless screens show the 2x pictures at half size or less (one pixel a point or fewer);
    // a window keeps the full pictures.
    bool drawsPicturesAtHalf() const;
    // False when the backend cannot blend premultiplied colour (the software renderer): then
    // textures stay straight and colours are converted at submission (see docs/engine.md).
    bool premultipliedPipeline() const { return premultiplied_; }
    const char* backendName() const;

    void setDesignSize(Size size) { designSize_ = size; }
    // Pixels per design point inside render targets (the content scale factor).
    void setContentScale(float scale) { contentScale_ = scale; }
    Size designSize() const { return designSize_; }
    // Pixel size of the screen (window output or offscreen surface).
    Size outputPixelSize() const;
    // The window system shows the window again (uncovered, restored): its whole picture is sent
    // with the next frame.
    void windowExposed() { windowExposed_ = true; }
    // Window point -> design point (origin bottom left): exact fit headless, letterboxed in a
    // window (render/Letterbox.h).
    Vec2 windowToDesign(float px, float py) const;

    void beginFrame(Color4B clear);
    // Flushes; keeps a copy of the frame when one was requested; presents a window frame (pixman
    // with a present thread: hands it to that thread, see finishPresent).
    void endFrame();
    // A frame the present thread scales is sent to the window by the main thread (SDL's window
    // functions are the main thread's) once it is ready: at the latest when the next frame is
    // handed over; earlier when it is ready at the next frame's start, or here. This waits for it
    // at most restSeconds, the frame's rest that the caller would sleep anyway, and gives the
    // milliseconds sending took (0 when nothing was sent here).
    float finishPresent(double restSeconds);
    // The present thread's own milliseconds on each frame sent since the last call, appended.
    void takePresentTimes(std::vector<float>& into);
    // Waits for the present thread and sends its frame: before anything that may change or drop
    // the window's surface (full screen, the background, closing). beginFrame and takeCapture
    // wait where they must.
    void waitForPresent();
    // The window goes away: the present thread finishes its frame and stops.
    void windowClosing();
    int drawCalls() const { return drawCalls_; }            // in the current frame so far
    int lastFrameDrawCalls() const { return lastDrawCalls_; }
    int lastFrameTriangles() const { return lastTriangles_; }  // a quad is two

    // Pixels held by the textures alive now (shared pages counted whole, once; pixman's tinted
    // copies too).
    struct TextureMemory {
        struct Entry {
            std::string key;
            int pixelsWide = 0, pixelsHigh = 0;
            size_t bytes = 0;
        };
        int textureCount = 0;
        int atlasPages = 0;
        size_t bytes = 0;
        std::vector<Entry> largest;  // the largest few, largest first
    };
    TextureMemory textureMemory(size_t largestCount = 8) const;

    // Design points -> pixels of the current target (the screen flips y; render targets do not).
    const AffineTransform& projection() const { return state().projection; }

    // colour and opacity -> vertex colour in the engine's premultiplied convention
    static Color4B vertexColor(Color3B color, uint8_t opacity) {
        return {uint8_t(color.r * opacity / 255), uint8_t(color.g * opacity / 255),
                uint8_t(color.b * opacity / 255), opacity};
    }

    // Vertices are in target pixels (apply projection() first) with premultiplied colours.
    // Quad order: bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture2D* texture, const Vertex* quad, BlendFunc blend);
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int count, BlendFunc blend);
    // Immediate drawing of coloured triangles given in node space (count vertices, 3 a triangle).
    void drawColoredTriangles(const Vec2* points, const Color4B* colors, int count,
                              const AffineTransform& nodeToPixels, BlendFunc blend);
    // A solid rectangle in node space.
    void drawSolidRect(const Rect& rect, Color4B premultipliedColor, const AffineTransform& nodeToPixels,
                       BlendFunc blend);
    void flush();

    // Scissor: only pixels inside the rectangle (design points) are drawn until popClip.
    void pushClip(const Rect& designRect);
    void popClip();

    // Drawing goes to the render target texture until popTarget (targets nest).
    void pushTarget(Texture2D* target);
    void popTarget();
    void clear(Color4B color);  // the whole current target

    // Pixels of the current target as stored (premultiplied), rows top first.
    Image readPixels();
    // Asks for a copy of the next frame's pixels, taken at endFrame (also for windows).
    void requestCapture() { captureRequested_ = true; }
    bool takeCapture(Image& out);

    // The graphics context lost every texture (SDL_RENDER_DEVICE_RESET: Android takes the context
    // away in the background), or only the render targets' contents (SDL_RENDER_TARGETS_RESET).
    // Every texture is made again from its source and render targets get back what
    // keepTargetContents() kept, so nothing above the renderer has to know. Between frames only.
    void restoreDeviceObjects(bool texturesLost);
    // Keeps a copy of every render target's pixels while the context is still there (on the way
    // to the background). Nothing to do on pixman, whose pictures live in the process's memory.
    void keepTargetContents();

    // Textures register so they can be dropped before the SDL renderer goes away.
    void registerTexture(Texture2D* texture);
    void unregisterTexture(Texture2D* texture);

private:
    Renderer() = default;
    bool setup();

    struct TargetState {
        SDL_Texture* target = nullptr;
        pixman_image_t* picture = nullptr;
        Size pixelSize;
        AffineTransform projection;
        std::vector<Rect> clips;  // pixel rectangles
    };
    const TargetState& state() const { return targets_.back(); }
    void applyClip();
    uint32_t blendMode(BlendFunc blend) const;
    void submit(SDL_Texture* texture, uint32_t mode, const Vertex* vertices, int count, bool quad);
    bool copyAsRectangle(Texture2D* texture, uint32_t mode, const Vertex* quad);
    SDL_Texture* scaledCopy(Texture2D* texture, int pixelsWide, int pixelsHigh, int flip);

    void notePixmanBatch(Texture2D* texture, BlendFunc blend);
    // pixman in a window draws a frame of this size, at most the pictures' own (design size
    // times the content scale), and shows it scaled into the window's letterbox.
    Size windowFrameSize(Size window) const;
    void presentCanvas();
    // Sends the present thread's frame when it is done (or once it is, with wait); false when
    // none is under way or it is not done.
    bool showPresented(bool wait);
    void sendPresented();
    void captureSurface(SDL_Surface* surface);
    void sendSurface(bool whole, const Rect& viewport);
    Size windowPixels_;
    Color4B clearColor_{0, 0, 0, 255};
    SDL_Surface* barsSurface_ = nullptr;  // the window surface whose bars are drawn, in barsColour_
    Size barsSize_;
    Color4B barsColour_;
    bool windowExposed_ = false;
    Image shown_;  // the scaled frame, for a window surface of another pixel format
    // The frame the present thread scales into the window's surface (the canvas's screen, kept
    // for comparison with the next frame): sent whole, or what changed of it, and captured
    // first if asked for when it was drawn.
    pixman_image_t* presentedPicture_ = nullptr;
    SDL_Surface* presentingSurface_ = nullptr;
    bool presentingWhole_ = false;
    bool presentingCapture_ = false;
    Rect presentingViewport_;
    float presentTimes_[4] = {};  // not yet taken (the oldest are kept when nobody takes them)
    int presentTimesCount_ = 0;
    const void* pixmanBatchKey_ = nullptr;

    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<PixmanCanvas> canvas_;
    // After canvas_: stopped before the canvas's screens go.
    std::unique_ptr<FramePresenter> presenter_;
    BlendFunc pixmanBatchBlend_;
    bool pixmanBatchOpen_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool premultiplied_ = false;
    bool software_ = false;
    uint32_t premultipliedMode_ = 0;
    uint32_t oneOneMode_ = 0;
    Size designSize_{480, 320};
    float contentScale_ = 2;
    std::vector<TargetState> targets_;

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    uint32_t batchMode_ = 0;
    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;
    int triangles_ = 0;
    int lastTriangles_ = 0;

    bool captureRequested_ = false;
    bool hasCapture_ = false;
    Image capture_;
    std::vector<Texture2D*> textures_;
};

}  // namespace jb
