#include "Game/Snowball/VertexGrowth.h"

#include "Engine/Math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pelto {

// The rule as written, out of line so that it stays this one sequence of operations. Grow runs a
// copy of it written out (below) for the ordinary cases; the growth tests hold the two equal bit
// for bit.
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

namespace {

// GrowVertex written out for an ordinary vertex (squared length in [1e-8, max]) and a contact whose
// squared length `cc` lies in [1e-12, 1e30]: the same operations in the same order (those of
// Vector3::Angle, Mathf::Clamp and Vector3::Normalized), without their calls. In that range the
// angle's zero-length cut-off never applies.
inline bool GrowOrdinaryVertex(Vector3& vertex, Vector3 contact, float cc, float rangePercentage,
                               float speed) {
    const float vv = vertex.SqrMagnitude();
    const float denominator = std::sqrt(cc * vv);
    float cosine = Vector3::Dot(contact, vertex) / denominator;
    if (cosine < -1.0f) {
        cosine = -1.0f;
    } else if (cosine > 1.0f) {
        cosine = 1.0f;
    }
    const float angle = std::acos(cosine) * Mathf::Rad2Deg;
    const float weight = std::max(0.0f, (180.0f - angle / rangePercentage) / 180.0f);
    if (!(weight > 0)) {
        return false;
    }
    const float len = std::sqrt(vertex.SqrMagnitude());
    const Vector3 direction = len > 1e-5f ? vertex / len : Vector3::Zero();
    vertex += direction * speed * weight;
    return true;
}

} // namespace

bool VertexGrowth::GrowPlain(std::span<Vector3> vertices, Vector3 contact, float rangePercentage,
                             float speed) {
    bool moved = false;
    for (Vector3& v : vertices) {
        moved |= GrowVertex(v, contact, rangePercentage, speed);
    }
    return moved;
}

bool VertexGrowth::Grow(std::span<Vector3> vertices, Vector3 contact, float rangePercentage, float speed) {
    return GrowListed(vertices, {}, true, contact, rangePercentage, speed);
}

bool VertexGrowth::ConeTestApplies(Vector3 contact, float rangePercentage, float speed) {
    const float cc = contact.SqrMagnitude();
    const float limitDegrees = 180.0f * rangePercentage + kMarginDegrees;
    return cc >= 1e-12f && cc <= 1e30f && rangePercentage > 0 && limitDegrees < 180.0f && speed >= 0 &&
           std::isfinite(rangePercentage);
}

bool VertexGrowth::GrowListed(std::span<Vector3> vertices, std::span<const int> listed, bool all,
                              Vector3 contact, float rangePercentage, float speed) {
    const float cc = contact.SqrMagnitude();
    const float limitDegrees = 180.0f * rangePercentage + kMarginDegrees;
    // Where the cone test could be wrong or would skip nothing, take the plain pass: a contact at
    // (or absurdly far from) the centre, a range that is not a positive number or covers the whole
    // sphere, a shrinking speed (vertices could pass through the centre and turn round).
    if (!ConeTestApplies(contact, rangePercentage, speed)) {
        if (all) {
            return GrowPlain(vertices, contact, rangePercentage, speed);
        }
        bool moved = false;
        for (const int i : listed) {
            moved |= GrowVertex(vertices[static_cast<size_t>(i)], contact, rangePercentage, speed);
        }
        return moved;
    }
    const double cosLimit = std::cos(static_cast<double>(limitDegrees) * std::numbers::pi / 180.0);
    // A vertex v lies beyond the limit when Dot(c, v) <= cosLimit |c| |v|; squared, no roots needed.
    const float k = static_cast<float>(cosLimit * cosLimit) * cc;
    const bool narrow = cosLimit > 0;
    bool moved = false;
    const size_t count = all ? vertices.size() : listed.size();
    for (size_t n = 0; n < count; ++n) {
        Vector3& v = vertices[all ? n : static_cast<size_t>(listed[n])];
        const float d = Vector3::Dot(contact, v);
        const float vv = v.SqrMagnitude();
        const bool beyond = narrow ? (d <= 0 || d * d <= k * vv) : (d < 0 && d * d >= k * vv);
        // Tiny or non-finite vertices meet the angle's own special cases: let the rule decide.
        const bool ordinary = vv >= 1e-8f && vv <= std::numeric_limits<float>::max();
        if (!ordinary) {
            moved |= GrowVertex(v, contact, rangePercentage, speed);
        } else if (!beyond) {
            moved |= GrowOrdinaryVertex(v, contact, cc, rangePercentage, speed);
        }
    }
    return moved;
}

} // namespace pelto
