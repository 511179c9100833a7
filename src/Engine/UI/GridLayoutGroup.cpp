/*
 * Arranges child rectangles in equal cells, recomputing everything from the current children on
 * each pass. ActiveChildCount gives the number of cells, GridShape turns it into columns and rows,
 * and SetLayout writes anchors, size and position into each child, overwriting whatever was set
 * there. PreferredSize uses the same shape but moves nothing.
 */
#include "Engine/UI/GridLayoutGroup.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace pelto {

// Must count by the same test SetLayout uses to skip children, or cells would fall outside the
// computed shape.
int GridLayoutGroup::ActiveChildCount() const {
    int n = 0;
    for (const Transform* child : transform().children()) {
        if (child->gameObject().activeSelf() && child->gameObject().GetComponent<RectTransform>()) {
            ++n;
        }
    }
    return n;
}

void GridLayoutGroup::GridShape(int count, int& columns, int& rows) const {
    const int fixed = std::max(1, constraintCount);
    // An empty grid has no columns or rows; SetLayout then places no child, so it never divides by
    // these zeros.
    if (count <= 0) {
        columns = rows = 0;
        return;
    }
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::min(fixed, count);
        // Rounds up so a part-filled row counts: 7 children in 3 columns need 3 rows.
        rows = (count + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::min(fixed, count);
        columns = (count + rows - 1) / rows;
    } else {
        // As many columns as the width holds, at least one.
        float width = 0;
        if (const RectTransform* rt = GetComponent<RectTransform>()) {
            width = rt->rect().width;
        }
        const float step = cellSize.x + spacing.x;
        // The last column needs no gap after it, so one spacing is added back: width 320, cells of
        // 100 and spacing 10 give 330 / 110 = 3 columns. The small addend below keeps rounding
        // error from losing a column that fits exactly.
        const float room = width - padding.left - padding.right + spacing.x;
        columns = step > 0 ? std::clamp(static_cast<int>(std::floor(room / step + 0.001f)), 1, count) : count;
        rows = (count + columns - 1) / columns;
    }
}

Vector2 GridLayoutGroup::PreferredSize() const {
    int columns = 0, rows = 0;
    GridShape(ActiveChildCount(), columns, rows);
    const auto extent = [](int n, float cell, float gap) {
        return n > 0 ? static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap : 0.0f;
    };
    return Vector2(padding.left + padding.right + extent(columns, cellSize.x, spacing.x),
                   padding.top + padding.bottom + extent(rows, cellSize.y, spacing.y));
}

void GridLayoutGroup::SetLayout() {
    const int count = ActiveChildCount();
    int columns = 0, rows = 0;
    GridShape(count, columns, rows);
    int index = 0;
    for (Transform* child : transform().children()) {
        RectTransform* rt = child->gameObject().GetComponent<RectTransform>();
        if (!rt || !child->gameObject().activeSelf()) {
            continue;
        }
        // With 3 columns, index 3 starts the second row; filling columns first with 2 rows, it is
        // the second cell of the second column.
        const int column = startAxis == StartAxis::Horizontal ? index % columns : index / rows;
        const int row = startAxis == StartAxis::Horizontal ? index / columns : index % rows;
        ++index;
        rt->anchorMin = rt->anchorMax = Vector2(0, 1);
        rt->sizeDelta = cellSize;
        // The position is that of the child's pivot, measured from the top-left anchor with y up,
        // hence the minus. Cells of 100, spacing 10, no padding and a centred pivot put column 1
        // at x 160 and row 0 at y -50.
        rt->anchoredPosition = Vector2(padding.left + static_cast<float>(column) * (cellSize.x + spacing.x) +
                                           cellSize.x * rt->pivot.x,
                                       -(padding.top + static_cast<float>(row) * (cellSize.y + spacing.y) +
                                         cellSize.y * (1 - rt->pivot.y)));
    }
}

} // namespace pelto
