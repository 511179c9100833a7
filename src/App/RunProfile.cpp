/*
 * Collects one sample of timings per frame and reports the medians as a line of JSON. Record takes
 * differences between clock readings kept from its previous call, so it has to be called once
 * after every frame; ToJson only reads the samples and can be called at any time.
 */
#include "App/RunProfile.h"

#include "Engine/Core/Engine.h"
#include "Engine/Render/FrameRenderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace pelto {

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Takes its own copy because nth_element reorders it. For {4, 1, 3, 2} the middle index is 2 and
// holds 3; the largest value before it is 2, so the result is 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    double m = values[mid];
    if (values.size() % 2 == 0) {
        m = (m + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid))) / 2;
    }
    return m;
}

// 0.016667 s becomes 1666.7, rounds to 1667 and gives 16.67 ms.
double Milliseconds(double seconds) {
    return std::round(seconds * 1e5) / 100; // two decimals
}

} // namespace

void RunProfile::Record(const Engine& engine, const RenderStats* render) {
    const auto now = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuSeconds();
    if (!started_) {
        // The first frame builds the scene: it only sets the clocks going.
        started_ = true;
        last_ = now;
        lastCpu_ = cpu;
        return;
    }
    const FrameProfile& p = engine.profile();
    double all = 0;
    for (double s : p.lastSeconds) {
        all += s;
    }
    const double renderStep = p.lastSeconds[static_cast<size_t>(FramePhase::Render)];
    // Frame time runs from the previous call to this one, so it includes any waiting between
    // frames, which the sum of the steps may not. Without render statistics the scene and
    // interface parts count as 0.
    samples_.push_back({std::chrono::duration<double>(now - last_).count(), all - renderStep,
                        render ? render->sceneSeconds : 0, render ? render->interfaceSeconds : 0, renderStep,
                        cpu - lastCpu_});
    last_ = now;
    lastCpu_ = cpu;
}

std::string RunProfile::ToJson(const std::string& rendererName) const {
    // Each column gets its own median, so the parts may come from different frames and need not
    // add up to frameMs.
    auto column = [&](double Sample::*field) {
        std::vector<double> v;
        v.reserve(samples_.size());
        for (const Sample& s : samples_) {
            v.push_back(s.*field);
        }
        return Median(std::move(v));
    };
    const double frame = column(&Sample::frameSeconds);
    nlohmann::ordered_json j;
    j["profile"] = "frame";
    j["renderer"] = rendererName;
    j["frames"] = samples_.size();
    // One decimal: a median of 0.017 s gives 588.2, rounded to 588, so 58.8. With no samples the
    // median is 0 and the rate is reported as 0 instead of dividing by it.
    j["fps"] = frame > 0 ? std::round(10 / frame) / 10 : 0.0;
    j["frameMs"] = Milliseconds(frame);
    j["simulationMs"] = Milliseconds(column(&Sample::simulationSeconds));
    j["sceneMs"] = Milliseconds(column(&Sample::sceneSeconds));
    j["interfaceMs"] = Milliseconds(column(&Sample::interfaceSeconds));
    // The whole Render step: the two above, screen captures and showing the picture.
    j["renderStepMs"] = Milliseconds(column(&Sample::renderStepSeconds));
    j["cpuMs"] = Milliseconds(column(&Sample::cpuSeconds));
    return j.dump();
}

} // namespace pelto
