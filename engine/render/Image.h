#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace jb {

// Decoded picture: 32-bit pixels 0xAARRGGBB, rows top first, straight (not premultiplied) alpha.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Decodes PNG or JPG bytes (safe on any thread). On failure returns false and says why in error.
bool decodeImage(const std::string& bytes, Image& out, std::string& error);
// Writes an image as PNG; false (with a log line naming the path) when it cannot be written.
bool savePng(const Image& image, const std::string& path);

void premultiplyAlpha(Image& image);
void unpremultiplyAlpha(Image& image);
// Half the width and height (both must be even): each pixel the 2 x 2 average of premultiplied
// pixels. Straight pixels (premultiplied false) are premultiplied for the average and come back
// straight.
Image halfSize(const Image& image, bool premultiplied);
// NTSC luma (0.299, 0.587, 0.114) of every pixel's colour, alpha kept.
Image greyscale(const Image& image);

constexpr uint32_t packArgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

}  // namespace jb
