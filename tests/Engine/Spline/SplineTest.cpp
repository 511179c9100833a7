/*
 * Checks how a Spline places, orients and measures samples along a curve through its points. The
 * parameter from 0 to 1 runs by length, not by point index, and several tests depend on that. A
 * sample carries a location, a rotation and an up direction in the space of the spline's object,
 * so the joining test applies the transform itself to compare world positions. The remaining tests
 * cover clamping, refused input and changes made after sampling.
 */
#include "Engine/Spline/Spline.h"

#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

class SplineTest : public test::EngineFixture {
protected:
    // Creates a new object for each call, so one test can hold several splines at once. The points
    // go through SetPoints, so invalid ones throw from here.
    Spline& MakeSpline(std::vector<SplinePoint> points, const char* name = "spline") {
        Spline& s = SceneObject::Create(name).AddComponent<Spline>();
        s.SetPoints(std::move(points));
        return s;
    }
};

// The tolerance applies to each axis separately, not to the distance between the two points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The atMiddle value is the place at half the length. For points at z = 0, 1 and 10 that is z = 5,
// although the middle point is at 1.
struct KnownCurve {
    const char* name;
    std::vector<SplinePoint> points;
    Vector3 atStart, atMiddle, atEnd;
};

TEST_F(SplineTest, SamplesKnownCurvesAtTheStartMiddleAndEnd) {
    const KnownCurve cases[] = {
        // The middle by length is not the middle point when the points are unevenly spaced.
        {"uneven points on a line",
         {{{0, 0, 0}}, {{0, 0, 1}}, {{0, 0, 10}}},
         {0, 0, 0},
         {0, 0, 5},
         {0, 0, 10}},
        // A symmetric arch: the middle by length is its top.
        {"symmetric arch", {{{0, 0, 0}}, {{5, 0, 5}}, {{10, 0, 0}}}, {0, 0, 0}, {5, 0, 5}, {10, 0, 0}},
        {"climb with set tangents",
         {{{0, 0, 0}, {0, 0, 4}}, {{0, 2, 8}, {0, 0, 4}}},
         {0, 0, 0},
         {0, 1, 4},
         {0, 2, 8}},
    };
    for (const KnownCurve& c : cases) {
        SCOPED_TRACE(c.name);
        Spline& s = MakeSpline(c.points);
        ExpectNear(s.GetSampleAt(0).location, c.atStart, 1e-4f);
        // The middle is allowed twenty times the error of the ends, which coincide with given
        // points.
        ExpectNear(s.GetSampleAt(0.5f).location, c.atMiddle, 2e-3f);
        ExpectNear(s.GetSampleAt(1).location, c.atEnd, 1e-4f);
    }
}

TEST_F(SplineTest, LengthOfAStraightSplineIsTheDistanceBetweenItsEnds) {
    EXPECT_NEAR(MakeSpline({{{1, 2, 3}}, {{1, 2, 13}}}).Length(), 10.0f, 1e-4f);
    // With fewer than two points there is nothing to measure, and the length is exactly zero
    // rather than an error.
    EXPECT_EQ(MakeSpline({{{1, 2, 3}}}).Length(), 0.0f);
    EXPECT_EQ(MakeSpline({}).Length(), 0.0f);
}

TEST_F(SplineTest, EqualStepsInTheParameterAreEqualDistancesAlongTheCurve) {
    // An S-bend over unevenly spaced points with a climb.
    Spline& s = MakeSpline({{{0, 0, 0}, {0, 0, 10}}, {{3, 1, 6}}, {{-2, 2, 14}}, {{0, 2, 30}, {0, 0, 10}}});
    // 200 steps need 201 samples, which is why the loop includes n itself.
    const int n = 200;
    std::vector<Vector3> p;
    for (int i = 0; i <= n; ++i) {
        p.push_back(s.GetSampleAt(static_cast<float>(i) / n).location);
    }
    const float step = s.Length() / n;
    float walked = 0;
    for (int i = 1; i <= n; ++i) {
        const float d = Vector3::Distance(p[static_cast<size_t>(i - 1)], p[static_cast<size_t>(i)]);
        // The distance measured is the straight chord, slightly shorter than the curve between two
        // samples, so each step is given 1% of leeway. If the parameter ran by point index, the
        // uneven spacing would break this at once.
        EXPECT_NEAR(d, step, step * 0.01f) << "between samples " << i - 1 << " and " << i;
        walked += d;
    }
    // Small errors of the same sign could pass every single step, so the sum is compared with the
    // length too.
    EXPECT_NEAR(walked, s.Length(), s.Length() * 1e-3f);
    ExpectNear(s.GetSampleAtDistance(s.Length() * 0.25f).location, s.GetSampleAt(0.25f).location, 1e-4f);
}

TEST_F(SplineTest, ASampleFacesAlongTheCurveWithItsUpSquareToIt) {
    Spline& s = MakeSpline({{{0, 0, 0}}, {{5, 0, 5}}, {{10, 3, 0}}});
    for (float t : {0.0f, 0.3f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(t);
        const SplineSample a = s.GetSampleAt(t);
        const SplineSample b = s.GetSampleAt(std::min(1.0f, t + 1e-3f));
        const SplineSample before = s.GetSampleAt(std::max(0.0f, t - 1e-3f));
        // The direction of travel is estimated from samples 0.001 to either side. At 0 and 1 the
        // clamping leaves only the inner neighbour, so it still points forward.
        const Vector3 along = (b.location - before.location).Normalized();
        EXPECT_GT(Vector3::Dot(a.forward(), along), 0.999f);
        EXPECT_NEAR(Vector3::Dot(a.up, a.forward()), 0.0f, 1e-5f);
        // The rotation and the up vector are separate results of a sample and have to agree.
        ExpectNear(a.rotation * Vector3::Up(), a.up, 1e-5f);
        EXPECT_GT(a.up.y, 0.0f);
    }
}

TEST_F(SplineTest, RollTurnsTheUpAboutTheCurveAndBlendsBetweenPoints) {
    // The heading is +z, so a roll of 90 degrees takes up to the left. Halfway the roll is 45
    // degrees, and up has equal parts left and upward, about 0.707 each.
    Spline& s = MakeSpline({{{0, 0, 0}, {}, 0}, {{0, 0, 10}, {}, 90}});
    ExpectNear(s.GetSampleAt(0).up, Vector3::Up(), 1e-5f);
    ExpectNear(s.GetSampleAt(1).up, Vector3::Left(), 1e-5f);
    const float half = std::sqrt(0.5f);
    ExpectNear(s.GetSampleAt(0.5f).up, Vector3(-half, half, 0), 1e-4f);
    // Roll turns about the heading, so the heading itself must not move.
    ExpectNear(s.GetSampleAt(1).forward(), Vector3::Forward(), 1e-5f);
}

TEST_F(SplineTest, ASplineStartedAtAnotherOnesEndJoinsItWithoutAGap) {
    // The first one bends, climbs and ends banked; the second starts at its origin heading along +z.
    Spline& first = MakeSpline({{{0, 0, 0}, {0, 0, 8}}, {{6, 1, 10}, {}, 0}, {{14, 3, 14}, {}, 20}}, "first");
    first.transform().SetPositionAndRotation({3, -1, 2}, Quaternion::Euler(0, 30, 0));
    Spline& second = MakeSpline({{{0, 0, 0}, {0, 0, 6}}, {{-4, 0, 12}}}, "second");

    const SplineSample end = first.GetSampleAt(1);
    const Transform& a = first.transform();
    const Vector3 endWorld = a.TransformPoint(end.location);
    // The object's rotation goes on the left, because the sample's rotation is applied first, in
    // the spline's own space.
    const Quaternion endRotation = a.rotation() * end.rotation;
    second.transform().SetPositionAndRotation(endWorld, endRotation);

    const SplineSample start = second.GetSampleAt(0);
    const Transform& b = second.transform();
    ExpectNear(b.TransformPoint(start.location), endWorld, 1e-4f);
    // The second spline's first sample adds no turn of its own, so its world rotation is the one
    // just assigned, bank included.
    EXPECT_EQ(b.rotation() * start.rotation, endRotation);
    ExpectNear(b.rotation() * start.up, a.rotation() * end.up, 1e-5f);
}

TEST_F(SplineTest, ParametersOutsideTheCurveAreClampedAndBadInputIsRefused) {
    Spline& s = MakeSpline({{{0, 0, 0}}, {{0, 0, 4}}});
    ExpectNear(s.GetSampleAt(-1).location, {0, 0, 0}, 1e-6f);
    ExpectNear(s.GetSampleAt(2).location, {0, 0, 4}, 1e-6f);
    ExpectNear(s.GetSampleAtDistance(99).location, {0, 0, 4}, 1e-6f);
    // NaN has no place in the range, so clamping cannot help and it is refused instead.
    EXPECT_THROW(s.GetSampleAt(std::nanf("")), std::invalid_argument);

    // The count and the version must both be unchanged afterwards, which means a point is checked
    // before anything is stored.
    const uint64_t version = s.version();
    EXPECT_THROW(s.SetPoints({{{0, 0, 0}}, {{0, std::nanf(""), 1}}}), std::invalid_argument);
    EXPECT_THROW(s.AddPoint({{0, 0, 0}, {}, INFINITY}), std::invalid_argument);
    EXPECT_EQ(s.pointCount(), 2);
    EXPECT_EQ(s.version(), version);

    EXPECT_THROW(MakeSpline({}).GetSampleAt(0.5f), std::logic_error);
}

TEST_F(SplineTest, OnePointIsASampleEverywhereAndChangesAreSeenAtOnce) {
    // A single point has no neighbour to head towards, so the direction comes from its tangent,
    // here along +x.
    Spline& s = MakeSpline({{{1, 2, 3}, {1, 0, 0}}});
    ExpectNear(s.GetSampleAt(0.7f).location, {1, 2, 3}, 1e-6f);
    ExpectNear(s.GetSampleAt(0.7f).forward(), Vector3::Right(), 1e-5f);

    // The spline has already been sampled, so lengths kept from the one-point curve would show up
    // here. The curve leaves along +x before turning to +z, which makes it a little longer than 6
    // and explains the wide tolerance.
    s.AddPoint({{1, 2, 9}});
    EXPECT_NEAR(s.Length(), 6.0f, 0.1f);
    ExpectNear(s.GetSampleAt(1).location, {1, 2, 9}, 1e-5f);
}

} // namespace
} // namespace pelto
