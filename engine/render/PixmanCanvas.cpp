/*
 * Draws coloured and textured quads and triangles in software, into pixman images of premultiplied
 * pixels. Draws go to the target last chosen by select, which also sets the clip. Textured quads
 * with one affine map are composited straight from the picture; other shapes, apart from upright
 * plain rectangles, are first rasterised into a coverage mask. Scratch pictures, solid colours and
 * tinted copies are kept between draws, and the tinted ones age by the frame count that beginFrame
 * advances. presentInto then copies or scales a finished frame into a window's pixels.
 */
#include "render/PixmanCanvas.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"

namespace jb {

namespace {

// Maps a pair of blend factors to the nearest pixman operator; pairs not listed fall back to OVER.
// Source colours are taken as premultiplied.
pixman_op_t toOp(BlendFunc f) {
    using F = BlendFactor;
    if (f.dst == F::One) {
        if (f.src == F::Zero) return PIXMAN_OP_DST;
        // s (1 - d) + d is the screen formula s + d - s d: with both at 0.5 it gives 0.75.
        if (f.src == F::OneMinusDstColor) return PIXMAN_OP_SCREEN;
        return PIXMAN_OP_ADD;
    }
    if (f.dst == F::Zero) {
        if (f.src == F::One) return PIXMAN_OP_SRC;
        if (f.src == F::Zero) return PIXMAN_OP_CLEAR;
    }
    if (f.src == F::DstColor || f.dst == F::SrcColor) return PIXMAN_OP_MULTIPLY;
    // Keeps d (1 - source alpha) and adds nothing of the source's colour, so the source acts as an
    // eraser.
    if (f.src == F::Zero && f.dst == F::OneMinusSrcAlpha) return PIXMAN_OP_OUT_REVERSE;
    return PIXMAN_OP_OVER;
}

pixman_color_t toPixman(Color4B c) {
    // Widens 8 bits to 16 so that the ends meet exactly: 255 x 257 = 65535, and 128 x 257 = 32896.
    return {uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257), uint16_t(c.a * 257)};
}

Color4B colourOf(const Vertex& v) { return {v.r, v.g, v.b, v.a}; }
bool sameColour(const Vertex& a, const Vertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// White in the premultiplied sense, at any opacity: (128, 128, 128, 128) counts, since it fades a
// picture without changing its hue. compose then needs a plain alpha mask and no multiplication
// channel by channel.
bool isWhite(Color4B c) { return c.r == c.a && c.g == c.a && c.b == c.a; }
// Nothing to draw for ops that leave the destination alone under a transparent black source.
bool drawsNothing(Color4B c, pixman_op_t op) {
    return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0 && (op == PIXMAN_OP_OVER || op == PIXMAN_OP_ADD);
}

bool near(float a, float b, float eps) { return std::fabs(a - b) < eps; }
bool nearWhole(double v) { return std::fabs(v - std::round(v)) < 0.01; }

// Target pixel -> texel: s = a x + b y + tx, t = c x + d y + ty.
struct Affine {
    // The default is the identity. The offsets are in texels, and become relative to a view once
    // drawQuad has subtracted the view's corner.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool sameAs(const Affine& o) const {
        // The linear terms need the tighter limit because their error grows with distance: 1e-4 is
        // already 0.1 texel after 1000 pixels, while an offset error stays the same across the
        // run.
        return std::fabs(a - o.a) < 1e-4 && std::fabs(b - o.b) < 1e-4 && std::fabs(c - o.c) < 1e-4 &&
               std::fabs(d - o.d) < 1e-4 && std::fabs(tx - o.tx) < 1e-2 && std::fabs(ty - o.ty) < 1e-2;
    }
    bool integerShift() const {
        return std::fabs(a - 1) < 1e-6 && std::fabs(d - 1) < 1e-6 && std::fabs(b) < 1e-6 && std::fabs(c) < 1e-6 &&
               nearWhole(tx) && nearWhole(ty);
    }
};

// The map that takes the three vertices' positions to their texels; false when they are on a line.
bool affineOf(const Vertex* v, int tw, int th, Affine& m) {
    // Solves for the map from the two edges that leave vertex 0, by Cramer's rule. Positions
    // (0,0), (100,0), (0,50) showing texels (0,0), (200,0), (0,100) give det 5000, a = 200 x 50 /
    // 5000 = 2 and d = 100 x 100 / 5000 = 2.
    const double x1 = v[1].x - v[0].x, y1 = v[1].y - v[0].y, x2 = v[2].x - v[0].x, y2 = v[2].y - v[0].y;
    const double det = x1 * y2 - x2 * y1;
    if (std::fabs(det) < 1e-9) return false;
    const double s1 = (v[1].u - v[0].u) * double(tw), t1 = (v[1].v - v[0].v) * double(th);
    // det is twice the signed area, so either winding works; only its size is tested above.
    const double s2 = (v[2].u - v[0].u) * double(tw), t2 = (v[2].v - v[0].v) * double(th);
    // Dividing by det turns the edge differences in texels into texels per target pixel.
    m.a = (s1 * y2 - s2 * y1) / det;
    m.b = (s2 * x1 - s1 * x2) / det;
    m.c = (t1 * y2 - t2 * y1) / det;
    m.d = (t2 * x1 - t1 * x2) / det;
    // Vertex 0 must land on its own texel, which fixes the offset once the linear part is known.
    m.tx = v[0].u * double(tw) - m.a * v[0].x - m.b * v[0].y;
    m.ty = v[0].v * double(th) - m.c * v[0].x - m.d * v[0].y;
    return true;
}

// The texel offset pixman's nearest filter samples under a unit-scale map shifted by t (16.16
// fixed): target pixel x samples floor((x + 1/2 + t) - 1/65536), the same texel for every x.
int nearestShift(pixman_fixed_t t) { return int(std::floor((double(t) + pixman_fixed_1 / 2 - pixman_fixed_e) / 65536.0)); }

// Sets the map on the picture and gives the offset from target to picture coordinates; true
// when the map is a whole-texel shift, which pixman copies fastest without a transform (the
// offset is zero otherwise).
bool applyMap(pixman_image_t* picture, const Affine& m, int& dx, int& dy) {
    // The transform stays on the picture after the draw, so both shift branches clear what an
    // earlier draw may have left there.
    if (m.integerShift()) {
        pixman_image_set_transform(picture, nullptr);
        dx = int(std::lround(m.tx));
        dy = int(std::lround(m.ty));
        return true;
    }
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(m.a);
    t.matrix[0][1] = pixman_double_to_fixed(m.b);
    t.matrix[0][2] = pixman_double_to_fixed(m.tx);
    t.matrix[1][0] = pixman_double_to_fixed(m.c);
    t.matrix[1][1] = pixman_double_to_fixed(m.d);
    t.matrix[1][2] = pixman_double_to_fixed(m.ty);
    // A unit scale at a fraction of a pixel (a sprite at a half point) samples one texel offset
    // everywhere: the same pixels without a transform, through pixman's fast paths.
    if (t.matrix[0][0] == pixman_fixed_1 && t.matrix[1][1] == pixman_fixed_1 && t.matrix[0][1] == 0 &&
        t.matrix[1][0] == 0) {
        pixman_image_set_transform(picture, nullptr);
        // A shift of exactly 0.5 gives 65535 / 65536 and so texel offset 0; 0.75 gives offset 1
        // and -0.5 gives -1.
        dx = nearestShift(t.matrix[0][2]);
        dy = nearestShift(t.matrix[1][2]);
        return true;
    }
    pixman_image_set_transform(picture, &t);
    dx = dy = 0;
    return false;
}

// Ops under which a transparent source leaves the destination as it is.
bool keepsUnderClear(pixman_op_t op) { return op != PIXMAN_OP_SRC && op != PIXMAN_OP_CLEAR; }


void premultiplyRow(const uint32_t* from, uint32_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        const uint32_t p = from[x];
        const uint32_t a = p >> 24;
        if (a == 255) {
            row[x] = p;
        } else {
            // Division rounds down, so no channel can exceed its alpha, which premultiplied
            // blending relies on: 200 at alpha 128 becomes 25600 / 255 = 100.
            const uint32_t r = ((p >> 16) & 0xff) * a / 255, g = ((p >> 8) & 0xff) * a / 255, b = (p & 0xff) * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

// Quad corners: 0 bottom left, 1 bottom right, 2 top left, 3 top right.
bool isParallelogram(const Vertex* q, int tw, int th) {
    // The fourth corner has to be corner 1 plus corner 2 minus corner 0, in position and in
    // texels. Then the map found from the first three corners also holds for the last, and one
    // composite can draw the quad.
    return near(q[3].x, q[1].x + q[2].x - q[0].x, 0.01f) && near(q[3].y, q[1].y + q[2].y - q[0].y, 0.01f) &&
           near(q[3].u * tw, (q[1].u + q[2].u - q[0].u) * tw, 0.01f) &&
           near(q[3].v * th, (q[1].v + q[2].v - q[0].v) * th, 0.01f);
}

bool axisAligned(const Vertex* q) { return q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x; }

// Pixels whose centres lie in [lo, hi).
int firstCentre(float lo) { return int(std::ceil(lo - 0.5f)); }

}  // namespace

// Gives null when the screen cannot be made. On success the screen is already the selected target,
// without a clip.
std::unique_ptr<PixmanCanvas> PixmanCanvas::create(int widthPixels, int heightPixels) {
    std::unique_ptr<PixmanCanvas> canvas(new PixmanCanvas());
    canvas->screen_ = createTarget(widthPixels, heightPixels);
    if (!canvas->screen_) return nullptr;
    canvas->width_ = widthPixels;
    canvas->height_ = heightPixels;
    canvas->select(nullptr, nullptr);
    return canvas;
}

bool PixmanCanvas::resize(int widthPixels, int heightPixels) {
    // The new screen is made before the old one is let go, so a failure leaves the canvas as it
    // was, with its old size.
    pixman_image_t* screen = createTarget(widthPixels, heightPixels);
    if (!screen) return false;
    pixman_image_unref(screen_);
    screen_ = screen;
    // The spares have the old size and would come back as screens in swapScreens. A frame that
    // swapScreens returned earlier loses the canvas's reference here and must not be used
    // afterwards.
    for (pixman_image_t*& spare : spares_) {
        if (spare) pixman_image_unref(spare);
        spare = nullptr;
    }
    width_ = widthPixels;
    height_ = heightPixels;
    // target_ may still point at the screen released above; selecting again also refreshes the
    // target size and drops the clip.
    select(nullptr, nullptr);
    return true;
}

const uint32_t* PixmanCanvas::screenPixels() const { return pixman_image_get_data(screen_); }
int PixmanCanvas::screenStride() const { return pixman_image_get_stride(screen_); }

// Rotates up to three screens and returns the one just drawn, still owned by the canvas. A frame
// returned by one call becomes the drawing target again two calls later, so a reader has until
// then to finish with it. Null means that no further screen could be made, and drawing goes on in
// the same one.
pixman_image_t* PixmanCanvas::swapScreens() {
    if (!spares_[1]) spares_[1] = createTarget(width_, height_);
    if (!spares_[1]) return nullptr;
    pixman_image_t* drawn = screen_;
    // A screen used before still holds its old picture, so the next frame must cover or clear it.
    screen_ = spares_[1];
    spares_[1] = spares_[0];
    spares_[0] = drawn;
    select(nullptr, nullptr);
    return drawn;
}

void PixmanCanvas::presentInto(uint32_t* pixels, int stride, int wide, int high, const Rect& viewport,
                               const Color4B* bars) {
    // Wraps the caller's memory without copying; stride is in bytes and pixman needs it to be a
    // multiple of four. Releasing the wrapper leaves the pixels to the caller.
    pixman_image_t* out = pixman_image_create_bits(PIXMAN_x8r8g8b8, wide, high, pixels, stride);
    if (!out) return;
    presentInto(screen_, out, viewport, bars);
    pixman_image_unref(out);
}

void PixmanCanvas::presentInto(pixman_image_t* frame, pixman_image_t* out, const Rect& viewport, const Color4B* bars) {
    const int wide = pixman_image_get_width(out), high = pixman_image_get_height(out);
    const int x0 = int(std::lround(viewport.minX())), y0 = int(std::lround(viewport.minY()));
    const int w = int(std::lround(viewport.size.width)), h = int(std::lround(viewport.size.height));
    // Without a bar colour the pixels around the viewport are left as they are. The bars are the
    // full-width strips above and below, then the sides between them: a viewport 1000 x 667 at y
    // 16 in a 1000 x 700 window gives rows 0 to 16 and 683 to 700, and two empty sides that are
    // skipped.
    if (bars) {
        const pixman_color_t colour = toPixman({bars->r, bars->g, bars->b, 255});
        const pixman_box32_t around[4] = {{0, 0, wide, y0}, {0, y0 + h, wide, high}, {0, y0, x0, y0 + h},
                                          {x0 + w, y0, wide, y0 + h}};
        for (const pixman_box32_t& box : around) {
            if (box.x2 > box.x1 && box.y2 > box.y1) pixman_image_fill_boxes(PIXMAN_OP_SRC, out, &colour, 1, &box);
        }
    }
    presentPart(frame, out, viewport, x0, y0, w, h);
}

// Draws one window rectangle of the presented frame. x, y, w and h are window pixels, while
// viewport still describes where the whole frame lies, so parts drawn separately line up.
void PixmanCanvas::presentPart(pixman_image_t* frame, pixman_image_t* out, const Rect& viewport, int x, int y, int w,
                               int h) {
    const int width = pixman_image_get_width(frame), height = pixman_image_get_height(frame);
    const int x0 = int(std::lround(viewport.minX())), y0 = int(std::lround(viewport.minY()));
    const int vw = int(std::lround(viewport.size.width)), vh = int(std::lround(viewport.size.height));
    if (vw != width || vh != height) {
        // Sampled nearest: every pixel of the frame stays sharp, at a third of the bilinear
        // filter's time (docs/performance.md). Each window pixel samples the frame where the
        // whole viewport's scaling puts it, whatever part is drawn.
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(double(width) / vw),
                                    pixman_double_to_fixed(double(height) / vh));
        pixman_image_set_transform(frame, &t);
    }
    // Source coordinates are relative to the viewport and are scaled by the transform. With a
    // frame 480 wide shown 960 wide from x 20, window pixel 120 becomes 100 and samples frame
    // column 50.
    pixman_image_composite32(PIXMAN_OP_SRC, frame, nullptr, out, x - x0, y - y0, 0, 0, x, y, w, h);
    // The transform would stay on the frame, and a later present at its natural size sets none of
    // its own.
    pixman_image_set_transform(frame, nullptr);
}

PixmanCanvas::~PixmanCanvas() {
    // Gives back the copies and also the references that tintedCopy took on the source pictures.
    // target_ is borrowed and is not released here.
    dropTinted(true);
    for (auto& entry : solids_) pixman_image_unref(entry.second);
    if (scratch_) pixman_image_unref(scratch_);
    if (coverage_) pixman_image_unref(coverage_);
    if (screen_) pixman_image_unref(screen_);
    for (pixman_image_t* spare : spares_) {
        if (spare) pixman_image_unref(spare);
    }
}

// Copies an image into a pixman picture with premultiplied pixels, which the caller owns and gives
// back through releasePicture. white is set only on success; on failure the result is null and the
// log names key.
pixman_image_t* PixmanCanvas::createPicture(const Image& image, bool pixelsPremultiplied, const char* key,
                                            bool& white) {
    if (image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
        log("picture %s: %dx%d is larger than %d pixels a side", key, image.width, image.height, kMaxPictureSide);
        return nullptr;
    }
    // An opaque picture (the backgrounds) is held without alpha: pixman then copies it where it
    // would blend, with the same pixels.
    const bool opaque = std::all_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return p >= 0xff000000u; });
    pixman_image_t* picture = pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, image.width,
                                                       image.height, nullptr, 0);
    if (!picture) {
        log("picture %s: no memory for %dx%d pixels", key, image.width, image.height);
        return nullptr;
    }
    auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(picture));
    const int stride = pixman_image_get_stride(picture);
    for (int y = 0; y < image.height; ++y) {
        // Rows are found through the stride, which is in bytes and belongs to pixman; the image's
        // own rows are packed without gaps.
        auto* row = reinterpret_cast<uint32_t*>(bits + size_t(y) * stride);
        const uint32_t* from = image.pixels.data() + size_t(y) * image.width;
        if (pixelsPremultiplied) {
            std::memcpy(row, from, size_t(image.width) * 4);
        } else {
            premultiplyRow(from, row, image.width);
        }
    }
    // White means that red, green and blue equal alpha in every pixel, so the picture is nothing
    // but a shape. compose can then use it as the mask of a solid colour and skip the scratch
    // picture.
    white = true;
    for (int y = 0; y < image.height && white; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bits + size_t(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            if (((p >> 16) & 0xff) != a || ((p >> 8) & 0xff) != a || (p & 0xff) != a) {
                white = false;
                break;
            }
        }
    }
    pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    return picture;
}

// The new target starts as transparent black, since pixman clears memory that it allocates itself.
// The caller owns the result; null covers both a bad size and a lack of memory.
pixman_image_t* PixmanCanvas::createTarget(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaxPictureSide || pixelsHigh > kMaxPictureSide) {
        log("render target %dx%d: outside 1..%d pixels a side", pixelsWide, pixelsHigh, kMaxPictureSide);
        return nullptr;
    }
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, pixelsWide, pixelsHigh, nullptr, 0);
    if (!target) {
        log("render target %dx%d: no memory", pixelsWide, pixelsHigh);
        return nullptr;
    }
    pixman_image_set_filter(target, PIXMAN_FILTER_NEAREST, nullptr, 0);
    return target;
}

void PixmanCanvas::releasePicture(pixman_image_t* picture) {
    // Drops one reference. A tinted copy in the cache may hold another, and the pixels then last
    // until dropTinted removes that entry.
    if (picture) pixman_image_unref(picture);
}

// The view shares the picture's memory and takes no reference, so the picture has to outlive it.
// Nothing checks the rectangle here: it must lie inside the picture. The format is carried over,
// so a view of an opaque picture is still copied instead of blended.
pixman_image_t* PixmanCanvas::createView(pixman_image_t* picture, int x, int y, int wide, int high) {
    const int stride = pixman_image_get_stride(picture);
    auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(picture)) + size_t(y) * stride + size_t(x) * 4;
    pixman_image_t* view =
        pixman_image_create_bits(pixman_image_get_format(picture), wide, high, reinterpret_cast<uint32_t*>(bits), stride);
    if (view) pixman_image_set_filter(view, PIXMAN_FILTER_NEAREST, nullptr, 0);
    return view;
}

// Finds the smallest rectangle, with exclusive right and bottom edges, around the pixels that are
// not zero: a single pixel at (3, 5) gives 3, 5, 4, 6. A pixel with colour but zero alpha counts
// as ink, because ADD would still show it.
Texture2D::Ink PixmanCanvas::inkOf(pixman_image_t* picture) {
    const int wide = pixman_image_get_width(picture), high = pixman_image_get_height(picture);
    const int stride = pixman_image_get_stride(picture);
    const auto* bits = reinterpret_cast<const uint8_t*>(pixman_image_get_data(picture));
    // Starts inside out, so the first pixel found sets all four edges and a picture without ink is
    // recognised by x1 <= x0.
    Texture2D::Ink ink{wide, high, 0, 0};
    for (int y = 0; y < high; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bits + size_t(y) * stride);
        for (int x = 0; x < wide; ++x) {
            if (!row[x]) continue;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x + 1);
            ink.y0 = std::min(ink.y0, y);
            ink.y1 = y + 1;
        }
    }
    if (ink.x1 <= ink.x0) ink = {};
    return ink;
}

void PixmanCanvas::prepare(Texture2D* texture) {
    if (texture && !texture->atlasTried()) texture->moveToAtlas(atlas_);
}

// Chooses where draws go, with null meaning the screen. The target is borrowed and must live until
// the next select. The clip is in target pixels.
void PixmanCanvas::select(pixman_image_t* target, const Rect* clip) {
    target_ = target ? target : screen_;
    targetWide_ = pixman_image_get_width(target_);
    targetHigh_ = pixman_image_get_height(target_);
    clipped_ = clip != nullptr;
    if (!clip) {
        // A clip region stays on the image, so one left by an earlier select has to be taken off.
        pixman_image_set_clip_region32(target_, nullptr);
        return;
    }
    const int x0 = int(std::lround(clip->minX())), y0 = int(std::lround(clip->minY()));
    clip_ = {x0, y0, x0 + int(std::lround(clip->size.width)), y0 + int(std::lround(clip->size.height))};
    pixman_region32_t region;
    // A clip of negative size is held at zero, since the conversion to unsigned would turn it into
    // a huge one.
    pixman_region32_init_rect(&region, clip_.x0, clip_.y0, unsigned(std::max(0, clip_.x1 - clip_.x0)),
                              unsigned(std::max(0, clip_.y1 - clip_.y0)));
    pixman_image_set_clip_region32(target_, &region);
    // The image has its own copy of the region by now, so the local one can go.
    pixman_region32_fini(&region);
}

// Rounds outward to whole pixels, then cuts to the target and the clip. The result can be empty or
// inside out, so callers test it first. Pixman clips as well, but this box also keeps the work in
// the scratch and coverage pictures small and within their size.
PixmanCanvas::Box PixmanCanvas::targetBox(float minX, float minY, float maxX, float maxY) const {
    Box box{int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY))};
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, targetWide_);
    box.y1 = std::min(box.y1, targetHigh_);
    if (clipped_) {
        box.x0 = std::max(box.x0, clip_.x0);
        box.y0 = std::max(box.y0, clip_.y0);
        box.x1 = std::min(box.x1, clip_.x1);
        box.y1 = std::min(box.y1, clip_.y1);
    }
    return box;
}

// Returns a cached one-colour image that the cache owns. A later call can empty the cache, so use
// the pointer before asking for another colour.
pixman_image_t* PixmanCanvas::solid(Color4B c, bool componentAlpha) {
    // The flag sits above the 32 colour bits, so the same colour has separate entries with and
    // without component alpha.
    const uint64_t key = (uint64_t(componentAlpha) << 32) | packArgb(c.r, c.g, c.b, c.a);
    auto it = solids_.find(key);
    if (it != solids_.end()) return it->second;
    // Fades make a new colour on most frames; the cache starts again instead of growing.
    if (solids_.size() >= 1024) {
        for (auto& entry : solids_) pixman_image_unref(entry.second);
        solids_.clear();
    }
    const pixman_color_t colour = toPixman(c);
    pixman_image_t* image = pixman_image_create_solid_fill(&colour);
    if (!image) return nullptr;
    // As a mask with component alpha, red multiplies red, green multiplies green and so on;
    // without it only the mask's alpha counts.
    pixman_image_set_component_alpha(image, componentAlpha);
    solids_.emplace(key, image);
    return image;
}

// Makes both helper pictures at least as large as the target. They grow on each axis and do not
// shrink: 800 x 600 followed by a 400 x 900 target gives 800 x 900. Growing loses the contents, so
// the size must be settled before a mask is drawn.
bool PixmanCanvas::ensureScratch() {
    if (scratch_ && scratchWide_ >= targetWide_ && scratchHigh_ >= targetHigh_) return true;
    const int wide = std::max(scratchWide_, targetWide_), high = std::max(scratchHigh_, targetHigh_);
    pixman_image_t* scratch = pixman_image_create_bits(PIXMAN_a8r8g8b8, wide, high, nullptr, 0);
    pixman_image_t* coverage = pixman_image_create_bits(PIXMAN_a8, wide, high, nullptr, 0);
    // Both have to exist before the old pair is given up; otherwise the old pair and its recorded
    // size stay in use together.
    if (!scratch || !coverage) {
        log("scratch pictures %dx%d: no memory", wide, high);
        if (scratch) pixman_image_unref(scratch);
        if (coverage) pixman_image_unref(coverage);
        return false;
    }
    if (scratch_) pixman_image_unref(scratch_);
    if (coverage_) pixman_image_unref(coverage_);
    scratch_ = scratch;
    coverage_ = coverage;
    scratchWide_ = wide;
    scratchHigh_ = high;
    return true;
}

void PixmanCanvas::beginFrame() {
    ++frame_;
    // The sweep runs once in kTintedFrames frames, so an unused entry lasts between one such
    // period and just under two.
    if (frame_ % kTintedFrames == 0) dropTinted(false);
}

void PixmanCanvas::dropTinted(bool all) {
    for (auto it = tinted_.begin(); it != tinted_.end();) {
        if (!all && frame_ - it->second.lastFrame < kTintedFrames) {
            ++it;
            continue;
        }
        // Entries that were only noted have no copy and hold no reference on the picture, so there
        // is nothing to give back for them.
        if (pixman_image_t* copy = it->second.copy) {
            tintedBytes_ -= size_t(pixman_image_get_stride(copy)) * size_t(pixman_image_get_height(copy));
            pixman_image_unref(copy);
            pixman_image_unref(it->first.picture);
        }
        it = tinted_.erase(it);
    }
}

// Gives the picture already multiplied by the colour, or null when the caller should tint while
// drawing. The first draw only notes the pair; the copy is made when the pair comes back in a
// later frame, and further draws reuse it. The cache owns the result.
pixman_image_t* PixmanCanvas::tintedCopy(pixman_image_t* picture, Color4B colour) {
    Tinted& entry = tinted_[{picture, packArgb(colour.r, colour.g, colour.b, colour.a)}];
    // operator[] makes a missing entry, and a lastFrame of zero marks it as new.
    const bool seen = entry.lastFrame != 0;
    entry.lastFrame = frame_;
    if (entry.copy || !seen) {
        if (!seen) entry.firstFrame = frame_;
        return entry.copy;
    }
    // A fade draws each colour in one frame only: such pictures keep the two steps.
    if (entry.firstFrame == frame_) return nullptr;
    const int wide = pixman_image_get_width(picture), high = pixman_image_get_height(picture);
    const size_t bytes = size_t(wide) * size_t(high) * 4;
    // Nothing is evicted to make room. The entry stays without a copy, and a later draw tries
    // again once a sweep has freed some bytes.
    if (tintedBytes_ + bytes > kTintedBytes) return nullptr;
    // The copy can go without alpha only if neither the picture nor the colour brings any
    // transparency.
    const bool opaque = pixman_image_get_format(picture) == PIXMAN_x8r8g8b8 && colour.a == 255;
    pixman_image_t* copy = pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, wide, high, nullptr, 0);
    if (!copy) return nullptr;
    pixman_image_set_filter(copy, PIXMAN_FILTER_NEAREST, nullptr, 0);
    // The same product of picture and colour the scratch step makes, texel by texel.
    pixman_image_set_transform(picture, nullptr);
    pixman_image_composite32(PIXMAN_OP_SRC, picture, solid(colour, true), copy, 0, 0, 0, 0, 0, 0, wide, high);
    // The key holds the picture's address. The reference keeps that address from being given to
    // another picture while this copy is cached.
    pixman_image_ref(picture);
    entry.copy = copy;
    tintedBytes_ += size_t(pixman_image_get_stride(copy)) * size_t(high);
    return copy;
}

void PixmanCanvas::clear(Color4B c) {
    const pixman_color_t colour = toPixman(c);
    const pixman_box32_t whole{0, 0, targetWide_, targetHigh_};
    // SRC replaces alpha as well as colour. A clip set by select still limits the fill.
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target_, &colour, 1, &whole);
}

// Draws the box of the target from a picture tinted by colour, optionally through a mask. dx and
// dy lead from target to picture coordinates. The tint takes the cheapest way that gives the right
// product: a solid through a white picture, a product in the scratch picture, a plain alpha mask,
// or nothing at all for opaque white.
void PixmanCanvas::compose(int op, pixman_image_t* picture, bool white, Color4B colour, pixman_image_t* mask,
                           const Box& box, int dx, int dy) {
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    pixman_image_t* source = picture;
    int sx = box.x0 + dx, sy = box.y0 + dy;
    if (!isWhite(colour) && white && !mask) {
        // Source and mask change places: the colour is the source and the picture's alpha shapes
        // it. This needs the mask slot, so a white picture with a coverage mask takes the scratch
        // step instead.
        pixman_image_composite32(pixman_op_t(op), solid(colour, false), picture, target_, 0, 0, sx, sy, box.x0, box.y0,
                                 w, h);
        return;
    }
    if (!isWhite(colour)) {
        // With a coverage mask this returns at once, because rasterise has already made the pair
        // large enough; replacing coverage_ here would leave mask pointing at a released image.
        if (!ensureScratch()) return;
        // The product is written at the same coordinates as in the target, which is why sx and sy
        // become the box corner. Texel (200, 100, 50, 255) under (255, 128, 0, 255) becomes about
        // (200, 50, 0, 255).
        pixman_image_composite32(PIXMAN_OP_SRC, picture, solid(colour, true), scratch_, sx, sy, 0, 0, box.x0,
                                 box.y0, w, h);
        source = scratch_;
        sx = box.x0;
        sy = box.y0;
    } else if (colour.a < 255) {
        pixman_image_t* fade = solid({0, 0, 0, colour.a}, false);
        if (mask) {
            // IN multiplies the coverage by the fade in place, so one mask carries both: coverage
            // 255 under alpha 128 becomes 128. The mask is spent after this draw.
            pixman_image_composite32(PIXMAN_OP_IN, fade, nullptr, mask, 0, 0, 0, 0, box.x0, box.y0, w, h);
        } else {
            mask = fade;
        }
    }
    // Coverage is stored in target coordinates; a solid has no position, so zero does for it.
    const int mx = mask == coverage_ ? box.x0 : 0, my = mask == coverage_ ? box.y0 : 0;
    pixman_image_composite32(pixman_op_t(op), source, mask, target_, sx, sy, mx, my, box.x0, box.y0, w, h);
}

void PixmanCanvas::clipToShifted(Box& box, int x0, int y0, int x1, int y1, int dx, int dy) {
    // Cuts the box to the target pixels whose texel lies inside the given part of the picture.
    // Texels 0 to 64 with dx -30 leave target columns 30 to 94.
    box.x0 = std::max(box.x0, x0 - dx);
    box.y0 = std::max(box.y0, y0 - dy);
    box.x1 = std::min(box.x1, x1 - dx);
    box.y1 = std::min(box.y1, y1 - dy);
}

// Reads v[0] unconditionally, so count must be at least one.
PixmanCanvas::Box PixmanCanvas::verticesBox(const Vertex* v, int count) const {
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    return targetBox(minX, minY, maxX, maxY);
}

// Draws the triangles' shape into coverage_ and returns the box it occupies, empty if nothing is
// visible or memory is short. The mask is valid until the next call.
PixmanCanvas::Box PixmanCanvas::rasterise(const Vertex* v, int count) {
    Box box = verticesBox(v, count);
    if (box.empty() || !ensureScratch()) return {0, 0, 0, 0};
    auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(coverage_));
    const int stride = pixman_image_get_stride(coverage_);
    // Only the box is cleared. Older coverage can remain outside it, so callers must composite
    // within the returned box.
    for (int y = box.y0; y < box.y1; ++y) std::memset(bits + size_t(y) * stride + box.x0, 0, size_t(box.x1 - box.x0));
    pixman_triangle_t tris[64];
    for (int start = 0; start < count; start += 3 * 64) {
        // Works in batches of at most 64 triangles to keep the array on the stack: 100 triangles
        // go as 64 and then 36.
        const int n = std::min(64, (count - start) / 3);
        for (int i = 0; i < n; ++i) {
            const Vertex* t = v + start + 3 * i;
            tris[i] = {{pixman_double_to_fixed(t[0].x), pixman_double_to_fixed(t[0].y)},
                       {pixman_double_to_fixed(t[1].x), pixman_double_to_fixed(t[1].y)},
                       {pixman_double_to_fixed(t[2].x), pixman_double_to_fixed(t[2].y)}};
        }
        // Coverage is added up and stops at full. Partial cover along a shared edge sums without a
        // seam, and overlapping triangles of one run blend into the target once.
        pixman_add_triangles(coverage_, 0, 0, n, tris);
    }
    return box;
}

// Tests the bounding box alone, so true can still mean that no pixel changes.
bool PixmanCanvas::reaches(const Vertex* v, int count) const { return !verticesBox(v, count).empty(); }

void PixmanCanvas::drawQuad(Texture2D* texture, const Vertex* q, BlendFunc blend) {
    const pixman_op_t op = toOp(blend);
    // The colour of corner 0 stands for the whole quad; the other corners' colours are not read.
    const Color4B colour = colourOf(q[0]);
    if (drawsNothing(colour, op)) return;
    const float minX = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), maxX = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    const float minY = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), maxY = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    // The two triangles share the diagonal from corner 1 to corner 2, for the cases that a single
    // composite cannot draw.
    const Vertex tris[6] = {q[0], q[1], q[2], q[1], q[3], q[2]};
    if (!texture) {
        if (!axisAligned(q)) {
            drawTriangles(nullptr, tris, 6, blend);
            return;
        }
        // Upright rectangles get hard edges by pixel centres, with no mask and no partial cover.
        Box box{firstCentre(minX), firstCentre(minY), firstCentre(maxX), firstCentre(maxY)};
        Box inside = targetBox(float(box.x0), float(box.y0), float(box.x1), float(box.y1));
        if (inside.empty()) return;
        pixman_image_t* source = solid(colour, false);
        pixman_image_composite32(op, source, nullptr, target_, 0, 0, 0, 0, inside.x0, inside.y0,
                                 inside.x1 - inside.x0, inside.y1 - inside.y0);
        return;
    }
    pixman_image_t* picture = texture->picture();
    if (!picture) return;
    const int tw = texture->storedPixelsWide(), th = texture->storedPixelsHigh();
    Affine map;
    // When the four corners do not fit one map, the halves are drawn separately, each with its
    // own.
    if (!isParallelogram(q, tw, th) || !affineOf(q, tw, th, map)) {
        drawTriangles(texture, tris, 6, blend);
        return;
    }
    // The texels the quad shows: a view of just those keeps neighbours on a sheet out of the edges
    // (a frame of a halved sheet may start half-way into a pixel: the view takes that pixel in).
    const double s0 = std::min({q[0].u, q[1].u, q[2].u, q[3].u}) * double(tw);
    const double s1 = std::max({q[0].u, q[1].u, q[2].u, q[3].u}) * double(tw);
    const double t0 = std::min({q[0].v, q[1].v, q[2].v, q[3].v}) * double(th);
    const double t1 = std::max({q[0].v, q[1].v, q[2].v, q[3].v}) * double(th);
    // The 0.01 absorbs rounding in the texture coordinates: a left edge at 31.995 starts at texel
    // 32, not 31, and a right edge at 64.004 ends at 64, not 65.
    const int x = std::max(0, int(std::floor(s0 + 0.01))), y = std::max(0, int(std::floor(t0 + 0.01)));
    const int w = std::min(tw, int(std::ceil(s1 - 0.01))) - x, h = std::min(th, int(std::ceil(t1 - 0.01))) - y;
    if (w > 0 && h > 0 && (w < tw || h < th)) {
        if (pixman_image_t* view = texture->pictureView(x, y, w, h)) {
            picture = view;
            // Texel x of the sheet is column 0 of the view, so the offset moves by the same
            // amount. Without a view, picture and map both stay as they were.
            map.tx -= x;
            map.ty -= y;
        }
    }
    Box box = targetBox(minX, minY, maxX, maxY);
    // Where the picture's pixels are all zero, these ops leave the target as it is: only the
    // target pixels that can sample its ink are composited (sprites have empty margins, and a
    // turned one's bounds are up to twice its area).
    const int pw = pixman_image_get_width(picture), ph = pixman_image_get_height(picture);
    // The whole picture counts as ink unless it is measured below. Render targets are not
    // measured, and under SRC or CLEAR transparent pixels change the target too.
    Texture2D::Ink ink{0, 0, pw, ph};
    if (!texture->isRenderTarget() && keepsUnderClear(op)) {
        ink = texture->inkOf(picture);
        if (ink.x1 <= ink.x0) return;
        const double det = map.a * map.d - map.b * map.c;
        if ((ink.x0 > 0 || ink.y0 > 0 || ink.x1 < pw || ink.y1 < ph) && std::fabs(det) > 1e-12) {
            // The ink's corners in target pixels, with a pixel to spare on each side.
            double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
            for (const double s : {double(ink.x0), double(ink.x1)}) {
                for (const double t : {double(ink.y0), double(ink.y1)}) {
                    // Inverts the map for this corner. At half a texel per pixel with tx -50, ink
                    // from 10 to 20 lies on target columns 120 to 140, and the spare pixel makes
                    // that 119 to 141.
                    const double x = (map.d * (s - map.tx) - map.b * (t - map.ty)) / det;
                    const double y = (map.a * (t - map.ty) - map.c * (s - map.tx)) / det;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
            box.x0 = std::max(box.x0, int(std::floor(x0)) - 1);
            box.y0 = std::max(box.y0, int(std::floor(y0)) - 1);
            box.x1 = std::min(box.x1, int(std::ceil(x1)) + 1);
            box.y1 = std::min(box.y1, int(std::ceil(y1)) + 1);
        }
    }
    if (box.empty()) return;
    bool white = texture->isWhitePicture();
    Color4B tint = colour;
    if (!isWhite(colour) && !white && !texture->isRenderTarget()) {
        // The copy has the size of the picture or view it replaces, so map and ink still fit. It
        // already contains the colour, hence the opaque white tint. White pictures are left out
        // because compose tints them in one step anyway.
        if (pixman_image_t* copy = tintedCopy(picture, colour)) {
            picture = copy;
            tint = {255, 255, 255, 255};
        }
    }
    int dx = 0, dy = 0;
    // Has to follow the choice of picture: the transform belongs to the image actually drawn, and
    // tintedCopy clears it on the one it copies from.
    if (applyMap(picture, map, dx, dy) && keepsUnderClear(op)) {
        clipToShifted(box, ink.x0, ink.y0, ink.x1, ink.y1, dx, dy);
        if (box.empty()) return;
    }
    compose(op, picture, white, tint, nullptr, box, dx, dy);
}

// Fills a run of triangles with the colour of its first vertex. The mask is read from the box
// corner because coverage_ uses target coordinates.
void PixmanCanvas::drawSolidTriangles(const Vertex* v, int count, int op) {
    const Box box = rasterise(v, count);
    if (box.empty()) return;
    pixman_image_composite32(pixman_op_t(op), solid(colourOf(v[0]), false), coverage_, target_, 0, 0, box.x0,
                             box.y0, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

void PixmanCanvas::drawPictureTriangles(Texture2D* texture, const Vertex* v, int count, int op) {
    Affine map;
    // The first triangle's map serves the whole run; drawTriangles has checked that the others
    // agree with it.
    if (!affineOf(v, texture->storedPixelsWide(), texture->storedPixelsHigh(), map)) return;
    Box box = rasterise(v, count);
    if (box.empty()) return;
    pixman_image_t* picture = texture->picture();
    int dx = 0, dy = 0;
    if (applyMap(picture, map, dx, dy) && keepsUnderClear(pixman_op_t(op))) {
        // Limits the box to the whole picture, since no ink is measured here. Under SRC and CLEAR
        // the box is kept, as transparent pixels matter there.
        clipToShifted(box, 0, 0, pixman_image_get_width(picture), pixman_image_get_height(picture), dx, dy);
        if (box.empty()) return;
    }
    compose(op, picture, texture->isWhitePicture(), colourOf(v[0]), coverage_, box, dx, dy);
}

// count has to be a multiple of three, since the last run is drawn when i reaches count exactly.
// With a texture it must be at least three, because the first map is computed before the loop.
void PixmanCanvas::drawTriangles(Texture2D* texture, const Vertex* v, int count, BlendFunc blend) {
    if (texture && !texture->picture()) return;
    const pixman_op_t op = toOp(blend);
    const int tw = texture ? texture->storedPixelsWide() : 0, th = texture ? texture->storedPixelsHigh() : 0;
    // Runs of triangles with one colour (and one texture map) share one mask and one composite.
    int start = 0;
    Affine runMap;
    bool runMapped = texture && affineOf(v, tw, th, runMap);
    // i is the first vertex of the next triangle. With two red and then two blue triangles,
    // vertices 0 to 5 are drawn at i = 6 and 6 to 11 at i = 12.
    for (int i = 3; i <= count; i += 3) {
        bool ends = i == count;
        Affine next;
        bool nextMapped = false;
        if (!ends) {
            // Compares first vertices only: a triangle is drawn in one flat colour.
            ends = !sameColour(v[i], v[start]);
            if (texture) {
                nextMapped = affineOf(v + i, tw, th, next);
                // A triangle without a map, its points being on a line, ends the run before it and
                // forms a run of its own, which is then skipped.
                ends = ends || !nextMapped || !runMapped || !next.sameAs(runMap);
            }
        }
        if (!ends) continue;
        if (!drawsNothing(colourOf(v[start]), op)) {
            if (texture) {
                if (runMapped) drawPictureTriangles(texture, v + start, i - start, op);
            } else {
                drawSolidTriangles(v + start, i - start, op);
            }
        }
        start = i;
        // The next triangle's map was already computed for the comparison, so it is carried over
        // as the new run's map.
        runMap = next;
        runMapped = nextMapped;
    }
}

// Reads the selected target, which need not be the screen. Rows are packed, dropping any stride
// padding, and the pixels come out premultiplied as they are stored.
Image PixmanCanvas::readPixels() const {
    Image image;
    image.width = targetWide_;
    image.height = targetHigh_;
    image.pixels.resize(size_t(targetWide_) * targetHigh_);
    const auto* bits = reinterpret_cast<const uint8_t*>(pixman_image_get_data(target_));
    const int stride = pixman_image_get_stride(target_);
    for (int y = 0; y < targetHigh_; ++y) {
        std::memcpy(image.pixels.data() + size_t(y) * targetWide_, bits + size_t(y) * stride, size_t(targetWide_) * 4);
    }
    return image;
}

}  // namespace jb
