#pragma once

#include "Engine/Core/SystemRandom.h"

namespace pelto {

// Float draws from a seeded generator.
struct RandomExtensions {
    // In [0, 1). A double just below 1 would round to 1.0f; it is held at the largest float below 1.
    static float NextFloat(SystemRandom& rand);
    // (max - min) * NextFloat + min: from min towards max (max itself only through float rounding).
    static float Range(SystemRandom& rand, float min, float max);
};

} // namespace pelto
