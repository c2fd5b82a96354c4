/*
 * Holds the pixels of a picture or render target, as a pixman picture or as an SDL texture
 * depending on the active renderer. init and initRenderTarget make the pixels and then register
 * the texture with the renderer; the destructor unregisters it before freeing them. After a lost
 * graphics context, rebuildDeviceTexture runs the same pixel makers again from kept pixels or the
 * file. The stored size may be half the nominal one, and sizes reported to sprites come from the
 * nominal one. Views, ink bounds, scaled copies and the grey picture are derived on demand and
 * cached here.
 */
#include "render/Texture2D.h"

#include <SDL2/SDL.h>

#include "app/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "render/PixmanCanvas.h"
#include "render/Renderer.h"

namespace jb {

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& key) {
    return createAutoreleased<Texture2D>(image, key);
}

Texture2D* Texture2D::createRenderTarget(int pixelsWide, int pixelsHigh) {
    auto* texture = new Texture2D();
    if (!texture->initRenderTarget(pixelsWide, pixelsHigh)) {
        // Drops the only reference, which destroys the half-made texture. On success autorelease
        // hands that reference to the pool, so the caller must retain the target to keep it.
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    if (picture_) {
        // Unregistered while the pixels still exist. After dropDeviceTexture both pointers are
        // null and the destructor has nothing left to do.
        if (Renderer* renderer = Renderer::active()) renderer->unregisterTexture(this);
        releasePictures();
    }
    if (texture_) {
        if (Renderer* renderer = Renderer::active()) renderer->unregisterTexture(this);
        SDL_DestroyTexture(texture_);
        for (SDL_Texture* scaled : scaled_) {
            if (scaled) SDL_DestroyTexture(scaled);
        }
    }
}

bool Texture2D::picturesHalved() {
    Renderer* renderer = Renderer::active();
    return renderer && renderer->drawsPicturesAtHalf();
}

bool Texture2D::canHalve(const Image& image, const std::string& key) {
    // Pictures without a key, such as ones made in code, stay at full size.
    if (key.empty()) return false;
    if (image.width % 2 != 0 || image.height % 2 != 0) {
        // The picture still shows right, so this is a note for whoever makes pictures, not a fault.
        debugLog("picture %s: %dx%d has an odd side, so no half-size copy; drawn at full size", key.c_str(),
                 image.width, image.height);
        return false;
    }
    return true;
}

bool Texture2D::init(const Image& image, const std::string& key, bool pixelsPremultiplied, bool pixelsHalved) {
    Renderer* renderer = Renderer::active();
    if (!renderer) {
        log("texture %s: no renderer", key.c_str());
        return false;
    }
    if (image.empty()) {
        log("texture %s: empty picture", key.c_str());
        return false;
    }
    // Set before makePixels, which reads key_ to decide on halving and to name the picture in the
    // log.
    key_ = key;
    if (!makePixels(renderer, image, pixelsPremultiplied, pixelsHalved)) return false;
    // A picture that can't be read again from a file keeps its pixels, for its grey copy and, on
    // a GPU, for the textures a lost graphics context takes along.
    const bool fromFile = !key.empty() && (renderer->usesPixman() || FileUtils::instance().isFileExist(key));
    // Only straight pixels are kept, because readSource promises straight ones and its users
    // premultiply again.
    if (!fromFile && !pixelsPremultiplied) keptPixels_ = image;
    renderer->registerTexture(this);
    return true;
}

bool Texture2D::makePixels(Renderer* renderer, const Image& image, bool pixelsPremultiplied, bool pixelsHalved) {
    // Declared out here because pixels may point at it until the upload below is done.
    Image half;
    const Image* pixels = &image;
    bool premultipliedPixels = pixelsPremultiplied;
    if (!pixelsHalved && picturesHalved() && canHalve(image, key_)) {
        // Averaged premultiplied and kept so where the pipeline is premultiplied: no second rounding.
        if (renderer->premultipliedPipeline() && !pixelsPremultiplied) {
            Image premultiplied = image;
            premultiplyAlpha(premultiplied);
            half = halfSize(premultiplied, true);
            premultipliedPixels = true;
        } else {
            half = halfSize(image, pixelsPremultiplied);
        }
        // From here on the half-size copy stands in for the picture, and the flag makes the
        // nominal size double the stored one.
        pixels = &half;
        pixelsHalved = true;
    }
    if (renderer->usesPixman()) {
        picture_ = PixmanCanvas::createPicture(*pixels, premultipliedPixels, key_.c_str(), white_);
        if (!picture_) return false;
        premultiplied_ = true;
    } else {
        SDL_Texture* texture = SDL_CreateTexture(renderer->sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                 pixels->width, pixels->height);
        if (!texture) {
            log("texture %s: %s", key_.c_str(), SDL_GetError());
            return false;
        }
        premultiplied_ = renderer->premultipliedPipeline();
        assert((!premultipliedPixels || premultiplied_) && "premultiplied pixels for a straight-alpha renderer");
        // Premultiplies a copy, since the caller's image is const and may also be the one kept for
        // later reading.
        if (premultiplied_ && !premultipliedPixels) {
            Image copy = *pixels;
            premultiplyAlpha(copy);
            // The pitch is in bytes: rows are packed at four bytes a pixel.
            SDL_UpdateTexture(texture, nullptr, copy.pixels.data(), copy.width * 4);
        } else {
            SDL_UpdateTexture(texture, nullptr, pixels->pixels.data(), pixels->width * 4);
        }
        texture_ = texture;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
    storedWide_ = pixels->width;
    storedHigh_ = pixels->height;
    // A 200 by 100 picture stored as 100 by 50 still reports 200 by 100, so frame rectangles and
    // texture coordinates stay valid.
    width_ = pixelsHalved ? storedWide_ * 2 : storedWide_;
    height_ = pixelsHalved ? storedHigh_ * 2 : storedHigh_;
    return true;
}

bool Texture2D::initRenderTarget(int pixelsWide, int pixelsHigh) {
    Renderer* renderer = Renderer::active();
    if (!renderer || pixelsWide <= 0 || pixelsHigh <= 0) {
        log("render texture %dx%d: no renderer or empty size", pixelsWide, pixelsHigh);
        return false;
    }
    // Leaves the nominal size and target_ alone, so the rebuild can call the same maker with the
    // size already known.
    if (!makeTargetPixels(renderer, pixelsWide, pixelsHigh)) return false;
    width_ = pixelsWide;
    height_ = pixelsHigh;
    target_ = true;
    premultiplied_ = true;  // blending into a cleared target yields premultiplied colour
    renderer->registerTexture(this);
    return true;
}

bool Texture2D::makeTargetPixels(Renderer* renderer, int pixelsWide, int pixelsHigh) {
    // Headless targets hold what the screen can show: one pixel a point, like the pictures.
    const bool halved = renderer->drawsPicturesAtHalf() && pixelsWide % 2 == 0 && pixelsHigh % 2 == 0;
    // With halving on, 960 by 640 is stored as 480 by 320, while 961 by 640 stays at full size
    // because one side is odd.
    storedWide_ = halved ? pixelsWide / 2 : pixelsWide;
    storedHigh_ = halved ? pixelsHigh / 2 : pixelsHigh;
    if (renderer->usesPixman()) {
        picture_ = PixmanCanvas::createTarget(storedWide_, storedHigh_);
    } else {
        texture_ = SDL_CreateTexture(renderer->sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     storedWide_, storedHigh_);
    }
    if (!texture_ && !picture_) {
        log("render texture %dx%d: %s", pixelsWide, pixelsHigh, SDL_GetError());
        return false;
    }
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    return true;
}

bool Texture2D::rebuildDeviceTexture() {
    Renderer* renderer = Renderer::active();
    if (!renderer || !texture_) return true;  // pixman pictures live in the process's memory
    // The makers below set linear filtering, so the mode chosen earlier is read before the texture
    // goes and put back at the end.
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(texture_, &mode);
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    for (SDL_Texture*& scaled : scaled_) {
        if (scaled) SDL_DestroyTexture(scaled);
        scaled = nullptr;
    }
    // Forgets the sizes asked for, so a scaled copy has to be asked for afresh.
    for (ScaledKey& asked : asked_) asked = ScaledKey();
    bool made = false;
    if (target_) {
        // Passes the nominal size, not the stored one: the maker halves it itself and would
        // otherwise halve twice.
        made = makeTargetPixels(renderer, width_, height_);
        if (made) restoreContents();
    } else {
        Image source;
        std::string error;
        if (!readSource(source, error)) {
            log("texture %s: cannot read the picture again %s; it stays blank", key_.c_str(), error.c_str());
            return false;
        }
        // readSource gives straight pixels at full size, hence both flags false, even if the first
        // load came premultiplied or halved. The texture is still registered, so that step isn't
        // repeated.
        made = makePixels(renderer, source, false, false);
    }
    if (made) SDL_SetTextureScaleMode(texture_, mode);
    return made;
}

void Texture2D::restoreContents() {
    Renderer* renderer = Renderer::active();
    if (!renderer || !texture_ || !target_) return;
    SDL_Renderer* sdl = renderer->sdl();
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    SDL_SetRenderTarget(sdl, texture_);
    SDL_Texture* copy = nullptr;
    // Kept pixels are used only if they match the stored size exactly; forgotten contents are
    // empty, so they fall through to the clear.
    if (keptContents_.width == storedWide_ && keptContents_.height == storedHigh_) {
        copy = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, storedWide_, storedHigh_);
    }
    if (copy) {
        SDL_UpdateTexture(copy, nullptr, keptContents_.pixels.data(), storedWide_ * 4);
        // Without blending, colour and alpha are copied as they are instead of being mixed with
        // the new texture's undefined contents.
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl, copy, nullptr, nullptr);
        SDL_DestroyTexture(copy);
    } else {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
    }
    // Puts back the target that was active on entry, so drawing under way elsewhere isn't
    // redirected.
    SDL_SetRenderTarget(sdl, previous);
}

Size Texture2D::getContentSize() const {
    float scale = Director::getInstance()->getContentScaleFactor();
    // Uses the nominal size: 200 pixels at a scale factor of 2 are 100 points, whether or not a
    // half-size copy is stored.
    return Size(width_ / scale, height_ / scale);
}

void Texture2D::setAliasTexParameters() {
    // Only SDL textures carry a filter mode, so this does nothing for a pixman picture.
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

void Texture2D::setAntiAliasTexParameters() {
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
}

// Made from the source read again, not from the stored pixels, which may be premultiplied or
// halved; init then applies both to the grey copy as needed. A failure isn't remembered, so the
// next call tries again.
Texture2D* Texture2D::greyTexture() {
    if (grey_) return grey_.get();
    if (target_ || (!texture_ && !picture_)) return nullptr;
    Image source;
    std::string error;
    if (!readSource(source, error)) {
        log("grey picture of %s: cannot read the picture again %s", key_.c_str(), error.c_str());
        return nullptr;
    }
    auto* grey = new Texture2D();
    // A code-made picture's grey stays keyless too, so it is kept whole like its source.
    bool ok = grey->init(greyscale(source), key_.empty() ? "" : key_ + "#grey");
    if (ok) grey_ = grey;
    // Drops the reference from new. On success grey_ holds its own; on failure this destroys the
    // object.
    grey->release();
    if (ok && texture_) {
        // The copy takes over the filtering in force now; a later change on this texture doesn't
        // reach it.
        SDL_ScaleMode mode;
        SDL_GetTextureScaleMode(texture_, &mode);
        SDL_SetTextureScaleMode(grey_->texture_, mode);
    }
    return grey_.get();
}

bool Texture2D::readSource(Image& out, std::string& error) const {
    // Kept pixels come first because such pictures may have no file behind their key. If the file
    // can't be read, error stays as it was; only decoding is given it.
    if (!keptPixels_.empty()) {
        out = keptPixels_;
        return true;
    }
    std::string bytes;
    return FileUtils::instance().getFileData(key_, bytes) && decodeImage(bytes, out, error);
}

SDL_Texture* Texture2D::scaledTexture(int pixelsWide, int pixelsHigh, int flip) const {
    const ScaledKey key{pixelsWide, pixelsHigh, flip};
    for (int i = 0; i < kScaledCopies; ++i) {
        // The pointer is tested first because a rebuild clears the copies but leaves their keys.
        if (scaled_[i] && scaledKeys_[i] == key) return scaled_[i];
    }
    return nullptr;
}

void Texture2D::addScaledTexture(SDL_Texture* texture, int pixelsWide, int pixelsHigh, int flip) {
    // The slots are reused in turn, and the texture takes ownership of what it is given. With four
    // slots, the fifth copy destroys the first.
    if (scaled_[nextScaled_]) SDL_DestroyTexture(scaled_[nextScaled_]);
    scaled_[nextScaled_] = texture;
    scaledKeys_[nextScaled_] = {pixelsWide, pixelsHigh, flip};
    nextScaled_ = (nextScaled_ + 1) % kScaledCopies;
}

// The first request for a size notes it and returns false, a repeat returns true. Four other new
// requests in between push it out, so a picture whose size changes constantly keeps getting false.
bool Texture2D::askScaled(int pixelsWide, int pixelsHigh, int flip) {
    const ScaledKey key{pixelsWide, pixelsHigh, flip};
    for (const ScaledKey& asked : asked_) {
        if (asked == key) return true;
    }
    asked_[nextAsked_] = key;
    nextAsked_ = (nextAsked_ + 1) % kScaledCopies;
    return false;
}

pixman_image_t* Texture2D::pictureView(int x, int y, int pixelsWide, int pixelsHigh) {
    if (!picture_) return nullptr;
    // Packs the rectangle into 16 bits a value: x 1, y 2, 3 wide, 4 high gives 0x0001000200030004.
    // Coordinates must therefore fit in 16 bits to stay distinct.
    const uint64_t key = (uint64_t(uint16_t(x)) << 48) | (uint64_t(uint16_t(y)) << 32) |
                         (uint64_t(uint16_t(pixelsWide)) << 16) | uint64_t(uint16_t(pixelsHigh));
    for (const auto& [k, view] : views_) {
        if (k == key) return view;
    }
    pixman_image_t* view = PixmanCanvas::createView(picture_, x, y, pixelsWide, pixelsHigh);
    // A failed view isn't cached, so the next call tries again. The views belong to this texture
    // and go with releasePictures.
    if (view) views_.emplace_back(key, view);
    return view;
}

// Found by pointer in a short list. The reference holds only until a call adds another entry,
// which may move the vector, or until the pictures are released.
const Texture2D::Ink& Texture2D::inkOf(pixman_image_t* picture) {
    for (const auto& [p, ink] : inks_) {
        if (p == picture) return ink;
    }
    inks_.emplace_back(picture, PixmanCanvas::inkOf(picture));
    return inks_.back().second;
}

void Texture2D::moveToAtlas(PictureAtlas& atlas) {
    // Set before the checks, so atlasTried() also reports attempts that ended without a move.
    atlasTried_ = true;
    // Targets and keyless pictures keep their own pixels.
    if (!picture_ || target_ || key_.empty()) return;
    PictureAtlas::Slot slot;
    if (!atlas.place(picture_, slot)) return;
    pixman_image_t* view = PixmanCanvas::createView(slot.page, slot.x, slot.y, slot.wide, slot.high);
    if (!view) {
        atlas.release(slot);
        return;
    }
    // The old picture is let go only once the view on the page exists, and before atlas_ is set:
    // releasePictures would otherwise hand the new slot straight back.
    releasePictures();
    picture_ = view;
    atlas_ = &atlas;
    slot_ = slot;
}

// Views go before the picture they share pixels with. The ink bounds are cleared too, since they
// are keyed by address and a later picture could get the same one.
void Texture2D::releasePictures() {
    for (auto& entry : views_) PixmanCanvas::releasePicture(entry.second);
    views_.clear();
    inks_.clear();
    PixmanCanvas::releasePicture(picture_);
    picture_ = nullptr;
    // The slot is given back last, when no view of this texture refers to the page any more.
    if (atlas_) atlas_->release(slot_);
    atlas_ = nullptr;
}

void Texture2D::dropDeviceTexture() {
    releasePictures();
    texture_ = nullptr;
    // Only forgotten, not destroyed: SDL frees a renderer's textures along with it, and destroying
    // them again would touch freed memory.
    for (SDL_Texture*& scaled : scaled_) scaled = nullptr;
}

}  // namespace jb
