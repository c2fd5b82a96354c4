#pragma once
#include "base/Types.h"

namespace jb {

// Where the design picture lies on a desktop window: as large as the output allows with the
// design's shape kept, centred, on whole pixels; what is left over on two sides are bars.
// (Android stretches to the whole screen instead, exact fit.)
struct Letterbox {
    Rect viewport;    // output pixels, origin top left
    float scaleX = 1;  // output pixels per design point
    float scaleY = 1;

    static Letterbox fit(Size output, Size design);
    // The whole output, each axis stretched on its own.
    static Letterbox exactFit(Size output, Size design);
    // True when the picture covers the whole output (no bars).
    bool fillsOutput(Size output) const;
    // A point of the output (pixels, origin top left) -> design point (origin bottom left).
    // Points on the bars land outside the design area, so a swipe that starts there keeps its
    // shape as it enters the picture.
    Vec2 toDesign(Vec2 outputPoint) const;
};

}  // namespace jb
