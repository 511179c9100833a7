#pragma once

namespace pelto {

// Inner margins of a layout, in its units.
struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

} // namespace pelto
