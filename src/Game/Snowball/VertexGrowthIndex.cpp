/*
 * Sorts vertices into cones of similar direction so that growth toward a contact tests whole cones
 * before single vertices. Build must run first: it fills the groups and resets the cached range.
 * Grow then gathers the indices from every cone the range can reach and hands them to
 * VertexGrowth::GrowListed, which still decides vertex by vertex.
 */
#include "Game/Snowball/VertexGrowthIndex.h"

#include "Game/Snowball/VertexGrowth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelto {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

double AngleDegrees(Vector3 a, Vector3 b) {
    const double d =
        static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    // Rounding can push the dot product of two equal unit vectors just past 1, where acos gives
    // NaN.
    return std::acos(std::clamp(d, -1.0, 1.0)) * kDegrees;
}

// Divides without a zero check, so callers must first rule out a zero vector, as Build and Grow do
// with their squared-length limits.
Vector3 Unit(Vector3 v) {
    const double x = v.x, y = v.y, z = v.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    return Vector3(static_cast<float>(x / length), static_cast<float>(y / length),
                   static_cast<float>(z / length));
}

// The cell of a unit direction on the cube around the centre: its face, then a cell on that face.
int CellOf(Vector3 d) {
    const float ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
    int face;
    float u, v, major;
    if (ax >= ay && ax >= az) {
        face = d.x > 0 ? 0 : 1;
        major = ax;
        u = d.y;
        v = d.z;
    } else if (ay >= az) {
        face = d.y > 0 ? 2 : 3;
        major = ay;
        u = d.x;
        v = d.z;
    } else {
        face = d.z > 0 ? 4 : 5;
        major = az;
        u = d.x;
        v = d.y;
    }
    auto cell = [](float t) {
        // A ratio of 1 gives 4, one past the last cell, so the clamp puts it in 3. Direction (0.8,
        // 0, 0.6) has face 0 and cells 2 and 3, hence index (0 * 4 + 2) * 4 + 3 = 11.
        return std::clamp(static_cast<int>((t + 1) * 0.5f * VertexGrowthIndex::kCells), 0,
                          VertexGrowthIndex::kCells - 1);
    };
    return (face * VertexGrowthIndex::kCells + cell(u / major)) * VertexGrowthIndex::kCells + cell(v / major);
}

} // namespace

void VertexGrowthIndex::Build(std::span<const Vector3> vertices) {
    groups_.assign(static_cast<size_t>(6 * kCells * kCells), Group());
    always_.clear();
    count_ = vertices.size();
    cachedRange_ = -1;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 v = vertices[i];
        const float vv = v.SqrMagnitude();
        // The same lower limit as in GrowListed; written as a negation so that NaN lands here too.
        if (!(vv >= 1e-8f && std::isfinite(vv))) {
            always_.push_back(static_cast<int>(i));
            continue;
        }
        groups_[static_cast<size_t>(CellOf(Unit(v)))].members.push_back(static_cast<int>(i));
    }
    std::erase_if(groups_, [](const Group& g) { return g.members.empty(); });
    for (Group& g : groups_) {
        double x = 0, y = 0, z = 0;
        for (const int i : g.members) {
            const Vector3 u = Unit(vertices[static_cast<size_t>(i)]);
            x += u.x;
            y += u.y;
            z += u.z;
        }
        const double length = std::sqrt(x * x + y * y + z * z);
        if (!(length > 1e-6)) {
            // Members pointing every way: no axis to cull by.
            g.axis = Vector3();
            // Makes the reach at least 180 in Grow, so this group is visited for every contact.
            g.spread = 180;
            continue;
        }
        g.axis = Vector3(static_cast<float>(x / length), static_cast<float>(y / length),
                         static_cast<float>(z / length));
        for (const int i : g.members) {
            g.spread = std::max(g.spread, AngleDegrees(g.axis, Unit(vertices[static_cast<size_t>(i)])));
        }
    }
}

bool VertexGrowthIndex::Grow(std::span<Vector3> vertices, Vector3 contact, float rangePercentage,
                             float speed) {
    if (vertices.size() != count_ || !VertexGrowth::ConeTestApplies(contact, rangePercentage, speed)) {
        return VertexGrowth::Grow(vertices, contact, rangePercentage, speed);
    }
    // The cosines depend only on range and spread. Build's -1 never equals a range that passed
    // ConeTestApplies, so the first Grow after it fills them in.
    if (rangePercentage != cachedRange_) {
        cachedRange_ = rangePercentage;
        const double limit =
            180.0 * static_cast<double>(rangePercentage) + VertexGrowth::kMarginDegrees + kSlackDegrees;
        for (Group& g : groups_) {
            const double reach = limit + g.spread;
            // Range 0.25 and spread 20 give 45 + 0.5 + 0.5 + 20 = 66 degrees, a cosine of about
            // 0.41. From 180 on the cosine would rise again and drop reachable groups, so -2,
            // below any dot product of unit vectors, accepts all.
            g.cosReach = reach >= 180 ? -2.0 : std::cos(reach / kDegrees);
        }
    }
    const Vector3 c = Unit(contact);
    // These vertices have no dependable direction, so no cone may exclude them.
    listed_.assign(always_.begin(), always_.end());
    for (const Group& g : groups_) {
        const double d = static_cast<double>(c.x) * g.axis.x + static_cast<double>(c.y) * g.axis.y +
                         static_cast<double>(c.z) * g.axis.z;
        // Beyond its reach the whole group lies outside the growth range (and its margin).
        if (d >= g.cosReach) {
            listed_.insert(listed_.end(), g.members.begin(), g.members.end());
        }
    }
    return VertexGrowth::GrowListed(vertices, listed_, false, contact, rangePercentage, speed);
}

} // namespace pelto
