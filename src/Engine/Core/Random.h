#pragma once

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

#include <cstdint>

namespace pelto {

// The engine's random source for cosmetic randomness (xorshift128), on the main thread. Each engine
// keeps its own state, seeded at boot so headless runs repeat exactly; the calls act on the current
// engine's. With no engine current they use one process-wide state, which starts from a clock seed.
class Random {
public:
    struct State {
        uint32_t x = 0, y = 0, z = 0, w = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(uint32_t seed);
    // Save and restore the sequence, e.g. around a draw that must not disturb it.
    static State GetState();
    // Throws std::invalid_argument for the all-zero state, which xorshift never leaves.
    static void SetState(State state);

    // In [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // Between the two bounds, both included; either order of the bounds works.
    static float Range(float minInclusive, float maxInclusive);
    // In [0, 1], both ends included.
    static float Value();

    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
    // Uniformly distributed over all rotations.
    static Quaternion RotationUniform();

private:
    static uint32_t NextUInt();
};

} // namespace pelto
