#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pelto {

// Knuth's subtractive lagged generator (55 words, seeded through the constant 161803398). Courses
// are not stored, only their seeds, so a seed must give the same sequence on every run and platform:
// the arithmetic here is all 32-bit integer and double, with no library random engine involved.
class SystemRandom {
public:
    explicit SystemRandom(int seed);
    // Seeded from the clock; two generators made in the same instant still get different seeds.
    SystemRandom();

    // In [0, 2147483647).
    int Next();
    // In [0, maxValue); 0 when maxValue is 0. Throws std::invalid_argument for a negative maxValue.
    int Next(int maxValue);
    // In [minValue, maxValue); minValue when both are equal. Throws std::invalid_argument when
    // minValue > maxValue.
    int Next(int minValue, int maxValue);
    // In [0, 1).
    double NextDouble();
    // Fills every byte of the buffer.
    void NextBytes(std::vector<uint8_t>& buffer);

private:
    int InternalSample();
    double Sample();
    // Spreads two draws over a range wider than int's positive half.
    double SampleForLargeRange();

    std::array<int32_t, 56> seedArray_{}; // index 0 unused, as in the published algorithm
    int inext_ = 0;
    int inextp_ = 21;
};

} // namespace pelto
