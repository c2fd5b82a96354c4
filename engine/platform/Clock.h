#pragma once
#include <cstdint>
#include <string>

namespace jb {

// The time of day the game reads. In a window it is the real clock; headless, it starts at the
// real clock's whole second and advances by exactly the frame interval each frame, so runs are
// reproducible.
// Tests may pin it to any instant.
class Clock {
public:
    static int64_t nowSeconds();          // whole seconds since the epoch
    static double nowSecondsPrecise();
    static void setSimulated(bool simulated);  // headless: time moves only through advance()
    static void advance(double seconds);
    static void setNow(double secondsSinceEpoch);  // pins (or re-pins) the simulated clock
    // The clock reads this instant now and runs on from it: with advance() when simulated, with
    // the real clock otherwise (--clock).
    static void startAt(double secondsSinceEpoch);
    static void reset();                  // back to the real clock, without any start offset

    // Local time "YYYY-MM-DD HH:MM:SS" as seconds since the epoch; false for anything else,
    // including dates that do not exist (2023-02-30).
    static bool parseLocalTime(const std::string& text, int64_t& secondsSinceEpoch);
};

}  // namespace jb
