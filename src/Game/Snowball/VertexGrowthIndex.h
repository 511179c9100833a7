#pragma once

#include "Engine/Math/Vector3.h"

#include <span>
#include <vector>

namespace pelto {

// The ball's vertices grouped by direction, so that one snow contact visits only the groups its growth
// range can reach. Growth and the ball's rounding rule only ever lengthen a vertex along its own
// direction, so groups made once stay right for the whole run; a vertex's direction drifts by
// rounding only, far less than the slack the groups keep. Grow gives the result of VertexGrowth::Grow
// bit for bit (the skipped vertices are ones Grow leaves unchanged).
class VertexGrowthIndex {
public:
    // Groups `vertices` by direction; a vertex too short to have one goes into every pass.
    void Build(std::span<const Vector3> vertices);
    bool Empty() const { return count_ == 0; }
    // The vertex count Build saw.
    size_t Count() const { return count_; }

    // VertexGrowth::Grow over `vertices`, which must be the ones Build saw, moved only along their
    // own directions since; falls back to the whole pass when the count differs.
    bool Grow(std::span<Vector3> vertices, Vector3 contact, float rangePercentage, float speed);

    // Degrees added to every group's reach on top of VertexGrowth's own margin.
    static constexpr double kSlackDegrees = 0.5;
    // Cells across each face of the cube the directions are sorted on.
    static constexpr int kCells = 4;

private:
    struct Group {
        Vector3 axis;        // unit, the members' mean direction
        double spread = 0;   // degrees from the axis to its farthest member
        double cosReach = 1; // cosine of the reach for the range below, cached
        std::vector<int> members;
    };
    std::vector<Group> groups_;
    std::vector<int> always_;
    std::vector<int> listed_;
    size_t count_ = 0;
    float cachedRange_ = -1;
};

} // namespace pelto
