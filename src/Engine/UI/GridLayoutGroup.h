#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector2.h"
#include "Engine/UI/RectOffset.h"

namespace pelto {

// Lays the active children of its object's rectangle out in a grid of equal cells, from the top-left
// corner inside `padding`, `spacing` apart: along rows first (or columns first with
// StartAxis::Vertical). The number of columns fits the width (Flexible) or is fixed by
// `constraintCount` (FixedColumnCount), or the number of rows is (FixedRowCount): a one-row grid is a
// strip of pages. Each child is anchored at the top-left and sized to `cellSize`. Lays out when
// enabled and late in every frame, or at once through SetLayout.
class GridLayoutGroup : public Behaviour {
public:
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    RectOffset padding;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Places the children now.
    void SetLayout();
    // The size the grid needs for its active children, padding included.
    Vector2 PreferredSize() const;

    void OnEnable() override { SetLayout(); }
    void LateUpdate() override { SetLayout(); }

private:
    // Columns and rows for `count` cells.
    void GridShape(int count, int& columns, int& rows) const;
    int ActiveChildCount() const;
};

} // namespace pelto
