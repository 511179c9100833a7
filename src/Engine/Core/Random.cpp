#include "Engine/Core/Random.h"

#include "Engine/Core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace pelto {

namespace {

Random::State MakeState(uint32_t seed) {
    // The recurrence that fills Mersenne Twister tables: nearby seeds give unrelated states.
    Random::State s;
    s.x = seed;
    s.y = 1812433253u * (s.x ^ (s.x >> 30)) + 1;
    s.z = 1812433253u * (s.y ^ (s.y >> 30)) + 2;
    s.w = 1812433253u * (s.z ^ (s.z >> 30)) + 3;
    return s;
}

// For draws outside any engine. Function-local so that code running during static initialisation
// still finds a seeded state.
Random::State& ProcessState() {
    static Random::State state = MakeState(
        static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return state;
}

// The current engine's sequence, so engines side by side never disturb each other's draws.
Random::State& CurrentState() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->random() : ProcessState();
}

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

} // namespace

void Random::InitState(uint32_t seed) {
    CurrentState() = MakeState(seed);
}

Random::State Random::GetState() {
    return CurrentState();
}

void Random::SetState(State state) {
    if (state == State{}) {
        throw std::invalid_argument("Random::SetState: the all-zero state is not a valid xorshift state");
    }
    CurrentState() = state;
}

uint32_t Random::NextUInt() {
    State& s = CurrentState();
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = (s.w ^ (s.w >> 19)) ^ (t ^ (t >> 8));
    return s.w;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + NextUInt() % span);
}

float Random::Value() {
    // 23 bits fill a float's mantissa; dividing by 2^23 - 1 makes 1 reachable.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    const float v = minInclusive * (1.0f - t) + maxInclusive * t;
    // Rounding must not step outside the bounds.
    return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

Vector3 Random::OnUnitSphere() {
    // Uniform in height and angle is uniform on the sphere's surface (Archimedes).
    const float z = Range(-1.0f, 1.0f);
    const float angle = Value() * kTwoPi;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::InsideUnitSphere() {
    // The cube root spreads radii so that volume, not radius, is uniform; a fixed number of draws
    // per point keeps seeded sequences aligned.
    const Vector3 direction = OnUnitSphere();
    const float radius = std::cbrt(Value());
    return {direction.x * radius, direction.y * radius, direction.z * radius};
}

Vector2 Random::InsideUnitCircle() {
    const float angle = Value() * kTwoPi;
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Quaternion Random::RotationUniform() {
    // Shoemake's method: three uniform numbers give a uniform unit quaternion.
    const float u1 = Value();
    const float a = kTwoPi * Value();
    const float b = kTwoPi * Value();
    const float s1 = std::sqrt(1.0f - u1);
    const float s2 = std::sqrt(u1);
    Quaternion q;
    q.x = s1 * std::sin(a);
    q.y = s1 * std::cos(a);
    q.z = s2 * std::sin(b);
    q.w = s2 * std::cos(b);
    return q;
}

} // namespace pelto
