/*
 * Samples EaseFunction::Evaluate directly, with no engine frame running. One table pairs the
 * curves with their value at half progress and drives both the endpoint test and the clamping
 * test. The remaining tests pick single curves to check overshoot and how the InOut forms are
 * built from the In forms.
 */
#include "Engine/Tween/EaseFunction.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace pelto {
namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    float atHalf;
};

// In and Out rows of one family mirror each other, so their halfway values add up to 1: InQuad
// gives 0.5 * 0.5 = 0.25 and OutQuad 1 - 0.25 = 0.75.
const std::vector<EaseCase> kEases = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InSine, "InSine", 0.29289322f},
    {Ease::OutSine, "OutSine", 0.70710678f},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InQuart, "InQuart", 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.5f},
    {Ease::InQuint, "InQuint", 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.5f},
    {Ease::InExpo, "InExpo", 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.5f},
    {Ease::InCirc, "InCirc", 0.13397460f},
    {Ease::OutCirc, "OutCirc", 0.86602540f},
    {Ease::InOutCirc, "InOutCirc", 0.5f},
    {Ease::InBack, "InBack", -0.0876975f},
    {Ease::OutBack, "OutBack", 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InElastic, "InElastic", -0.015625f},
    {Ease::OutElastic, "OutElastic", 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.5f},
    {Ease::InBounce, "InBounce", 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.765625f},
    {Ease::InOutBounce, "InOutBounce", 0.5f},
};

TEST(TweenEaseTest, EveryEaseStartsAtExactlyZeroHitsItsKnownHalfwayValueAndEndsAtExactlyOne) {
    // The count relies on the enumerators running from zero without gaps, with InOutBounce last.
    ASSERT_EQ(kEases.size(), static_cast<size_t>(Ease::InOutBounce) + 1) << "every ease is in the table";
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        // Compared exactly, because a bare formula can miss the end: 2^(10t - 10) gives InExpo's
        // 0.03125 at half, but 2^-10 instead of 0 at the start.
        EXPECT_EQ(EaseFunction::Evaluate(c.ease, 0), 0.0f);
        EXPECT_NEAR(EaseFunction::Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_EQ(EaseFunction::Evaluate(c.ease, 1), 1.0f);
    }
}

TEST(TweenEaseTest, ProgressOutsideZeroToOneIsClamped) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        // Without the clamp, squaring would give InQuad 0.25 here and 2.25 at 1.5.
        EXPECT_EQ(EaseFunction::Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseFunction::Evaluate(c.ease, 1.5f), 1.0f);
    }
}

TEST(TweenEaseTest, OutBackAndOutElasticOvershootBeforeSettlingWhileOutBounceNeverDoes) {
    struct Case {
        Ease ease;
        bool overshoots;
    };
    for (Case c : {Case{Ease::OutBack, true}, Case{Ease::OutElastic, true}, Case{Ease::OutBounce, false},
                   Case{Ease::OutQuad, false}}) {
        float peak = 0;
        for (int i = 1; i < 100; ++i) {
            peak = std::max(peak, EaseFunction::Evaluate(c.ease, i / 100.0f));
        }
        EXPECT_EQ(peak > 1.0f, c.overshoots) << static_cast<int>(c.ease) << " peaks at " << peak;
    }
    EXPECT_NEAR(EaseFunction::Evaluate(Ease::OutElastic, 0.99f), 1.0f, 0.01f) << "it settles on 1";
}

TEST(TweenEaseTest, InOutEasesAreTheInEaseCompressedIntoTheFirstHalf) {
    // The In curve runs at double speed and half height: 0.5 * InQuad(0.5) = 0.125.
    EXPECT_FLOAT_EQ(EaseFunction::Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(EaseFunction::Evaluate(Ease::InOutCubic, 0.25f), 0.0625f);
    // The second half mirrors the first, so 1 - 0.125 = 0.875.
    EXPECT_FLOAT_EQ(EaseFunction::Evaluate(Ease::InOutQuad, 0.75f), 0.875f);
}

} // namespace
} // namespace pelto
