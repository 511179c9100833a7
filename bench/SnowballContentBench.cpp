// Reading the snowball stage's content asset (assets/snowball.json), as a run does once before the
// stage starts: the file read, both parses and every field checked.
#include "App/Scenes/SnowballContent.h"

#include <benchmark/benchmark.h>

namespace pelto {
namespace {

void BM_LoadSnowballContent(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadSnowballContent(PELTO_ASSETS_DIR));
    }
}
BENCHMARK(BM_LoadSnowballContent)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
