/*
 * Checks a trail that stores a node's position every frame and draws it as a line. `worldList`
 * holds the points with their ages, oldest first, while the line renderers receive them newest
 * first. Two limits act separately: `time` drops old points from the list, and `length` shortens
 * only what is drawn. Most tests move a node, run frames and compare the list with the line; the
 * last one feeds `CutToLength` directly and needs no engine.
 */
#include "Lib/Effects/LimitTrailRenderer.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/LineRenderer.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace pelto {
namespace {

// The length of one step. Expected point counts are worked out from it, so it has to match what
// `Step` advances.
constexpr float kFrame = 1.0f / 60.0f;

class LimitTrailRendererTest : public test::EngineFixture {
protected:
    // `line` follows the latest call, so in a test that makes several trails the checks see only
    // the newest one's line.
    LimitTrailRenderer& MakeTrail(float time, float length = 10) {
        SceneObject& o = SceneObject::Create("Blade");
        line = &SceneObject::Create("Line").AddComponent<LineRenderer>();
        LimitTrailRenderer& trail = o.AddComponent<LimitTrailRenderer>();
        trail.time = time;
        trail.length = length;
        trail.lineRendererArray.push_back(*line);
        return trail;
    }

    LineRenderer* line = nullptr;
};

TEST_F(LimitTrailRendererTest, AStillNodeKeepsAboutItsTimeOfPointsAllOnOneSpot) {
    for (float time : {0.1f, 0.5f, 1.0f}) {
        LimitTrailRenderer& trail = MakeTrail(time);
        trail.transform().SetPosition({1, 2, 3});
        // Two seconds outlast the longest time tested, so the list has stopped growing when it is
        // measured.
        StepSeconds(2);
        // The points younger than `time`, plus the one older that stays as the far end.
        ASSERT_GE(trail.worldList.size(), 3u);
        EXPECT_LE(trail.worldList[1].age, time + 1e-4f) << "time " << time;
        EXPECT_GT(trail.worldList[0].age, time - 1e-4f) << "time " << time;
        // For 0.1 s this is 6 + 1 = 7 points, for 1 s it is 61. The margin allows for ages that
        // are sums of rounded frame times.
        EXPECT_NEAR(static_cast<float>(trail.worldList.size()), time / kFrame + 1, 1.5f) << "time " << time;
        ASSERT_EQ(line->positionCount(), static_cast<int>(trail.worldList.size()));
        for (int i = 0; i < line->positionCount(); ++i) {
            EXPECT_EQ(line->GetPosition(i), Vector3(1, 2, 3));
        }
    }
}

TEST_F(LimitTrailRendererTest, AMovingNodesLineRunsFromWhereItIsBackNoOlderThanItsTime) {
    // The length of 100 is out of reach for 60 frames at one unit each, so only the time limits
    // this trail.
    LimitTrailRenderer& trail = MakeTrail(0.25f, 100);
    for (int frame = 0; frame < 60; ++frame) {
        trail.transform().SetPosition({static_cast<float>(frame), 0, 0});
        Step();
    }
    ASSERT_GE(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(0), Vector3(59, 0, 0));
    // 0.25 s at one unit a frame, and the one older point at the far end.
    const float reach = 59 - line->GetPosition(line->positionCount() - 1).x;
    // 0.25 s is 15 frames and so 15 units; the older end point adds at most one more.
    EXPECT_GE(reach, 0.25f / kFrame - 1e-3f);
    EXPECT_LE(reach, 0.25f / kFrame + 1 + 1e-3f);
    for (int i = 1; i < line->positionCount(); ++i) {
        EXPECT_LT(line->GetPosition(i).x, line->GetPosition(i - 1).x) << "newest first";
    }
}

TEST_F(LimitTrailRendererTest, TheDrawnLineStopsAtItsLengthAlongTheLastSegment) {
    LimitTrailRenderer& trail = MakeTrail(10, 4.5f);
    for (int frame = 0; frame < 20; ++frame) {
        trail.transform().SetPosition({static_cast<float>(frame), 0, 0});
        Step();
    }
    // The points are 19, 18, 17, 16 and 15, which use up 4 units, and then a new end half-way to
    // 14, at 14.5. The time of 10 s drops nothing in 20 frames.
    ASSERT_EQ(line->positionCount(), 6);
    EXPECT_EQ(line->GetPosition(0), Vector3(19, 0, 0));
    EXPECT_NEAR(line->GetPosition(5).x, 14.5f, 1e-5f);
    // Every point is still stored: the length only cuts what is drawn.
    EXPECT_EQ(trail.worldList.size(), 20u);
}

TEST_F(LimitTrailRendererTest, AddPositionMovesTheWholeTrailAndLeavesTheAges) {
    LimitTrailRenderer& trail = MakeTrail(1);
    // Points are inserted by hand, older first as the list is ordered, and no frame runs, so the
    // ages can be compared unchanged.
    trail.InsertPosition({0, 0, 0}, 0.5f);
    trail.InsertPosition({1, 0, 0}, 0.25f);
    trail.AddPosition({0, 0, -3});
    ASSERT_EQ(trail.worldList.size(), 2u);
    EXPECT_EQ(trail.worldList[0].position, Vector3(0, 0, -3));
    EXPECT_EQ(trail.worldList[1].position, Vector3(1, 0, -3));
    EXPECT_FLOAT_EQ(trail.worldList[0].age, 0.5f);
    EXPECT_FLOAT_EQ(trail.worldList[1].age, 0.25f);
}

TEST_F(LimitTrailRendererTest, BecomingActiveAgainStartsAFreshTrail) {
    LimitTrailRenderer& trail = MakeTrail(1);
    trail.transform().SetPosition({5, 0, 0});
    Step(10);
    trail.gameObject().SetActive(false);
    trail.transform().SetPosition({-5, 0, 0});
    trail.gameObject().SetActive(true);
    Step();
    // A single point means the ten old ones were dropped; otherwise the line would stretch from x
    // = 5 to x = -5.
    ASSERT_EQ(trail.worldList.size(), 1u);
    EXPECT_EQ(trail.worldList[0].position, Vector3(-5, 0, 0));
}

TEST_F(LimitTrailRendererTest, ALineRendererGoneFromTheArrayIsSkipped) {
    LimitTrailRenderer& trail = MakeTrail(1);
    // The renderer is destroyed while the array still refers to it. The trail has to go on
    // collecting its points, one for each of the three frames.
    Lifecycle::DestroyNow(line->gameObject());
    Step(3);
    EXPECT_EQ(trail.localList.size(), 3u);
}

TEST(LimitTrailRendererCutTest, CutsOnlyAtTheOldEnd) {
    struct Case {
        std::vector<Vector3> points;
        float length;
        std::vector<Vector3> expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The segments are 1, 2 and 4 long, 7 in all. A length of 5 uses up the first two and 2 of the
    // last, ending at (3, 2, 0). Zero, negative and NaN lengths leave just the first point, and a
    // cut that falls on a point, as with length 1, adds no duplicate.
    const std::vector<Vector3> line{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 4, 0}};
    const std::vector<Case> cases{
        {{}, 5, {}},
        {{{2, 2, 2}}, 0, {{2, 2, 2}}},
        {line, 0, {{0, 0, 0}}},
        {line, -1, {{0, 0, 0}}},
        {line, nan, {{0, 0, 0}}},
        {line, 0.5f, {{0, 0, 0}, {0.5f, 0, 0}}},
        {line, 1, {{0, 0, 0}, {1, 0, 0}}},
        {line, 2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {line, 5, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 2, 0}}},
        {line, 7, line},
        {line, inf, line},
        // Points on one spot cost no length.
        {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 0.1f, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
    };
    // One output vector serves all cases, so `CutToLength` has to replace its old contents and not
    // append to them.
    std::vector<Vector3> out;
    for (const Case& c : cases) {
        LimitTrailRenderer::CutToLength(c.points, c.length, out);
        // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
        // size of `out`.
        ASSERT_EQ(out.size(), c.expected.size()) << "length " << c.length;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(Vector3::Distance(out[i], c.expected[i]), 0, 1e-5f)
                << "length " << c.length << " #" << i;
        }
    }
}

} // namespace
} // namespace pelto
