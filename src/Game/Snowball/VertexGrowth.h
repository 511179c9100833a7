#pragma once

#include "Engine/Math/Vector3.h"

#include <span>

namespace pelto {

// The ball's growth toward one snow contact: every vertex within the growth range of the contact's
// direction moves outward, the more the nearer it lies to that direction. `contact` is in the
// vertices' own space, seen from their centre. The weight of a vertex at `a` degrees from the
// contact is max(0, (180 - a / rangePercentage) / 180); a vertex with a weight above 0 moves by
// its own direction times `speed` times the weight.
//
// A ball grows once per pressed snow vertex over all of its vertices, so Grow skips, with a cheap
// dot-product test, the vertices that lie clearly outside the range and gives every other vertex
// the very same arithmetic as GrowPlain: the results are identical to the bit.
class VertexGrowth {
public:
    // The rule for one vertex; true when it moved (its weight was above 0).
    static bool GrowVertex(Vector3& vertex, Vector3 contact, float rangePercentage, float speed);

    // Every vertex through GrowVertex, in order; true when any moved.
    static bool GrowPlain(std::span<Vector3> vertices, Vector3 contact, float rangePercentage, float speed);

    // The same result as GrowPlain, bit for bit.
    static bool Grow(std::span<Vector3> vertices, Vector3 contact, float rangePercentage, float speed);

    // The same as Grow for the listed vertices only (all of them when `all`), each treated exactly
    // as Grow treats it: a caller that knows which vertices lie far outside the range may skip them.
    static bool GrowListed(std::span<Vector3> vertices, std::span<const int> listed, bool all,
                           Vector3 contact, float rangePercentage, float speed);

    // Whether Grow skips vertices by the cone test for this contact, range and speed (otherwise it
    // asks the rule of every vertex).
    static bool ConeTestApplies(Vector3 contact, float rangePercentage, float speed);

    // Degrees beyond the growth range within which Grow still asks GrowVertex: far more than the
    // rounding of either angle test, far less than the range itself.
    static constexpr float kMarginDegrees = 0.5f;
};

} // namespace pelto
