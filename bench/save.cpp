// A save of the profile (GameConfigData::writeData) into a data folder on the disk, as the game
// makes one: Arg 0 is what the frame that saves pays (the document printed into a string and
// handed to the file writer), Arg 1 the same save waited for until it is on the disk (the file,
// the backup and the folder synced: what that frame used to pay). Between two saves the writer
// is waited for outside the timing, so each save finds it idle, as in play. Interleave the two
// with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N.
//
//   bench_save [--benchmark_filter=...]   (JB_BENCH_DIR: the folder's parent, default the system's
//                                           temporary folder)
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "GameData/GameConfigData.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/FileWriter.h"

namespace {

void BM_Save(benchmark::State& state) {
    jb::setLogQuiet(true);
    const char* parent = std::getenv("JB_BENCH_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(parent ? parent : std::filesystem::temp_directory_path().string()) / "jb-bench-save";
    std::filesystem::create_directories(dir);
    jb::FileUtils::instance().setWritablePath(dir.string());
    GameConfigData::purgeSharedGameConfigData();
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    jb::FileWriter& writer = jb::FileWriter::instance();
    const bool waited = state.range(0) == 1;
    int coins = 0;
    for (auto _ : state) {
        profile->setCoin(++coins % 1000);
        profile->writeData();
        if (waited) writer.flush();
        state.PauseTiming();
        writer.flush();
        state.ResumeTiming();
    }
    state.SetLabel(waited ? "until on the disk" : "the frame's part");
    GameConfigData::purgeSharedGameConfigData();
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
