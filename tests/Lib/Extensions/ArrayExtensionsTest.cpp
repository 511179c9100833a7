/*
 * Checks that RandomChoose picks an array element with either a given generator or the engine's
 * shared one, returns a reference to it and throws on an empty array.
 */
#include "Lib/Extensions/ArrayExtensions.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

TEST(ArrayExtensionsTest, ChoosesWithTheGivenGenerator) {
    const std::array<int, 10> array{0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    SystemRandom rand(0); // first sample 0.726
    // 0.726 x 10 = 7.26, cut down to index 7.
    EXPECT_EQ(ArrayExtensions::RandomChoose(array, rand), 70);
}

TEST(ArrayExtensionsTest, ChoosesWithTheEngineRandomWhenNoGeneratorIsGiven) {
    // The engine's generator is shared state, so it is put back at the end for whatever runs next.
    const Random::State saved = Random::GetState();
    std::vector<int> values{3, 1, 4, 1, 5, 9, 2, 6};
    Random::InitState(21);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) {
        // The upper bound 8 is exclusive and equals the number of values. The same seed is set
        // again below, so one choice has to cost exactly one such draw.
        expected.push_back(values[static_cast<std::size_t>(Random::Range(0, 8))]);
    }
    Random::InitState(21);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ArrayExtensions::RandomChoose(std::span<const int>(values)),
                  expected[static_cast<std::size_t>(i)]);
    }
    Random::SetState(saved);
}

TEST(ArrayExtensionsTest, ReturnsTheElementItself) {
    int array[3] = {1, 2, 3};
    SystemRandom rand(0);
    // 0.726 x 3 = 2.178 picks index 2, and the assignment writes through to the array.
    ArrayExtensions::RandomChoose(array, rand) = 7;
    EXPECT_EQ(array[2], 7);
}

TEST(ArrayExtensionsTest, EmptyArraysAreRefused) {
    const std::vector<int> empty;
    SystemRandom rand(0);
    EXPECT_THROW(ArrayExtensions::RandomChoose(empty), std::out_of_range);
    EXPECT_THROW(ArrayExtensions::RandomChoose(empty, rand), std::out_of_range);
}

} // namespace
} // namespace pelto
