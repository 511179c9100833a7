/*
 * Checks which points and rectangles count as inside or overlapping, and how the corners follow
 * from position and size.
 */
#include "Engine/Math/Rect.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

TEST(RectTest, ContainsIncludesMinEdgesAndExcludesMaxEdges) {
    Rect r(10, 20, 30, 40);
    struct Case {
        Vector2 p;
        bool inside;
    };
    // The rectangle runs from (10, 20) to (40, 60). Leaving out the far edges means a point on the
    // border of two adjoining rectangles belongs to one of them.
    const Case cases[] = {
        {{10, 20}, true},  {{25, 40}, true},  {{39.99f, 59.99f}, true}, {{40, 30}, false},
        {{20, 60}, false}, {{40, 60}, false}, {{9.99f, 30}, false},     {{20, 19.99f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    }
}

TEST(RectTest, OverlapsNeedsSharedArea) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Overlaps(Rect(5, 5, 10, 10)));
    EXPECT_TRUE(r.Overlaps(Rect(2, 2, 1, 1)));
    // These two share an edge with r but no area, which doesn't count.
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(0, -5, 5, 5)));
}

TEST(RectTest, MinMaxRectAndDerivedPoints) {
    Rect r = Rect::MinMaxRect(1, 2, 5, 10);
    // The arguments are corners: width 5 - 1 = 4, height 10 - 2 = 8.
    EXPECT_EQ(r, Rect(1, 2, 4, 8));
    EXPECT_EQ(r.Center(), Vector2(3, 6));
    EXPECT_EQ(r.Max(), Vector2(5, 10));
    EXPECT_EQ(r.Size(), Vector2(4, 8));
    EXPECT_FLOAT_EQ(r.xMax(), 5.0f);
    EXPECT_FLOAT_EQ(r.yMin(), 2.0f);
}

} // namespace
} // namespace pelto
