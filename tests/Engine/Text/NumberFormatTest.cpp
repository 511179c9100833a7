/*
 * Pins the text that NumberFormat::ToString produces for integers, floats and doubles in the
 * general, D, F, N and "#,0" formats. Most tests are tables of value, format and expected text
 * that ExpectAll runs through. Floating-point values are first reduced to 7 significant digits for
 * float or 15 for double, and the decimals are then rounded half away from zero, so many results
 * differ from those of printf. A format that is unknown, or does not suit the type, raises
 * FormatError.
 */
#include "Engine/Text/NumberFormat.h"

#include "Engine/Text/FormatError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace pelto {
namespace {

template <class T>
struct Case {
    T value;
    const char* format;
    const char* expected;
};

// Callers name T themselves, since it cannot be deduced from nested braces. It also turns the
// literals into the type under test: 1.05f in a double table would otherwise be a different case.
template <class T>
void ExpectAll(std::initializer_list<Case<T>> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::ToString(c.value, c.format), c.expected)
            << "value " << c.value << " with format \"" << c.format << "\"";
    }
}

constexpr double kDoubleMax = std::numeric_limits<double>::max();
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumberFormatTest, IntegersInGeneralFormAreWrittenInFull) {
    ExpectAll<int64_t>({
        {0, "", "0"},
        {-7, "", "-7"},
        {1234567, "G", "1234567"},
        {std::numeric_limits<int64_t>::min(), "", "-9223372036854775808"},
        {std::numeric_limits<int64_t>::max(), "", "9223372036854775807"},
    });
    ExpectAll<int32_t>({{std::numeric_limits<int32_t>::min(), "", "-2147483648"}});
    ExpectAll<uint64_t>({{std::numeric_limits<uint64_t>::max(), "", "18446744073709551615"}});
    ExpectAll<uint32_t>({{4000000000u, "", "4000000000"}});
}

// The number after D is a minimum count of digits. The sign is not counted, so -5 with D2 is
// "-05", and longer numbers are not cut, so 123 with D2 stays "123".
TEST(NumberFormatTest, DecimalPadsWithLeadingZerosAndKeepsTheSignInFront) {
    ExpectAll<int32_t>({
        {5, "D2", "05"},
        {0, "D2", "00"},
        {7, "D3", "007"},
        {123, "D2", "123"},
        {-5, "D2", "-05"},
        {-1234, "D3", "-1234"},
        {42, "D", "42"},
        {42, "d3", "042"},
    });
}

TEST(NumberFormatTest, DigitCommasGroupWholeNumbersByThree) {
    ExpectAll<int32_t>({
        {0, "#,0", "0"},
        {999, "#,0", "999"},
        {1000, "#,0", "1,000"},
        {1234567, "#,0", "1,234,567"},
        {-1234, "#,0", "-1,234"},
        {std::numeric_limits<int32_t>::min(), "#,0", "-2,147,483,648"},
    });
    ExpectAll<uint64_t>({{std::numeric_limits<uint64_t>::max(), "#,0", "18,446,744,073,709,551,615"}});
    ExpectAll<float>({
        {1234.5f, "#,0", "1,235"},
        {-0.4f, "#,0", "0"},
        {0.5f, "#,0", "1"},
    });
    // 1e20 is larger than any 64-bit integer, so grouping has to work on the decimal digits and
    // not on a cast value.
    ExpectAll<double>({{-1234567.5, "#,0", "-1,234,568"}, {1e20, "#,0", "100,000,000,000,000,000,000"}});
}

// 2.5 and 0.125 are exact in binary, so these are true ties. Rounding half to even would give "2"
// and "0.12" where "3" and "0.13" are expected.
TEST(NumberFormatTest, FixedAndNumberRoundHalfAwayFromZero) {
    ExpectAll<double>({
        {2.5, "F0", "3"},
        {1.5, "F0", "2"},
        {0.5, "F0", "1"},
        {-2.5, "F0", "-3"},
        {0.125, "F2", "0.13"},
        {-0.125, "F2", "-0.13"},
        {0.124, "F2", "0.12"},
        {2.5, "N0", "3"},
        {1234.5, "N0", "1,235"},
        {0.125, "N2", "0.13"},
        {-1234567.125, "N2", "-1,234,567.13"},
    });
}

// Rounding sees the value's 7 or 15 significant digits, not its binary expansion.
TEST(NumberFormatTest, FixedRoundsTheSignificantDigitsNotTheBinaryValue) {
    // Two roundings follow each other: 1.05f becomes 1.050000 at seven digits, and that tie then
    // goes up to 1.1. Rounding the stored 1.04999995 directly would give 1.0.
    ExpectAll<float>({
        {1.05f, "F1", "1.1"},                 // the float is 1.04999995
        {16777216.125f, "F2", "16777220.00"}, // the float is 16777216; its 7 digits end in ...722
        {0.3f, "F10", "0.3000000000"},
        {16777.125f, "F2", "16777.13"}, // an exact tie at the 8th digit goes up, not to even
    });
    ExpectAll<double>({
        {2.675, "F2", "2.68"},                  // 2.67499999999999982...
        {1.005, "F2", "1.01"},                  // 1.00499999999999989...
        {0.1, "F20", "0.10000000000000000000"}, // no digits beyond the 15th
        {999.995, "N2", "1,000.00"},
        {100000000000000.5, "F1", "100000000000001.0"}, // an exact tie at the 16th digit goes up
        {100000000000001.5, "F0", "100000000000002"},
    });
    // 1e300 has no exact binary form, yet past the 15th digit only zeros may appear: a 1 and 300
    // zeros.
    EXPECT_EQ(NumberFormat::ToString(1e300, "F0"), "1" + std::string(300, '0'));
}

// Without a number F and N write two decimals, and lower-case letters mean the same. Rounding may
// also create a digit in front: 0.96 with F0 becomes 1, and 999.96 with F1 grows to 1000.0.
TEST(NumberFormatTest, FixedAndNumberWriteTheGivenDecimalsAndDefaultToTwo) {
    ExpectAll<double>({
        {0.0, "F2", "0.00"},
        {0.0, "F0", "0"},
        {3.0, "F", "3.00"},
        {3.14159, "f3", "3.142"},
        {0.0004, "F3", "0.000"},
        {0.0005, "F3", "0.001"},
        {0.006, "F2", "0.01"},
        {0.06, "F1", "0.1"},
        {0.96, "F0", "1"},
        {999.96, "F1", "1000.0"},
        {1234567.891, "N2", "1,234,567.89"},
        {1234567.891, "N", "1,234,567.89"},
        {123.0, "N0", "123"},
        {0.5, "n1", "0.5"},
    });
    ExpectAll<int32_t>({{1234, "F2", "1234.00"}, {-1234567, "N0", "-1,234,567"}, {5, "N1", "5.0"}});
    ExpectAll<uint64_t>({{std::numeric_limits<uint64_t>::max(), "N0", "18,446,744,073,709,551,615"}});
}

// The sign is decided after rounding. -0.001 with F2 has only zeros left and loses it, while
// -0.005 rounds to -0.01 and keeps it.
TEST(NumberFormatTest, ANegativeValueThatRoundsToZeroLosesItsSign) {
    ExpectAll<double>({
        {-0.001, "F2", "0.00"},
        {-0.4, "F0", "0"},
        {-0.0, "F1", "0.0"},
        {-0.0, "", "0"},
        {-0.005, "F2", "-0.01"},
    });
    ExpectAll<float>({{-0.0f, "", "0"}, {-0.04f, "N1", "0.0"}});
}

// Plain notation ends where the integer part would need more than seven digits: 9999999 is written
// in full, 10000000 as 1E+07. At the small end 0.0001 is still plain and 0.00001 is not. Trailing
// zeros are dropped, the exponent has at least two digits, and "g" gives a lower-case e.
TEST(NumberFormatTest, FloatsInGeneralFormShowUpToSevenSignificantDigits) {
    ExpectAll<float>({
        {0.0f, "", "0"},
        {0.1f, "", "0.1"},
        {1.05f, "", "1.05"},
        {-2.5f, "", "-2.5"},
        {1.0f / 3.0f, "", "0.3333333"},
        {123456.7f, "", "123456.7"},
        {1234567.0f, "", "1234567"},
        {9999999.0f, "", "9999999"},
        {12345678.0f, "", "1.234568E+07"},
        {16777216.0f, "", "1.677722E+07"},
        {10000000.0f, "", "1E+07"},
        {0.0001f, "", "0.0001"},
        {0.00001f, "", "1E-05"},
        {0.000123456f, "", "0.000123456"},
        {1.5e-10f, "G", "1.5E-10"},
        {1.5e-10f, "g", "1.5e-10"},
        {kFloatMax, "", "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "", "1.401298E-45"},
        {0.01f, "", "0.01"}, // 0.00999999977 carries up at the 7th digit
    });
}

TEST(NumberFormatTest, DoublesInGeneralFormShowUpToFifteenSignificantDigits) {
    ExpectAll<double>({
        {0.1, "", "0.1"},
        {0.1 + 0.2, "", "0.3"},
        {1.0 / 3.0, "", "0.333333333333333"},
        {123456789012345.0, "", "123456789012345"},
        {1e15, "", "1E+15"},
        {1234567890123456.0, "", "1.23456789012346E+15"},
        {1e-7, "", "1E-07"},
        {-1.5e300, "", "-1.5E+300"},
        {kDoubleMax, "", "1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), "", "4.94065645841247E-324"},
        {100000000000000.5, "", "100000000000001"},
    });
}

TEST(NumberFormatTest, NaNAndInfinitiesHaveTheirNamesInEveryFormat) {
    for (const char* format : {"", "F2", "N0", "#,0"}) {
        EXPECT_EQ(NumberFormat::ToString(std::numeric_limits<double>::quiet_NaN(), format), "NaN");
        EXPECT_EQ(NumberFormat::ToString(kInf, format), "Infinity");
        EXPECT_EQ(NumberFormat::ToString(-std::numeric_limits<float>::infinity(), format), "-Infinity");
    }
}

// The number must be plain digits up to 99 with nothing before or after, so a sign, a space or a
// trailing letter is refused. The message has to quote the rejected format, which makes a bad
// string easy to find.
TEST(NumberFormatTest, UnknownFormatsAreRejectedWithTheirText) {
    struct Bad {
        const char* format;
    };
    for (const auto& bad : {Bad{"X"}, Bad{"F-1"}, Bad{"F+1"}, Bad{"F100"}, Bad{"N2x"}, Bad{"#,0.00"},
                            Bad{"G5"}, Bad{"0"}, Bad{" F2"}}) {
        try {
            NumberFormat::ToString(1.5, bad.format);
            ADD_FAILURE() << "accepted \"" << bad.format << "\"";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + bad.format + "\""), std::string::npos)
                << e.what();
        }
    }
    // D2 is a valid format, but for integers only.
    EXPECT_THROW(NumberFormat::ToString(1.5f, "D2"), FormatError);
    // 99 is the largest count accepted: one digit, the point and 99 zeros make 101 characters.
    EXPECT_EQ(NumberFormat::ToString(5, "F99").size(), 101u);
}

} // namespace
} // namespace pelto
