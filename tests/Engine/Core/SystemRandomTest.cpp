/*
 * Holds the seeded generator to exact reference numbers, because a stage course built from a seed
 * has to come out the same. The basis is the raw sequence of samples from Next; the other tests
 * show how bounded integers, doubles and bytes are derived from those samples and how many each
 * draw uses up. The remaining tests cover empty and invalid bounds, repeatability and generators
 * made without a seed.
 */
#include "Engine/Core/SystemRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

// Reference output of the managed runtime's seeded generator, which stage courses must reproduce.
struct KnownSequence {
    int seed;
    // The first values in order. Lists may differ in length, as the test compares just as many
    // draws as are given.
    std::vector<int> next;
};

class SystemRandomKnownSequence : public testing::TestWithParam<KnownSequence> {};

TEST_P(SystemRandomKnownSequence, NextGivesThePublishedValues) {
    SystemRandom rand(GetParam().seed);
    for (int expected : GetParam().next) {
        EXPECT_EQ(rand.Next(), expected);
    }
}

// INT_MAX and 0 share their first two values and part only at the third, 1649316172 against
// 1649316166, so a shorter list could not tell those seeds apart.
INSTANTIATE_TEST_SUITE_P(
    Seeds, SystemRandomKnownSequence,
    testing::Values(KnownSequence{0,
                                  {1559595546, 1755192844, 1649316166, 1198642031, 442452829, 1200195957,
                                   1945678308, 949569752, 2099272109, 587775847}},
                    KnownSequence{1, {534011718, 237820880, 1002897798, 1657007234, 1412011072}},
                    KnownSequence{7, {822959691, 1871007331, 1419354884, 112231158, 786909589}},
                    KnownSequence{19, {1400855637, 842412939, 104785409, 1317646300, 1684190270}},
                    KnownSequence{42, {1434747710, 302596119, 269548474}},
                    // A negative seed counts by its absolute value.
                    KnownSequence{-7, {822959691, 1871007331, 1419354884}},
                    // The largest seed goes through 32-bit wrap-around while seeding.
                    KnownSequence{INT_MAX, {1559595546, 1755192844, 1649316172}},
                    // The smallest seed has no absolute value and stands for the largest.
                    KnownSequence{INT_MIN, {1559595546, 1755192844, 1649316172}}));

TEST(SystemRandomTest, NextBelowScalesTheSampleAndTruncates) {
    SystemRandom seed42(42);
    // The first sample for seed 42 is 1434747710; divided by 2147483647 and multiplied by 100 it
    // gives 66.81, cut to 66.
    EXPECT_EQ(seed42.Next(100), 66);
    EXPECT_EQ(seed42.Next(100), 14);
    EXPECT_EQ(seed42.Next(100), 12);

    SystemRandom seed0(0);
    EXPECT_EQ(seed0.Next(100), 72);
    EXPECT_EQ(seed0.Next(100), 81);
    EXPECT_EQ(seed0.Next(100), 76);
}

TEST(SystemRandomTest, MixedDrawsFollowOneSequence) {
    SystemRandom rand(0);
    EXPECT_EQ(rand.Next(), 1559595546);
    EXPECT_EQ(rand.Next(), 1755192844);
    // Bounded draws take the next sample of the same sequence. The third, 1649316166, scales to
    // 76.80 and gives 76.
    EXPECT_EQ(rand.Next(100), 76);
    // The range holds 61 values. The fourth sample, 1198642031, is 0.55816 of the maximum, and
    // 0.55816 * 61 = 34.05, cut to 34, less 30 is 4.
    EXPECT_EQ(rand.Next(-30, 31), 4);
    EXPECT_EQ(rand.NextDouble(), 0.2060331540210327);
}

TEST(SystemRandomTest, NextDoubleIsTheSampleOverIntMax) {
    SystemRandom rand(0);
    // Written as a product with the reciprocal because a plain division may round the last bit
    // differently, and the comparison is exact.
    EXPECT_EQ(rand.NextDouble(), 1559595546 * (1.0 / 2147483647));
}

TEST(SystemRandomTest, NextBytesTakesTheLowByteOfEachSample) {
    SystemRandom rand(19);
    std::vector<uint8_t> bytes(10);
    rand.NextBytes(bytes);
    // The first sample for seed 19, 1400855637, leaves 85 when divided by 256, which is 0x55.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x55, 0x8B, 0x01, 0xDC, 0x3E, 0xF9, 0xDA, 0xF2, 0xD5, 0x26}));
}

TEST(SystemRandomTest, RangeWiderThanIntUsesTwoSamples) {
    // Samples 1559595546 and 1755192844 (even, so the first is negated):
    // (-1559595546 + 2147483646) / 4294967293 * 4294967295 = 587888100.27, plus INT_MIN.
    SystemRandom rand(0);
    EXPECT_EQ(rand.Next(INT_MIN, INT_MAX), -1559595548);
    // This is the third sample for seed 0, which shows that the wide range used up exactly two.
    EXPECT_EQ(rand.Next(), 1649316166);
}

TEST(SystemRandomTest, EmptyRangesGiveTheirLowerBound) {
    SystemRandom rand(3);
    EXPECT_EQ(rand.Next(0), 0);
    // Equal bounds are a valid empty range; only a maximum below the minimum throws, as the next
    // test shows.
    EXPECT_EQ(rand.Next(5, 5), 5);
}

TEST(SystemRandomTest, InvalidBoundsThrow) {
    SystemRandom rand(3);
    EXPECT_THROW(rand.Next(-1), std::invalid_argument);
    EXPECT_THROW(rand.Next(5, 4), std::invalid_argument);
}

TEST(SystemRandomTest, DrawsStayInsideTheirRanges) {
    SystemRandom rand(2024);
    for (int i = 0; i < 2000; ++i) {
        const int below = rand.Next(20);
        EXPECT_TRUE(below >= 0 && below < 20) << below;
        const int between = rand.Next(-3, 4);
        EXPECT_TRUE(between >= -3 && between < 4) << between;
        const double d = rand.NextDouble();
        EXPECT_TRUE(d >= 0.0 && d < 1.0) << d;
    }
}

TEST(SystemRandomTest, SameSeedRepeatsExactly) {
    SystemRandom a(987654321);
    SystemRandom b(987654321);
    std::vector<uint8_t> bytesA(64), bytesB(64);
    a.NextBytes(bytesA);
    b.NextBytes(bytesB);
    EXPECT_EQ(bytesA, bytesB);
    // Going on after the byte fill shows that both generators also stand at the same place in
    // their sequences.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a.Next(), b.Next());
    }
}

TEST(SystemRandomTest, ClockSeededGeneratorsMadeTogetherDiffer) {
    SystemRandom a;
    SystemRandom b;
    std::vector<int> drawsA, drawsB;
    // Four draws are compared as a whole, so one value that happens to match does not fail the
    // test.
    for (int i = 0; i < 4; ++i) {
        drawsA.push_back(a.Next());
        drawsB.push_back(b.Next());
    }
    EXPECT_NE(drawsA, drawsB);
}

} // namespace
} // namespace pelto
