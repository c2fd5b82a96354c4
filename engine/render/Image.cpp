/*
 * Decodes picture files into 32-bit pixels, saves them as PNG and offers a few pixel operations. A
 * pixel has alpha in its top byte, then red, green and blue, and rows follow each other without
 * padding, so pixels must hold width times height values. Colours may be straight or premultiplied
 * by alpha; the functions do not check which, so the caller must know.
 */
#include "render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "base/Log.h"

namespace jb {

bool decodeImage(const std::string& bytes, Image& out, std::string& error) {
    out = Image();
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 lets SDL_image close rw, also when decoding fails.
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        error = IMG_GetError();
        if (error.empty()) error = "not a picture";
        return false;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!argb) {
        error = SDL_GetError();
        return false;
    }
    if (argb->w <= 0 || argb->h <= 0) {
        SDL_FreeSurface(argb);
        error = "picture has no pixels";
        return false;
    }
    out.width = argb->w;
    out.height = argb->h;
    out.pixels.resize(size_t(argb->w) * argb->h);
    SDL_LockSurface(argb);
    // A surface row may be padded to pitch bytes, so rows are copied one by one, w * 4 bytes each.
    for (int y = 0; y < argb->h; ++y) {
        std::memcpy(&out.pixels[size_t(y) * argb->w], static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch,
                    size_t(argb->w) * 4);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

bool savePng(const Image& image, const std::string& path) {
    if (image.empty()) {
        log("cannot write %s: empty picture", path.c_str());
        return false;
    }
    // The surface borrows the image's pixels: image must outlive it, and freeing the surface
    // leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log("cannot write %s: %s", path.c_str(), IMG_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

void premultiplyAlpha(Image& image) {
    for (uint32_t& p : image.pixels) {
        uint32_t a = p >> 24;
        if (a == 255) continue;
        // Division rounds down: red 200 at alpha 128 becomes 100. At alpha 0 the colour is lost.
        uint32_t r = ((p >> 16) & 0xff) * a / 255;
        uint32_t g = ((p >> 8) & 0xff) * a / 255;
        uint32_t b = (p & 0xff) * a / 255;
        p = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

void unpremultiplyAlpha(Image& image) {
    for (uint32_t& p : image.pixels) {
        uint32_t a = p >> 24;
        // Opaque pixels need no change; alpha 0 would divide by zero and has no colour to bring
        // back.
        if (a == 255 || a == 0) continue;
        // The earlier rounding is not undone: 100 at alpha 128 gives 199, not 200. The limit
        // matters for a colour above its alpha, which would spill into the next byte.
        uint32_t r = std::min(255u, ((p >> 16) & 0xff) * 255 / a);
        uint32_t g = std::min(255u, ((p >> 8) & 0xff) * 255 / a);
        uint32_t b = std::min(255u, (p & 0xff) * 255 / a);
        p = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

Image halfSize(const Image& image, bool premultiplied) {
    assert(image.width % 2 == 0 && image.height % 2 == 0 && "half size of an odd picture");
    Image source = image;
    // Averaging premultiplied colours weights each by its alpha, so clear pixels do not tint the
    // result. One opaque red pixel and three clear black ones give alpha 64 and red 64, which
    // turns back into a full 255.
    if (!premultiplied) premultiplyAlpha(source);
    Image half;
    half.width = image.width / 2;
    half.height = image.height / 2;
    half.pixels.resize(size_t(half.width) * half.height);
    for (int y = 0; y < half.height; ++y) {
        const uint32_t* top = source.pixels.data() + size_t(2 * y) * source.width;
        const uint32_t* bottom = top + source.width;
        uint32_t* out = half.pixels.data() + size_t(y) * half.width;
        for (int x = 0; x < half.width; ++x) {
            const uint32_t p[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
            uint32_t result = 0;
            // Each byte is averaged by itself; the largest sum, 4 * 255 + 2, still gives 255, so
            // nothing carries into the next channel.
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 2;  // rounds to nearest
                for (uint32_t v : p) sum += (v >> shift) & 0xff;
                result |= (sum / 4) << shift;
            }
            out[x] = result;
        }
    }
    if (!premultiplied) unpremultiplyAlpha(half);
    return half;
}

Image greyscale(const Image& image) {
    Image grey = image;
    for (uint32_t& p : grey.pixels) {
        float r = float((p >> 16) & 0xff), g = float((p >> 8) & 0xff), b = float(p & 0xff);
        float luma = 0.299f * r + 0.587f * g + 0.114f * b;
        // The weights add up to 1, and the limit guards against float rounding above 255. Pure red
        // gives 76; alpha is kept.
        auto l = uint8_t(std::lround(std::fmin(luma, 255.f)));
        p = packArgb(l, l, l, uint8_t(p >> 24));
    }
    return grey;
}

}  // namespace jb
