#pragma once

#include "Engine/Audio/AudioClip.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace pelto::test {

// A steady sine: easy to find in a mix and to measure.
inline std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, float hz = 440.0f,
                                       float amplitude = 0.5f, int frequency = 48000) {
    const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(frequency)));
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        samples[static_cast<size_t>(i)] =
            amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / frequency);
    }
    return AudioClip::Create(name, std::move(samples), 1, frequency);
}

// Root mean square of a run of interleaved samples.
inline double Rms(const std::vector<float>& samples, size_t begin = 0, size_t end = SIZE_MAX) {
    end = std::min(end, samples.size());
    if (begin >= end) {
        return 0;
    }
    double sum = 0;
    for (size_t i = begin; i < end; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

} // namespace pelto::test
