// The game's synthesizer: one second of each kind of note mixed from its score, as the sounds are
// mixed when first heard (or ahead of time, beside the start, in a window). "samples_per_s" is mixed
// samples per wall second; a headless run mixes none.
#include "App/Assets/Synth.h"

#include <benchmark/benchmark.h>

namespace pelto {
namespace {

enum Kind { ToneSine, ToneSaw, Bell, Noise, Vowel };

Synth Score(Kind kind) {
    Synth s(1.0f, true);
    const Synth::Envelope env{0.01f, 0.3f, 0.4f, 0.05f};
    // Eight notes side by side, as in a bar of the music.
    for (int i = 0; i < 8; ++i) {
        const float at = 0.125f * static_cast<float>(i), hz = 220.0f + 55.0f * static_cast<float>(i);
        switch (kind) {
        case ToneSine:
            s.Tone(at, 0.125f, hz, hz, Synth::Wave::Sine, 0.3f, env);
            break;
        case ToneSaw:
            s.Tone(at, 0.125f, hz, hz * 0.8f, Synth::Wave::Saw, 0.3f, env, 5.5f, 8.0f);
            break;
        case Bell:
            s.Bell(at, 0.125f, hz * 2, 0.3f);
            break;
        case Noise:
            s.Noise(at, 0.125f, 0.3f, 6000, 800, env, 400);
            break;
        case Vowel:
            s.Vowel(at, 0.125f, hz, hz * 0.9f, {530, 1840, 2480}, {730, 1500, 2500}, 0.3f, env);
            break;
        }
    }
    return s;
}

void BM_MixOneSecond(benchmark::State& state) {
    const Synth s = Score(static_cast<Kind>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.Render(0.5f));
    }
    state.counters["samples_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * Synth::kFrequency, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecond)
    ->ArgName("kind")
    ->DenseRange(ToneSine, Vowel)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace pelto
