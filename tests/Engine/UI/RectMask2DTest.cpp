/*
 * Checks that a rectangular mask cuts both the painting and the pointer hits of what lies below
 * it. Painting tests lay objects out with Place, run a frame, paint into a DrawList2D and read the
 * clip stored on a quad. Quads are found by colour, so a test must give the picture it looks for a
 * colour that nothing else painted has. The tap test drives the pointer through the fixture, where
 * each tap runs a frame.
 */
#include "Engine/UI/RectMask2D.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/DrawList2D.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InterfacePainter.h"
#include "PointerFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class RectMask2DTest : public test::PointerFixture {
protected:
    // A 100 px mask at (100, 100) over a 300 px picture that spills out of it on every side.
    Image& MakeMasked() {
        Image& mask = Place<Image>("Mask", Rect(100, 100, 100, 100));
        mask.gameObject().AddComponent<RectMask2D>();
        // Place takes screen pixels and subtracts the parent's corner, so the picture is stored at
        // (-100, -100) relative to the mask and still covers (0, 0) to (300, 300) on screen.
        return Place<Image>("Inside", Rect(0, 0, 300, 300), &mask.transform());
    }

    // Returns the first quad of exactly this colour, or null when none was painted. The pointer
    // refers into the list, so it is valid only while the list lives and its quads are not
    // changed.
    const Quad2D* QuadOf(const DrawList2D& list, Color c) const {
        for (const Quad2D& q : list.quads) {
            if (q.color == c) {
                return &q;
            }
        }
        return nullptr;
    }
};

TEST_F(RectMask2DTest, WhatLiesBelowAMaskIsPaintedCutToItAndTheMaskItselfIsNot) {
    Image& inside = MakeMasked();
    inside.color = Color::Green();
    inside.transform().parent()->gameObject().GetComponent<Image>()->color = Color::Blue();
    Step();
    DrawList2D list;
    PaintInterface(E(), list);
    const Quad2D* q = QuadOf(list, Color::Green());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->clip, Rect(100, 100, 100, 100));
    const Quad2D* own = QuadOf(list, Color::Blue());
    ASSERT_NE(own, nullptr);
    // An empty clip rectangle stands for no cut, so the mask limits its descendants but not the
    // image on its own object.
    EXPECT_EQ(own->clip, Rect()) << "the mask's own picture is not cut";
}

TEST_F(RectMask2DTest, NestedMasksCutToTheirCommonPartAndOneWithNothingInCommonHidesAll) {
    struct Case {
        Rect inner;
        Rect expected; // empty: nothing painted
    };
    // Spans 150 to 250 and 100 to 200 share 150 to 200, hence the 50 px square; 300 to 350 shares
    // nothing with the outer mask.
    for (const Case& c :
         {Case{Rect(150, 150, 100, 100), Rect(150, 150, 50, 50)}, Case{Rect(300, 300, 50, 50), Rect()}}) {
        // The second case expects no green quad at all, so it needs a new scene without the first
        // case's picture.
        SetUp();
        Image& outer = Place<Image>("Outer", Rect(100, 100, 100, 100));
        outer.gameObject().AddComponent<RectMask2D>();
        // Inner has a rectangle but no image, so its mask has to cut without a graphic beside it.
        RectTransform& inner = Place<RectTransform>("Inner", c.inner, &outer.transform());
        inner.gameObject().AddComponent<RectMask2D>();
        Image& picture = Place<Image>("Picture", Rect(0, 0, 500, 500), &inner.transform());
        picture.color = Color::Green();
        Step();
        DrawList2D list;
        PaintInterface(E(), list);
        const Quad2D* q = QuadOf(list, Color::Green());
        if (c.expected.width == 0) {
            EXPECT_EQ(q, nullptr);
        } else {
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(q->clip, c.expected);
        }
    }
}

TEST_F(RectMask2DTest, ATapOutsideTheMaskDoesNotReachWhatItHides) {
    Image& inside = MakeMasked();
    Button& button = inside.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    Step();
    Tap(Vector2(250, 250)); // on the picture, outside the mask
    EXPECT_EQ(clicks, 0);
    Tap(Vector2(150, 150));
    EXPECT_EQ(clicks, 1);
    // The same point that missed before now hits, which shows that the mask, and not the button's
    // own area, stopped the first tap.
    inside.transform().parent()->gameObject().GetComponent<RectMask2D>()->SetEnabled(false);
    Tap(Vector2(250, 250));
    EXPECT_EQ(clicks, 2) << "a switched-off mask cuts nothing";
}

} // namespace
} // namespace pelto
