/*
 * Checks an axis-aligned box built from a centre and a full size, while it stores half sizes as
 * extents. The cases cover growing, containment, overlap, distance and resizing, with faces
 * counted as part of the box.
 */
#include "Engine/Math/Bounds.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

TEST(BoundsTest, EncapsulateGrowsToTheOutermostPoint) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.Min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.Max(), Vector3(3, 1, 1));
    // The box now spans x from -1 to 3, so its centre moves to 1.
    EXPECT_EQ(b.center, Vector3(1, 0, 0));

    b.Encapsulate(Vector3(0, 0, 0)); // already inside: unchanged
    EXPECT_EQ(b.Max(), Vector3(3, 1, 1));

    b.Encapsulate(Bounds({0, -5, 0}, {1, 1, 1}));
    EXPECT_EQ(b.Min(), Vector3(-1, -5.5f, -1));
    EXPECT_EQ(b.Max(), Vector3(3, 1, 1));
}

TEST(BoundsTest, ContainsCountsFacesAsInside) {
    Bounds b({1, 1, 1}, {2, 4, 6});
    // The box runs from (0, -1, -2) to (2, 3, 4); the last three cases lie just past a maximum or
    // minimum face.
    struct Case {
        Vector3 p;
        bool inside;
    };
    const Case cases[] = {
        {{1, 1, 1}, true},       {{0, -1, -2}, true},      {{2, 3, 4}, true},
        {{2.001f, 1, 1}, false}, {{1, -1.001f, 1}, false}, {{1, 1, 4.001f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Contains(c.p), c.inside) << c.p;
    }
}

TEST(BoundsTest, IntersectsCountsTouchingFaces) {
    Bounds a({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(a.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));
    EXPECT_TRUE(a.Intersects(Bounds({0.5f, 0.5f, 0.5f}, {0.1f, 0.1f, 0.1f})));
    // The first box ends at x = 1 and this one starts at 1.1.
    EXPECT_FALSE(a.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(a.Intersects(Bounds({0, 0, 3}, {2, 2, 2})));
}

TEST(BoundsTest, ClosestPointAndSqrDistanceMeasureFromTheSurface) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(b.ClosestPoint({0.5f, 0.2f, -0.3f}), Vector3(0.5f, 0.2f, -0.3f));
    EXPECT_EQ(b.ClosestPoint({5, 0.5f, -3}), Vector3(1, 0.5f, -1));
    // The point is 4 beyond the face in x and 2 in z: 16 + 4 = 20.
    EXPECT_FLOAT_EQ(b.SqrDistance({5, 0.5f, -3}), 20.0f);
    EXPECT_FLOAT_EQ(b.SqrDistance({0, 0, 0}), 0.0f);
}

TEST(BoundsTest, SizeAndExpandWorkOnTheFullSize) {
    Bounds b({1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    b.Expand(1);
    EXPECT_EQ(b.Size(), Vector3(3, 5, 7));
    b.SetMinMax({0, 0, 0}, {4, 2, 2});
    EXPECT_EQ(b.center, Vector3(2, 1, 1));
    EXPECT_EQ(b.Size(), Vector3(4, 2, 2));
}

} // namespace
} // namespace pelto
