/*
 * Exercises a number held as a float mantissa times a power of ten whose exponent is a 64-bit
 * index, so that it can reach far past the float range. The expected pairs rest on one normal
 * form, which construction and arithmetic both have to restore: a single pair per value is what
 * lets comparisons and display work from the index. Most checks pass a result to a helper that
 * compares index and mantissa separately. Infinite or NaN mantissas do not raise errors; they log
 * a warning and become one, so those tests capture the log while they compute. The display tests
 * cover cutting, rounding and the change of unit.
 */
#include "Lib/Text/InfiniteFloat.h"

#include "Engine/Core/Log.h"
#include "Engine/Text/StringFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using IF = InfiniteFloat;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Mantissas are compared to a few float steps: the normalising loops multiply by 0.1 and 0.001.
void ExpectIs(const IF& a, float value, int64_t index, float relative = 4e-7f) {
    EXPECT_EQ(a.Index(), index) << "value " << a.Value();
    // The tolerance scales with the expected mantissa, so an expected 0 leaves no tolerance and
    // demands an exact zero. At 1.0 it allows 4e-7, a little over three float steps.
    EXPECT_NEAR(a.Value(), value, std::fabs(value) * relative) << "index " << a.Index();
}

// States the normal form. From index 0 up, the index is a multiple of 3 and the mantissa lies in
// [1, 1000); below 0, any index is allowed and the mantissa lies in [1, 10). So 12345 is 12.345 at
// 3, and 0.05 is 5 at -2. A NaN mantissa fails every range test and gives false.
bool IsNormal(const IF& a) {
    const float m = std::fabs(a.Value());
    if (m == 0.0f) {
        // Zero has one form, index 0; a zero at another index could compare wrongly against small
        // or large values.
        return a.Index() == 0;
    }
    if (a.Index() >= 0) {
        return a.Index() % 3 == 0 && m >= 1.0f && m < 1000.0f;
    }
    return m >= 1.0f && m < 10.0f;
}

TEST(InfiniteFloatTest, ConstructionBringsEveryValueToItsNormalForm) {
    ExpectIs(IF::CreateInstance(0.5f, 0), 5.0f, -1);
    ExpectIs(IF::CreateInstance(12345, 0), 12.345f, 3);
    // 52 is not a multiple of 3, so the index drops to 51 and the spare power of ten moves into
    // the mantissa: 1e52 becomes 10 at 51.
    ExpectIs(IF::CreateInstance(1, 52), 10.0f, 51);
    ExpectIs(IF(uint64_t{5000000000}), 5.0f, 9);
    ExpectIs(IF(uint64_t{1000000000}), 1.0f, 9);
    ExpectIs(IF(uint64_t{0}), 0.0f, 0);
    ExpectIs(IF(std::numeric_limits<uint64_t>::max()), 18.446744f, 18);
    // A zero mantissa discards the index it was given, here 17.
    ExpectIs(IF::CreateInstance(0, 17), 0.0f, 0);
    ExpectIs(IF::CreateInstance(-12345, 0), -12.345f, 3);
    ExpectIs(IF::CreateInstance(-0.05f, 0), -5.0f, -2);
    // These two start on opposite sides of the boundary between the index rules: 0.001 at 3 is
    // exactly 1 and stays at index 0, while 0.0005 at 3 is 0.5 and must go on to 5 at -1.
    ExpectIs(IF::CreateInstance(0.001f, 3), 1.0f, 0);
    ExpectIs(IF::CreateInstance(0.0005f, 3), 5.0f, -1);
    ExpectIs(IF::CreateInstance(999.9f, 2), 99.99f, 3);
    ExpectIs(IF::CreateInstance(5, -4), 5.0f, -4);
    // The mantissa would overflow before it shrinks; twelve steps of 0.001 drift by a few float steps.
    ExpectIs(IF::CreateInstance(3e38f, 2), 30.0f, 39, 2e-6f);
    // Shrinking the mantissa lifts a negative index above zero, where the multiple-of-3 rule takes
    // over: 50000 at -1 is 5000, so 5 at 3. In the same way 5e6 at -1 is 500000, so 500 at 3.
    ExpectIs(IF::CreateInstance(50000, -1), 5.0f, 3);
    ExpectIs(IF::CreateInstance(-50000, -1), -5.0f, 3);
    ExpectIs(IF::CreateInstance(5e6f, -1), 500.0f, 3);
    ExpectIs(IF(1.5f, 4), 15.0f, 3);
    ExpectIs(IF(5, -4), 5.0f, -4); // the remainder -1 goes into the mantissa, then back out
    ExpectIs(IF(2, -2), 2.0f, -2);
    ExpectIs(IF::Zero(), 0.0f, 0);
    ExpectIs(IF::One(), 1.0f, 0);
    ExpectIs(IF(), 0.0f, 0);

    IF a = IF::CreateInstance(7, 9);
    a.Reset();
    ExpectIs(a, 0.0f, 0);
}

TEST(InfiniteFloatTest, AnInfiniteOrNaNMantissaIsLoggedAndBecomesOne) {
    LogCapture log;
    // The replacement mantissa is plain 1, so the sign of an infinity is lost, as the next case
    // shows with -kInf. The given index is kept and then normalised, which turns the NaN at index
    // 7 into 10 at 6.
    ExpectIs(IF::CreateInstance(kInf, 6), 1.0f, 6);
    ExpectIs(IF::CreateInstance(-kInf, 0), 1.0f, 0);
    ExpectIs(IF::CreateInstance(kNaN, 7), 10.0f, 6);
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (std::vector<std::string>{"float value is Infinity.", "float value is Infinity.",
                                        "float value is NaN."}));
}

TEST(InfiniteFloatTest, DivisionByZeroKeepsTheIndexWithAMantissaOfOne) {
    LogCapture log;
    ExpectIs(IF::CreateInstance(5, 3) / IF::Zero(), 1.0f, 3);
    // The sign of the dividend does not survive: -5 / 0 is negative infinity, yet the result is +1
    // at the dividend's index 6.
    ExpectIs(IF::CreateInstance(-5, 6) / 0.0f, 1.0f, 6);
    ExpectIs(1.0f / IF::Zero(), 1.0f, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("float value is Infinity."));

    // Clearing drops the three infinity warnings, so the exact list below can show that 0 / 0
    // takes the NaN path and logs once.
    log.Clear();
    ExpectIs(IF::Zero() / IF::Zero(), 1.0f, 0);
    EXPECT_EQ(log.Messages(LogLevel::Warning), std::vector<std::string>{"float value is NaN."});
}

TEST(InfiniteFloatTest, AMantissaThatOverflowsBecomesOneAtTheComputedIndex) {
    LogCapture log;
    // The float multiplies the mantissa before any normalising: 999 * 3e38 passes the float
    // maximum of about 3.4e38 and becomes infinite, while the index stays at 3.
    ExpectIs(IF::CreateInstance(999, 3) * 3e38f, 1.0f, 3);
    EXPECT_TRUE(log.Contains("float value is Infinity."));
}

TEST(InfiniteFloatTest, AdditionAndSubtractionAlignTheIndices) {
    // The smaller operand is rescaled to the larger index before the mantissas are added: 0.5 is
    // 0.0005 at index 3, giving 1.0005. The next line swaps the operands, since either side may
    // hold the larger index.
    ExpectIs(IF::CreateInstance(1, 3) + IF::CreateInstance(0.5f, 0), 1.0005f, 3);
    ExpectIs(IF::CreateInstance(0.5f, 0) + IF::CreateInstance(1, 3), 1.0005f, 3);
    ExpectIs(IF::CreateInstance(500, 0) + IF::CreateInstance(600, 0), 1.1f, 3);
    ExpectIs(IF::CreateInstance(5, 3) - IF::CreateInstance(5, 3), 0.0f, 0);
    ExpectIs(IF::One() - IF::CreateInstance(2, 0), -1.0f, 0);
    // Subtraction can push the mantissa below 1: 1 - 0.001 is 0.999 at index 6, which has to come
    // back as 999 at 3.
    ExpectIs(IF::CreateInstance(1, 6) - IF::CreateInstance(1, 3), 999.0f, 3);
    ExpectIs(IF::Zero() + IF::CreateInstance(0.25f, 0), 2.5f, -1);
}

TEST(InfiniteFloatTest, AddingAcrossMoreThanTheFloatRangeOfPowersLeavesTheLargerOne) {
    // A gap of 60 already exceeds the powers of ten a float can hold, so the scaled small operand
    // vanishes. The last index, near the top of the int64_t range, also rules out work that grows
    // with the size of the gap.
    for (const int64_t big : {int64_t{60}, int64_t{300}, int64_t{4000000000000000000}}) {
        const IF a = IF::CreateInstance(1.5f, big);
        const IF b = IF::CreateInstance(7, 0);
        for (const IF& r : {a + b, b + a, a - b}) {
            // Compared with a's own fields and not with the loop value, because
            // 4000000000000000000 leaves remainder 1 when divided by 3: a is stored as 15 at an
            // index one lower.
            EXPECT_EQ(r.Value(), a.Value()) << big;
            EXPECT_EQ(r.Index(), a.Index()) << big;
        }
        ExpectIs(b - a, -a.Value(), a.Index());
    }
}

TEST(InfiniteFloatTest, MultiplicationAndDivisionCombineMantissasAndIndices) {
    ExpectIs(IF::CreateInstance(2, 3) * IF::CreateInstance(3, 6), 6.0f, 9);
    ExpectIs(IF::CreateInstance(6, 9) / IF::CreateInstance(3, 6), 2.0f, 3);
    ExpectIs(IF::One() / IF::CreateInstance(3, 0), 3.3333333f, -1);
    ExpectIs(IF::CreateInstance(5, 300) * IF::CreateInstance(4, 300), 20.0f, 600);
    // Indices add even when their signs differ: 25 at index 2 is then normalised to 2.5 at 3.
    ExpectIs(IF::CreateInstance(5, -1) * IF::CreateInstance(5, 3), 2.5f, 3);
}

TEST(InfiniteFloatTest, FloatOperandsAreBroughtToTheValuesScale) {
    ExpectIs(IF::CreateInstance(1, 3) + 0.5f, 1.0005f, 3);
    ExpectIs(0.5f + IF::CreateInstance(1, 3), 1.0005f, 3);
    // 1 counts as 0.001 at index 3, which leaves 0.999 and normalises to 999 at index 0. Using the
    // float without rescaling would give 0 instead.
    ExpectIs(IF::CreateInstance(1, 3) - 1.0f, 999.0f, 0);
    ExpectIs(2.0f - IF::CreateInstance(1, 3), -998.0f, 0);
    ExpectIs(IF::CreateInstance(5, -1) * 4.0f, 2.0f, 0);
    ExpectIs(4.0f * IF::CreateInstance(5, 6), 20.0f, 6);
    ExpectIs(IF::CreateInstance(5, 6) / 2.0f, 2.5f, 6);
    // With the float on the left the index is negated: 10 / 5 is 2, at index 0 - 3.
    ExpectIs(10.0f / IF::CreateInstance(5, 3), 2.0f, -3);

    // Chains the compound operators so that each one works on the last one's result: 1000, 2000,
    // 4000, 3000, then 1000, stored as 1 at 3.
    IF a = IF::CreateInstance(1, 3);
    a += 1000.0f;
    a *= 2.0f;
    a -= IF::CreateInstance(1, 3);
    a /= IF::CreateInstance(3, 0);
    ExpectIs(a, 1.0f, 3);
}

TEST(InfiniteFloatTest, DoubleOperandsScaleBeyondTheFloatRange) {
    // 1e300 does not fit in a float, so the double has to be split into mantissa and index before
    // it is narrowed: 1 at 3 times 1 at 300 gives 1 at 303.
    ExpectIs(IF::CreateInstance(1, 3) * 1e300, 1.0f, 303);
    ExpectIs(1e300 * IF::CreateInstance(1, 3), 1.0f, 303);
    ExpectIs(IF::CreateInstance(2, 0) * 2.5e-5, 5.0f, -5);
    ExpectIs(IF::CreateInstance(1, 3) / 1e300, 1.0f, -297);
    ExpectIs(1e300 / IF::CreateInstance(1, 3), 1.0f, 297);
    ExpectIs(IF::CreateInstance(3, 0) * -2.0, -6.0f, 0);

    LogCapture log;
    // An infinite or NaN double leaves the value as it was, 7 at 3, and logs a message of its own.
    // This differs from a bad float mantissa, which becomes 1.
    ExpectIs(IF::CreateInstance(7, 3) * std::numeric_limits<double>::infinity(), 7.0f, 3);
    ExpectIs(IF::CreateInstance(7, 3) / std::numeric_limits<double>::quiet_NaN(), 7.0f, 3);
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (std::vector<std::string>{"double value is Infinity.", "double value is NaN."}));
}

TEST(InfiniteFloatTest, TheDoubleSplitterKeepsThreeDigitsAboveOneAndOneBelow) {
    struct Case {
        double in;
        double value;
        int64_t index;
    };
    for (const Case& c : {Case{12345.0, 12.345, 3}, Case{0.05, 5.0, -2}, Case{-0.5, -5.0, -1},
                          Case{999.0, 999.0, 0}, Case{0.0, 0.0, 0}, Case{-2e9, -2.0, 9}}) {
        double v = c.in;
        int64_t index = 0;
        // Both arguments are rewritten in place: 12345.0 with index 0 leaves as 12.345 with index
        // 3.
        IF::ToShorten(v, index);
        EXPECT_NEAR(v, c.value, 1e-12) << c.in;
        EXPECT_EQ(index, c.index) << c.in;
    }
}

// One pair of operands with the expected result of each ordering operator. Equal values have gt
// and lt false, ge and le true.
struct Comparison {
    IF a;
    IF b;
    bool gt, ge, lt, le;
};

// The sign has to be settled first because it reverses the meaning of the index: -5000 has index 3
// and -1 has index 0, yet -5000 is the smaller.
TEST(InfiniteFloatTest, ComparisonsOrderBySignThenIndexThenMantissa) {
    // Zero needs care since its index 0 is above the -1 of 0.5, so comparing indices alone would
    // rank zero higher. The last row shows that index comes before mantissa: 1e299 is stored as
    // 100 at 297 and still loses to 1 at 300.
    const Comparison cases[] = {
        {IF::CreateInstance(1000, 0), IF::CreateInstance(999, 0), true, true, false, false},
        {IF::CreateInstance(999, 0), IF::CreateInstance(1000, 0), false, false, true, true},
        {IF::CreateInstance(5, 0), IF::CreateInstance(5, 0), false, true, false, true},
        {IF::Zero(), IF::Zero(), false, true, false, true},
        {IF::Zero(), IF::CreateInstance(0.5f, 0), false, false, true, true},
        {IF::CreateInstance(0.5f, 0), IF::Zero(), true, true, false, false},
        {IF::CreateInstance(0.5f, 0), IF::CreateInstance(0.05f, 0), true, true, false, false},
        {IF::CreateInstance(-5000, 0), IF::One(), false, false, true, true},
        {IF::CreateInstance(-5000, 0), IF::CreateInstance(-1, 0), false, false, true, true},
        {IF::CreateInstance(-1, 0), IF::CreateInstance(-5000, 0), true, true, false, false},
        {IF::CreateInstance(-0.5f, 0), IF::Zero(), false, false, true, true},
        {IF::CreateInstance(-2, 0), IF::CreateInstance(-3, 0), true, true, false, false},
        {IF::CreateInstance(1, 300), IF::CreateInstance(1, 299), true, true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a > c.b, c.gt) << c.a.Value() << "e" << c.a.Index() << " > " << c.b.Value() << "e"
                                   << c.b.Index();
        EXPECT_EQ(c.a >= c.b, c.ge) << c.a.Value() << "e" << c.a.Index() << " >= " << c.b.Value() << "e"
                                    << c.b.Index();
        EXPECT_EQ(c.a < c.b, c.lt) << c.a.Value() << "e" << c.a.Index() << " < " << c.b.Value() << "e"
                                   << c.b.Index();
        EXPECT_EQ(c.a <= c.b, c.le) << c.a.Value() << "e" << c.a.Index() << " <= " << c.b.Value() << "e"
                                    << c.b.Index();
    }
}

TEST(InfiniteFloatTest, ComparisonsWithAFloatWorkInEitherOrder) {
    struct Case {
        IF a;
        float f;
        bool gt, lt; // a > f, a < f
    };
    // The extreme rows make the rescaled float leave the float range. 1e-30 at index -50 would be
    // 1e20 and still fits, but 3e38 at index 300 shrinks to nothing, and the sign or size of the
    // value must decide.
    const Case cases[] = {
        {IF::CreateInstance(1000, 0), 999.0f, true, false},
        {IF::CreateInstance(0.5f, 0), 0.3f, true, false},
        {IF::CreateInstance(0.5f, 0), 0.7f, false, true},
        {IF::Zero(), 0.0f, false, false},
        {IF::CreateInstance(-5000, 0), -3.0f, false, true},
        {IF::CreateInstance(5, -50), 0.0f, true, false}, // 0 at a scale beyond float range stays 0
        {IF::CreateInstance(-5, -50), 0.0f, false, true},
        {IF::CreateInstance(5, -50), 1e-30f, false, true},
        {IF::CreateInstance(1, 300), 3e38f, true, false},
        {IF::CreateInstance(1, 300), -3e38f, true, false},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::to_string(c.a.Value()) + "e" + std::to_string(c.a.Index()) + " vs " + std::to_string(c.f);
        EXPECT_EQ(c.a > c.f, c.gt) << what;
        EXPECT_EQ(c.a < c.f, c.lt) << what;
        // The inclusive operators are expected to be the negation of the opposite strict one,
        // which holds because no row contains NaN.
        EXPECT_EQ(c.a >= c.f, !c.lt) << what;
        EXPECT_EQ(c.a <= c.f, !c.gt) << what;
        // With the float on the left the expectations swap: f < a must agree with a > f.
        EXPECT_EQ(c.f < c.a, c.gt) << what;
        EXPECT_EQ(c.f > c.a, c.lt) << what;
        EXPECT_EQ(c.f <= c.a, !c.lt) << what;
        EXPECT_EQ(c.f >= c.a, !c.gt) << what;
    }
}

// Draws operands with indices from -60 to 60, so products and quotients pass well beyond the float
// range, and checks the form of the result but not its value. The fixed seed makes a failure
// repeatable with the same standard library.
TEST(InfiniteFloatTest, EveryResultOfArithmeticIsInNormalForm) {
    std::mt19937 gen(1234);
    std::uniform_real_distribution<float> mantissa(-2000.0f, 2000.0f);
    std::uniform_int_distribution<int64_t> index(-60, 60);
    std::uniform_int_distribution<int> op(0, 9);
    LogCapture log; // divisions by a zero mantissa warn
    for (int i = 0; i < 20000; ++i) {
        const IF a = IF::CreateInstance(mantissa(gen), index(gen));
        const IF b(mantissa(gen), index(gen));
        const float f = mantissa(gen);
        // The operands are checked first, one from the factory and one from the constructor, so
        // that a later failure points at the operation and not at its input.
        ASSERT_TRUE(IsNormal(a)) << a.Value() << "e" << a.Index();
        ASSERT_TRUE(IsNormal(b)) << b.Value() << "e" << b.Index();
        IF r;
        switch (op(gen)) {
        case 0:
            r = a + b;
            break;
        case 1:
            r = a - b;
            break;
        case 2:
            r = a * b;
            break;
        case 3:
            r = a / b;
            break;
        case 4:
            r = a + f;
            break;
        case 5:
            r = f - a;
            break;
        case 6:
            r = a * f;
            break;
        case 7:
            r = f / a;
            break;
        case 8:
            // The cast selects the double operand, and the second factor moves the index by about
            // a hundred in one step.
            r = a * static_cast<double>(f) * 1e100;
            break;
        default:
            r = IF::Lerp(a, b, 0.3f);
            break;
        }
        ASSERT_TRUE(IsNormal(r)) << r.Value() << "e" << r.Index() << " from " << a.Value() << "e" << a.Index()
                                 << " and " << b.Value() << "e" << b.Index();
    }
}

TEST(InfiniteFloatTest, PowersRepeatTheMultiplication) {
    // A power of 0 gives 1 for any base tried here, zero included, and so does not depend on the
    // base's index.
    ExpectIs(IF::CreateInstance(5, 0).Pow(0), 1.0f, 0);
    ExpectIs(IF::Zero().Pow(0), 1.0f, 0);
    ExpectIs(IF::CreateInstance(10, 0).Pow(3), 1.0f, 3);
    ExpectIs(IF::CreateInstance(2, 0).Pow(10), 1.024f, 3);
    ExpectIs(IF::CreateInstance(1, 60).Pow(5), 1.0f, 300);
    // A negative whole power is the reciprocal of the positive one: 10 to the -2 is 1 / 100. These
    // results are held to float precision, unlike the fractional powers below.
    EXPECT_FLOAT_EQ(IF::CreateInstance(10, 0).Pow(-2).ToFloat(), 0.01f);
    EXPECT_FLOAT_EQ(IF::CreateInstance(4, 0).Pow(-1).ToFloat(), 0.25f);
    // Log stops halving at 2, where its 49 terms are least accurate.
    EXPECT_NEAR(IF::CreateInstance(4, 0).Pow(0.5f).ToFloat(), 2.0f, 0.02f);
    EXPECT_NEAR(IF::CreateInstance(10, 0).Pow(1.5f).ToFloat(), 31.6227766f, 0.1f);
}

TEST(InfiniteFloatTest, SquareRootsCarryAnOddIndexThroughTheRootOfTen) {
    // 1000 is stored as 1 at index 3, which does not halve evenly. The spare ten contributes the
    // root of ten, 3.1622777 at index 1, which normalises to 31.622777 at 0.
    ExpectIs(IF::CreateInstance(1000, 0).Sqrt(), 31.622777f, 0);
    ExpectIs(IF::CreateInstance(100, 0).Sqrt(), 10.0f, 0);
    ExpectIs(IF::CreateInstance(1, 6).Sqrt(), 1.0f, 3);
    // 1e7 is already stored as 10 at 6, so its index is even and halves directly to 3.
    ExpectIs(IF::CreateInstance(1, 7).Sqrt(), 3.1622777f, 3);
    ExpectIs(IF::CreateInstance(0.5f, 0).Sqrt(), 7.0710678f, -1);
    ExpectIs(IF::CreateInstance(1, 303).Sqrt(), 31.622777f, 150);
    // With a negative odd index, 5e-301 equals 50e-302, so the root is 7.0710678 at -151.
    ExpectIs(IF::CreateInstance(5, -301).Sqrt(), 7.0710678f, -151);
    ExpectIs(IF::Zero().Sqrt(), 0.0f, 0);
    // A negative value gives zero, where a plain float root would give NaN.
    ExpectIs(IF::CreateInstance(-4, 0).Sqrt(), 0.0f, 0);
}

TEST(InfiniteFloatTest, FactorialsReachFarBeyondTheFloatRange) {
    ExpectIs(IF::Factorial(0), 1.0f, 0);
    ExpectIs(IF::Factorial(1), 1.0f, 0);
    ExpectIs(IF::Factorial(5), 120.0f, 0);
    const IF f20 = IF::Factorial(20);
    EXPECT_EQ(f20.Index(), 18);
    EXPECT_NEAR(f20.Value(), 2.432902f, 2e-5f);
    // 100! is about 9.33e157. Since 157 is not a multiple of 3, it is stored as 93.3 at 156. The
    // tolerance is wider than for 20! because rounding builds up with each multiplication.
    const IF f100 = IF::Factorial(100);
    EXPECT_EQ(f100.Index(), 156);
    EXPECT_NEAR(f100.Value(), 93.32622f, 2e-3f);
    EXPECT_EQ(IF::Factorial(100000).Index(), 456573); // deep enough to overflow a recursive stack
}

TEST(InfiniteFloatTest, ExpAndLogFollowTheirSeries) {
    ExpectIs(IF::Zero().Exp(), 1.0f, 0);
    EXPECT_NEAR(IF::One().Exp().ToFloat(), 2.7182818f, 1e-5f);
    EXPECT_NEAR(IF::CreateInstance(10, 0).Exp().ToFloat(), 22026.466f, 0.1f);
    EXPECT_NEAR(IF::CreateInstance(-1, 0).Exp().ToFloat(), 0.36787944f, 1e-5f);

    EXPECT_NEAR(IF::One().Log().ToFloat(), 0.0f, 1e-6f);
    EXPECT_NEAR(IF::CreateInstance(1.5f, 0).Log().ToFloat(), 0.4054651f, 1e-5f);
    EXPECT_NEAR(IF::CreateInstance(2.7182818f, 0).Log().ToFloat(), 1.0f, 1e-4f);
    // The index counts: 10^6 is halved about twenty times before the series.
    EXPECT_NEAR(IF::CreateInstance(1, 6).Log().ToFloat(), 13.815511f, 0.02f);
    // 1e60 cannot be turned into a float first, so its index has to enter the halving; it takes
    // about two hundred halvings to get near 1.
    EXPECT_NEAR(IF::CreateInstance(1, 60).Log().ToFloat(), 138.15511f, 0.05f);
}

TEST(InfiniteFloatTest, FloorGoesTowardMinusInfinityBelowAMillion) {
    ExpectIs(IF::CreateInstance(12.96f, 0).Floor(), 12.0f, 0);
    ExpectIs(IF::CreateInstance(0.5f, 0).Floor(), 0.0f, 0);
    ExpectIs(IF::CreateInstance(-0.5f, 0).Floor(), -1.0f, 0);
    ExpectIs(IF::CreateInstance(-12.5f, 0).Floor(), -13.0f, 0);
    // The fraction is removed from the whole number and not from the mantissa: 1.2345 at 3 becomes
    // 1.234 at 3, not 1 at 3.
    ExpectIs(IF::CreateInstance(1234.5f, 0).Floor(), 1.234f, 3);
    // From index 6 up the value comes back unchanged, so 5.5 at 6 keeps its mantissa to the last
    // bit.
    const IF big = IF::CreateInstance(5.5f, 6);
    EXPECT_EQ(big.Floor().Value(), big.Value());
    EXPECT_EQ(big.Floor().Index(), 6);

    EXPECT_EQ(IF::CreateInstance(12.96f, 0).FloorToInt(), 12);
    EXPECT_EQ(IF::CreateInstance(-2.5f, 0).FloorToInt(), -3);
    // Stored as 123.456 at 3, this is scaled back up before the floor. A product landing just
    // under the whole number would lose one.
    EXPECT_EQ(IF::CreateInstance(123456, 0).FloorToInt(), 123456);
    // Values outside the int range stop at the nearest limit, on either side.
    EXPECT_EQ(IF::CreateInstance(1, 12).FloorToInt(), INT_MAX);
    EXPECT_EQ(IF::CreateInstance(-1, 12).FloorToInt(), INT_MIN);
}

TEST(InfiniteFloatTest, ConversionsBackToFloatAndUnsigned) {
    EXPECT_FLOAT_EQ(IF::CreateInstance(1234.5f, 0).ToFloat(), 1234.5f);
    EXPECT_FLOAT_EQ(IF::CreateInstance(5, -2).ToFloat(), 0.05f);
    EXPECT_EQ(IF::CreateInstance(1, 52).ToFloat(), kInf);
    EXPECT_EQ(IF::CreateInstance(-1, 52).ToFloat(), -kInf);
    // 5e-50 is below the smallest positive float, so it becomes 0, just as 1e52 above becomes
    // infinity.
    EXPECT_EQ(IF::CreateInstance(5, -50).ToFloat(), 0.0f);

    EXPECT_EQ(IF(uint64_t{5000000000}).ToULong(), 5000000000u);
    EXPECT_EQ(IF::CreateInstance(1234567, 0).ToULong(), 1234567u);
    EXPECT_EQ(IF::CreateInstance(999, 0).ToULong(), 999u);
    EXPECT_EQ(IF::CreateInstance(0.5f, 0).ToULong(), 0u);
    EXPECT_EQ(IF::CreateInstance(-5, 0).ToULong(), 0u);
    EXPECT_EQ(IF::CreateInstance(1.2345678f, 9).ToULong(), 1234567000u);  // seven digits cut, then zeros
    EXPECT_EQ(IF::CreateInstance(1, 25).ToULong(), 1590897978359414784u); // 10^25 wrapped to 64 bits
    // From 10^64 on, a power of ten is divisible by 2^64, so its low 64 bits are all zero. The
    // answer must come without stepping through the whole index.
    EXPECT_EQ(IF::CreateInstance(1, 4000000000000000000).ToULong(), 0u);
}

TEST(InfiniteFloatTest, LerpStepsFromOneValueTowardTheOther) {
    ExpectIs(IF::Lerp(IF::Zero(), IF::CreateInstance(1000, 0), 0.5f), 500.0f, 0);
    ExpectIs(IF::Lerp(IF::CreateInstance(1, 6), IF::CreateInstance(2, 6), 0.25f), 1.25f, 6);
    // The factor is not limited to the range 0 to 1: 2.0 runs past the end to 20.
    ExpectIs(IF::Lerp(IF::Zero(), IF::CreateInstance(10, 0), 2.0f), 20.0f, 0);
    ExpectIs(IF::Lerp(IF::CreateInstance(10, 0), IF::Zero(), 1.0f), 0.0f, 0);
}

struct Display {
    IF number;
    const char* toString;
    const char* toStringInt;
    const char* chinese;
    const char* chineseInt;
};

TEST(InfiniteFloatTest, DisplayFormsOfTheDisplayTable) {
    // The short forms change unit every three powers of ten and the Japanese ones every four, so
    // 1234 is 1.2K but still 1234.0. The plain forms cut 12.96 to 12.9, while the Int forms round
    // it to 13 and, once a unit is used, keep a decimal.
    const Display rows[] = {
        {IF::Zero(), "0.0", "0", "0.0", "0"},
        {IF::CreateInstance(0.05f, 0), "5.00e-2", "0", "0.0", "0"},
        {IF::CreateInstance(12.96f, 0), "12.9", "13", "12.9", "13"},
        {IF::CreateInstance(999, 0), "999.0", "999", "999.0", "999"},
        {IF::CreateInstance(1234, 0), "1.2K", "1.2K", "1234.0", "1234"},
        {IF::CreateInstance(12345, 0), "12.3K", "12.3K", "1.2万", "1.2万"},
        {IF::CreateInstance(1234567, 0), "1.2M", "1.2M", "123.4万", "123.4万"},
        {IF::CreateInstance(123456789, 0), "123.4M", "123.4M", "1.2億", "1.2億"},
        {IF::CreateInstance(1.5f, 20), "1.5e20", "1.5e20", "1.5垓", "1.5垓"},
        {IF::CreateInstance(1, 52), "1.0e52", "1.0e52", "1.00極+1", "1.00極+1"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.number.ToString(), r.toString) << r.toString;
        EXPECT_EQ(r.number.ToStringInt(1, 3), r.toStringInt) << r.toString;
        EXPECT_EQ(r.number.ToChineseNumerals(), r.chinese) << r.toString;
        EXPECT_EQ(r.number.ToChineseNumeralsInt(), r.chineseInt) << r.toString;
    }
}

TEST(InfiniteFloatTest, ShortDisplayFloorsToTheDecimalsAndSwitchesUnitsAtTheMinimumIndex) {
    const IF n1234 = IF::CreateInstance(1234, 0);
    EXPECT_EQ(n1234.ToString(2, 0), "1.23K");
    EXPECT_EQ(n1234.ToString(0, 0), "1K");
    // The second argument is the lowest index that gets a unit. 1234 has index 3, below 6, so it
    // is written out in full with commas.
    EXPECT_EQ(n1234.ToString(1, 6), "1,234.0");
    EXPECT_EQ(n1234.ToStringInt(1, 6), "1,234");
    EXPECT_EQ(IF::CreateInstance(1234567, 0).ToString(2, 6), "1.23M");
    // 1234567 has index 6, so raising the minimum from 6 to 7 is enough to switch from 1.23M to
    // all its digits.
    EXPECT_EQ(IF::CreateInstance(1234567, 0).ToString(1, 7), "1,234,567.0");
    EXPECT_EQ(IF::CreateInstance(1, 15).ToString(), "1.0Q");
    // Cutting keeps the mantissa below 1000; rounding to one decimal would print 1000.0Q.
    EXPECT_EQ(IF::CreateInstance(999.99f, 15).ToString(), "999.9Q");
    EXPECT_EQ(IF::CreateInstance(1, 18).ToString(), "1.0e18");
    // Decimals are floored, not cut toward zero, so -1.234 prints as -1.3.
    EXPECT_EQ(IF::CreateInstance(-1234, 0).ToString(), "-1.3K");
    EXPECT_EQ(IF::CreateInstance(-0.05f, 0).ToString(), "-5.00e-2");
    EXPECT_EQ(IF::CreateInstance(-12.96f, 0).ToString(), "-13.0");
    EXPECT_EQ(IF::CreateInstance(7.5f, -300).ToString(), "7.50e-300");
    EXPECT_EQ(IF::CreateInstance(1, 4000).ToString(), "1.0e4000");

    // This table ends at thousands, so a value at index 6 has no label and falls back to the
    // exponent form.
    const std::vector<std::string> units{"", "k"};
    EXPECT_EQ(IF::CreateInstance(1234567, 0).ToString(units), "1.2e6");
    EXPECT_EQ(IF::CreateInstance(1234, 0).ToString(units), "1.2k");
    EXPECT_THROW(n1234.ToString(1, -1), std::invalid_argument);
}

TEST(InfiniteFloatTest, JapaneseDisplayUsesMyriadUnitsUpToTheLast) {
    EXPECT_EQ(IF::CreateInstance(1, 48).ToChineseNumerals(), "1.0極");
    EXPECT_EQ(IF::CreateInstance(1, 51).ToChineseNumerals(), "1000.0極");
    // The last unit starts at 10^48 and covers four digits, up to 10^51. Past that the number
    // after the plus sign is the exponent minus 51, so 10^60 shows +9.
    EXPECT_EQ(IF::CreateInstance(1, 60).ToChineseNumerals(), "1.00極+9");
    EXPECT_EQ(IF::CreateInstance(1, 44).ToChineseNumeralsInt(), "1.0載");
    EXPECT_EQ(IF::CreateInstance(99999, 0).ToChineseNumeralsInt(), "9.9万");
    EXPECT_EQ(IF::CreateInstance(-12345, 0).ToChineseNumerals(), "-1.3万");
    // Small values get no exponent form here: -0.05 is floored to one decimal and gives -0.1,
    // where ToString gives -5.00e-2.
    EXPECT_EQ(IF::CreateInstance(-0.05f, 0).ToChineseNumerals(), "-0.1");
    EXPECT_EQ(IF::CreateInstance(0.99f, 0).ToChineseNumerals(), "0.9");

    // Past a shorter table the count after "+" still starts at the last unit of the full one.
    const std::vector<std::string> units{"", "万"};
    // The subtraction of 51 does not depend on the table passed in, hence 8 - 51 = -43.
    EXPECT_EQ(IF::CreateInstance(1, 8).ToChineseNumerals(units, "万"), "1.00万+-43");
    EXPECT_EQ(IF::CreateInstance(12345, 0).ToChineseNumerals(units, "万"), "1.2万");
}

TEST(InfiniteFloatTest, UnitTablesHoldTheirLabels) {
    EXPECT_EQ(IF::unit, (std::array<std::string, 6>{"", "K", "M", "B", "T", "Q"}));
    // Position carries meaning: entry n stands for 10 to the power 4n, so 極 at position 12 is
    // 10^48. Moving a label would change the displayed size of numbers.
    EXPECT_EQ(IF::unitC, (std::array<std::string, 13>{"", "万", "億", "兆", "京", "垓", "秭", "穣", "溝",
                                                      "澗", "正", "載", "極"}));
}

TEST(InfiniteFloatTest, GeneralFormattingWritesTheShortForm) {
    const IF n = IF::CreateInstance(12345, 0);
    // fmt, StringFormat and the stream operator must all agree with ToString called without
    // arguments.
    EXPECT_EQ(fmt::format("{}", n), "12.3K");
    EXPECT_EQ(StringFormat::Format("x{0}", n), "x12.3K");
    std::ostringstream out;
    out << n;
    EXPECT_EQ(out.str(), "12.3K");
}

} // namespace
} // namespace pelto
