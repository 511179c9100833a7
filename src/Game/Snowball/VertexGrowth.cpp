#include "Game/Snowball/VertexGrowth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pelto {

// Out of line on purpose: both passes must run exactly these operations, never a differently
// contracted or vectorised copy of them.
[[gnu::noinline]] bool VertexGrowth::GrowVertex(Vector3& vertex, Vector3 contact, float rangePercentage,
                                                float speed) {
    const float angle = Vector3::Angle(contact, vertex);
    const float weight = std::max(0.0f, (180.0f - angle / rangePercentage) / 180.0f);
    if (weight > 0) {
        vertex += vertex.Normalized() * speed * weight;
        return true;
    }
    return false;
}

bool VertexGrowth::GrowPlain(std::span<Vector3> vertices, Vector3 contact, float rangePercentage,
                             float speed) {
    bool moved = false;
    for (Vector3& v : vertices) {
        moved |= GrowVertex(v, contact, rangePercentage, speed);
    }
    return moved;
}

bool VertexGrowth::Grow(std::span<Vector3> vertices, Vector3 contact, float rangePercentage, float speed) {
    const float cc = contact.SqrMagnitude();
    const float limitDegrees = 180.0f * rangePercentage + kMarginDegrees;
    // Where the cone test could be wrong or would skip nothing, take the plain pass: a contact at
    // (or absurdly far from) the centre, a range that is not a positive number or covers the whole
    // sphere, a shrinking speed (vertices could pass through the centre and turn round).
    if (!(cc >= 1e-12f && cc <= 1e30f) || !(rangePercentage > 0) || !(limitDegrees < 180.0f) ||
        !(speed >= 0) || !std::isfinite(rangePercentage)) {
        return GrowPlain(vertices, contact, rangePercentage, speed);
    }
    const double cosLimit = std::cos(static_cast<double>(limitDegrees) * std::numbers::pi / 180.0);
    // A vertex v lies beyond the limit when Dot(c, v) <= cosLimit |c| |v|; squared, no roots needed.
    const float k = static_cast<float>(cosLimit * cosLimit) * cc;
    const bool narrow = cosLimit > 0;
    bool moved = false;
    for (Vector3& v : vertices) {
        const float d = Vector3::Dot(contact, v);
        const float vv = v.SqrMagnitude();
        const bool beyond = narrow ? (d <= 0 || d * d <= k * vv) : (d < 0 && d * d >= k * vv);
        // Tiny or non-finite vertices meet the angle's own special cases: let the rule decide.
        const bool ordinary = vv >= 1e-8f && vv <= std::numeric_limits<float>::max();
        if (beyond && ordinary) {
            continue;
        }
        moved |= GrowVertex(v, contact, rangePercentage, speed);
    }
    return moved;
}

} // namespace pelto
