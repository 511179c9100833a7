/*
 * Narrows the generator's double to float and scales it: Range from 2 to 6 turns a draw of 0.25
 * into 3.
 */
#include "Lib/Extensions/RandomExtensions.h"

#include <cmath>

namespace pelto {

float RandomExtensions::NextFloat(SystemRandom& rand) {
    constexpr float kBelowOne = 0.99999994f; // std::nextafter(1.0f, 0.0f)
    const auto f = static_cast<float>(rand.NextDouble());
    return f < 1.0f ? f : kBelowOne;
}

float RandomExtensions::Range(SystemRandom& rand, float min, float max) {
    return (max - min) * NextFloat(rand) + min;
}

} // namespace pelto
