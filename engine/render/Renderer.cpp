#include "render/Renderer.h"

#include <SDL2/SDL.h>
#ifdef __linux__
#include <dirent.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "base/Log.h"
#include "render/FramePresenter.h"
#include "render/Letterbox.h"
#include "render/PixmanCanvas.h"
#include "render/Texture2D.h"

namespace jb {

// flush() hands the Vertex array to SDL by reinterpret_cast, so size and field offsets must agree;
// a change to Vertex that breaks this stops the build here.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color), "Vertex colour offset");
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord), "Vertex texture offset");

namespace {
// Not owned: setActive() only stores the pointer, and the destructor clears it when the active
// renderer goes away.
Renderer* gActive = nullptr;

SDL_BlendFactor toSdl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    }
    // Reached only by a value outside the enumerators.
    return SDL_BLENDFACTOR_ONE;
}

// Uses the same two factors for colour and for alpha: result = source * src + destination * dst.
// With One and One, 100 drawn over 50 gives 150.
SDL_BlendMode compose(BlendFunc f) {
    return SDL_ComposeCustomBlendMode(toSdl(f.src), toSdl(f.dst), SDL_BLENDOPERATION_ADD, toSdl(f.src),
                                      toSdl(f.dst), SDL_BLENDOPERATION_ADD);
}

// Premultiplied colour -> straight colour for backends that blend straight alpha only.
inline void unpremultiply(Vertex& v) {
    // Alpha 0 can not be divided by, and its colour is left as it is; callers that want such a
    // colour to add light set alpha to 255 first. Otherwise red 64 at alpha 128 becomes 64 * 255 /
    // 128 = 127.
    if (v.a == 255 || v.a == 0) return;
    v.r = uint8_t(std::min(255, v.r * 255 / v.a));
    v.g = uint8_t(std::min(255, v.g * 255 / v.a));
    v.b = uint8_t(std::min(255, v.b * 255 / v.a));
}

// Corners: 0 bottom left, 1 bottom right, 2 top left, 3 top right. SDL 2.26's software renderer
// reads past a picture's pixels when it turns a flipped quad given as (0 1 2)(2 1 3) into a copy;
// the order (0 1 2)(1 3 2) draws the same two triangles without that fault (checked with valgrind).
constexpr int kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

// Software triangles map large pictures with visible seams; from this size a rectangle is copied.
constexpr int kCopyFromPixels = 512;
// Each software triangle rasterises, clears and blends its whole bounding box, so an axis-aligned
// quad this large on screen is cheaper copied as one rectangle (sampled nearest, as triangles are).
constexpr float kCopyFromArea = 128 * 128;

bool nearWhole(float v) { return std::fabs(v - std::round(v)) < 0.01f; }

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A GPU the desktop's GL could use: a DRM device node (Mesa's drivers) or NVIDIA's.
bool gpuDevicePresent() {
#ifdef __linux__
    if (DIR* dri = opendir("/dev/dri")) {
        bool found = false;
        while (dirent* entry = readdir(dri)) {
            if (std::strncmp(entry->d_name, "card", 4) == 0 || std::strncmp(entry->d_name, "renderD", 7) == 0) {
                found = true;
                break;
            }
        }
        closedir(dri);
        if (found) return true;
    }
    return access("/dev/nvidia0", F_OK) == 0;
#else
    return true;
#endif
}
}  // namespace

Renderer* Renderer::active() { return gActive; }
void Renderer::setActive(Renderer* renderer) { gActive = renderer; }

std::unique_ptr<Renderer> Renderer::createHeadless(int widthPixels, int heightPixels, HeadlessBackend backend) {
    std::unique_ptr<Renderer> r(new Renderer());
    if (backend == HeadlessBackend::Pixman) {
        r->canvas_ = PixmanCanvas::create(widthPixels, heightPixels);
        if (!r->canvas_ || !r->setup()) {
            log("pixman canvas %dx%d could not be made", widthPixels, heightPixels);
            return nullptr;
        }
        return r;
    }
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) {
        log("headless surface: %s", SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_ || !r->setup()) {
        log("software renderer: %s", SDL_GetError());
        return nullptr;
    }
    return r;
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, WindowDrawing drawing, bool presentThread) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->window_ = window;
    if (drawing == WindowDrawing::Auto && !gpuDevicePresent()) {
        // Without a GPU device, GL could only rasterise on the CPU; asking it would load its
        // compiler for nothing.
        log("no GPU device; drawing with pixman");
        drawing = WindowDrawing::Pixman;
    }
    if (drawing == WindowDrawing::Gles2) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                          SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info;
        if (!r->renderer_ || SDL_GetRendererInfo(r->renderer_, &info) != 0 ||
            std::strcmp(info.name, "opengles2") != 0) {
            log("no OpenGL ES 2 renderer: %s", r->renderer_ ? "SDL chose another" : SDL_GetError());
            return nullptr;
        }
    } else if (drawing != WindowDrawing::Pixman) {
        r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                          SDL_RENDERER_TARGETTEXTURE);
        if (!r->renderer_) {
            log("no GPU renderer (%s); drawing with pixman", SDL_GetError());
        } else if (drawing == WindowDrawing::Auto && softwareRasteriser(gpuName(r->renderer_))) {
            // A GL that rasterises on the CPU (Mesa's llvmpipe under Xvfb or without a GPU) draws
            // slower than pixman and holds its compiler and a second copy of every picture.
            log("the GPU driver draws in software (%s); drawing with pixman", gpuName(r->renderer_).c_str());
            SDL_DestroyRenderer(r->renderer_);
            r->renderer_ = nullptr;
        }
    }
    if (!r->renderer_) {
        // The window's own framebuffer, not one SDL would make through a renderer again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window, &w, &h);
        r->windowPixels_ = Size(float(std::max(1, w)), float(std::max(1, h)));
        const Size frame = r->windowFrameSize(r->windowPixels_);
        r->canvas_ = PixmanCanvas::create(int(frame.width), int(frame.height));
        if (!r->canvas_) return nullptr;
        // With one core the thread would only take turns with the main thread.
        if (presentThread && SDL_GetCPUCount() > 1) r->presenter_ = std::make_unique<FramePresenter>();
    }
    if (!r->setup()) {
        log("renderer: %s", SDL_GetError());
        return nullptr;
    }
    return r;
}

std::string Renderer::gpuName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return "";
    if (std::strncmp(info.name, "opengl", 6) != 0) return info.name;
    // The renderer's GL context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : info.name;
}

bool Renderer::softwareRasteriser(const std::string& gpu) {
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"}) {
        if (gpu.find(cpu) != std::string::npos) return true;
    }
    return false;
}

Size Renderer::windowFrameSize(Size window) const {
    const Letterbox box = Letterbox::fit(window, designSize_);
    const Size native(designSize_.width * contentScale_, designSize_.height * contentScale_);
    // The pictures hold no more detail than this: a larger window gets this frame scaled once.
    if (box.viewport.size.width > native.width && box.viewport.size.height > native.height) return native;
    return Size(std::max(1.f, box.viewport.size.width), std::max(1.f, box.viewport.size.height));
}

void Renderer::presentCanvas() {
    // The frame before, if the present thread still has it, is sent first: one frame in flight.
    showPresented(true);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        log("window surface: %s", SDL_GetError());
        return;
    }
    // A resize between this frame's start and now: the next frame has the new size.
    if (Size(float(surface->w), float(surface->h)) != windowPixels_) return;
    const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                        surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) return;
    const Rect viewport = Letterbox::fit(windowPixels_, designSize_).viewport;
    // The bars stay as they are on the window's own surface until it is made again, is shown
    // again (uncovered) or their colour changes; only the picture between them is sent each frame.
    const bool whole = !direct || surface != barsSurface_ || windowPixels_ != barsSize_ ||
                       !(clearColor_ == barsColour_) || windowExposed_;
    barsSurface_ = surface;
    barsSize_ = windowPixels_;
    barsColour_ = clearColor_;
    windowExposed_ = false;
    if (presenter_ && direct && !lock) {
        // The frame just drawn is scaled on the present thread while the canvas draws the next
        // one into its other screen.
        if (pixman_image_t* frame = canvas_->swapScreens()) {
            FramePresenter::Frame job;
            job.picture = frame;
            // The window's pixels show the frame handed over before: what did not change since
            // is neither scaled nor sent again.
            if (!whole && surface == presentingSurface_ && viewport == presentingViewport_) job.previous = presentedPicture_;
            job.pixels = static_cast<uint32_t*>(surface->pixels);
            job.stride = surface->pitch;
            job.wide = surface->w;
            job.high = surface->h;
            job.viewport = viewport;
            job.bars = whole;
            job.barsColour = clearColor_;
            presenter_->start(job);
            presentedPicture_ = frame;
            presentingSurface_ = surface;
            presentingWhole_ = whole;
            presentingViewport_ = viewport;
            presentingCapture_ = captureRequested_;
            captureRequested_ = false;
            return;
        }
    }
    presentedPicture_ = nullptr;
    if (direct) {
        canvas_->presentInto(static_cast<uint32_t*>(surface->pixels), surface->pitch, surface->w, surface->h,
                             viewport, whole ? &clearColor_ : nullptr);
    } else {
        shown_.width = surface->w;
        shown_.height = surface->h;
        shown_.pixels.resize(size_t(surface->w) * surface->h);
        canvas_->presentInto(shown_.pixels.data(), surface->w * 4, surface->w, surface->h, viewport, &clearColor_);
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, shown_.pixels.data(), surface->w * 4,
                          surface->format->format, surface->pixels, surface->pitch);
    }
    if (captureRequested_) {
        captureSurface(surface);
        captureRequested_ = false;
    }
    if (lock) SDL_UnlockSurface(surface);
    sendSurface(whole, viewport);
}

bool Renderer::showPresented(bool wait) {
    if (!presenter_ || !presenter_->started()) return false;
    if (wait) {
        presenter_->wait();
    } else if (!presenter_->waitUntil(0)) {
        return false;
    }
    sendPresented();
    return true;
}

void Renderer::sendPresented() {
    // The surface the thread drew into is still there even if the window was resized since:
    // SDL makes it again only in SDL_GetWindowSurface, which waits for the thread (presentCanvas).
    if (presentingCapture_) {
        captureSurface(presentingSurface_);
        presentingCapture_ = false;
    }
    if (presentingWhole_) {
        SDL_UpdateWindowSurface(window_);
    } else if (const int count = presenter_->changedCount(); count > 0) {
        SDL_Rect rects[FramePresenter::kMaxAreas];
        const FramePresenter::Area* changed = presenter_->changed();
        for (int i = 0; i < count; ++i) rects[i] = {changed[i].x, changed[i].y, changed[i].w, changed[i].h};
        SDL_UpdateWindowSurfaceRects(window_, rects, count);
    }
    if (presentTimesCount_ < int(std::size(presentTimes_))) presentTimes_[presentTimesCount_++] = presenter_->lastMs();
}

float Renderer::finishPresent(double restSeconds) {
    if (!presenter_ || !presenter_->started() || !presenter_->waitUntil(steadySeconds() + std::max(0.0, restSeconds)))
        return 0;
    const double ready = steadySeconds();
    sendPresented();
    return float((steadySeconds() - ready) * 1000);
}

void Renderer::takePresentTimes(std::vector<float>& into) {
    into.insert(into.end(), presentTimes_, presentTimes_ + presentTimesCount_);
    presentTimesCount_ = 0;
}

void Renderer::waitForPresent() { showPresented(true); }

void Renderer::windowClosing() {
    if (!presenter_) return;
    presenter_->wait();
    presentingCapture_ = false;
    presenter_.reset();
}

void Renderer::captureSurface(SDL_Surface* surface) {
    // What the player sees: the scaled frame and its bars, opaque.
    capture_.width = surface->w;
    capture_.height = surface->h;
    capture_.pixels.resize(size_t(surface->w) * surface->h);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_ARGB8888, capture_.pixels.data(), surface->w * 4);
    for (uint32_t& p : capture_.pixels) p |= 0xff000000u;
    hasCapture_ = true;
}

void Renderer::sendSurface(bool whole, const Rect& viewport) {
    if (whole) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    const SDL_Rect rect{int(std::lround(viewport.minX())), int(std::lround(viewport.minY())),
                        int(std::lround(viewport.size.width)), int(std::lround(viewport.size.height))};
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

bool Renderer::setup() {
    if (canvas_) {
        premultiplied_ = true;
        TargetState screen;
        screen.pixelSize = Size(float(canvas_->width()), float(canvas_->height()));
        targets_.push_back(screen);
        return true;
    }
    premultipliedMode_ = compose(BlendFunc::premultiplied());
    oneOneMode_ = compose({BlendFactor::One, BlendFactor::One});
    premultiplied_ = SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(premultipliedMode_)) == 0;
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    TargetState screen;
    screen.pixelSize = outputPixelSize();
    targets_.push_back(screen);
    vertices_.reserve(4096);
    indices_.reserve(6144);
    return true;
}

// Order matters: textures let go of their device textures while the renderer still exists, and the
// surface goes last because the headless renderer draws into it.
Renderer::~Renderer() {
    for (Texture2D* texture : textures_) texture->dropDeviceTexture();
    textures_.clear();
    if (gActive == this) gActive = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

const char* Renderer::backendName() const {
    if (canvas_) return "pixman";
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
}

bool Renderer::drawsPicturesAtHalf() const {
    if (!isHeadless() || designSize_.width <= 0) return false;
    return outputPixelSize().width / designSize_.width * 2 <= contentScale_ + 1e-3f;
}

Size Renderer::outputPixelSize() const {
    if (surface_) return Size(float(surface_->w), float(surface_->h));
    if (canvas_ && window_) return windowPixels_;
    if (canvas_) return Size(float(canvas_->width()), float(canvas_->height()));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

Vec2 Renderer::windowToDesign(float px, float py) const {
    int w = 0, h = 0;
    if (window_) {
        // Window coordinates may differ from output pixels (high-density screens).
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0) return {};
        const Size output = outputPixelSize();
        return Letterbox::fit(output, designSize_).toDesign({px * output.width / w, py * output.height / h});
    }
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (canvas_) {
        w = canvas_->width();
        h = canvas_->height();
    }
    if (w <= 0 || h <= 0) return {};
    return {px * designSize_.width / w, (h - py) * designSize_.height / h};
}

void Renderer::registerTexture(Texture2D* texture) { textures_.push_back(texture); }

void Renderer::keepTargetContents() {
    if (!renderer_) return;
    for (Texture2D* texture : textures_) {
        if (!texture->isRenderTarget() || !texture->sdlTexture()) continue;
        pushTarget(texture);
        Image pixels = readPixels();
        popTarget();
        texture->keepContents(std::move(pixels));
    }
}

void Renderer::restoreDeviceObjects(bool texturesLost) {
    if (!renderer_) return;
    assert(targets_.size() == 1 && vertices_.empty() && "the graphics context is restored between frames");
    batchTexture_ = nullptr;
    int failed = 0;
    for (Texture2D* texture : textures_) {
        if (texturesLost) {
            if (!texture->rebuildDeviceTexture()) ++failed;
        } else if (texture->isRenderTarget()) {
            texture->restoreContents();
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, nullptr);
    applyClip();
    if (failed > 0) log("graphics context lost: %d of %zu textures could not be made again", failed, textures_.size());
    debugLog("graphics context %s: %zu textures restored", texturesLost ? "lost" : "targets reset", textures_.size());
}

Renderer::TextureMemory Renderer::textureMemory(size_t largestCount) const {
    TextureMemory memory;
    memory.textureCount = int(textures_.size());
    std::vector<TextureMemory::Entry> entries;
    for (const Texture2D* texture : textures_) {
        TextureMemory::Entry entry{texture->key(), texture->storedPixelsWide(), texture->storedPixelsHigh(),
                                   texture->storedBytes()};
        if (!texture->onAtlasPage()) memory.bytes += entry.bytes;
        entries.push_back(std::move(entry));
    }
    if (canvas_) {
        memory.atlasPages = canvas_->atlas().pageCount();
        memory.bytes += canvas_->atlas().pageBytes() + canvas_->tintedBytes();
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.key < b.key;
    });
    if (entries.size() > largestCount) entries.resize(largestCount);
    memory.largest = std::move(entries);
    return memory;
}

void Renderer::unregisterTexture(Texture2D* texture) {
    // Removal fills the gap with the last entry, so the list keeps no order; an unknown texture is
    // ignored.
    auto it = std::find(textures_.begin(), textures_.end(), texture);
    if (it != textures_.end()) {
        *it = textures_.back();
        textures_.pop_back();
    }
}

void Renderer::beginFrame(Color4B clearColor) {
    targets_.resize(1);
    clearColor_ = clearColor;
    if (window_ && canvas_) {
        // The frame before is sent now if the present thread is done with it; this frame is
        // drawn into the canvas's other screen meanwhile.
        showPresented(false);
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        if (w > 0 && h > 0) windowPixels_ = Size(float(w), float(h));
        const Size frame = windowFrameSize(windowPixels_);
        if (int(frame.width) != canvas_->width() || int(frame.height) != canvas_->height()) {
            showPresented(true);
            presentedPicture_ = nullptr;
            canvas_->resize(int(frame.width), int(frame.height));
        }
    }
    TargetState& screen = targets_[0];
    screen.pixelSize = canvas_ ? Size(float(canvas_->width()), float(canvas_->height())) : outputPixelSize();
    screen.clips.clear();
    // A window keeps the design's shape (bars in the clear colour); headless is exact fit, and so
    // is pixman's frame of a window (its bars are added when it is shown).
    const Letterbox box = window_ && !canvas_ ? Letterbox::fit(screen.pixelSize, designSize_)
                                              : Letterbox::exactFit(screen.pixelSize, designSize_);
    screen.projection = {box.scaleX, 0, 0, -box.scaleY, box.viewport.minX(), box.viewport.maxY()};
    if (canvas_) {
        canvas_->beginFrame();
        canvas_->select(nullptr, nullptr);
    } else {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    drawCalls_ = 0;
    triangles_ = 0;
    clear(clearColor);
    // Nothing is drawn on the bars, whatever lies outside the design area.
    if (!box.fillsOutput(screen.pixelSize)) {
        screen.clips.push_back(box.viewport);
        applyClip();
    }
}

void Renderer::endFrame() {
    flush();
    while (targets_.size() > 1) popTarget();
    lastDrawCalls_ = drawCalls_;
    lastTriangles_ = triangles_;
    if (captureRequested_ && !(window_ && canvas_)) {
        capture_ = readPixels();
        hasCapture_ = true;
        captureRequested_ = false;
    }
    if (window_ && canvas_) {
        presentCanvas();
    } else if (window_) {
        SDL_RenderPresent(renderer_);
    }
}

bool Renderer::takeCapture(Image& out) {
    showPresented(true);
    if (!hasCapture_) return false;
    out = std::move(capture_);
    hasCapture_ = false;
    return true;
}

void Renderer::clear(Color4B c) {
    flush();
    if (canvas_) {
        canvas_->clear(c);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // Clear ignores the clip rectangle in SDL; a filled rectangle honours it.
    if (state().clips.empty()) {
        SDL_RenderClear(renderer_);
    } else {
        SDL_RenderFillRect(renderer_, nullptr);
    }
}

// Picks the SDL mode for a blend function. The result depends on premultiplied_, since on a
// straight-alpha backend submit() has changed the colours to match; there, every pair not named
// here falls back to ordinary alpha blending.
uint32_t Renderer::blendMode(BlendFunc blend) const {
    if (blend == BlendFunc::alphaBlend()) return SDL_BLENDMODE_BLEND;
    if (blend == BlendFunc::additive()) return SDL_BLENDMODE_ADD;
    if (premultiplied_) {
        if (blend == BlendFunc::premultiplied()) return premultipliedMode_;
        if (blend == BlendFunc{BlendFactor::One, BlendFactor::One}) return oneOneMode_;
        return compose(blend);
    }
    // Straight-alpha backend: colours were converted, so these are the equivalents.
    if (blend == BlendFunc{BlendFactor::One, BlendFactor::One}) return SDL_BLENDMODE_ADD;
    return SDL_BLENDMODE_BLEND;
}

// Tries to draw a quad as one SDL rectangle copy and returns false when it does not qualify. Each
// refusal comes before the pending batch or SDL's state is touched, so drawQuad() can then submit
// the same quad as triangles.
bool Renderer::copyAsRectangle(Texture2D* picture, uint32_t mode, const Vertex* q) {
    SDL_Texture* texture = picture->sdlTexture();
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
    // Compared exactly: a quad with even a slight rotation or skew goes to the triangles.
    const bool axisAligned = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x &&
                             q[0].v == q[1].v && q[2].v == q[3].v && q[0].u == q[2].u && q[1].u == q[3].u;
    if (!axisAligned) return false;
    // A copy has one tint for the whole rectangle, so a colour gradient over the corners can not
    // be copied.
    for (int i = 1; i < 4; ++i) {
        if (q[i].r != q[0].r || q[i].g != q[0].g || q[i].b != q[0].b || q[i].a != q[0].a) return false;
    }
    // Texture coordinates become texels, smaller one first, and the mirroring is worked out
    // separately below. On a picture 256 wide, u from 0.25 to 0.5 gives texels 64 to 128. SDL_Rect
    // holds whole numbers, hence the refusal of fractions.
    const float u0 = std::min(q[0].u, q[1].u) * tw, u1 = std::max(q[0].u, q[1].u) * tw;
    const float v0 = std::min(q[0].v, q[2].v) * th, v1 = std::max(q[0].v, q[2].v) * th;
    if (!nearWhole(u0) || !nearWhole(u1) || !nearWhole(v0) || !nearWhole(v1)) return false;
    const SDL_Rect src{int(std::round(u0)), int(std::round(v0)), int(std::round(u1 - u0)), int(std::round(v1 - v0))};
    SDL_FRect dst{std::min(q[0].x, q[1].x), std::min(q[0].y, q[2].y), std::fabs(q[1].x - q[0].x),
                  std::fabs(q[2].y - q[0].y)};
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return false;
    // One long side is enough. For smaller pictures the area on screen must reach 16384 pixels:
    // 100 x 100 drawn at 200 x 100 covers 20000 and is copied, at its own size it covers 10000 and
    // is not.
    const bool largePicture = tw >= kCopyFromPixels || th >= kCopyFromPixels;
    // Copies sample a scaled-down picture at other texels than triangles do: small pictures are
    // copied only when drawn large at their size or bigger.
    if (!largePicture && (dst.w * dst.h < kCopyFromArea || dst.w < src.w || dst.h < src.h)) return false;
    int flip = SDL_FLIP_NONE;
    // The product is negative when x and u run in opposite directions, so a quad mirrored in both
    // position and texture counts as not mirrored.
    if ((q[1].x - q[0].x) * (q[1].u - q[0].u) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((q[2].y - q[0].y) * (q[2].v - q[0].v) < 0) flip |= SDL_FLIP_VERTICAL;

    SDL_Rect from = src;
    // A whole picture drawn smaller at a steady whole size (and mirror image) is scaled down once and then copied
    // pixel for pixel: SDL's linear scaling gives the same pixels every frame, at several times the
    // work (pictures are made at twice the design size and headless draws one pixel per point).
    const float wide = std::round(dst.w), high = std::round(dst.h);
    const bool wholePicture = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
    // For example a whole 1024 x 1024 picture drawn at 512 x 512. When scaledCopy() gives nothing,
    // the original is scaled by the copy below.
    if (largePicture && wholePicture && nearWhole(dst.w) && nearWhole(dst.h) && wide < tw && high < th) {
        if (SDL_Texture* scaled = scaledCopy(picture, int(wide), int(high), flip)) {
            texture = scaled;
            from = {0, 0, int(wide), int(high)};
            dst.w = wide;
            dst.h = high;
            flip = SDL_FLIP_NONE;  // the copy is flipped already; flipped copies cost a rotation each
        }
    }

    // What was submitted earlier has to be drawn first, or this copy would end up beneath it.
    flush();
    // The first corner stands for all four, which were found equal above.
    Vertex colour = q[0];
    if (!premultiplied_) unpremultiply(colour);
    SDL_SetTextureBlendMode(texture, SDL_BlendMode(mode));
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    // Nearest sampling is only for this copy; the texture's own mode is put back afterwards for
    // other draws.
    if (!largePicture) {
        SDL_GetTextureScaleMode(texture, &scaleMode);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    SDL_RenderCopyExF(renderer_, texture, &from, &dst, 0, nullptr, SDL_RendererFlip(flip));
    if (!largePicture) SDL_SetTextureScaleMode(texture, scaleMode);
    // Tint and alpha belong to the texture in SDL, so they are reset to keep them from outlasting
    // this draw.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    ++drawCalls_;
    return true;
}

// Returns the picture scaled to the given pixel size and mirrored by flip, making it on demand, or
// null when there is to be no copy. It draws into a new target texture and then restores the
// former target and clip, so it can be called in the middle of a frame.
SDL_Texture* Renderer::scaledCopy(Texture2D* picture, int pixelsWide, int pixelsHigh, int flip) {
    if (SDL_Texture* scaled = picture->scaledTexture(pixelsWide, pixelsHigh, flip)) return scaled;
    // Render targets change their pixels; sizes that change each frame (scaling actions) would
    // make a copy per frame.
    if (picture->isRenderTarget() || !picture->askScaled(pixelsWide, pixelsHigh, flip)) return nullptr;
    SDL_Texture* source = picture->sdlTexture();
    SDL_Texture* scaled =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixelsWide, pixelsHigh);
    if (!scaled) {
        log("scaled copy of %s: %s", picture->key().c_str(), SDL_GetError());
        return nullptr;
    }
    // The pending batch belongs to the current target and would otherwise be drawn into the new
    // texture.
    flush();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_SetRenderTarget(renderer_, scaled);
    // No blending and neutral tint, so the copy gets the source's own colours and alpha; the tint
    // of each draw is applied when the copy is used.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    const bool ok = SDL_RenderCopyEx(renderer_, source, nullptr, nullptr, 0, nullptr, SDL_RendererFlip(flip)) == 0;
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetRenderTarget(renderer_, previous);
    // Sets the current target's clip again after the two target switches.
    applyClip();
    if (!ok) {
        log("scaled copy of %s: %s", picture->key().c_str(), SDL_GetError());
        SDL_DestroyTexture(scaled);
        return nullptr;
    }
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(source, &scale);
    SDL_SetTextureScaleMode(scaled, scale);
    // From here the copy is kept with the picture, where the lookup at the top finds it for the
    // same size and flip.
    picture->addScaledTexture(scaled, pixelsWide, pixelsHigh, flip);
    return scaled;
}

// Adds vertices to the pending batch, first drawing that batch if its texture or mode differs.
// Four vertices with quad set become two triangles; otherwise each three vertices are one.
// Alternating textures or modes therefore cost a draw call per change.
void Renderer::submit(SDL_Texture* texture, uint32_t mode, const Vertex* v, int count, bool quad) {
    if (texture != batchTexture_ || mode != batchMode_) {
        flush();
        batchTexture_ = texture;
        batchMode_ = mode;
    }
    // Indices count from the start of the batch: a second quad has base 4 and gets 4 5 6 5 7 6.
    int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + count);
    if (!premultiplied_) {
        for (int i = base; i < base + count; ++i) unpremultiply(vertices_[size_t(i)]);
    }
    if (quad) {
        for (int i : kQuadIndices) indices_.push_back(base + i);
    } else {
        for (int i = 0; i < count; ++i) indices_.push_back(base + i);
    }
}

void Renderer::notePixmanBatch(Texture2D* texture, BlendFunc blend) {
    canvas_->prepare(texture);
    const void* key = texture ? texture->batchKey() : nullptr;
    if (pixmanBatchOpen_ && key == pixmanBatchKey_ && blend == pixmanBatchBlend_) return;
    pixmanBatchOpen_ = true;
    pixmanBatchKey_ = key;
    pixmanBatchBlend_ = blend;
    ++drawCalls_;
}

void Renderer::drawQuad(Texture2D* texture, const Vertex* quad, BlendFunc blend) {
    triangles_ += 2;
    if (canvas_) {
        // What lands nowhere opens no draw call (nor breaks the one open).
        if (!canvas_->reaches(quad, 4)) return;
        notePixmanBatch(texture, blend);
        canvas_->drawQuad(texture, quad, blend);
        return;
    }
    SDL_Texture* t = texture ? texture->sdlTexture() : nullptr;
    if (texture && !t) return;
    const uint32_t mode = blendMode(blend);
    if (software_ && texture && copyAsRectangle(texture, mode, quad)) return;
    submit(t, mode, quad, 4, true);
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int count, BlendFunc blend) {
    triangles_ += count / 3;
    if (canvas_) {
        if (count < 3 || !canvas_->reaches(vertices, count)) return;
        notePixmanBatch(texture, blend);
        canvas_->drawTriangles(texture, vertices, count - count % 3, blend);
        return;
    }
    SDL_Texture* t = texture ? texture->sdlTexture() : nullptr;
    if ((texture && !t) || count < 3) return;
    count -= count % 3;
    uint32_t mode = blendMode(blend);
    if (premultiplied_ || t || blend != BlendFunc::premultiplied()) {
        submit(t, mode, vertices, count, false);
        return;
    }
    // Straight-alpha backend, untextured premultiplied colour: a triangle whose colour has
    // alpha 0 only adds light, which additive blending of the opaque colour reproduces.
    for (int i = 0; i < count; i += 3) {
        const Vertex* tri = vertices + i;
        if (tri[0].a == 0 && tri[1].a == 0 && tri[2].a == 0) {
            Vertex lit[3] = {tri[0], tri[1], tri[2]};
            for (Vertex& v : lit) v.a = 255;
            submit(nullptr, SDL_BLENDMODE_ADD, lit, 3, false);
        } else {
            submit(nullptr, mode, tri, 3, false);
        }
    }
}

void Renderer::drawColoredTriangles(const Vec2* points, const Color4B* colors, int count,
                                    const AffineTransform& t, BlendFunc blend) {
    // A multiple of 3, so no triangle is split between chunks: 900 points go out as 384, 384 and
    // 132. The chunks still join one batch when texture and mode stay the same.
    constexpr int kChunk = 384;
    Vertex buffer[kChunk];
    count -= count % 3;
    for (int start = 0; start < count; start += kChunk) {
        int n = std::min(kChunk, count - start);
        for (int i = 0; i < n; ++i) {
            Vec2 p = t.apply(points[start + i]);
            const Color4B& c = colors[start + i];
            buffer[i] = {p.x, p.y, c.r, c.g, c.b, c.a, 0, 0};
        }
        drawTriangles(nullptr, buffer, n, blend);
    }
}

void Renderer::drawSolidRect(const Rect& rect, Color4B c, const AffineTransform& t, BlendFunc blend) {
    Vec2 corners[4] = {t.apply({rect.minX(), rect.minY()}), t.apply({rect.maxX(), rect.minY()}),
                       t.apply({rect.minX(), rect.maxY()}), t.apply({rect.maxX(), rect.maxY()})};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {corners[i].x, corners[i].y, c.r, c.g, c.b, c.a, 0, 0};
    if (canvas_) {
        drawQuad(nullptr, quad, blend);
        return;
    }
    triangles_ += 2;
    if (!premultiplied_ && c.a == 0 && blend == BlendFunc::premultiplied()) {
        for (Vertex& v : quad) v.a = 255;
        submit(nullptr, SDL_BLENDMODE_ADD, quad, 4, true);
        return;
    }
    submit(nullptr, blendMode(blend), quad, 4, true);
}

void Renderer::flush() {
    pixmanBatchOpen_ = false;
    if (indices_.empty()) return;
    if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, SDL_BlendMode(batchMode_));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(batchMode_));
    }
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                       int(vertices_.size()), indices_.data(), int(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void Renderer::applyClip() {
    const TargetState& s = state();
    if (canvas_) {
        canvas_->select(s.picture, s.clips.empty() ? nullptr : &s.clips.back());
        return;
    }
    if (s.clips.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& r = s.clips.back();
    SDL_Rect rect{int(std::lround(r.minX())), int(std::lround(r.minY())), int(std::lround(r.size.width)),
                  int(std::lround(r.size.height))};
    if (rect.w <= 0 || rect.h <= 0) {
        // SDL treats an empty clip as "no clip"; a rectangle outside the target draws nothing.
        rect = {-10, -10, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &rect);
}

// Narrows drawing to a design rectangle within the clip already set. Clips are stored in target
// pixels, so each push must be matched by popClip() on the same target.
void Renderer::pushClip(const Rect& designRect) {
    flush();
    TargetState& s = targets_.back();
    Vec2 a = s.projection.apply(designRect.origin);
    Vec2 b = s.projection.apply({designRect.maxX(), designRect.maxY()});
    // The screen projection flips y, so the projected corners are sorted again into smallest and
    // largest.
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    if (!s.clips.empty()) {
        const Rect& o = s.clips.back();
        x0 = std::max(x0, o.minX());
        y0 = std::max(y0, o.minY());
        x1 = std::min(x1, o.maxX());
        y1 = std::min(y1, o.maxY());
    }
    // Clips that do not meet get size 0: x from 10 to 50 inside 60 to 80 gives 60 to 50, a width
    // of -10 cut to 0. applyClip() turns that into a clip where nothing shows.
    s.clips.emplace_back(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    applyClip();
}

void Renderer::popClip() {
    // Drawing queued under the inner clip must go out before the clip widens.
    flush();
    TargetState& s = targets_.back();
    assert(!s.clips.empty() && "popClip without pushClip");
    if (!s.clips.empty()) s.clips.pop_back();
    applyClip();
}

void Renderer::pushTarget(Texture2D* target) {
    assert(target && target->isRenderTarget() && "pushTarget needs a render-target texture");
    flush();
    target->forgetContents();
    TargetState s;
    s.target = target->sdlTexture();
    s.picture = target->picture();
    s.pixelSize = Size(float(target->storedPixelsWide()), float(target->storedPixelsHigh()));
    // One design point is contentScale_ pixels of the target as made (fewer when it is stored
    // smaller); rows go bottom first, as in GL.
    const float scale = contentScale_ * s.pixelSize.width / float(target->pixelsWide());
    s.projection = {scale, 0, 0, scale, 0, 0};
    targets_.push_back(s);
    if (!canvas_) SDL_SetRenderTarget(renderer_, s.target);
    applyClip();
}

void Renderer::popTarget() {
    flush();
    assert(targets_.size() > 1 && "popTarget without pushTarget");
    if (targets_.size() <= 1) return;
    targets_.pop_back();
    if (!canvas_) SDL_SetRenderTarget(renderer_, state().target);
    applyClip();
}

Image Renderer::readPixels() {
    flush();
    Image image;
    int w = int(state().pixelSize.width), h = int(state().pixelSize.height);
    if (w <= 0 || h <= 0) return image;
    if (canvas_) return canvas_->readPixels();
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * h);
    // Reading ignores the clip rectangle only when none is set.
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, image.pixels.data(), w * 4) != 0) {
        log("reading pixels: %s", SDL_GetError());
        image = Image();
    }
    applyClip();
    return image;
}

}  // namespace jb
