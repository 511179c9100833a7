/*
 * Lays out five cells, one of them inactive, under three combinations of constraint and start
 * axis, and compares the preferred size and cell corners with worked-out numbers. Each case builds
 * its own grid, calls SetLayout and then reads the cells' screen rectangles.
 */
#include "Engine/UI/GridLayoutGroup.h"

#include "Engine/Core/SceneObject.h"
#include "PointerFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelto {
namespace {

class GridLayoutGroupTest : public test::PointerFixture {};

TEST_F(GridLayoutGroupTest, CellsFillRowsFromTheTopLeftInsideThePaddingAndSkipInactiveChildren) {
    struct Case {
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::StartAxis axis;
        Vector2 preferred;
        // Bottom-left corners of the first four active cells, in screen pixels.
        std::vector<Vector2> corners;
    };
    // A 250 px wide grid at (0, 500) 300 tall; cells 100 × 50, 10 apart, padding 5 left and 20 top.
    const float top = 800 - 20;
    // y grows upwards, so with top at 780 the first row has its corners at 730 and the second at
    // 670. Flexible: after the left padding 245 pixels remain, enough for two cells (210) but not
    // three (320), so four cells make two rows and 215 x 130. One fixed row is 5 + 430 = 435 wide,
    // past the grid's own 250. Three fixed rows filled vertically put the fourth cell at the top
    // of a second column, x = 115.
    for (const Case& c : {
             Case{GridLayoutGroup::Constraint::Flexible,
                  0,
                  GridLayoutGroup::StartAxis::Horizontal,
                  {215, 20 + 110},
                  {{5, top - 50}, {115, top - 50}, {5, top - 110}, {115, top - 110}}},
             Case{GridLayoutGroup::Constraint::FixedRowCount,
                  1,
                  GridLayoutGroup::StartAxis::Horizontal,
                  {5 + 4 * 100 + 3 * 10, 20 + 50},
                  {{5, top - 50}, {115, top - 50}, {225, top - 50}, {335, top - 50}}},
             Case{GridLayoutGroup::Constraint::FixedRowCount,
                  3,
                  GridLayoutGroup::StartAxis::Vertical,
                  {5 + 2 * 100 + 10, 20 + 3 * 50 + 2 * 10},
                  {{5, top - 50}, {5, top - 110}, {5, top - 170}, {115, top - 50}}},
         }) {
        // Called again by hand, because the framework runs it once per test and each case here
        // wants a fresh scene.
        SetUp();
        RectTransform& area = Place<RectTransform>("Grid", Rect(0, 500, 250, 300));
        GridLayoutGroup& grid = area.gameObject().AddComponent<GridLayoutGroup>();
        grid.cellSize = Vector2(100, 50);
        grid.spacing = Vector2(10, 10);
        grid.padding.left = 5;
        grid.padding.top = 20;
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        grid.startAxis = c.axis;
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 5; ++i) {
            // The odd 7 x 7 start size makes sure that the 100 x 50 checked below comes from
            // cellSize.
            cells.push_back(&Place<RectTransform>("Cell", Rect(0, 0, 7, 7), &area.transform()));
        }
        // Must not leave a gap: cells[2] moves up to the second corner, which is why the list of
        // active cells below leaves out index 1.
        cells[1]->gameObject().SetActive(false);
        grid.SetLayout();
        const Vector2 preferred = grid.PreferredSize();
        EXPECT_FLOAT_EQ(preferred.x, c.preferred.x) << static_cast<int>(c.constraint);
        EXPECT_FLOAT_EQ(preferred.y, c.preferred.y) << static_cast<int>(c.constraint);
        const RectTransform* active[] = {cells[0], cells[2], cells[3], cells[4]};
        for (size_t i = 0; i < 4; ++i) {
            const Rect r = active[i]->screenRect();
            EXPECT_FLOAT_EQ(r.x, c.corners[i].x) << static_cast<int>(c.constraint) << " cell " << i;
            EXPECT_FLOAT_EQ(r.y, c.corners[i].y) << static_cast<int>(c.constraint) << " cell " << i;
            EXPECT_FLOAT_EQ(r.width, 100);
            EXPECT_FLOAT_EQ(r.height, 50);
        }
    }
}

} // namespace
} // namespace pelto
