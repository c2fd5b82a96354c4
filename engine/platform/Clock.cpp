#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace jb {

namespace {
bool gSimulated = false;
// The simulated clock reads start + stepped; the steps are summed on their own, so that adding
// 1/60 s to a number as large as today's epoch seconds does not round a little each frame.
double gSimulatedStart = 0;
double gSimulatedStepped = 0;
double gOffset = 0;   // added to the real clock after startAt()

double realNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() + gOffset;
}

void simulateFrom(double secondsSinceEpoch) {
    gSimulatedStart = secondsSinceEpoch;
    gSimulatedStepped = 0;
}
}  // namespace

double Clock::nowSecondsPrecise() { return gSimulated ? gSimulatedStart + gSimulatedStepped : realNow(); }

int64_t Clock::nowSeconds() { return static_cast<int64_t>(std::floor(nowSecondsPrecise())); }

void Clock::setSimulated(bool simulated) {
    // On the whole second: the seconds read then differ by exactly the whole seconds stepped, so
    // play time (whole seconds between two readings) is the same in every run of the same frames.
    if (simulated && !gSimulated) simulateFrom(std::floor(realNow()));
    gSimulated = simulated;
}

void Clock::advance(double seconds) {
    if (gSimulated) gSimulatedStepped += seconds;
}

void Clock::setNow(double secondsSinceEpoch) {
    gSimulated = true;
    simulateFrom(secondsSinceEpoch);
}

void Clock::startAt(double secondsSinceEpoch) {
    if (gSimulated) {
        simulateFrom(secondsSinceEpoch);
    } else {
        gOffset = 0;
        gOffset = secondsSinceEpoch - realNow();
    }
}

void Clock::reset() {
    gSimulated = false;
    gOffset = 0;
}

bool Clock::parseLocalTime(const std::string& text, int64_t& secondsSinceEpoch) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &used) != 6 ||
        used != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return false;
    }
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const std::time_t at = std::mktime(&local);
    // mktime normalises out-of-range fields (February 30 becomes March 2): refuse those.
    if (at == std::time_t(-1) || local.tm_year != year - 1900 || local.tm_mon != month - 1 || local.tm_mday != day ||
        local.tm_min != minute || local.tm_sec != second) {
        return false;
    }
    secondsSinceEpoch = static_cast<int64_t>(at);
    return true;
}

}  // namespace jb
