#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "base/Types.h"
#include "render/Image.h"
#include "render/PictureAtlas.h"
#include "render/Texture2D.h"

typedef union pixman_image pixman_image_t;

namespace jb {

struct Vertex;
struct BlendFunc;

// Headless drawing on pixman (the compositing library under cairo and the X server). Pictures
// and targets are premultiplied a8r8g8b8 images; the renderer hands every quad and triangle
// here in target pixels. A quad whose corners and texture corners share one affine map over a
// rectangle of its picture is one transformed composite; other geometry is a triangle mask.
// A tint other than white takes two steps (the picture times the colour into a scratch
// picture, then the blend), since a per-channel mask under OVER would scale the destination
// per channel too; a picture drawn in the same tint in a later frame again (a locked level's
// grey button, a label's coloured digits) gets a tinted copy, drawn in one step from then on.
class PixmanCanvas {
public:
    static std::unique_ptr<PixmanCanvas> create(int widthPixels, int heightPixels);
    ~PixmanCanvas();

    // The largest picture side accepted; larger ones are refused with a log line.
    static constexpr int kMaxPictureSide = 16384;
    // Premultiplied a8r8g8b8 copy of the pixels (premultiplied here unless they are already).
    // white: every pixel is white at some alpha (sparks, flakes), which a tint colours in one step.
    static pixman_image_t* createPicture(const Image& image, bool pixelsPremultiplied, const char* key, bool& white);
    static pixman_image_t* createTarget(int pixelsWide, int pixelsHigh);
    static void releasePicture(pixman_image_t* picture);
    // The bounds of the picture's pixels that are not all zero (see Texture2D::inkOf).
    static Texture2D::Ink inkOf(pixman_image_t* picture);
    // A view of a rectangle of the picture sharing its pixels.
    static pixman_image_t* createView(pixman_image_t* picture, int x, int y, int wide, int high);

    // Before a texture's first draw: a small picture moves onto a shared page.
    void prepare(Texture2D* texture);
    const PictureAtlas& atlas() const { return atlas_; }
    // The memory of the tinted copies kept.
    size_t tintedBytes() const { return tintedBytes_; }

    // Frames count from here: tinted copies not drawn for a while are let go.
    void beginFrame();

    // The screen takes a new size (a resized window); its pixels start cleared.
    bool resize(int widthPixels, int heightPixels);
    const uint32_t* screenPixels() const;
    int screenStride() const;
    // The screen scaled into viewport of a 32-bit x8r8g8b8 picture (a window's pixels, rows top
    // first), sampled nearest; with bars, the rest of that picture is filled with that colour.
    void presentInto(uint32_t* pixels, int stride, int wide, int high, const Rect& viewport, const Color4B* bars);
    // The same for a screen given back by swapScreens, into a picture made on the window's pixels
    // (from any thread: only the two pictures are used).
    static void presentInto(pixman_image_t* frame, pixman_image_t* window, const Rect& viewport, const Color4B* bars);
    // Only the window's pixels x, y to x + w, y + h of the viewport, the same as presentInto
    // makes them.
    static void presentPart(pixman_image_t* frame, pixman_image_t* window, const Rect& viewport, int x, int y, int w,
                            int h);
    // Drawing goes on in another of three screens of this size (made at the first calls); the
    // screen drawn so far is returned, to be shown, and is not touched until the second call
    // from now (so the frame before it can be compared with it).
    pixman_image_t* swapScreens();

    int width() const { return width_; }
    int height() const { return height_; }

    // Drawing goes to target (null: the screen), inside clip (pixels; null: everywhere).
    void select(pixman_image_t* target, const Rect* clip);
    // Fills the current target inside the clip with the colour as given (premultiplied).
    void clear(Color4B color);
    void drawQuad(Texture2D* texture, const Vertex* quad, BlendFunc blend);
    // False when the vertices' bounds lie wholly outside the current target and clip: they would
    // draw nothing (a menu's other pages, sprites flown off the screen).
    bool reaches(const Vertex* vertices, int count) const;
    // Triangles in target pixels, three vertices each; each takes the colour of its first vertex.
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int count, BlendFunc blend);
    // Pixels of the current target as stored (premultiplied), rows as stored.
    Image readPixels() const;

private:
    PixmanCanvas() = default;
    struct Box {
        int x0, y0, x1, y1;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    Box targetBox(float minX, float minY, float maxX, float maxY) const;
    // An untransformed source that covers the whole composite takes pixman's fast paths; one
    // that does not (a box rounded out by a pixel) takes its general path, several times slower.
    // Where the op leaves the target alone outside the picture, the box shrinks to the texels
    // (x0, y0) to (x1, y1) shifted by (dx, dy).
    static void clipToShifted(Box& box, int x0, int y0, int x1, int y1, int dx, int dy);
    // The target pixels the vertices' bounding box covers.
    Box verticesBox(const Vertex* vertices, int count) const;
    pixman_image_t* solid(Color4B premultiplied, bool componentAlpha);
    bool ensureScratch();
    // picture times colour composited with op onto the target over box, through mask if given;
    // (dx, dy) is the picture's offset from target coordinates. A white picture is tinted in one
    // step: the colour through the picture's alpha.
    void compose(int op, pixman_image_t* picture, bool white, Color4B colour, pixman_image_t* mask, const Box& box,
                 int dx, int dy);
    // The picture times the colour, made once the pair comes back in a later frame (null until
    // then, or when the copies already hold kTintedBytes).
    pixman_image_t* tintedCopy(pixman_image_t* picture, Color4B colour);
    void dropTinted(bool all);
    void drawSolidTriangles(const Vertex* vertices, int count, int op);
    void drawPictureTriangles(Texture2D* texture, const Vertex* tri, int count, int op);
    Box rasterise(const Vertex* vertices, int count);

    int width_ = 0, height_ = 0;
    pixman_image_t* screen_ = nullptr;
    pixman_image_t* spares_[2] = {};  // the last screen returned by swapScreens, the one before
    pixman_image_t* target_ = nullptr;  // screen_ or a render target
    int targetWide_ = 0, targetHigh_ = 0;
    bool clipped_ = false;
    Box clip_{0, 0, 0, 0};
    pixman_image_t* scratch_ = nullptr;   // tinted pictures, as large as the largest target
    pixman_image_t* coverage_ = nullptr;  // a8 triangle masks, same size
    int scratchWide_ = 0, scratchHigh_ = 0;
    std::unordered_map<uint64_t, pixman_image_t*> solids_;
    struct TintKey {
        pixman_image_t* picture;
        uint32_t colour;
        bool operator==(const TintKey& o) const { return picture == o.picture && colour == o.colour; }
    };
    struct TintHash {
        size_t operator()(const TintKey& k) const { return std::hash<const void*>()(k.picture) ^ (size_t(k.colour) * 0x9e3779b97f4a7c15ull); }
    };
    // A pair seen once has no copy yet. With a copy, the key holds a reference to the picture
    // too, so that no other picture takes its address while the copy lives.
    struct Tinted {
        pixman_image_t* copy = nullptr;
        long firstFrame = 0, lastFrame = 0;
    };
    static constexpr size_t kTintedBytes = 4u << 20;
    static constexpr long kTintedFrames = 120;  // a copy not drawn for two seconds is let go
    std::unordered_map<TintKey, Tinted, TintHash> tinted_;
    size_t tintedBytes_ = 0;
    long frame_ = 0;
    PictureAtlas atlas_;
};

}  // namespace jb
