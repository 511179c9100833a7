/*
 * Checks the ribbon that a LineRenderer builds from its points: where those points land, how loops
 * close, how width and colour run along the length, and which input is refused. Each test makes a
 * line on a fresh node, sets its points and fields, then reads the result through Ribbon(), so
 * settings take effect when the ribbon is asked for and a test can change one and ask again.
 */
#include "Engine/Render/LineRenderer.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Quaternion.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

class LineRendererTest : public test::EngineFixture {
protected:
    LineRenderer& MakeLine(Vector3 at, Quaternion turn = Quaternion::Identity()) {
        SceneObject& o = SceneObject::Create("Line");
        o.transform().SetPositionAndRotation(at, turn);
        return o.AddComponent<LineRenderer>();
    }

    // The vector starts empty, so the size a test sees is the number of points this one call
    // appended.
    static std::vector<RibbonPoint> Ribbon(const LineRenderer& l) {
        std::vector<RibbonPoint> out;
        l.AppendRibbon(out);
        return out;
    }

    // Placing points through a quaternion rounds, so positions are compared within 1e-5 on each
    // axis.
    static void ExpectNear(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
};

TEST_F(LineRendererTest, PointsAreInTheWorldOrInTheNodesOwnSpace) {
    const Vector3 points[] = {{1, 0, 0}, {0, 2, 0}};
    struct Case {
        bool world;
        Vector3 first, second;
    };
    // The node stands at (10, 0, 0) turned a quarter round y: its +X points along the world's -Z.
    for (const Case& c : {Case{true, {1, 0, 0}, {0, 2, 0}}, Case{false, {10, 0, -1}, {10, 2, 0}}}) {
        // In the local case (1, 0, 0) turns to (0, 0, -1) and the node's offset makes it (10, 0,
        // -1). (0, 2, 0) lies on the turning axis, so it is merely moved, to (10, 2, 0).
        LineRenderer& line = MakeLine({10, 0, 0}, Quaternion::Euler(0, 90, 0));
        line.useWorldSpace = c.world;
        line.SetPositions(points);
        const auto ribbon = Ribbon(line);
        ASSERT_EQ(ribbon.size(), 2u) << "world space: " << c.world;
        ExpectNear(ribbon[0].position, c.first);
        ExpectNear(ribbon[1].position, c.second);
        EXPECT_EQ(line.GetPosition(0), points[0]) << "the points read back as they were given";
    }
}

TEST_F(LineRendererTest, ALocalLineFollowsItsNodeWhenItMoves) {
    LineRenderer& line = MakeLine({0, 0, 0});
    line.useWorldSpace = false;
    // Point 0 is never set: the expected (3, 0, 0) relies on new points starting at the origin.
    line.SetPositionCount(2);
    line.SetPosition(1, {0, 1, 0});
    line.transform().SetPosition({3, 0, 0});
    const auto ribbon = Ribbon(line);
    ASSERT_EQ(ribbon.size(), 2u);
    ExpectNear(ribbon[0].position, {3, 0, 0});
    ExpectNear(ribbon[1].position, {3, 1, 0});
}

TEST_F(LineRendererTest, ALoopEndsOnItsFirstPointAgainAndAnOpenLineDoesNot) {
    const Vector3 square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    LineRenderer& line = MakeLine({});
    line.SetPositions(square);
    EXPECT_EQ(Ribbon(line).size(), 4u);
    line.loop = true;
    const auto ribbon = Ribbon(line);
    ASSERT_EQ(ribbon.size(), 5u);
    ExpectNear(ribbon.back().position, square[0]);
    // The closing point shares its position with the first but has along 1, not 0, so width and
    // colour reach their end values there.
    EXPECT_FLOAT_EQ(ribbon.back().along, 1);
    EXPECT_FLOAT_EQ(ribbon[2].along, 0.5f) << "halfway round the four unit sides";
    // Two points have nothing to close.
    line.SetPositions(std::span<const Vector3>(square, 2));
    EXPECT_EQ(Ribbon(line).size(), 2u);
}

TEST_F(LineRendererTest, WidthAndColourGoFromStartToEndByLengthAlongTheLine) {
    // The segments are 1 and 3 long, so the middle point lies at 1/4. Its width is 0.2 + 0.25 *
    // 0.8 = 0.4 and its alpha 1 - 0.25 = 0.75; going by point number would give 0.6 and 0.5.
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}};
    LineRenderer& line = MakeLine({});
    line.SetPositions(points);
    line.startWidth = 0.2f;
    line.endWidth = 1;
    line.startColor = Color(1, 1, 1, 1);
    line.endColor = Color(0, 0, 0, 0);
    const auto ribbon = Ribbon(line);
    ASSERT_EQ(ribbon.size(), 3u);
    EXPECT_FLOAT_EQ(ribbon[0].width, 0.2f);
    EXPECT_NEAR(ribbon[1].width, 0.4f, 1e-5f) << "a quarter of the length along";
    EXPECT_FLOAT_EQ(ribbon[2].width, 1);
    EXPECT_NEAR(ribbon[1].color.a, 0.75f, 1e-5f);
}

TEST_F(LineRendererTest, FewerThanTwoPointsDrawNothingAndBadIndicesAreRefused) {
    LineRenderer& line = MakeLine({});
    EXPECT_TRUE(Ribbon(line).empty());
    line.SetPositionCount(1);
    EXPECT_TRUE(Ribbon(line).empty());
    // With one point the valid index is 0, so 1 is the first index past the end.
    EXPECT_THROW(line.SetPosition(1, {}), std::out_of_range);
    EXPECT_THROW(line.GetPosition(-1), std::out_of_range);
    EXPECT_THROW(line.SetPositionCount(-2), std::invalid_argument);
    EXPECT_EQ(line.positionCount(), 1) << "a refused call changes nothing";
}

} // namespace
} // namespace pelto
