/*
 * Checks how a trail records the path of its node and turns it into a ribbon. On each stepped
 * frame an enabled, emitting trail adds a point if the node is far enough from the last one, and
 * drops points older than its time. AppendRibbon lists the points from the oldest and, while
 * emitting, ends at the node's present position. The tests move the node and then step, as a move
 * alone records nothing.
 */
#include "Engine/Render/TrailRenderer.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/ComponentFrameList.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

// Moves its node one step along x in its late update, as a follow or an aim script would.
class LateMover : public Behaviour {
public:
    float step = 0.5f;
    void LateUpdate() override { transform().SetPosition(transform().position() + Vector3(step, 0, 0)); }
};

class TrailRendererTest : public test::EngineFixture {
protected:
    TrailRenderer& MakeTrail(Vector3 at = {}) {
        SceneObject& o = SceneObject::Create("Trail");
        o.transform().SetPosition(at);
        TrailRenderer& t = o.AddComponent<TrailRenderer>();
        return t;
    }

    static void Move(TrailRenderer& t, Vector3 by) {
        t.transform().SetPosition(t.transform().position() + by);
    }

    // AppendRibbon adds to the list it is given, so each call starts from an empty one.
    static std::vector<RibbonPoint> Ribbon(const TrailRenderer& t) {
        std::vector<RibbonPoint> out;
        t.AppendRibbon(out);
        return out;
    }
};

TEST_F(TrailRendererTest, ANodeMovingFurtherThanTheMinimumDistanceLeavesAPointEachTimeOldestFirst) {
    TrailRenderer& t = MakeTrail();
    t.minVertexDistance = 0.5f;
    Step();
    ASSERT_EQ(t.positionCount(), 1) << "the first frame marks where the trail starts";
    Move(t, {0.2f, 0, 0});
    Step();
    EXPECT_EQ(t.positionCount(), 1) << "0.2 is short of the minimum distance";
    // The distance is measured from the last recorded point, not from the last frame: 0.2 + 0.4 =
    // 0.6 is more than 0.5, though neither move is enough alone.
    Move(t, {0.4f, 0, 0});
    Step();
    ASSERT_EQ(t.positionCount(), 2);
    Move(t, {0, 1, 0});
    Step();
    ASSERT_EQ(t.positionCount(), 3);
    EXPECT_FLOAT_EQ(t.GetPosition(0).x, 0);
    EXPECT_FLOAT_EQ(t.GetPosition(1).x, 0.6f);
    EXPECT_FLOAT_EQ(t.GetPosition(2).y, 1);
    EXPECT_THROW(t.GetPosition(3), std::out_of_range);
    EXPECT_THROW(t.GetPosition(-1), std::out_of_range);
}

TEST_F(TrailRendererTest, TheDrawnStripAlwaysRunsOnToWhereTheNodeIsNow) {
    TrailRenderer& t = MakeTrail();
    t.minVertexDistance = 1;
    Step();
    Move(t, {0.3f, 0, 0});
    Step();
    ASSERT_EQ(t.positionCount(), 1);
    const auto ribbon = Ribbon(t);
    ASSERT_EQ(ribbon.size(), 2u) << "the recorded point and the node";
    EXPECT_FLOAT_EQ(ribbon.back().position.x, 0.3f);
}

TEST_F(TrailRendererTest, PointsAgeOutAfterTheTrailsTimeAndAStillNodeLeavesNothing) {
    TrailRenderer& t = MakeTrail();
    t.time = 0.5f;
    for (int i = 0; i < 10; ++i) {
        Move(t, {0.2f, 0, 0});
        Step();
    }
    EXPECT_EQ(t.positionCount(), 10);
    EXPECT_FALSE(Ribbon(t).empty());
    // Standing still from here: the points recorded while moving go one by one, then all of them.
    StepSeconds(0.4);
    // Only a range is checked, as the exact number depends on the frame length. After another 0.5
    // seconds even the newest point is older than the trail's time.
    const int halfway = t.positionCount();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 10);
    StepSeconds(0.5);
    EXPECT_EQ(t.positionCount(), 0);
    EXPECT_TRUE(Ribbon(t).empty()) << "nothing is drawn";
    StepSeconds(1);
    EXPECT_EQ(t.positionCount(), 0) << "a node that stays still adds no new point";
}

TEST_F(TrailRendererTest, ClearDropsEveryPointAndTheTrailStartsAgainAtTheNode) {
    TrailRenderer& t = MakeTrail();
    for (int i = 0; i < 5; ++i) {
        Move(t, {1, 0, 0});
        Step();
    }
    ASSERT_EQ(t.positionCount(), 5);
    t.Clear();
    EXPECT_EQ(t.positionCount(), 0);
    // After Clear there is no recorded point to join to the node, so the ribbon is empty, not a
    // single point.
    EXPECT_TRUE(Ribbon(t).empty());
    Step();
    ASSERT_EQ(t.positionCount(), 1);
    EXPECT_FLOAT_EQ(t.GetPosition(0).x, 5);
}

TEST_F(TrailRendererTest, NotEmittingAddsNoPointsStopsFollowingAndLetsTheOldOnesAgeOut) {
    TrailRenderer& t = MakeTrail();
    t.time = 1;
    for (int i = 0; i < 3; ++i) {
        Move(t, {1, 0, 0});
        Step();
    }
    ASSERT_EQ(t.positionCount(), 3);
    // The node goes on to x = 6 while the last recorded point stays at 3, which is where the
    // ribbon has to end.
    t.emitting = false;
    for (int i = 0; i < 3; ++i) {
        Move(t, {1, 0, 0});
        Step();
    }
    EXPECT_EQ(t.positionCount(), 3);
    const auto ribbon = Ribbon(t);
    ASSERT_EQ(ribbon.size(), 3u);
    EXPECT_FLOAT_EQ(ribbon.back().position.x, 3) << "the strip ends at the last point, not at the node";
    StepSeconds(1.1);
    EXPECT_EQ(t.positionCount(), 0);
    // The old points have all aged out, so emitting again starts a new trail at the node without
    // joining it to the old path.
    t.emitting = true;
    Step();
    EXPECT_EQ(t.positionCount(), 1);
}

TEST_F(TrailRendererTest, WidthAndColourGoFromTheStartValuesAtTheNodeToTheEndValuesAtTheOldestPoint) {
    TrailRenderer& t = MakeTrail();
    t.startWidth = 1;
    t.endWidth = 0;
    t.startColor = Color(1, 0, 0, 1);
    t.endColor = Color(0, 0, 1, 0);
    for (int i = 0; i < 5; ++i) {
        Step();
        Move(t, {1, 0, 0});
    }
    // Four recorded points a unit apart and the node a unit further.
    const auto ribbon = Ribbon(t);
    // Stepping before each move records x = 0, 1, 2, 3 and 4, and the last move leaves the node at
    // 5, which makes six.
    ASSERT_EQ(ribbon.size(), 6u);
    EXPECT_FLOAT_EQ(ribbon.front().width, 0);
    EXPECT_FLOAT_EQ(ribbon.back().width, 1);
    // Index 2 is 2 of the 5 units from the oldest point, so the width is 0 + 2/5 * (1 - 0) = 0.4,
    // and the alpha is the same.
    EXPECT_NEAR(ribbon[2].width, 0.4f, 1e-5f);
    EXPECT_EQ(ribbon.front().color, Color(0, 0, 1, 0));
    EXPECT_EQ(ribbon.back().color, Color(1, 0, 0, 1));
    EXPECT_NEAR(ribbon[2].color.a, 0.4f, 1e-5f) << "the alpha fades towards the old end";
}

TEST_F(TrailRendererTest, ATrailSeesWhereLateUpdatesLeftItsNodeThatSameFrame) {
    TrailRenderer& t = MakeTrail();
    t.minVertexDistance = 0.1f;
    LateMover& mover = t.gameObject().AddComponent<LateMover>();
    mover.step = 0.5f;
    Step(3);
    ASSERT_EQ(t.positionCount(), 3);
    // The mover adds 0.5 in each late update, so recording after it gives 0.5, 1 and 1.5.
    // Recording before it would start at 0.
    EXPECT_FLOAT_EQ(t.GetPosition(0).x, 0.5f);
    EXPECT_FLOAT_EQ(t.GetPosition(2).x, 1.5f);
}

TEST_F(TrailRendererTest, ADisabledTrailRecordsNothingAndADestroyedOneIsNoLongerStepped) {
    TrailRenderer& t = MakeTrail();
    t.SetEnabled(false);
    for (int i = 0; i < 3; ++i) {
        Move(t, {1, 0, 0});
        Step();
    }
    EXPECT_EQ(t.positionCount(), 0);
    t.SetEnabled(true);
    Step();
    EXPECT_EQ(t.positionCount(), 1);
    EXPECT_EQ(ComponentFrameList<TrailRenderer>::Count(E()), 1);
    DestroyImmediate(t.gameObject());
    EXPECT_EQ(ComponentFrameList<TrailRenderer>::Count(E()), 0);
    // Stepping on after the destruction shows that the frame loop no longer reaches the trail.
    Step(2);
}

} // namespace
} // namespace pelto
