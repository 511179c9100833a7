/*
 * Checks dragging, end behaviour, gliding and normalised positions of a scrolling view. MakeView
 * builds a view over a larger content, and Drag moves the pointer one frame per step, so speeds
 * follow from distance and frame count. The content starts with its anchoredPosition at (0, 0), so
 * that field reads directly as the scrolled distance, negative towards the right and top ends.
 * Reported values collect in one list through the listener that MakeView adds.
 */
#include "Engine/UI/ScrollRect.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/GridLayoutGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectMask2D.h"
#include "PointerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pelto {
namespace {

// A view 200 × 100 px at (100, 100) over a content 600 × 300 px whose bottom-left starts at the view's
// bottom-left, so the content can move 400 px left and 200 px down.
class ScrollRectTest : public test::PointerFixture {
protected:
    ScrollRect& MakeView(ScrollRect::MovementType movement = ScrollRect::MovementType::Elastic,
                         bool inertia = true) {
        ConstructionScope building(E());
        Image& back = Place<Image>("View", Rect(100, 100, 200, 100));
        back.gameObject().AddComponent<RectMask2D>();
        ScrollRect& scroll = back.gameObject().AddComponent<ScrollRect>();
        // Place subtracts the view's corner, so equal corners on screen become an anchoredPosition
        // of (0, 0).
        RectTransform& content = Place<RectTransform>("Content", Rect(100, 100, 600, 300), &back.transform());
        content.pivot = Vector2(0, 0);
        Image& item = Place<Image>("Item", Rect(100, 100, 600, 300), &content.transform());
        item.color = Color::Red();
        scroll.content = &content;
        scroll.movementType = movement;
        scroll.inertia = inertia;
        scroll.onValueChanged.AddListener([this](Vector2 v) { values.push_back(v); });
        return scroll;
    }

    // A drag from `from` by `by` in `frames` equal steps, lifted at the last step's place.
    void Drag(Vector2 from, Vector2 by, int frames, bool lift = true) {
        // Down and each Move run one frame, so a drag takes one frame more than its steps. Lifting
        // adds another without moving the pointer, and with lift false the caller has to send Up
        // at the end point itself.
        Down(from);
        for (int i = 1; i <= frames; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(frames);
            Move(Vector2(from.x + by.x * k, from.y + by.y * k));
        }
        if (lift) {
            Up(Vector2(from.x + by.x, from.y + by.y));
        }
    }

    std::vector<Vector2> values;
};

TEST_F(ScrollRectTest, ADragMovesTheContentWithThePointerOnTheAllowedAxesOnly) {
    ScrollRect& scroll = MakeView();
    scroll.vertical = false;
    Step();
    // The first 10 px go to the drag threshold; the rest move the content.
    Drag(Vector2(250, 150), Vector2(-110, -40), 11, false);
    // The pointer is still down, because the drag was asked not to lift.
    EXPECT_TRUE(scroll.dragging());
    EXPECT_NEAR(scroll.content->anchoredPosition.x, -100, 1.0f);
    EXPECT_EQ(scroll.content->anchoredPosition.y, 0) << "vertical scrolling is off";
    Up(Vector2(140, 110));
    EXPECT_FALSE(scroll.dragging());
    EXPECT_FALSE(values.empty()) << "the normalised position was reported as it moved";
}

// The content already sits at its left end, so any pull to the right goes past it. Of the 110 px,
// 10 are spent on the threshold, which leaves the 100 px that an unrestricted view follows in
// full.
TEST_F(ScrollRectTest, PastAnEndTheContentStretchesLessThanThePullAndHowEachKindOfViewLetsGo) {
    struct Case {
        ScrollRect::MovementType movement;
        float whileHeldMin, whileHeldMax; // x while pulled 100 px right past the left end
        float settled;                    // x a second after letting go
    };
    for (const Case& c :
         {Case{ScrollRect::MovementType::Elastic, 5, 99, 0}, Case{ScrollRect::MovementType::Clamped, 0, 0, 0},
          Case{ScrollRect::MovementType::Unrestricted, 99, 101, 100}}) {
        // Every case starts from a new scene, so no content stays displaced from the case before.
        SetUp();
        // Inertia is off, so what happens after release comes from the movement type alone and not
        // from a glide.
        ScrollRect& scroll = MakeView(c.movement, false);
        Step();
        Drag(Vector2(150, 150), Vector2(110, 0), 11, false);
        const float held = scroll.content->anchoredPosition.x;
        EXPECT_GE(held, c.whileHeldMin) << static_cast<int>(c.movement);
        EXPECT_LE(held, c.whileHeldMax) << static_cast<int>(c.movement);
        Up(Vector2(260, 150));
        StepSeconds(1);
        EXPECT_NEAR(scroll.content->anchoredPosition.x, c.settled, 0.5f) << static_cast<int>(c.movement);
    }
}

TEST_F(ScrollRectTest, WithInertiaAFlickGlidesOnAndSlowsToAStopWithoutItStopsAtOnce) {
    for (bool inertia : {true, false}) {
        SetUp();
        ScrollRect& scroll = MakeView(ScrollRect::MovementType::Elastic, inertia);
        Step();
        // Five steps of 20 px leave the pointer moving at speed when it lifts. The content is then
        // between its ends, so no elastic pull mixes with the glide.
        Drag(Vector2(280, 150), Vector2(-100, 0), 5);
        const float released = scroll.content->anchoredPosition.x;
        Step(10);
        const float later = scroll.content->anchoredPosition.x;
        StepSeconds(4);
        const float rest = scroll.content->anchoredPosition.x;
        if (inertia) {
            EXPECT_LT(later, released - 20) << "it glides on the way it was thrown";
            // Exactly zero is expected, so the slowing has to end in a full stop and not just in a
            // very small speed.
            EXPECT_EQ(scroll.velocity().x, 0) << "and comes to rest";
            // The far end is the view's width minus the content's, 200 - 600 = -400; the extra
            // half pixel is tolerance.
            EXPECT_GE(rest, -400.5f) << "never past the far end once settled";
        } else {
            EXPECT_EQ(later, released);
        }
    }
}

TEST_F(ScrollRectTest, TheNormalisedPositionRunsFromTheLeftAndBottomEndsToTheOthers) {
    ScrollRect& scroll = MakeView();
    Step();
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 0, 1e-4f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-4f)
        << "the content's bottom shows: the bottom end";
    struct Case {
        Vector2 set;
        Vector2 anchored;
    };
    // The content can move 600 - 200 = 400 px across and 300 - 100 = 200 px down, and the position
    // is minus the fraction of that: 0.25 gives -100 in x and 0.5 gives -100 in y.
    for (const Case& c :
         {Case{{0.5f, 1}, {-200, -200}}, Case{{1, 0}, {-400, 0}}, Case{{0.25f, 0.5f}, {-100, -100}}}) {
        scroll.SetNormalizedPosition(c.set);
        EXPECT_NEAR(scroll.content->anchoredPosition.x, c.anchored.x, 0.01f) << c.set.x;
        EXPECT_NEAR(scroll.content->anchoredPosition.y, c.anchored.y, 0.01f) << c.set.y;
        EXPECT_NEAR(scroll.normalizedPosition().x, c.set.x, 1e-4f);
        EXPECT_NEAR(scroll.normalizedPosition().y, c.set.y, 1e-4f);
    }
    ASSERT_FALSE(values.empty());
    // No frame runs after the last call, so the setter itself must have reported the value.
    EXPECT_NEAR(values.back().x, 0.25f, 1e-4f);
}

TEST_F(ScrollRectTest, AContentSizedByItsGridGrowsWithItsItemsAndTheViewScrollsToTheLastOne) {
    // Declared outside the block so that the construction scope can close before the first frame
    // while the view stays within reach.
    ScrollRect* scroll = nullptr;
    {
        ConstructionScope building(E());
        Image& back = Place<Image>("View", Rect(0, 0, 300, 100));
        scroll = &back.gameObject().AddComponent<ScrollRect>();
        RectTransform& content = Place<RectTransform>("Content", Rect(0, 0, 10, 100), &back.transform());
        content.pivot = Vector2(0, 0);
        GridLayoutGroup& grid = content.gameObject().AddComponent<GridLayoutGroup>();
        grid.cellSize = Vector2(300, 100);
        grid.spacing = Vector2(20, 0);
        grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
        // One row puts the four pages side by side, so the width grows with their number.
        grid.constraintCount = 1;
        content.gameObject().AddComponent<ContentSizeFitter>().horizontalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 4; ++i) {
            // The 1 x 1 px size given here has no part in the content's width, which is built from
            // the grid's cell size and spacing.
            Place<Image>("Page", Rect(0, 0, 1, 1), &content.transform());
        }
        scroll->content = &content;
        scroll->vertical = false;
    }
    // The fitter's width is read after this frame; until the layout has run, the content is still
    // as wide as it was placed, 10 px.
    Step();
    EXPECT_FLOAT_EQ(scroll->content->rect().width, 4 * 300 + 3 * 20);
    scroll->SetHorizontalNormalizedPosition(1);
    // The content is 4 * 300 + 3 * 20 = 1260 wide, so with 300 in view the right end lies at -960.
    // A range still based on the placed 10 px would not get there.
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.x, -(4 * 300 + 3 * 20 - 300));
}

} // namespace
} // namespace pelto
