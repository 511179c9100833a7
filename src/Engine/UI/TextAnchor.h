#pragma once

namespace pelto {

// Where a block of text sits in its area: row (upper, middle, lower) and column (left, centre, right).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

} // namespace pelto
