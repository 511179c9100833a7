/*
 * Checks the texts made from a number of seconds, the flooring to decimals and the easing curves
 * against worked values. Most tests walk a table of inputs and expected results with non-fatal
 * checks, so one wrong row doesn't hide the rows after it, and the streamed input tells which row
 * failed. The tests build no fixture and can run in any order. The two easing tests share one
 * table, and the second relies on the order of its rows.
 */
#include "Lib/Text/FloatExtentions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace pelto {
namespace {

struct TimeCase {
    float seconds;
    const char* expected;
};

// The larger fields appear only when the time reaches them, so 5 gives "05" while 65 gives
// "01:05". A negative time keeps its sign in front of the padded digits.
TEST(FloatExtentionsTest, ClockTextsGrowFromSecondsToHours) {
    const TimeCase cases[] = {
        {65, "01:05"}, {5, "05"},          {3725, "01:02:05"},  {0, "00"},
        {60, "01:00"}, {3600, "01:00:00"}, {59.9996f, "01:00"}, // rounded to whole milliseconds first
        {-5, "-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatExtentions::ToTimerString(c.seconds), c.expected) << c.seconds;
    }
}

TEST(FloatExtentionsTest, StopwatchTextShowsMillisecondsAndHoursWhenThereAreAny) {
    // Rounding to milliseconds comes before the split into fields, so 1.9996 s becomes 2000 ms and
    // carries into the seconds. The 12.5 ms row must give 013, which cutting off the fraction
    // would not.
    const TimeCase cases[] = {
        {65.5f, "01'05\"500"},   {0, "00'00\"000"},       {3725.25f, "01:02'05\"250"},
        {1.9996f, "00'02\"000"}, {1.0004f, "00'01\"000"}, {0.0125f, "00'00\"013"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatExtentions::ToTimeString(c.seconds), c.expected) << c.seconds;
    }
}

// A clock that dropped whole days would show 25 hours as one.
TEST(FloatExtentionsTest, ClockTextsCountWholeDaysAsHours) {
    EXPECT_EQ(FloatExtentions::ToTimerString(86400), "24:00:00");
    // 90061 is 86400 + 3600 + 60 + 1, so the day adds 24 to the one hour.
    EXPECT_EQ(FloatExtentions::ToTimerString(90061), "25:01:01");
    EXPECT_EQ(FloatExtentions::ToTimeString(90061.5f), "25:01'01\"500");
}

TEST(FloatExtentionsTest, TimesThatAreNoTimeSpanAreRejected) {
    for (const float bad : {1e20f, -1e20f, std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(FloatExtentions::ToTimerString(bad), std::out_of_range) << bad;
        EXPECT_THROW(FloatExtentions::ToTimeStringJ(bad, true), std::out_of_range) << bad;
    }
    // NaN has its own exception type. The two types are siblings under std::logic_error, so
    // neither check would accept the other's exception.
    EXPECT_THROW(FloatExtentions::ToTimeString(std::numeric_limits<float>::quiet_NaN()),
                 std::invalid_argument);
    // A very long but representable time must still pass, which keeps the range check from being
    // set too low.
    EXPECT_NO_THROW(FloatExtentions::ToTimerString(9e11f));
}

struct UnitCase {
    float seconds;
    bool isFull;
    const char* expected;
};

// Without isFull, units that are zero are left out, so 3605 skips the minutes. With it, the units
// below the leading one are written even when zero, but none are added above it: 60 gives "1分00秒"
// with no hours. Zero seconds still yields a text in both modes.
TEST(FloatExtentionsTest, JapaneseUnitTextsWriteTheLeadingUnitThenTwoDigitUnits) {
    const UnitCase cases[] = {
        {3600, false, "1時間"},
        {3600, true, "1時間00分00秒"},
        {3725, false, "1時間02分05秒"},
        {3725, true, "1時間02分05秒"},
        {3605, false, "1時間05秒"},
        {3605, true, "1時間00分05秒"},
        {0, false, "0秒"},
        {0, true, "0秒"},
        {59, false, "59秒"},
        {60, false, "1分"},
        {60, true, "1分00秒"},
        {86400, false, "1日"},
        {86400, true, "1日00時間00分00秒"},
        {90061, false, "1日01時間01分01秒"},
        {190800, false, "2日05時間"},
        {12.7f, false, "12秒"}, // milliseconds are dropped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatExtentions::ToTimeStringJ(c.seconds, c.isFull), c.expected)
            << c.seconds << (c.isFull ? " full" : "");
    }
}

// The labels run from seconds up to days. In the second check the 2 minutes have no label, so they
// join the seconds as 2 x 60 + 5 = 125, which also shows that a folded amount may exceed two
// digits. Seconds without a label have no smaller unit to go to and are dropped, which leaves an
// empty text for 5.
TEST(FloatExtentionsTest, AnEmptyUnitFoldsItsAmountIntoTheNextSmallerUnit) {
    EXPECT_EQ(FloatExtentions::ToTimeString(90061, "s", "m", "h", "", false), "25h01m01s");
    EXPECT_EQ(FloatExtentions::ToTimeString(3725, "s", "", "h", "d", false), "1h125s");
    EXPECT_EQ(FloatExtentions::ToTimeString(3725, "s", "", "", "", false), "3725s");
    EXPECT_EQ(FloatExtentions::ToTimeString(3725, "", "m", "h", "d", false), "1h02m");
    EXPECT_EQ(FloatExtentions::ToTimeString(5, "", "m", "h", "d", true), "");
    EXPECT_EQ(FloatExtentions::ToTimeString(90000, "s", "m", "", "d", true), "1d60m00s");
}

// The increase is applied after the split and doesn't carry: 59 with isFull reads "60秒", not
// "1分00秒". Without isFull only the leading unit is written, so 125 s, which is 2 minutes 5
// seconds, shows 3 minutes.
TEST(FloatExtentionsTest, CountDownTextsShowTheLeadingUnitOneHigher) {
    const UnitCase cases[] = {
        {190800, false, "3日"}, // 2 days 5 hours
        {86400, false, "2日"},
        {5 * 3600 + 30, false, "6時間"},
        {125, false, "3分"},
        {5, false, "6秒"},
        {0, false, "1秒"},
        {0, true, "1秒"},
        {3725, true, "1時間02分06秒"}, // with isFull only the seconds go up
        {86400, true, "1日00時間00分01秒"},
        {59, true, "60秒"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatExtentions::ToTimerString(c.seconds, "秒", "分", "時間", "日", c.isFull), c.expected)
            << c.seconds << (c.isFull ? " full" : "");
    }
    // The unlabelled hour folds in before the increase: 60 + 2 minutes, plus one.
    EXPECT_EQ(FloatExtentions::ToTimerString(3725, "s", "m", "", "d", false), "63m");
}

// Here the second is added before the split, so it carries through the units: 59 becomes 60 and
// reads as one full minute.
TEST(FloatExtentionsTest, JapaneseTimerTextIsTheFullTextOfOneSecondMore) {
    EXPECT_EQ(FloatExtentions::ToTimerStringJ(59), "1分00秒");
    EXPECT_EQ(FloatExtentions::ToTimerStringJ(0), "1秒");
    EXPECT_EQ(FloatExtentions::ToTimerStringJ(3599), "1時間00分00秒");
}

// The negative rows tell flooring from truncation: -1.25 to one decimal goes through -12.5 to -13
// and gives -1.3, where truncation would give -1.2.
TEST(FloatExtentionsTest, FloorCutsToTheGivenDecimalsTowardMinusInfinity) {
    struct Case {
        float f;
        unsigned i;
        float expected;
    };
    const Case cases[] = {
        {12.345f, 1, 12.3f}, {-1.25f, 1, -1.3f},      {12.96f, 1, 12.9f},   {5.0f, 0, 5.0f},
        {-0.5f, 0, -1.0f},   {2.999f, 2, 2.99f},      {-2.001f, 2, -2.01f}, {0.001f, 2, 0.0f},
        {7.9f, 0, 7.0f},     {123.456f, 3, 123.456f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(FloatExtentions::Floor(c.f, c.i), c.expected) << c.f << " to " << c.i;
    }
    // The float arithmetic itself: 12.345 x 10 floored is 123, times 0.1 in float.
    EXPECT_EQ(FloatExtentions::Floor(12.345f, 1), 123.0f * 0.1f);
}

TEST(FloatExtentionsTest, EpsilonIsTheFloatStepAboveOne) {
    EXPECT_EQ(FloatExtentions::Epsilon, 1.192093e-7f);
    // The decimal literal above rounds to the float just after 2^-23, so comparing with the
    // library's epsilon needs this small tolerance.
    EXPECT_NEAR(FloatExtentions::Epsilon, std::numeric_limits<float>::epsilon(), 1e-13);
}

using Ease = float (*)(float);

struct EaseCase {
    const char* name;
    Ease f;
    float atQuarter;
    float atHalf;
};

// Rows come in threes, In, Out and InOut of the same curve, and the mirror test picks them by
// position. A new curve must add all three in that order, or later rows would be paired wrongly.
const EaseCase kEases[] = {
    {"InQuadratic", FloatExtentions::EaseInQuadratic, 0.0625f, 0.25f},
    {"OutQuadratic", FloatExtentions::EaseOutQuadratic, 0.4375f, 0.75f},
    {"InOutQuadratic", FloatExtentions::EaseInOutQuadratic, 0.125f, 0.5f},
    {"InCubic", FloatExtentions::EaseInCubic, 0.015625f, 0.125f},
    {"OutCubic", FloatExtentions::EaseOutCubic, 0.578125f, 0.875f},
    {"InOutCubic", FloatExtentions::EaseInOutCubic, 0.0625f, 0.5f},
    {"InQuartic", FloatExtentions::EaseInQuartic, 0.00390625f, 0.0625f},
    {"OutQuartic", FloatExtentions::EaseOutQuartic, 0.68359375f, 0.9375f},
    {"InOutQuartic", FloatExtentions::EaseInOutQuartic, 0.03125f, 0.5f},
    {"InQuintic", FloatExtentions::EaseInQuintic, 0.0009765625f, 0.03125f},
    {"OutQuintic", FloatExtentions::EaseOutQuintic, 0.7626953125f, 0.96875f},
    {"InOutQuintic", FloatExtentions::EaseInOutQuintic, 0.015625f, 0.5f},
    {"InSinusoidal", FloatExtentions::EaseInSinusoidal, 0.07612047f, 0.29289322f},
    {"OutSinusoidal", FloatExtentions::EaseOutSinusoidal, 0.38268343f, 0.70710678f},
    {"InOutSinusoidal", FloatExtentions::EaseInOutSinusoidal, 0.14644661f, 0.5f},
    {"InCircular", FloatExtentions::EaseInCircular, 0.03175416f, 0.13397460f},
    {"OutCircular", FloatExtentions::EaseOutCircular, 0.66143783f, 0.86602540f},
    {"InOutCircular", FloatExtentions::EaseInOutCircular, 0.06698730f, 0.5f},
};

TEST(FloatExtentionsTest, EveryEaseRunsFromZeroToOneThroughItsCurve) {
    for (const auto& e : kEases) {
        EXPECT_NEAR(e.f(0.0f), 0.0f, 1e-7f) << e.name;
        EXPECT_NEAR(e.f(1.0f), 1.0f, 1e-7f) << e.name;
        // The quarter point tells the in-out curves apart, since they all pass through 0.5 at the
        // half.
        EXPECT_NEAR(e.f(0.25f), e.atQuarter, 1e-6f) << e.name;
        EXPECT_NEAR(e.f(0.5f), e.atHalf, 1e-6f) << e.name;
    }
}

// Out is In mirrored through the centre, and each in-out half mirrors the other.
TEST(FloatExtentionsTest, OutAndInOutEasesMirrorTheirInEase) {
    // Writing the bound as k + 2 keeps the reads of the next two rows inside the table.
    for (size_t k = 0; k + 2 < std::size(kEases); k += 3) {
        const Ease in = kEases[k].f;
        const Ease out = kEases[k + 1].f;
        const Ease inOut = kEases[k + 2].f;
        for (int step = 0; step <= 20; ++step) {
            const float t = step / 20.0f;
            EXPECT_NEAR(out(t), 1.0f - in(1.0f - t), 2e-6f) << kEases[k + 1].name << " at " << t;
            EXPECT_NEAR(inOut(t) + inOut(1.0f - t), 1.0f, 2e-6f) << kEases[k + 2].name << " at " << t;
            // The formula holds for the first half only, as 2t would pass 1 beyond it; the
            // symmetry check above covers the rest. For the quadratic at t = 0.25, in(0.5) / 2 is
            // 0.125, the value in the table.
            if (t <= 0.5f) {
                EXPECT_NEAR(inOut(t), in(2.0f * t) / 2.0f, 2e-6f) << kEases[k + 2].name << " at " << t;
            }
        }
    }
}

} // namespace
} // namespace pelto
