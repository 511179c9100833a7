#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Spline/SplinePoint.h"
#include "Engine/Spline/SplineSample.h"

#include <cstdint>
#include <vector>

namespace pelto {

// A smooth curve through control points in its object's local space (cubic Hermite between
// neighbours; a point without its own tangent gets one from its neighbours, scaled to each side's
// spacing so unevenly spaced points do not make loops). It is sampled by a normalised parameter over
// its whole length, evenly in arc length, so t = 0.5 lies halfway along however the points are
// spaced. The up of a sample is the local up (0, 1, 0) made square to the curve's direction and then
// turned about that direction by the roll (in the sense of Quaternion::AngleAxis: roll 90 turns it
// to the left). A curve that starts at the origin heading along +z with roll 0 starts with the
// object's own orientation, which is what lets two splines be joined end to start.
class Spline final : public Component {
public:
    const std::vector<SplinePoint>& points() const { return points_; }
    int pointCount() const { return static_cast<int>(points_.size()); }
    // Throw std::invalid_argument for a point with a coordinate, tangent or roll that is not finite
    // (the spline is left as it was).
    void SetPoints(std::vector<SplinePoint> points);
    void AddPoint(SplinePoint point);

    // Length of the whole curve in local units; 0 with fewer than two points.
    float Length() const;

    // t is clamped to [0, 1]. Throws std::invalid_argument for NaN and std::logic_error when the
    // spline has no points.
    SplineSample GetSampleAt(float t) const;
    // The sample `distance` along the curve from its start, clamped to [0, Length].
    SplineSample GetSampleAtDistance(float distance) const;

    // Moves on every change of the points.
    uint64_t version() const { return version_; }

    // Arc length is measured over this many chords per pair of points.
    static constexpr int kStepsPerSegment = 64;

private:
    void BuildTable() const;
    // The curve's velocity arriving at / leaving point `index`.
    Vector3 TangentIn(int index) const;
    Vector3 TangentOut(int index) const;
    Vector3 PositionAt(double u) const;
    Vector3 DerivativeAt(double u) const;
    float RollAt(double u) const;
    SplineSample SampleAtParameter(double u) const;
    double ParameterAtDistance(double distance) const;

    std::vector<SplinePoint> points_;
    // Length from the start at u = k / kStepsPerSegment (u counts segments).
    mutable std::vector<double> table_;
    mutable bool dirty_ = true;
    uint64_t version_ = 0;
};

} // namespace pelto
