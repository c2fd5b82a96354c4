#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "render/Image.h"
#include "render/PictureAtlas.h"

struct SDL_Texture;
typedef union pixman_image pixman_image_t;

namespace jb {

class Renderer;

// A picture on the renderer. Its size in points is its size in pixels divided by the content
// scale factor (2: pictures are made at twice the design size).
class Texture2D : public Ref {
public:
    // From straight-alpha pixels (premultiplied here when the pipeline wants it); null on failure.
    static Texture2D* createWithImage(const Image& image, const std::string& key = "");
    // An empty render target of that many pixels (rows stored bottom first, as GL does).
    static Texture2D* createRenderTarget(int pixelsWide, int pixelsHigh);

    Texture2D() = default;
    ~Texture2D() override;
    // pixelsPremultiplied: the caller premultiplied already (background loaders do); pixelsHalved:
    // the pixels are the half-size copy of a picture twice as large (background loaders make it).
    bool init(const Image& image, const std::string& key, bool pixelsPremultiplied = false,
              bool pixelsHalved = false);
    bool initRenderTarget(int pixelsWide, int pixelsHigh);

    // The picture's size in pixels as made (sprite frames and texture coordinates refer to it).
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // The pixels held: half of those where the screen shows pictures at half size or less (a
    // half-size copy made at load; render targets at one pixel a point), else the same.
    int storedPixelsWide() const { return storedWide_; }
    int storedPixelsHigh() const { return storedHigh_; }
    size_t storedBytes() const { return size_t(storedWide_) * size_t(storedHigh_) * 4; }
    // The active renderer shows pictures at half their size or less (headless 480 x 320 with the
    // 2x pictures): pictures with a key are then kept as half-size copies.
    static bool picturesHalved();
    // A picture can be halved when it has a key and even sides; odd ones are logged.
    static bool canHalve(const Image& image, const std::string& key);
    Size getContentSizeInPixels() const { return Size(float(width_), float(height_)); }
    Size getContentSize() const;  // points
    const std::string& key() const { return key_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    bool isRenderTarget() const { return target_; }
    bool rowsBottomUp() const { return target_; }
    SDL_Texture* sdlTexture() const { return texture_; }
    // The picture of the pixman backend (null on SDL's).
    pixman_image_t* picture() const { return picture_; }
    // pixman: every pixel is white at some alpha.
    bool isWhitePicture() const { return white_; }
    // A rectangle of the picture sharing its pixels, made once per rectangle (sheets draw frames).
    pixman_image_t* pictureView(int x, int y, int pixelsWide, int pixelsHigh);
    // pixman: the bounds of the pixels that are not all zero in the picture or one of its views,
    // in that picture's pixels (x1, y1 past the end; empty when there are none), found once.
    struct Ink {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    const Ink& inkOf(pixman_image_t* pictureOrView);
    // pixman: small pictures move onto a shared page at their first draw (see PictureAtlas).
    bool atlasTried() const { return atlasTried_; }
    void moveToAtlas(PictureAtlas& atlas);
    bool onAtlasPage() const { return atlas_ != nullptr; }
    // Geometry of textures with the same key is drawn in one call: the page they share, else itself.
    const void* batchKey() const { return atlas_ ? static_cast<const void*>(slot_.page) : this; }

    // Nearest (alias) or linear (anti-alias) filtering when scaled.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    // The same picture in NTSC luma with its alpha kept; made once and kept with the texture.
    // Null for render targets and when the source pixels cannot be read again.
    Texture2D* greyTexture();

    // Copies of the whole picture scaled down to a size in pixels and flipped (SDL_RendererFlip
    // bits), kept for the software renderer (see Renderer::scaledCopy); null unless made.
    SDL_Texture* scaledTexture(int pixelsWide, int pixelsHigh, int flip) const;
    void addScaledTexture(SDL_Texture* texture, int pixelsWide, int pixelsHigh, int flip);
    // Notes a size and flip asked for; true when it was asked lately (the picture stays put).
    bool askScaled(int pixelsWide, int pixelsHigh, int flip);

    // The renderer is going away: the SDL texture dies with it, and the picture is let go.
    void dropDeviceTexture();

    // The graphics context lost its textures: the SDL texture is made again, a picture from its
    // file (or from the pixels kept for pictures that have none), a render target with the
    // contents kept last (else cleared). False when the source can't be read again.
    bool rebuildDeviceTexture();
    // Render targets: the pixels to put back after the context loses them (rows as stored).
    void keepContents(Image pixels) { keptContents_ = std::move(pixels); }
    void forgetContents() { keptContents_ = Image(); }
    // Into the render target's SDL texture: the kept contents, else transparent.
    void restoreContents();

private:
    void releasePictures();
    // Makes the picture's pixels on the renderer (pixman picture or SDL texture) and its sizes.
    bool makePixels(Renderer* renderer, const Image& image, bool pixelsPremultiplied, bool pixelsHalved);
    bool makeTargetPixels(Renderer* renderer, int pixelsWide, int pixelsHigh);
    // The picture's straight pixels at full size, read again (kept pixels, else its file).
    bool readSource(Image& out, std::string& error) const;

    SDL_Texture* texture_ = nullptr;
    pixman_image_t* picture_ = nullptr;
    std::vector<std::pair<uint64_t, pixman_image_t*>> views_;
    std::vector<std::pair<pixman_image_t*, Ink>> inks_;
    PictureAtlas* atlas_ = nullptr;
    PictureAtlas::Slot slot_;
    bool atlasTried_ = false;
    bool white_ = false;
    struct ScaledKey {
        int wide = 0, high = 0, flip = 0;
        bool operator==(const ScaledKey& o) const { return wide == o.wide && high == o.high && flip == o.flip; }
    };
    static constexpr int kScaledCopies = 4;  // e.g. one picture drawn in its four mirror images
    SDL_Texture* scaled_[kScaledCopies] = {};
    ScaledKey scaledKeys_[kScaledCopies];
    ScaledKey asked_[kScaledCopies];
    int nextScaled_ = 0, nextAsked_ = 0;
    int width_ = 0, height_ = 0;
    int storedWide_ = 0, storedHigh_ = 0;
    bool premultiplied_ = false;
    bool target_ = false;
    std::string key_;
    Image keptPixels_;  // straight pixels of pictures that have no file to read again
    Image keptContents_;  // a render target's pixels, kept for a reset of the graphics context
    RefPtr<Texture2D> grey_;
};

}  // namespace jb
