/*
 * Serves the time of day from one of two sources, chosen by a file-wide flag: the system clock, or
 * a stored number of seconds.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>

namespace jb {

namespace {
bool gSimulated = false;
double gSimulatedNow = 0;

double realNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

double Clock::nowSecondsPrecise() { return gSimulated ? gSimulatedNow : realNow(); }

int64_t Clock::nowSeconds() { return static_cast<int64_t>(std::floor(nowSecondsPrecise())); }

void Clock::setSimulated(bool simulated) {
    // Only the switch from real to simulated copies the real time, so a repeated
    // setSimulated(true) keeps the time reached so far.
    if (simulated && !gSimulated) gSimulatedNow = realNow();
    gSimulated = simulated;
}

void Clock::advance(double seconds) {
    if (gSimulated) gSimulatedNow += seconds;
}

void Clock::setNow(double secondsSinceEpoch) {
    gSimulated = true;
    gSimulatedNow = secondsSinceEpoch;
}

void Clock::reset() { gSimulated = false; }

}  // namespace jb
