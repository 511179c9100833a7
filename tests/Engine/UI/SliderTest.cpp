/*
 * Checks how a slider limits, reports and draws its value, and how the pointer sets it. Tests that
 * look at numbers alone use the bare component from Make, while those that need listeners, moving
 * parts or a pointer use MakeBar. Its listener appends to the fixture's list of changes, so a test
 * can read how often and with which values listeners were called. The pointer tests call Step
 * once, then send presses and moves in screen pixels along a bar that starts at x 100 and is 400
 * wide.
 */
#include "Engine/UI/Slider.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Image.h"
#include "PointerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SliderTest : public test::PointerFixture {
protected:
    // Leaves fillRect and handleRect unassigned, so the tests built on it also show that the
    // setters work without either part.
    Slider& Make() { return SceneObject::Create("Slider").AddComponent<Slider>(); }

    // A bar 400 px wide at (100, 100) with a fill area and a handle area the same size, and its parts.
    Slider& MakeBar(Slider::Direction direction = Slider::Direction::LeftToRight) {
        Image& background = Place<Image>("Bar", Rect(100, 100, 400, 40));
        Slider& slider = background.gameObject().AddComponent<Slider>();
        slider.direction = direction;
        RectTransform& fillArea =
            Place<RectTransform>("FillArea", Rect(100, 100, 400, 40), &background.transform());
        Image& fill = Place<Image>("Fill", Rect(100, 100, 400, 40), &fillArea.transform());
        // The fill covers the bar, so it is taken out of hit testing to leave presses to the
        // background, which carries the slider.
        fill.raycastTarget = false;
        RectTransform& handleArea =
            Place<RectTransform>("HandleArea", Rect(100, 100, 400, 40), &background.transform());
        Image& handle = Place<Image>("Handle", Rect(100, 100, 20, 40), &handleArea.transform());
        slider.fillRect = fill.GetComponent<RectTransform>();
        slider.handleRect = handle.GetComponent<RectTransform>();
        RectTransform& f = *slider.fillRect;
        // With no offset and no extra size, the fill's rectangle comes from its anchors alone,
        // which is what the slider moves.
        f.anchoredPosition = f.sizeDelta = Vector2(0, 0);
        f.anchorMin = Vector2(0, 0);
        f.anchorMax = Vector2(1, 1);
        RectTransform& h = *slider.handleRect;
        // A centred pivot with no offset keeps the handle's middle on its anchor point, wherever
        // the slider puts that.
        h.pivot = Vector2(0.5f, 0.5f);
        h.anchoredPosition = Vector2(0, 0);
        h.sizeDelta = Vector2(20, 0);
        slider.onValueChanged.AddListener([this](float v) { changes.push_back(v); });
        return slider;
    }

    std::vector<float> changes;
};

TEST_F(SliderTest, AValueOutsideTheRangeIsClampedToIt) {
    struct Case {
        float set;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The default range is 0 to 1, so value and normalized value agree and one expected number
    // serves both. Infinities clamp like other numbers.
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
    // NaN compares false with every number, so a plain comparison against the bounds would not
    // catch it. Each setter has to refuse it.
    slider.SetValue(nan);
    slider.SetMinValue(nan);
    slider.SetMaxValue(nan);
    slider.SetNormalizedValue(nan);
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
    // The range was 0 to 5. It becomes 7 to 7, where a normalized value would be 0 divided by 0,
    // so 0 is reported instead.
    slider.SetMinValue(7);
    EXPECT_EQ(slider.maxValue(), 7) << "a minimum above the maximum takes the maximum along";
    EXPECT_EQ(slider.value(), 7);
    EXPECT_EQ(slider.normalizedValue(), 0) << "an empty range";
    slider.SetMaxValue(-1);
    EXPECT_EQ(slider.minValue(), -1);
    EXPECT_EQ(slider.value(), -1);
}

TEST_F(SliderTest, EveryChangeIsHeardOnceAndTheQuietSetterIsNot) {
    Slider& slider = MakeBar();
    slider.SetValue(0.5f);
    slider.SetValue(0.5f);
    // Silent, but the value does become 0.7. That gives the lowered maximum something to pull in,
    // which is the 0.6 heard last.
    slider.SetValueWithoutNotify(0.7f);
    slider.SetMaxValue(0.6f);
    EXPECT_THAT(changes, ElementsAre(0.5f, 0.6f)) << "narrowing the range pulled it in";
}

TEST_F(SliderTest, TheFillAndHandleFollowTheValueAlongTheDirection) {
    struct Case {
        Slider::Direction direction;
        float value;
        float fillMin, fillMax, handle; // along the axis
    };
    // The reversed directions mirror the value: at 0.25, right to left puts the handle at 1 - 0.25
    // = 0.75 and fills from there to 1.
    for (const Case& c : {Case{Slider::Direction::LeftToRight, 0.25f, 0, 0.25f, 0.25f},
                          Case{Slider::Direction::RightToLeft, 0.25f, 0.75f, 1, 0.75f},
                          Case{Slider::Direction::BottomToTop, 0.6f, 0, 0.6f, 0.6f},
                          Case{Slider::Direction::TopToBottom, 0.6f, 0.4f, 1, 0.4f}}) {
        Slider& slider = MakeBar(c.direction);
        slider.SetValue(c.value);
        const int axis =
            c.direction == Slider::Direction::LeftToRight || c.direction == Slider::Direction::RightToLeft
                ? 0
                : 1;
        EXPECT_FLOAT_EQ(slider.fillRect->anchorMin[axis], c.fillMin) << static_cast<int>(c.direction);
        EXPECT_FLOAT_EQ(slider.fillRect->anchorMax[axis], c.fillMax) << static_cast<int>(c.direction);
        EXPECT_FLOAT_EQ(slider.handleRect->anchorMin[axis], c.handle) << static_cast<int>(c.direction);
        EXPECT_FLOAT_EQ(slider.handleRect->anchorMax[axis], c.handle) << static_cast<int>(c.direction);
        EXPECT_FLOAT_EQ(slider.fillRect->anchorMax[1 - axis], 1) << "the other axis is left alone";
    }
    Slider& slider = MakeBar();
    slider.SetValue(0.5f);
    // Half of the 400 px bar, starting at its left edge.
    const Rect fill = slider.fillRect->screenRect();
    EXPECT_FLOAT_EQ(fill.x, 100);
    EXPECT_FLOAT_EQ(fill.width, 200);
}

TEST_F(SliderTest, PressingAndDraggingMoveTheValueToThePointerAtOnce) {
    Slider& slider = MakeBar();
    Step();
    // x 200 lies 100 px into the 400 px bar, so the value is 100 / 400 = 0.25.
    Down(Vector2(200, 120));
    EXPECT_FLOAT_EQ(slider.value(), 0.25f) << "the press jumps to the pointer";
    Move(Vector2(203, 120));
    EXPECT_FLOAT_EQ(slider.value(), 103.0f / 400) << "no drag threshold for a slider";
    Move(Vector2(400, 300));
    EXPECT_FLOAT_EQ(slider.value(), 0.75f) << "off the bar, the value still follows along the bar";
    // 800 px along a 400 px bar would be 2, which the range holds at 1.
    Move(Vector2(900, 120));
    EXPECT_FLOAT_EQ(slider.value(), 1);
    Up(Vector2(900, 120));
    // Still dragging, this would give 50 / 400 = 0.125.
    Move(Vector2(150, 120));
    EXPECT_FLOAT_EQ(slider.value(), 1) << "released, moving does nothing";
    EXPECT_THAT(changes, ElementsAre(0.25f, 103.0f / 400, 0.75f, 1.0f));

    changes.clear();
    slider.interactable = false;
    Down(Vector2(200, 120));
    Move(Vector2(300, 120));
    Up(Vector2(300, 120));
    EXPECT_THAT(changes, IsEmpty()) << "not interactable";
}

TEST_F(SliderTest, ARightToLeftSliderReadsFromTheRight) {
    Slider& slider = MakeBar(Slider::Direction::RightToLeft);
    Step();
    // The same press gives 0.25 from left to right, and here 1 - 0.25.
    Down(Vector2(200, 120));
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
}

} // namespace
} // namespace pelto
