#include "Engine/UI/Slider.h"

#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelto {
namespace {

class SliderTest : public test::EngineFixture {
protected:
    Slider& Make() { return SceneObject::Create("Slider").AddComponent<Slider>(); }
};

TEST_F(SliderTest, AValueOutsideTheRangeIsClampedToIt) {
    struct Case {
        float set;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c :
         {Case{0.25f, 0.25f}, Case{1.4f, 1}, Case{-0.2f, 0}, Case{1, 1}, Case{inf, 1}, Case{-inf, 0}}) {
        Slider& slider = Make();
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.expected) << c.set;
        EXPECT_EQ(slider.normalizedValue(), c.expected) << c.set;
    }
}

TEST_F(SliderTest, NaNChangesNothing) {
    Slider& slider = Make();
    slider.SetValue(0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    slider.SetValue(nan);
    slider.SetMinValue(nan);
    slider.SetMaxValue(nan);
    EXPECT_EQ(slider.value(), 0.5f);
    EXPECT_EQ(slider.minValue(), 0);
    EXPECT_EQ(slider.maxValue(), 1);
}

TEST_F(SliderTest, NarrowingTheRangePullsTheValueInAndCrossedBoundsMoveTogether) {
    Slider& slider = Make();
    slider.SetMaxValue(10);
    slider.SetValue(8);
    slider.SetMaxValue(5);
    EXPECT_EQ(slider.value(), 5);
    slider.SetMinValue(7);
    EXPECT_EQ(slider.maxValue(), 7) << "a minimum above the maximum takes the maximum along";
    EXPECT_EQ(slider.value(), 7);
    EXPECT_EQ(slider.normalizedValue(), 0) << "an empty range";
    slider.SetMaxValue(-1);
    EXPECT_EQ(slider.minValue(), -1);
    EXPECT_EQ(slider.value(), -1);
}

} // namespace
} // namespace pelto
