#pragma once
#include <cstdint>

namespace jb {

// The time of day the game reads. In a window it is the real clock; headless, it starts at the
// real clock and advances by exactly the frame interval each frame, so runs are reproducible.
// Tests may pin it to any instant.
class Clock {
public:
    static int64_t nowSeconds();          // whole seconds since the epoch
    static double nowSecondsPrecise();
    static void setSimulated(bool simulated);  // headless: time moves only through advance()
    static void advance(double seconds);
    static void setNow(double secondsSinceEpoch);  // pins (or re-pins) the simulated clock
    static void reset();                  // back to the real clock
};

}  // namespace jb
