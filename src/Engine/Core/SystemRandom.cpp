/*
 * Produces a repeatable number sequence from a seed. The constructor fills and mixes a table of 55
 * words, and InternalSample then walks two indices round it, replacing one word per draw. The
 * public methods scale those draws, so the number and order of calls decide what later calls
 * return.
 */
#include "Engine/Core/SystemRandom.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
constexpr int32_t kSeed = 161803398;

// The seeding steps can leave a negative word that overflows when subtracted; the published
// sequences come from 32-bit wrap-around, which signed arithmetic in C++ does not promise.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int ClockSeed() {
    static std::atomic<uint32_t> counter{0};
    const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The counter makes the mixed value differ even when two calls read the same tick; the shifts
    // then fold high bits into the low 32 that are kept.
    uint64_t mixed = ticks ^ (static_cast<uint64_t>(counter.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
    mixed ^= mixed >> 33;
    mixed *= 0xFF51AFD7ED558CCDull;
    mixed ^= mixed >> 33;
    return static_cast<int32_t>(static_cast<uint32_t>(mixed));
}

} // namespace

SystemRandom::SystemRandom(int seed) {
    // The absolute value of the lowest int does not fit in an int, so it is replaced by kBig. A
    // seed and its negative give the same sequence.
    const int32_t subtraction = seed == std::numeric_limits<int32_t>::min() ? kBig : std::abs(seed);
    int32_t mj = kSeed - subtraction;
    seedArray_[55] = mj;
    int32_t mk = 1;
    // Fill the rest in the scattered order 21, 42, 8, ... so neighbouring words are far apart.
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i from 1 to 54 reaches each index from 1 to 54 once. With
        // seed 0, word 55 is 161803398, word 21 is 1 and word 42 is 161803397.
        const int ii = (21 * i) % 55;
        seedArray_[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) {
            mk += kBig;
        }
        mj = seedArray_[ii];
    }
    // Four rounds of mixing warm the state up.
    for (int round = 1; round < 5; ++round) {
        for (int i = 1; i < 56; ++i) {
            // The partner lies 31 places ahead, wrapping within 1 to 55: word 1 uses word 32 and
            // word 25 uses word 1.
            seedArray_[i] = WrapSub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
            if (seedArray_[i] < 0) {
                seedArray_[i] += kBig;
            }
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

SystemRandom::SystemRandom() : SystemRandom(ClockSeed()) {}

int SystemRandom::InternalSample() {
    if (++inext_ >= 56) {
        inext_ = 1;
    }
    if (++inextp_ >= 56) {
        inextp_ = 1;
    }
    int32_t value = WrapSub(seedArray_[inext_], seedArray_[inextp_]);
    // kBig itself is lowered by one to keep Sample below 1. Negative differences wrap up: 5 minus
    // 9 becomes 2147483643.
    if (value == kBig) {
        --value;
    }
    if (value < 0) {
        value += kBig;
    }
    seedArray_[inext_] = value;
    return value;
}

double SystemRandom::Sample() {
    return InternalSample() * (1.0 / kBig);
}

// Uses two draws, one for the size and one for the sign. The shifted sum runs from 0 to 4294967292
// and is divided by 4294967293, so the result stays below 1.
double SystemRandom::SampleForLargeRange() {
    int result = InternalSample();
    const bool negative = InternalSample() % 2 == 0;
    if (negative) {
        result = -result;
    }
    double d = result;
    d += kBig - 1;
    d /= 2.0 * static_cast<uint32_t>(kBig) - 1;
    return d;
}

int SystemRandom::Next() {
    return InternalSample();
}

int SystemRandom::Next(int maxValue) {
    if (maxValue < 0) {
        throw std::invalid_argument("SystemRandom::Next: maxValue must not be negative, got " +
                                    std::to_string(maxValue));
    }
    return static_cast<int>(Sample() * maxValue);
}

int SystemRandom::Next(int minValue, int maxValue) {
    if (minValue > maxValue) {
        throw std::invalid_argument("SystemRandom::Next: minValue " + std::to_string(minValue) +
                                    " is greater than maxValue " + std::to_string(maxValue));
    }
    // The difference can exceed int, up to 4294967295 for the full span, hence 64 bits. A range
    // above kBig costs two draws instead of one, which shifts the rest of the sequence.
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range <= kBig) {
        return static_cast<int>(Sample() * static_cast<double>(range)) + minValue;
    }
    return static_cast<int>(static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range)) +
                            minValue);
}

double SystemRandom::NextDouble() {
    return Sample();
}

void SystemRandom::NextBytes(std::vector<uint8_t>& buffer) {
    for (auto& byte : buffer) {
        // Each byte costs a whole draw.
        byte = static_cast<uint8_t>(InternalSample() % 256);
    }
}

} // namespace pelto
