// Any bytes as config.xml: the profile loads without crashing and keeps the coin in range.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameData/GameConfigData.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        char folder[] = "/tmp/jb-fuzz-config-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        jb::FileUtils::instance().setWritablePath(folder);
        jb::setLogQuiet(true);
        return true;
    }();
    (void)ready;

    GameConfigData profile;
    profile.loadSaveText(std::string(reinterpret_cast<const char*>(data), size));
    if (profile.getCoin() < 0 || profile.getCoin() > GameConfigData::kMaxCoin) std::abort();
    // A best score at the 32-bit limit (the file may say so) has no higher score to set.
    const int best = profile.getCurLevelScore();
    profile.setCureLevelScore(best < INT_MAX ? best + 1 : best);
    profile.setCurLevelStar(profile.getCurLevelStar());
    if (profile.report().size() != GameConfigData::kSavedElementCount) std::abort();
    return 0;
}
