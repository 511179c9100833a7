#pragma once

#include "Engine/Math/Bounds.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector4.h"

#include <algorithm>
#include <iterator>

namespace pelto {

// Whether a box, placed by `clip` (its model, view and projection), lies wholly beyond one clip plane:
// then nothing of it can show, and drawing it would only cost the vertex work.
inline bool OutsideView(const Matrix4x4& clip, const Bounds& box) {
    const Vector3 lo = box.Min();
    const Vector3 hi = box.Max();
    int outside[6] = {};
    for (int c = 0; c < 8; ++c) {
        const Vector4 p =
            clip * Vector4((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z, 1);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    return std::any_of(std::begin(outside), std::end(outside), [](int count) { return count == 8; });
}

} // namespace pelto
