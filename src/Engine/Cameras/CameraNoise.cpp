/*
 * Shakes a camera state with six channels of noise read at one shared clock. Channels 0 to 2
 * offset the position and 3 to 5 the rotation. The raw noise depends only on seed, channel and
 * clock, so Awake has to run first for the seed to take effect.
 */
#include "Engine/Cameras/CameraNoise.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"

#include <cmath>

namespace pelto {

namespace {

uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// A gradient in [-1, 1] for one lattice point of one channel.
float Gradient(uint32_t seed, int channel, int64_t point) {
    uint32_t h = Mix(seed ^ Mix(static_cast<uint32_t>(channel) * 0x9e3779b9U ^
                                Mix(static_cast<uint32_t>(point) ^ static_cast<uint32_t>(point >> 32))));
    return static_cast<float>(h) / 4294967295.0f * 2.0f - 1.0f;
}

// One-dimensional gradient noise: smooth, 0 at the lattice points, roughly within [-1, 1].
float SmoothNoise(uint32_t seed, int channel, double t) {
    // Rounding down, not towards zero, keeps f from going negative when a negative gain runs the
    // clock below zero.
    double floor = std::floor(t);
    auto i = static_cast<int64_t>(floor);
    auto f = static_cast<float>(t - floor);
    float a = Gradient(seed, channel, i) * f;
    float b = Gradient(seed, channel, i + 1) * (f - 1);
    float fade = f * f * f * (f * (f * 6 - 15) + 10);
    // Doubling brings the peak to 1: at f 0.5, gradients 1 and -1 give a and b of 0.5 each, and
    // the result is 1.
    return (a + (b - a) * fade) * 2.0f;
}

uint32_t HashName(const std::string& name) {
    uint32_t h = 2166136261U;
    for (unsigned char c : name) {
        h = (h ^ c) * 16777619U;
    }
    return h;
}

} // namespace

void CameraNoise::Awake() {
    seed_ = Mix(engine().options().seed ^ HashName(name()));
}

float CameraNoise::Channel(int channel) const {
    return SmoothNoise(seed_, channel, clock_);
}

Vector3 CameraNoise::PositionOffset() const {
    return Vector3::Scale(positionAmplitude, {Channel(0), Channel(1), Channel(2)});
}

Vector3 CameraNoise::RotationOffset() const {
    return Vector3::Scale(rotationAmplitude, {Channel(3), Channel(4), Channel(5)});
}

void CameraNoise::Apply(CameraState& state, float deltaTime) {
    // The clock advances even while amplitudeGain is 0, so a later shake does not resume from the
    // same point.
    if (std::isfinite(deltaTime) && deltaTime > 0 && std::isfinite(frequencyGain)) {
        clock_ += static_cast<double>(deltaTime) * frequency * frequencyGain;
    }
    if (amplitudeGain == 0 || !std::isfinite(amplitudeGain)) {
        return;
    }
    // The position goes first, so its offset lies along the axes of the rotation before it is
    // shaken.
    state.position += state.rotation * (PositionOffset() * amplitudeGain);
    state.rotation = (state.rotation * Quaternion::Euler(RotationOffset() * amplitudeGain)).Normalized();
}

} // namespace pelto
