#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace pelto {

class Engine;
struct RenderStats;

// What each frame of a run cost, for `--profile`: the time between frame starts, and the main thread's
// time in the simulation (every step but Render), in drawing the scene and in drawing the interface
// (with the overlay), plus the process's CPU time (the software renderer's own threads included).
class RunProfile {
public:
    // Call after each Engine::Frame; `render` is the renderer's last frame, or null without one.
    void Record(const Engine& engine, const RenderStats* render);

    // One JSON line: frames, the median frame rate and the median of each part in milliseconds.
    std::string ToJson(const std::string& rendererName) const;

private:
    struct Sample {
        double frameSeconds;
        double simulationSeconds;
        double sceneSeconds;
        double interfaceSeconds;
        double renderStepSeconds;
        double cpuSeconds;
    };
    std::vector<Sample> samples_;
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
    double lastCpu_ = 0;
};

} // namespace pelto
