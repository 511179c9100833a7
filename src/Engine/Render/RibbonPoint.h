#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"

#include <span>

namespace pelto {

// One point of a strip drawn turned towards the camera (trails, lines): where it runs in the world,
// how wide it is there and its colour. `along` runs 0 to 1 from the strip's first point to its last.
struct RibbonPoint {
    Vector3 position;
    float width = 1;
    Color color = Color::White();
    float along = 0;
};

// Sets `along` of each point by its length along the strip from the first; a strip of no length
// spreads it by count instead.
inline void MeasureRibbon(std::span<RibbonPoint> points) {
    if (points.empty()) {
        return;
    }
    float total = 0;
    points[0].along = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        total += Vector3::Distance(points[i - 1].position, points[i].position);
        points[i].along = total;
    }
    const size_t last = points.size() - 1;
    for (size_t i = 0; i < points.size(); ++i) {
        points[i].along = total > 0  ? points[i].along / total
                          : last > 0 ? static_cast<float>(i) / static_cast<float>(last)
                                     : 0.0f;
    }
}

} // namespace pelto
