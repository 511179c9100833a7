// Cost of one headless frame with many behaviours updating and many routines waiting.
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"

#include <benchmark/benchmark.h>

namespace pelto {
namespace {

// Times a headless frame under three separate loads: behaviours that update, routines that wait a
// frame, and routines that wait half a second. The spinners each sit on their own object, while
// every routine is started on a single owner. Both kinds of routine add to one shared counter.
class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override {
        angle += 90.0f * Time::DeltaTime();
        // One subtraction is enough while a step stays under 360 degrees, that is, a frame under 4
        // s: 359 + 1.5 = 360.5 becomes 0.5.
        if (angle > 360) {
            angle -= 360;
        }
    }
};

// The routine keeps a reference, not a copy, so the counter must outlive its last resume.
Routine Waiter(int& resumes) {
    for (;;) {
        co_await NextFrame();
        ++resumes;
    }
}

Routine Sleeper(int& resumes) {
    for (;;) {
        co_await WaitSeconds(0.5f);
        ++resumes;
    }
}

// state.range(0) behaviours updating, state.range(1) routines waiting a frame, state.range(2) routines
// waiting half a second.
void BM_Frame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    int resumes = 0;
    {
        ConstructionScope scope(engine);
        for (int64_t i = 0; i < state.range(0); ++i) {
            SceneObject::Create("spinner").AddComponent<Spinner>();
        }
    }
    // The owner is created even when all three counts are 0, so the empty case still holds one
    // plain behaviour.
    auto& owner = SceneObject::Create("owner").AddComponent<Behaviour>();
    for (int64_t i = 0; i < state.range(1); ++i) {
        owner.StartRoutine(Waiter(resumes));
    }
    for (int64_t i = 0; i < state.range(2); ++i) {
        owner.StartRoutine(Sleeper(resumes));
    }
    engine.Frame(); // starts
    for (auto _ : state) {
        engine.Frame();
    }
    benchmark::DoNotOptimize(resumes);
    state.counters["behaviours"] = static_cast<double>(state.range(0));
    state.counters["routines"] = static_cast<double>(state.range(1) + state.range(2));
}
BENCHMARK(BM_Frame)
    ->Args({0, 0, 0})
    ->Args({10000, 0, 0})
    ->Args({0, 10000, 0})
    ->Args({0, 0, 10000})
    ->Args({10000, 10000, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
