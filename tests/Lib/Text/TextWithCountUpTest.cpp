/*
 * Checks labels that count from one number to another over time: a stateless kind, and kinds that
 * store an int, a float or an InfiniteFloat. The tests build a label on a new scene object, start
 * a count with a format, a target and a duration, then step the engine and compare the text, the
 * stored value and the number of running routines. The first step of a count runs inside the
 * starting call, so the text can be checked before a frame has passed. Durations become frames at
 * 60 per second, and stepping goes past the end to show that the result stays put.
 */
#include "Lib/Text/TextWithCountUp.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Text/FormatError.h"
#include "Lib/Text/TextWithCountUpFloat.h"
#include "Lib/Text/TextWithCountUpInfiniteFloat.h"
#include "Lib/Text/TextWithCountUpInt.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pelto {
namespace {

class TextWithCountUpTest : public test::EngineFixture {
protected:
    template <class T>
    T& Make() {
        return SceneObject::Create("count").AddComponent<T>();
    }

    // Every text the label shows, one per frame, until it stops changing for a while.
    template <class T>
    std::vector<std::string> Texts(T& label, int frames) {
        // The text before the first step is entry 0, so the result has frames + 1 entries and
        // seen[k] is the text after k steps.
        std::vector<std::string> seen{label.text};
        for (int i = 0; i < frames; ++i) {
            Step();
            seen.push_back(label.text);
        }
        return seen;
    }
};

TEST_F(TextWithCountUpTest, AnIntegerCountFromZeroToTenShowsOnlyTruncatedWholeNumbersAndEndsOnTen) {
    TextWithCountUpInt& label = Make<TextWithCountUpInt>();
    label.CountUpAnimation("{0} coins", 10, 0.5f);
    EXPECT_EQ(label.text, "0 coins") << "the first step runs in the starting call";
    // The count needs 30 frames; the ten extra ones show that the final text holds.
    const std::vector<std::string> seen = Texts(label, 40);
    EXPECT_EQ(seen.back(), "10 coins");
    EXPECT_EQ(label.value, 10);
    // 0.5 s at 60 frames per second: frame k shows trunc(10 k / 30); 10 appears only at the end.
    for (size_t k = 0; k < 30; ++k) {
        // The cast drops the fraction, so frame 29 gives 290 / 30 = 9.67 and shows 9. Multiplying
        // before dividing keeps the whole steps exact: frame 3 gives 30 / 30 = 1.
        EXPECT_EQ(seen[k], std::to_string(static_cast<int>(10.0f * static_cast<float>(k) / 30.0f)) + " coins")
            << "frame " << k;
    }
    EXPECT_EQ(seen[30], "10 coins");
    EXPECT_EQ(label.RunningRoutineCount(), 0);
}

TEST_F(TextWithCountUpTest, ACountOnAnInactiveObjectShowsItsTargetAtOnceAndStartsNothing) {
    struct Case {
        const char* name;
        std::function<Text&(test::EngineFixture&)> run;
        std::string text;
    };
    // Each case deactivates its object before starting the count, because that order is what is
    // under test. The lambdas return the label so that one loop can check every kind through its
    // Text base.
    const std::vector<Case> cases = {
        {"stateless int",
         [](test::EngineFixture&) -> Text& {
             auto& o = SceneObject::Create("a");
             auto& t = o.AddComponent<TextWithCountUp>();
             o.SetActive(false);
             t.CountUpAnimation("{0}", 3, 8, 1.0f);
             return t;
         },
         "8"},
        {"stateless float",
         [](test::EngineFixture&) -> Text& {
             auto& o = SceneObject::Create("b");
             auto& t = o.AddComponent<TextWithCountUp>();
             o.SetActive(false);
             t.CountUpAnimation("{0:F1}", 1.0f, 2.5f, 1.0f);
             return t;
         },
         "2.5"},
        {"int",
         [](test::EngineFixture&) -> Text& {
             auto& o = SceneObject::Create("c");
             auto& t = o.AddComponent<TextWithCountUpInt>();
             // A stored 4 differs from both the default and the target 9, so a write by the count
             // would show.
             t.value = 4;
             o.SetActive(false);
             t.CountUpAnimation("{0} pins", 9, 1.0f);
             // Checked inside the lambda because the returned Text& no longer gives access to the
             // value.
             EXPECT_EQ(t.value, 4) << "the stored number stays where it was";
             return t;
         },
         "9 pins"},
        {"float",
         [](test::EngineFixture&) -> Text& {
             auto& o = SceneObject::Create("d");
             auto& t = o.AddComponent<TextWithCountUpFloat>();
             o.SetActive(false);
             t.CountUpAnimation("{0:F2}", 0.5f, 1.0f);
             EXPECT_EQ(t.value, 0.0f);
             return t;
         },
         "0.50"},
        {"big number",
         [](test::EngineFixture&) -> Text& {
             auto& o = SceneObject::Create("e");
             auto& t = o.AddComponent<TextWithCountUpInfiniteFloat>();
             o.SetActive(false);
             t.CountUpAnimation("x{0}", InfiniteFloat::CreateInstance(1.5f, 6), 1.0f);
             return t;
         },
         "x" + InfiniteFloat::CreateInstance(1.5f, 6).ToString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text& t = c.run(*this);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.RunningRoutineCount(), 0);
        // Three more frames would reveal a routine that had started after all, since a count of
        // one second would still be running.
        Step(3);
        EXPECT_EQ(t.text, c.text);
    }
}

TEST_F(TextWithCountUpTest, TheStatelessCountEndsOnExactlyTheGivenEnd) {
    TextWithCountUp& label = Make<TextWithCountUp>();
    // This overload is given both ends, and the end may lie below the start: 100 runs down to 0.
    // At 0.2 s it takes 12 frames, so 20 steps finish it.
    label.CountUpAnimation("{0}", 100, 0, 0.2f);
    EXPECT_EQ(label.text, "100");
    Step(20);
    EXPECT_EQ(label.text, "0");
    // 0.125 has an exact binary form and three decimals, so the final text shows the end with no
    // rounding.
    label.CountUpAnimation("{0:F3}", 0.0f, 0.125f, 0.2f);
    EXPECT_EQ(label.text, "0.000");
    Step(20);
    EXPECT_EQ(label.text, "0.125");
}

TEST_F(TextWithCountUpTest, ANewCountStopsTheRunningOneAndStartsFromTheNumberShown) {
    TextWithCountUpInt& label = Make<TextWithCountUpInt>();
    label.CountUpAnimation("{0}", 100, 1.0f);
    // Thirty of the 60 frames pass, so the value is somewhere inside the range. The test reads it
    // instead of assuming 50 and derives the next target from it.
    Step(30);
    const int halfway = label.value;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 100);
    label.CountUpAnimation("{0}", halfway - 10, 0.1f);
    // A count of two here would mean that both routines were writing to the same label.
    EXPECT_EQ(label.RunningRoutineCount(), 1);
    Step(10);
    EXPECT_EQ(label.value, halfway - 10);
    // The first count had about 30 frames left, so 60 more steps would let it overwrite the text
    // if it were still alive.
    Step(60);
    EXPECT_EQ(label.text, std::to_string(halfway - 10)) << "the first count no longer writes";

    label.CountUpAnimation("{0}", 500, 1.0f);
    Step(5);
    // Setting a value directly also ends the running count; otherwise the count towards 500 would
    // replace "7!" on the next frame.
    label.ChangeValue("{0}!", 7);
    EXPECT_EQ(label.text, "7!");
    EXPECT_EQ(label.RunningRoutineCount(), 0);
    Step(60);
    EXPECT_EQ(label.text, "7!");
}

TEST_F(TextWithCountUpTest, AFloatCountKeepsItsValueAndTextTogether) {
    TextWithCountUpFloat& label = Make<TextWithCountUpFloat>();
    label.ChangeValue("{0:F1} m", 2.0f);
    EXPECT_EQ(label.text, "2.0 m");
    label.CountUpAnimation("{0:F1} m", 4.0f, 0.25f);
    for (int i = 0; i < 20; ++i) {
        Step();
        char buffer[32];
        // The expected text is rebuilt from the stored value after every step, so a frame that
        // updated one without the other would fail. The count lasts 15 frames, and the last five
        // steps check the resting state.
        std::snprintf(buffer, sizeof buffer, "%.1f m", static_cast<double>(label.value));
        EXPECT_EQ(label.text, buffer);
    }
    // Compared exactly, so the count has to finish on the target itself and not on an eased value
    // close to it.
    EXPECT_EQ(label.value, 4.0f);
}

TEST_F(TextWithCountUpTest, TheBigNumberLabelShowsTheFormTheTwoFlagsChoose) {
    const InfiniteFloat v = InfiniteFloat::CreateInstance(12.345f, 4);
    struct Case {
        bool isFloat, isChinese;
        std::string expected;
    };
    // The flags pick one of four conversions. The label's decimalCount and minUnitIndex, set to 2
    // and 5 below, correspond to the arguments of ToStringInt in the last case.
    const Case cases[] = {
        {true, false, v.ToString()},
        {true, true, v.ToChineseNumerals()},
        {false, true, v.ToChineseNumeralsInt()},
        {false, false, v.ToStringInt(2, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TextWithCountUpInfiniteFloat& label = Make<TextWithCountUpInfiniteFloat>();
        label.isFloat = c.isFloat;
        label.isChineseNumerals = c.isChinese;
        label.decimalCount = 2;
        label.minUnitIndex = 5;
        label.ChangeValue("[{0}]", v);
        EXPECT_EQ(label.text, "[" + c.expected + "]");
        // Going back to zero gives the count a distance to cover, so the second check of the text
        // is not met by what ChangeValue left behind.
        label.ChangeValue("[{0}]", InfiniteFloat::Zero());
        label.CountUpAnimation("[{0}]", v, 0.3f);
        Step(25);
        EXPECT_EQ(label.text, "[" + c.expected + "]");
        // The stored number is compared in one fixed form, because it must come out the same
        // whichever form the label displays.
        EXPECT_EQ(label.value.ToString(), v.ToString());
    }
}

TEST_F(TextWithCountUpTest, AMalformedFormatIsReportedToTheCaller) {
    TextWithCountUpInt& label = Make<TextWithCountUpInt>();
    label.text = "kept";
    EXPECT_THROW(label.ChangeValue("{0", 3), FormatError);
    // The format is well formed but asks for a second argument that a count does not supply. The
    // error reaches the caller because the first step formats the text within the starting call,
    // and the old text survives.
    EXPECT_THROW(label.CountUpAnimation("{1}", 3, 1.0f), FormatError);
    EXPECT_EQ(label.text, "kept");
}

} // namespace
} // namespace pelto
