/*
 * Works out where a design picture lies on an output and how far each axis is scaled, then uses
 * the same box to turn output points, whose y runs down, into design points, whose y runs up.
 */
#include "render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace jb {

Letterbox Letterbox::fit(Size output, Size design) {
    Letterbox box;
    if (output.width <= 0 || output.height <= 0 || design.width <= 0 || design.height <= 0) {
        box.viewport = Rect(0, 0, std::max(0.f, output.width), std::max(0.f, output.height));
        return box;
    }
    const float scale = std::min(output.width / design.width, output.height / design.height);
    const float w = std::min(output.width, std::round(design.width * scale));
    const float h = std::min(output.height, std::round(design.height * scale));
    box.viewport = Rect(std::floor((output.width - w) / 2), std::floor((output.height - h) / 2), w, h);
    // Taken from the rounded size, so the axes can differ: 480 x 320 in 1000 x 700 gives 1000 x
    // 667 at y 16, scales 2.0833 and 2.0844.
    box.scaleX = w / design.width;
    box.scaleY = h / design.height;
    return box;
}

Letterbox Letterbox::exactFit(Size output, Size design) {
    Letterbox box;
    box.viewport = Rect(0, 0, output.width, output.height);
    if (design.width > 0 && design.height > 0) {
        box.scaleX = output.width / design.width;
        box.scaleY = output.height / design.height;
    }
    return box;
}

bool Letterbox::fillsOutput(Size output) const {
    return viewport.origin == Vec2(0, 0) && viewport.size == output;
}

Vec2 Letterbox::toDesign(Vec2 p) const {
    return {(p.x - viewport.minX()) / scaleX, (viewport.maxY() - p.y) / scaleY};
}

}  // namespace jb
