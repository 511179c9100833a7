/*
 * Checks the text forms of whole numbers (kanji numerals, metric prefixes, digit commas, minutes
 * and seconds), the reading of a single decimal digit, and random choice by weight or sign. The
 * formatting tests are tables that lean on the limits of the integer types. The random tests
 * mostly run a second generator with the same seed, or reseed the shared one, to pin down which
 * draw is made and how it maps to a result. That mapping matters because an extra or skipped draw
 * would shift everything a seeded sequence produces afterwards.
 */
#include "Lib/Text/IntExtensions.h"

#include "Engine/Core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

// Digits are read in groups of four from the right, with 万, 億, 兆 and 京 marking the groups. A one
// is left out before 十, 百 and 千 but written when it is the group's last digit, so 11000 is 一万千.
// Negative numbers fall back to ordinary digits, which also covers the minimum, whose magnitude
// does not fit in int64_t.
TEST(IntExtensionsTest, KanjiNumeralsReadEachGroupOfFourWithItsMark) {
    struct Case {
        int64_t number;
        const char* expected;
    };
    const Case cases[] = {
        {0, "〇"},
        {1, "一"},
        {7, "七"},
        {10, "十"},
        {11, "十一"},
        {20, "二十"},
        {100, "百"},
        {101, "百一"},
        {110, "百十"},
        {1001, "千一"},
        {1234, "千二百三十四"},
        {10000, "一万"},
        {10001, "一万一"},
        {11000, "一万千"},
        {110000, "十一万"},
        {20000000, "二千万"},
        {100000000, "一億"},
        {100000001, "一億一"}, // the group of four zeros gets no mark
        {100010000, "一億一万"},
        {123456789, "一億二千三百四十五万六千七百八十九"},
        {1000000000000, "一兆"},
        {1000000000001, "一兆一"},
        {10000000000000000, "一京"},
        {std::numeric_limits<int64_t>::max(),
         "九百二十二京三千三百七十二兆三百六十八億五千四百七十七万五千八百七"},
        {-5, "-5"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntExtensions::ToChineseNumerals(c.number), c.expected) << c.number;
    }
    EXPECT_EQ(IntExtensions::ToChineseNumerals(INT_MAX), "二十一億四千七百四十八万三千六百四十七");
    EXPECT_EQ(IntExtensions::ToChineseNumerals(-12), "-12");
}

TEST(IntExtensionsTest, MetricPrefixesCutToOneDecimalUpToTheLargestUnsignedValue) {
    struct Case {
        uint64_t value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.0k"},
        {1999, "1.9k"}, // cut, not rounded
        {12345, "12.3k"},
        {999999, "999.9k"},
        {1000000, "1.0M"},
        {1234567, "1.2M"},
        {1000000000, "1.0G"},
        {1000000000000, "1.0T"},
        {1000000000000000, "1.0P"},
        {1000000000000000000, "1.0E"},
        {std::numeric_limits<uint64_t>::max(), "18.4E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntExtensions::ToMetricPrefix(c.value, 1), c.expected) << c.value;
        // The second argument makes no difference to these results: 5 gives the same single
        // decimal as 1.
        EXPECT_EQ(IntExtensions::ToMetricPrefix(c.value, 5), c.expected) << c.value;
    }
}

TEST(IntExtensionsTest, DigitCommasAndMinuteTextsFormatTheWholeNumber) {
    EXPECT_EQ(IntExtensions::ToStringWithDigitCommas(1234567), "1,234,567");
    EXPECT_EQ(IntExtensions::ToStringWithDigitCommas(-1234), "-1,234");
    EXPECT_EQ(IntExtensions::ToStringWithDigitCommas(0), "0");
    // The magnitude of INT_MIN does not fit in an int, so negating it as an int before grouping
    // the digits would overflow.
    EXPECT_EQ(IntExtensions::ToStringWithDigitCommas(INT_MIN), "-2,147,483,648");

    EXPECT_EQ(IntExtensions::ToTimeString(65), "01:05");
    EXPECT_EQ(IntExtensions::ToTimeString(0), "00:00");
    EXPECT_EQ(IntExtensions::ToTimeString(3725), "62:05"); // minutes are not wrapped at 60
    EXPECT_EQ(IntExtensions::ToTimeString(6000), "100:00");
    // Integer division and remainder both truncate toward zero, so -65 splits into -1 and -5 and
    // each part carries its own sign.
    EXPECT_EQ(IntExtensions::ToTimeString(-65), "-01:-05");
}

// Positions count from 1 at the rightmost digit. Position 0 and positions past the last digit give
// 0, a negative position throws, and the digit keeps the number's sign: digit 3 of -1234 is -2.
TEST(IntExtensionsTest, PickUpReadsOneDecimalDigitFromTheRight) {
    struct Case {
        int value;
        int i;
        int expected;
    };
    const Case cases[] = {
        {1234, 0, 0},   {1234, 1, 4},   {1234, 2, 3},     {1234, 3, 2},      {1234, 4, 1},     {1234, 5, 0},
        {-1234, 1, -4}, {-1234, 3, -2}, {INT_MAX, 10, 2}, {INT_MIN, 10, -2}, {INT_MAX, 11, 0}, {5, 40, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntExtensions::PickUp(c.value, c.i), c.expected) << c.value << " digit " << c.i;
    }
    EXPECT_THROW(IntExtensions::PickUp(1234, -1), std::out_of_range);
}

// The twin generator repeats the draw, so the mapping is checked exactly. The weights add up to 10
// and split the draws into 1-2, 3-5 and 6-10; a draw of 5 still belongs to the second entry.
TEST(IntExtensionsTest, WeightedChoiceDrawsFromOneToTheSumOfWeights) {
    const std::vector<int> weights{2, 3, 5};
    for (int seed = 0; seed < 200; ++seed) {
        SystemRandom rand(seed);
        SystemRandom same(seed);
        const int a = same.Next(1, 11);
        const int expected = a <= 2 ? 0 : a <= 5 ? 1 : 2;
        EXPECT_EQ(IntExtensions::RandomChooseRatio(rand, weights), expected) << "seed " << seed;
    }
}

// Draws start at 1, so a leading weight of 0 cannot match; starting at 0 would let it win now and
// then.
TEST(IntExtensionsTest, WeightedChoiceNeverPicksAZeroWeight) {
    SystemRandom rand(3);
    const std::vector<int> one{0, 5, 0};
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(IntExtensions::RandomChooseRatio(rand, one), 1);
    }
    EXPECT_EQ(IntExtensions::RandomChooseRatio(one), 1);
}

TEST(IntExtensionsTest, WeightedChoiceFollowsTheWeights) {
    SystemRandom rand(11);
    const std::vector<int> weights{1, 3};
    int second = 0;
    constexpr int kDraws = 40000;
    for (int i = 0; i < kDraws; ++i) {
        second += IntExtensions::RandomChooseRatio(rand, weights);
    }
    // The result is 0 or 1, so the sum counts the second entry, expected in 3 of 4 draws. With
    // 40000 draws the standard deviation is about 0.002, well inside the tolerance.
    EXPECT_NEAR(static_cast<double>(second) / kDraws, 0.75, 0.01);
}

TEST(IntExtensionsTest, WeightedChoiceWithNothingToChooseGivesMinusOne) {
    SystemRandom rand(5);
    EXPECT_EQ(IntExtensions::RandomChooseRatio(rand, std::vector<int>{0, 0}), -1);
    EXPECT_EQ(IntExtensions::RandomChooseRatio(rand, std::vector<int>{}), -1);
    // The total decides, not the single weights: -3 + 1 is -2, which leaves nothing to draw from.
    EXPECT_EQ(IntExtensions::RandomChooseRatio(rand, std::vector<int>{-3, 1}), -1);
    EXPECT_EQ(IntExtensions::RandomChooseRatio(std::vector<int>{0, 0}), -1);
}

TEST(IntExtensionsTest, AZeroSumStillDrawsSoASeededSequenceStaysInStep) {
    SystemRandom rand(9);
    SystemRandom same(9);
    IntExtensions::RandomChooseRatio(rand, std::vector<int>{0, 0});
    // One plain draw on the twin stands for the draw made with the zero sum. Returning early
    // without it would leave the two generators one step apart.
    same.Next();
    EXPECT_EQ(rand.Next(), same.Next());
}

TEST(IntExtensionsTest, WeightsSummingBeyondTheIntRangeAreRejected) {
    SystemRandom rand(1);
    EXPECT_THROW(IntExtensions::RandomChooseRatio(rand, std::vector<int>{INT_MAX, 1}), std::invalid_argument);
    // The upper bound of the draw is the sum plus one, so a sum of INT_MAX is already too large
    // and INT_MAX - 1 is the largest accepted.
    EXPECT_THROW(IntExtensions::RandomChooseRatio(rand, std::vector<int>{INT_MAX}), std::invalid_argument);
    EXPECT_EQ(IntExtensions::RandomChooseRatio(rand, std::vector<int>{INT_MAX - 1}), 0);
}

TEST(IntExtensionsTest, RandomPlusMinusGivesBothSignsFromTheEngineSource) {
    Random::InitState(42);
    int plus = 0;
    int minus = 0;
    for (int i = 0; i < 1000; ++i) {
        const int s = IntExtensions::RandomPlusMinus();
        ASSERT_TRUE(s == 1 || s == -1) << s;
        (s > 0 ? plus : minus)++;
    }
    EXPECT_GT(plus, 400);
    EXPECT_GT(minus, 400);

    Random::InitState(42);
    const int first = IntExtensions::RandomPlusMinus();
    Random::InitState(42);
    // Repeats the mapping by hand from the same state: a draw of 0 gives -1 and a draw of 1 gives
    // 1.
    EXPECT_EQ(Random::Range(0, 2) * 2 - 1, first);
}

} // namespace
} // namespace pelto
