/*
 * Evaluates a cubic Hermite curve through a list of points and samples it by distance travelled.
 * Places on the curve are given by a parameter u, whose whole part picks the segment and whose
 * fraction is the place within it. BuildTable records the running length along the curve,
 * ParameterAtDistance inverts that table, and SampleAtParameter turns the resulting u into
 * location, rotation and up. Changing the points only sets dirty_; the next query that needs
 * lengths rebuilds the table, so a const call may write to it.
 */
#include "Engine/Spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelto {

namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One NaN would spread into the running lengths and spoil the ascending order that the search in
// ParameterAtDistance relies on.
void CheckPoint(const SplinePoint& p) {
    if (!Finite(p.position) || !Finite(p.tangent) || !std::isfinite(p.roll)) {
        throw std::invalid_argument("a spline point needs finite position, tangent and roll");
    }
}

} // namespace

// All points are checked before any is stored, so a throw keeps the old curve.
void Spline::SetPoints(std::vector<SplinePoint> points) {
    for (const SplinePoint& p : points) {
        CheckPoint(p);
    }
    points_ = std::move(points);
    dirty_ = true;
    ++version_;
}

void Spline::AddPoint(SplinePoint point) {
    CheckPoint(point);
    points_.push_back(point);
    dirty_ = true;
    ++version_;
}

// Tangent with which the curve arrives at point i. A nonzero stored tangent is used for both
// sides; a zero one means it is derived from the neighbours.
Vector3 Spline::TangentIn(int i) const {
    const SplinePoint& p = points_[static_cast<size_t>(i)];
    if (p.tangent.SqrMagnitude() > 0 || pointCount() < 2) {
        return p.tangent;
    }
    const int last = pointCount() - 1;
    if (i == 0) {
        // The first point has no incoming segment and borrows the outgoing tangent. This cannot
        // recurse further: with two or more points, TangentOut(0) returns without calling back.
        return TangentOut(0);
    }
    const Vector3 before = p.position - points_[static_cast<size_t>(i - 1)].position;
    if (i == last) {
        return before;
    }
    const Vector3 after = points_[static_cast<size_t>(i + 1)].position - p.position;
    const float a = before.Magnitude(), b = after.Magnitude();
    // In and out tangents share a direction but are scaled to their own segment. On a straight
    // line with a = 1 and b = 3 the sum has length 4, giving 1 in and 3 out. The test avoids
    // dividing by zero when both neighbours coincide with the point.
    return a + b > 0 ? (before + after) * (a / (a + b)) : Vector3();
}

Vector3 Spline::TangentOut(int i) const {
    const SplinePoint& p = points_[static_cast<size_t>(i)];
    if (p.tangent.SqrMagnitude() > 0 || pointCount() < 2) {
        return p.tangent;
    }
    const int last = pointCount() - 1;
    if (i == last) {
        return TangentIn(last);
    }
    const Vector3 after = points_[static_cast<size_t>(i + 1)].position - p.position;
    if (i == 0) {
        return after;
    }
    const Vector3 before = p.position - points_[static_cast<size_t>(i - 1)].position;
    const float a = before.Magnitude(), b = after.Magnitude();
    return a + b > 0 ? (before + after) * (b / (a + b)) : Vector3();
}

// Needs at least one point. Only the segment index is clamped, so u at the very end falls in the
// last segment with s = 1: with three points, u = 2 gives i = 1 and the position of the last
// point. A u beyond either end extends the end segment.
Vector3 Spline::PositionAt(double u) const {
    const int segments = pointCount() - 1;
    if (segments < 1) {
        return points_.front().position;
    }
    int i = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    const float s = static_cast<float>(u - i);
    const float s2 = s * s, s3 = s2 * s;
    const Vector3 p0 = points_[static_cast<size_t>(i)].position;
    const Vector3 p1 = points_[static_cast<size_t>(i + 1)].position;
    return p0 * (2 * s3 - 3 * s2 + 1) + TangentOut(i) * (s3 - 2 * s2 + s) + p1 * (-2 * s3 + 3 * s2) +
           TangentIn(i + 1) * (s3 - s2);
}

// Uses the derivatives of the four weights in PositionAt, so the two must change together.
Vector3 Spline::DerivativeAt(double u) const {
    const int segments = pointCount() - 1;
    if (segments < 1) {
        return TangentOut(0);
    }
    int i = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    const float s = static_cast<float>(u - i);
    const float s2 = s * s;
    const Vector3 p0 = points_[static_cast<size_t>(i)].position;
    const Vector3 p1 = points_[static_cast<size_t>(i + 1)].position;
    return p0 * (6 * s2 - 6 * s) + TangentOut(i) * (3 * s2 - 4 * s + 1) + p1 * (-6 * s2 + 6 * s) +
           TangentIn(i + 1) * (3 * s2 - 2 * s);
}

float Spline::RollAt(double u) const {
    const int segments = pointCount() - 1;
    if (segments < 1) {
        return points_.front().roll;
    }
    int i = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    const float s = static_cast<float>(u - i);
    // A plain linear blend with no wrapping: halfway between 350 and 10 is 180.
    return points_[static_cast<size_t>(i)].roll * (1 - s) + points_[static_cast<size_t>(i + 1)].roll * s;
}

// Entry k is the summed chord length from the start to u = k / kStepsPerSegment, beginning with 0.
// Fewer than two points leave the table empty, which callers treat as zero length.
void Spline::BuildTable() const {
    if (!dirty_) {
        return;
    }
    table_.clear();
    const int segments = pointCount() - 1;
    if (segments >= 1) {
        const int steps = segments * kStepsPerSegment;
        table_.reserve(static_cast<size_t>(steps) + 1);
        table_.push_back(0);
        Vector3 previous = PositionAt(0);
        double total = 0;
        for (int k = 1; k <= steps; ++k) {
            Vector3 p = PositionAt(static_cast<double>(k) / kStepsPerSegment);
            total += Vector3::Distance(previous, p);
            table_.push_back(total);
            previous = p;
        }
    }
    dirty_ = false;
}

float Spline::Length() const {
    BuildTable();
    return table_.empty() ? 0.0f : static_cast<float>(table_.back());
}

double Spline::ParameterAtDistance(double distance) const {
    BuildTable();
    if (table_.size() < 2) {
        return 0;
    }
    const double total = table_.back();
    distance = std::clamp(distance, 0.0, total);
    // The last entry at or below the distance; chords are short enough to interpolate linearly.
    auto it = std::upper_bound(table_.begin(), table_.end(), distance);
    // With entries 0, 2, 6 and distance 3, upper_bound stops at 6, so k = 1, frac = (3 - 2) / 4 =
    // 0.25 and the result is 1.25 / kStepsPerSegment.
    size_t k = static_cast<size_t>(std::max<ptrdiff_t>(0, (it - table_.begin()) - 1));
    // At the full length there is no next entry to interpolate towards, so the end parameter is
    // returned directly.
    if (k >= table_.size() - 1) {
        return static_cast<double>(table_.size() - 1) / kStepsPerSegment;
    }
    const double chord = table_[k + 1] - table_[k];
    const double frac = chord > 0 ? (distance - table_[k]) / chord : 0;
    return (static_cast<double>(k) + frac) / kStepsPerSegment;
}

SplineSample Spline::SampleAtParameter(double u) const {
    SplineSample sample;
    sample.location = PositionAt(u);
    Vector3 direction = DerivativeAt(u);
    if (direction.SqrMagnitude() < 1e-12f) {
        // A standstill in the curve (points on top of each other): look at where it goes next.
        const double h = 1.0 / kStepsPerSegment;
        direction = PositionAt(u + h) - PositionAt(u - h);
    }
    // Still no direction, as when all points coincide, so a fixed one gives LookRotation something
    // nonzero to work with.
    if (direction.SqrMagnitude() < 1e-12f) {
        direction = Vector3::Forward();
    }
    const Quaternion level = Quaternion::LookRotation(direction, Vector3::Up());
    // The roll is multiplied on the right, so it turns about the curve's own direction and not the
    // world's forward axis.
    sample.rotation = Quaternion::Normalize(level * Quaternion::AngleAxis(RollAt(u), Vector3::Forward()));
    sample.up = sample.rotation * Vector3::Up();
    return sample;
}

SplineSample Spline::GetSampleAt(float t) const {
    // Comparisons with NaN are false, so clamp would let it through.
    if (std::isnan(t)) {
        throw std::invalid_argument("spline parameter is NaN");
    }
    if (points_.empty()) {
        throw std::logic_error("spline \"" + name() + "\" has no points");
    }
    t = std::clamp(t, 0.0f, 1.0f);
    // The table must be current before its last entry is read. t is a share of the length, not of
    // the points: on a curve of length 8, t = 0.25 samples at distance 2.
    BuildTable();
    const double total = table_.empty() ? 0 : table_.back();
    return SampleAtParameter(ParameterAtDistance(total * t));
}

SplineSample Spline::GetSampleAtDistance(float distance) const {
    if (std::isnan(distance)) {
        throw std::invalid_argument("spline distance is NaN");
    }
    if (points_.empty()) {
        throw std::logic_error("spline \"" + name() + "\" has no points");
    }
    // ParameterAtDistance clamps, so a negative distance gives the start and one past the length
    // gives the end.
    return SampleAtParameter(ParameterAtDistance(distance));
}

} // namespace pelto
