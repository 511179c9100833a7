/*
 * Tests the snow field that Road builds over a spline segment: the vertex grid, the pressing of
 * snow by a ball or a trigger volume, and the mesh kept in step with it. A typical test builds a
 * segment with MakeRoad, calls Initialize with width 10, density 4 and snow heights 0.2 to 0.3,
 * then drives MoveBall or Collision. The results are read from Road's own vertices, usedArray and
 * mesh, which those calls change in place, so a test copies the earlier state or works out the
 * expected result before the call. Volumes meant to press snow during the build must exist before
 * Initialize runs.
 */
#include "Game/Snowball/Road.h"
#include "App/Scenes/SnowballBall.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Spline/Spline.h"
#include "Engine/Spline/SplineMeshTiler.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pelto {
namespace {

// Builds segments and balls in the engine fixture's scene and reads Road's flat arrays by row and
// column. Rows run along the spline and columns across it.
class RoadTest : public test::EngineFixture {
protected:
    // A segment whose spline is `points`, with a surface and a snow holder, not yet initialised.
    Road& MakeRoad(std::vector<SplinePoint> points, Vector3 position = {}, Quaternion rotation = {}) {
        // Initialize needs the spline, so the references are wired by hand here and the call is
        // left to the test. That leaves room to add trigger volumes under the segment first.
        SceneObject& root = SceneObject::Create("Road");
        root.transform().SetPosition(position);
        root.transform().SetRotation(rotation);
        auto& spline = root.AddComponent<Spline>();
        spline.SetPoints(std::move(points));
        auto& tiler = root.AddComponent<SplineMeshTiler>();
        // Wider than the field of 10 that the tests ask for, so the field's width comes from
        // Initialize's argument and not from the tiler.
        tiler.width = 12;
        SceneObject& snow = SceneObject::Create("Snow", &root.transform());
        Road& road = root.AddComponent<Road>();
        road.roadSpline = &spline;
        road.roadMeshTiling = &tiler;
        road.snowMeshFilter = &snow.AddComponent<MeshFilter>();
        return road;
    }

    // The segment starts at the origin and is not turned, so its local vertices equal world
    // positions and tests can compare them with a ball's position directly.
    Road& Straight(float length) { return MakeRoad({{{0, 0, 0}}, {{0, 0, length}}}); }

    // A ball-sized sphere collider at a world position.
    SphereCollider& Ball(Vector3 position, float radius) {
        SceneObject& ball = SceneObject::Create("Ball");
        ball.transform().SetPosition(position);
        auto& sphere = ball.AddComponent<SphereCollider>();
        sphere.SetRadius(radius);
        return sphere;
    }

    // Row-major lookup: with 41 columns, row 2 column 3 is index 3 + 41 * 2 = 85. The result is in
    // the segment's local space, not the world's.
    static Vector3 Vertex(const Road& road, int row, int column) {
        return road.vertices[static_cast<size_t>(column + road.xSize * row)];
    }
    // The triangles of the field as its grid lays them out, rows of quads in order.
    static std::vector<int> GridTriangles(const Road& road) {
        std::vector<int> t;
        for (int i = 0; i + 1 < road.zSize; ++i) {
            for (int j = 0; j + 1 < road.xSize; ++j) {
                const int a = j + road.xSize * i;
                // Two triangles for each quad, sharing the diagonal from a + 1 to a + xSize. With
                // 41 columns the first quad gives 0, 41, 1 and 1, 41, 42. The collapse test
                // compares index by index, so the corner order matters as well as the set of
                // corners.
                t.insert(t.end(), {a, a + road.xSize, a + 1, a + 1, a + road.xSize, a + road.xSize + 1});
            }
        }
        return t;
    }
    // True for pressed snow, and also for the side columns from the moment the field is built. A
    // test that counts pressed snow therefore has to leave those two columns out.
    static bool Used(const Road& road, int row, int column) {
        return road.usedArray[static_cast<size_t>(column + road.xSize * row)];
    }
};

// Width 10 at 4 per unit gives 10 * 4 + 1 = 41 columns. The length 30.7 counts as 30 whole units,
// giving 30 * 4 + 1 = 121 rows.
TEST_F(RoadTest, AFieldHasAColumnEveryQuarterUnitAndARowPerQuarterOfWholeLength) {
    Road& road = Straight(30.7f);
    road.Initialize(10, 4, 0.2f, 0.3f);
    EXPECT_EQ(road.xSize, 41);
    EXPECT_EQ(road.zSize, 121);
    EXPECT_EQ(road.mesh->vertexCount(), 41 * 121);
    // Six indices for each of the 40 by 120 quads, one fewer than the vertices in each direction.
    EXPECT_EQ(road.mesh->triangles().size(), 6u * 40 * 120);
    // The filter shares the very mesh that Road edits, so later pressing shows without assigning
    // it again.
    EXPECT_EQ(road.snowMeshFilter->sharedMesh, road.mesh);
    EXPECT_FLOAT_EQ(road.maxHeight, 0.3f);
    // Inner vertices stand between the heights, within a tenth of their grid place; the side
    // columns sit 0.1 below the road.
    for (int i = 0; i < road.zSize; ++i) {
        for (int j = 0; j < road.xSize; ++j) {
            const Vector3 v = Vertex(road, i, j);
            const bool edge = j == 0 || j == road.xSize - 1;
            EXPECT_EQ(Used(road, i, j), edge);
            if (edge) {
                EXPECT_FLOAT_EQ(v.y, -0.1f);
                EXPECT_FLOAT_EQ(v.x, j == 0 ? -5.0f : 5.0f);
            } else {
                EXPECT_GE(v.y, 0.2f);
                EXPECT_LE(v.y, 0.3f);
                EXPECT_NEAR(v.x, j * 0.25f - 5, 0.1f + 1e-5f);
            }
            // The 120 gaps between rows are stretched over the full 30.7, about 0.256 each, so the
            // last row still lands on the segment's end despite the rounded row count.
            const float z = 30.7f * static_cast<float>(i) / 120;
            EXPECT_NEAR(v.z, z, 0.1f + 1e-4f);
        }
    }
}

// Segments laid end to end meet without a seam only if their border rows agree, whatever the
// length or bend. One straight and one curved segment are compared for that reason.
TEST_F(RoadTest, TheFirstAndLastRowsOfEverySegmentHaveTheSameOffsets) {
    Road& a = Straight(12.3f);
    Road& b = MakeRoad({{{0, 0, 0}, {0, 0, 10}}, {{6, -2, 14}}, {{10, -3, 25}, {0, 0, 10}}});
    a.Initialize(10, 4, 0.2f, 0.3f);
    b.Initialize(10, 4, 0.2f, 0.3f);
    // Offsets in each row's own frame: the vertex carried back from its spline sample.
    auto offsets = [](const Road& road, int row) {
        const float t = static_cast<float>(row) / static_cast<float>(road.zSize - 1);
        const SplineSample s = road.roadSpline->GetSampleAt(t);
        std::vector<Vector3> out;
        for (int j = 0; j < road.xSize; ++j) {
            // Removing the sample's position and rotation leaves just the offset from the spline,
            // so rows at different places and headings can be compared.
            out.push_back(Quaternion::Inverse(s.rotation) * (Vertex(road, row, j) - s.location));
        }
        return out;
    };
    const auto aFirst = offsets(a, 0), aLast = offsets(a, a.zSize - 1);
    const auto bFirst = offsets(b, 0), bLast = offsets(b, b.zSize - 1);
    for (int j = 0; j < a.xSize; ++j) {
        EXPECT_NEAR((aFirst[j] - aLast[j]).Magnitude(), 0, 1e-5f) << j;
        EXPECT_NEAR((aFirst[j] - bFirst[j]).Magnitude(), 0, 1e-5f) << j;
        EXPECT_NEAR((aFirst[j] - bLast[j]).Magnitude(), 0, 1e-5f) << j;
    }
    // The rows between draw from the engine's random source: not all alike.
    EXPECT_NE(Vertex(a, 1, 5).y - Vertex(a, 0, 5).y, 0.0f);
}

// A turn of 90 degrees about y carries local +z onto world +x. The midpoint (0, 0, 5) becomes (5,
// 0, 0), and adding the placement (3, 1, 2) gives (8, 1, 2); the end at 10 gives (13, 1, 2).
TEST_F(RoadTest, SamplesAreCarriedIntoTheWorldByTheSegmentsPlacement) {
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    Road& road = MakeRoad({{{0, 0, 0}}, {{0, 0, 10}}}, Vector3(3, 1, 2), turn);
    road.Initialize(10, 4, 0.2f, 0.3f);
    const RoadSample s = road.GetSampleWorld(0.5f);
    EXPECT_EQ(s.position, Vector3(8, 1, 2));
    EXPECT_EQ(s.rotation, turn);
    EXPECT_EQ(s.up, Vector3::Up());
    EXPECT_EQ(road.CenterPosition(), s.position);
    EXPECT_FLOAT_EQ(road.Length(), 10);
    EXPECT_EQ(road.GetSampleWorld(1).position, Vector3(13, 1, 2));
}

TEST_F(RoadTest, EachSnowVertexFeedsTheBallOnceAndIsPressedBelowTheRoad) {
    Road& road = Straight(20);
    road.Initialize(10, 4, 0.2f, 0.3f);
    // A copy, because MoveBall moves the vertices in place and the checks below need where the
    // snow stood before.
    const std::vector<Vector3> before = road.vertices;
    SphereCollider& ball = Ball(Vector3(1, 0.5f, 10), 0.8f);

    std::vector<Vector3> reported;
    auto gather = [&](Vector3 p) { reported.push_back(p); };
    road.MoveBall(0.5f, 0.8f, ball, gather);

    // Exactly the vertices inside the ball, at their places before pressing.
    std::vector<Vector3> inside;
    // Walks the vertices in index order, which is also the order MoveBall must report them in, as
    // the lists are compared element by element. The remainder by xSize is the column: indices 40
    // and 41 are the right edge of row 0 and the left edge of row 1.
    for (size_t k = 0; k < before.size(); ++k) {
        const bool edge = k % static_cast<size_t>(road.xSize) == 0 ||
                          k % static_cast<size_t>(road.xSize) == static_cast<size_t>(road.xSize - 1);
        if (!edge && (before[k] - Vector3(1, 0.5f, 10)).SqrMagnitude() < 0.8f * 0.8f) {
            inside.push_back(before[k]);
        }
    }
    ASSERT_FALSE(inside.empty());
    ASSERT_EQ(reported.size(), inside.size());
    for (size_t k = 0; k < inside.size(); ++k) {
        EXPECT_EQ(reported[k], inside[k]);
    }
    for (size_t k = 0; k < before.size(); ++k) {
        const Vector3 moved = road.vertices[k] - before[k];
        if (road.usedArray[k] && (before[k] - Vector3(1, 0.5f, 10)).SqrMagnitude() < 0.64f) {
            // The drop is the same 0.4 for each pressed vertex, so even snow at the greatest
            // height of 0.3 ends at -0.1, level with the side columns.
            EXPECT_EQ(moved, Vector3(0, -0.4f, 0)) << k;
            EXPECT_LE(road.vertices[k].y, -0.1f + 1e-6f);
        }
    }
    // The mesh holds its own vertices, so this catches a press that changes Road's array without
    // passing it on.
    EXPECT_EQ(road.mesh->vertices(), road.vertices);

    // The same ball again: nothing left to gather there.
    reported.clear();
    // The pressed vertices are now marked used, and that mark keeps them from being reported twice
    // even though the ball has not moved.
    road.MoveBall(0.5f, 0.8f, ball, gather);
    EXPECT_TRUE(reported.empty());
}

// Rows here are 0.25 apart, so a reach of 0.8 spans 3.2 rows and the window from parameter 0 ends
// at row 4, z = 1. The ball's collider begins at z = 9.2. The second call puts the window around
// row 40, where the ball is, and finds the snow the first call left alone.
TEST_F(RoadTest, OnlyTheRowsWithinTheBallsReachAreVisited) {
    Road& road = Straight(20);
    road.Initialize(10, 4, 0.2f, 0.3f);
    // The ball's parameter says the start of the road while its collider stands at the middle: the
    // row window (rows 0 to 4) holds none of the vertices inside the collider.
    SphereCollider& ball = Ball(Vector3(0, 0.5f, 10), 0.8f);
    int reports = 0;
    road.MoveBall(0, 0.8f, ball, [&](Vector3) { ++reports; });
    EXPECT_EQ(reports, 0);
    road.MoveBall(0.5f, 0.8f, ball, [&](Vector3) { ++reports; });
    EXPECT_GT(reports, 0);
}

// A lopsided hull ball, turned, on a segment far from the origin (where rounding is coarse): the
// snow it presses, step after step, is exactly the snow its collider says it holds.
TEST_F(RoadTest, AHullBallPressesExactlyTheSnowItsColliderHolds) {
    Road& road = MakeRoad({{{0, 0, 0}}, {{0, 0, 20}}}, Vector3(400, 30, -700), Quaternion::Euler(0, 35, 0));
    road.Initialize(10, 4, 0.2f, 0.3f);
    auto mesh = SnowballBall::Icosphere(0.8f, 2);
    std::vector<Vector3> lopsided = mesh->vertices();
    for (Vector3& v : lopsided) {
        // Stretches the +z half by up to 0.3 * 0.8 = 0.24, so the farthest vertex is about 0.99
        // from the centre. The reach of 1.6 passed to MoveBall covers that however the hull is
        // turned.
        v *= 1 + 0.3f * std::max(0.0f, v.z);
    }
    // The stretched vertices go in before the collider is given the mesh, so the hull is that of
    // the lopsided shape and not of the round one.
    mesh->SetVertices(lopsided);
    SceneObject& node = SceneObject::Create("Ball");
    node.transform().SetRotation(Quaternion::Euler(17, 40, 5));
    auto& hull = node.AddComponent<MeshCollider>();
    hull.SetConvex(true);
    hull.SetSharedMesh(mesh);

    const Transform& segment = road.transform();
    size_t pressed = 0;
    for (int step = 0; step <= 20; ++step) {
        const float t = 0.3f + 0.02f * static_cast<float>(step);
        const RoadSample s = road.GetSampleWorld(t);
        // Swings the ball up to 2 units to either side as it advances from parameter 0.3 to 0.7,
        // so successive steps meet both fresh and already pressed snow.
        node.transform().SetPosition(s.position + s.rotation * Vector3(2 * std::sin(step * 0.7f), 0.45f, 0));
        // Worked out before MoveBall at each step, since the call moves vertices and marks them
        // used.
        std::vector<Vector3> expected;
        for (size_t k = 0; k < road.vertices.size(); ++k) {
            const Vector3 world = segment.position() + segment.rotation() * road.vertices[k];
            // ClosestPoint gives back the point itself when it lies inside the collider, so
            // equality is the test for being held. Snow pressed in earlier steps is skipped
            // because it is not reported again.
            if (!road.usedArray[k] && hull.ClosestPoint(world) == world) {
                expected.push_back(world);
            }
        }
        std::vector<Vector3> reported;
        road.MoveBall(t, 1.6f, hull, [&](Vector3 p) { reported.push_back(p); });
        ASSERT_EQ(reported, expected) << "step " << step;
        pressed += reported.size();
    }
    // Guards against passing on empty lists, as two empty lists would match at each step.
    EXPECT_GT(pressed, 100u);
}

TEST_F(RoadTest, SideColumnsAreNeverReportedOrMoved) {
    Road& road = Straight(10);
    // A trigger volume over the whole field when it is built, and a ball bigger than the road.
    SceneObject& cover = SceneObject::Create("Cover", &road.transform());
    cover.transform().SetLocalPosition(Vector3(0, 0, 5));
    auto& box = cover.AddComponent<BoxCollider>();
    // Centred at z = 5, the box spans x from -10 to 10 and z from -1 to 11, which takes in the
    // whole 10 by 10 field, side columns included.
    box.SetSize(Vector3(20, 4, 12));
    box.SetIsTrigger(true);
    std::vector<Vector3> edgesBefore;
    road.Initialize(10, 4, 0.2f, 0.3f);
    for (int i = 0; i < road.zSize; ++i) {
        // Recorded after the build, so the comparison at the end is about the ball's pass. Two
        // entries go in per row, left then right, which is why row i is read back at 2 * i and 2 *
        // i + 1.
        edgesBefore.push_back(Vertex(road, i, 0));
        edgesBefore.push_back(Vertex(road, i, road.xSize - 1));
        EXPECT_LT(Vertex(road, i, road.xSize / 2).y, 0) << "the trigger pressed the inner snow";
    }
    SphereCollider& ball = Ball(Vector3(0, 0, 5), 30);
    std::vector<Vector3> reported;
    road.MoveBall(0.5f, 30, ball, [&](Vector3 p) { reported.push_back(p); });
    EXPECT_TRUE(reported.empty()) << "everything inside was pressed already, the edges are never reported";
    for (int i = 0; i < road.zSize; ++i) {
        EXPECT_EQ(Vertex(road, i, 0), edgesBefore[static_cast<size_t>(2 * i)]);
        EXPECT_EQ(Vertex(road, i, road.xSize - 1), edgesBefore[static_cast<size_t>(2 * i + 1)]);
    }
}

// The volume hangs under the segment before Initialize, and the test never calls Collision for the
// first press: building the field does it.
TEST_F(RoadTest, ATriggerVolumeLeavesABarePatchWhenTheFieldIsBuilt) {
    Road& road = MakeRoad({{{0, 0, 0}, {}, 0}, {{0, 0, 20}, {}, 20}});
    SceneObject& patch = SceneObject::Create("Patch", &road.transform());
    patch.transform().SetLocalPosition(Vector3(2, 0, 15));
    auto& box = patch.AddComponent<BoxCollider>();
    box.SetSize(Vector3(2, 2, 2));
    box.SetIsTrigger(true);
    road.Initialize(10, 4, 0.2f, 0.3f);

    // What was pressed lies below the (banked) road surface; the rest of the snow stands on it.
    int pressed = 0;
    for (int i = 0; i < road.zSize; ++i) {
        const SplineSample s =
            road.roadSpline->GetSampleAt(static_cast<float>(i) / static_cast<float>(road.zSize - 1));
        for (int j = 1; j < road.xSize - 1; ++j) {
            // Height is measured along the sample's up and not along y, because the bank itself
            // shifts y. At 15 degrees, a vertex 3 units to the side moves by about 0.78, far more
            // than the depth of the snow.
            const float above = Vector3::Dot(Vertex(road, i, j) - s.location, s.up);
            if (Used(road, i, j)) {
                ++pressed;
                EXPECT_LT(above, -0.05f) << i << "," << j;
            } else {
                EXPECT_GT(above, 0.1f) << i << "," << j;
            }
        }
    }
    // About a 2 x 2 patch at 16 vertices per square unit.
    EXPECT_GT(pressed, 40);
    // A 2 by 2 patch at 16 per square unit is about 64 vertices. The bounds leave room for the
    // random offsets and the tilt at the patch's border.
    EXPECT_LT(pressed, 100);
    // Running the same volume again changes nothing more.
    const std::vector<Vector3> after = road.vertices;
    // Used vertices are skipped, so a second pass over the same volume must not lower them by
    // another step.
    road.Collision(box);
    EXPECT_EQ(road.vertices, after);
}

// Turned volumes of several shapes over a turned segment far from the origin: exactly the snow each
// one's collider says it holds is pressed, none besides.
TEST_F(RoadTest, AVolumePressesExactlyTheSnowItsColliderHolds) {
    Road& road = MakeRoad({{{0, 0, 0}}, {{3, 0, 10}}, {{0, 1, 20}}}, Vector3(-650, 40, 900),
                          Quaternion::Euler(0, -50, 0));
    road.Initialize(10, 4, 0.2f, 0.3f);
    const Transform& segment = road.transform();
    struct Volume {
        // The z here is a distance along the segment, divided by 20 to get the spline parameter (4
        // becomes 0.2). The x and y are offsets in the segment's own axes, not in those of the
        // bent spline.
        Vector3 at;
        Vector3 turn;
        int kind; // 0 box, 1 sphere
    };
    const Volume volumes[] = {
        {{1, 0, 4}, {0, 30, 0}, 0}, {{-2, 0.2f, 9}, {10, -65, 20}, 0}, {{2, 0, 15}, {}, 1}};
    for (const Volume& v : volumes) {
        SceneObject& o = SceneObject::Create("Volume");
        o.transform().SetPosition(road.GetSampleWorld(v.at.z / 20).position +
                                  segment.rotation() * Vector3(v.at.x, v.at.y, 0));
        o.transform().SetRotation(Quaternion::Euler(v.turn.x, v.turn.y, v.turn.z));
        Collider* collider = nullptr;
        if (v.kind == 0) {
            auto& box = o.AddComponent<BoxCollider>();
            box.SetSize(Vector3(2.5f, 0.6f, 1.5f));
            collider = &box;
        } else {
            auto& sphere = o.AddComponent<SphereCollider>();
            sphere.SetRadius(1.1f);
            collider = &sphere;
        }
        collider->SetIsTrigger(true);
        // Starts from the current marks, which hold the side columns and whatever earlier volumes
        // pressed. Only snow new to this volume is added and counted, so the final comparison
        // shows both missed and extra vertices.
        std::vector<bool> expected = road.usedArray;
        size_t inside = 0;
        for (size_t k = 0; k < road.vertices.size(); ++k) {
            const Vector3 world = segment.position() + segment.rotation() * road.vertices[k];
            if (!expected[k] && collider->ClosestPoint(world) == world) {
                expected[k] = true;
                ++inside;
            }
        }
        road.Collision(*collider);
        EXPECT_GT(inside, 10u) << "volume at " << v.at.z;
        EXPECT_EQ(road.usedArray, expected) << "volume at " << v.at.z;
    }
}

// Pressing needs a collider that is both enabled and a trigger; the four cases cover each
// combination of the two.
TEST_F(RoadTest, DisabledAndSolidCollidersLeaveTheSnowAsItIs) {
    struct Case {
        const char* what;
        bool enabled;
        bool trigger;
        bool presses;
    };
    const Case cases[] = {{"an enabled trigger", true, true, true},
                          {"a disabled trigger", false, true, false},
                          {"a solid collider", true, false, false},
                          {"a disabled solid collider", false, false, false}};
    for (const Case& c : cases) {
        Road& road = Straight(10);
        road.Initialize(10, 4, 0.2f, 0.3f);
        SceneObject& o = SceneObject::Create("Volume");
        o.transform().SetPosition(Vector3(0, 0, 5));
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(Vector3(3, 2, 3));
        box.SetIsTrigger(c.trigger);
        box.SetEnabled(c.enabled);
        const std::vector<Vector3> before = road.vertices;
        // The mesh's version changes when its data is set, so an unchanged number shows that a
        // collider which presses nothing does not touch the mesh either.
        const uint64_t version = road.mesh->version();
        road.Collision(box);
        EXPECT_EQ(road.vertices != before, c.presses) << c.what;
        EXPECT_EQ(road.mesh->version() != version, c.presses) << c.what;
        // The next case builds its field at the same place, so this road and volume are removed
        // first to keep the cases apart.
        DestroyImmediate(road.gameObject());
        DestroyImmediate(o);
    }
}

TEST_F(RoadTest, TheNormalsAfterPloughingAreExactlyThoseOfAWholeRecalculation) {
    Road& road = MakeRoad({{{0, 0, 0}, {0, 0, 8}}, {{4, -1, 12}, {}, -10}, {{6, -2, 24}, {0, 0, 8}}});
    road.Initialize(10, 4, 0.2f, 0.3f);
    SphereCollider& ball = Ball(Vector3(), 1.2f);
    // Plough a wavy track the whole length, in many small steps, as a run does.
    for (int step = 0; step <= 60; ++step) {
        const float t = static_cast<float>(step) / 60;
        const RoadSample s = road.GetSampleWorld(t);
        // The track swings 3 units each way and the ball's radius is 1.2, so it reaches about 4.2
        // from the centre line and stays clear of the side columns at 5.
        ball.transform().SetPosition(s.position + s.rotation * Vector3(3 * std::sin(step * 0.3f), 0.6f, 0));
        road.MoveBall(t, 1.2f, ball, [](Vector3) {});
    }
    // The whole grid's triangles: those collapsed under the road still shape the snow beside them.
    Mesh whole;
    whole.SetVertices(road.vertices);
    // Uses the full grid and not the mesh's own triangles. Collapsed triangles have no area and
    // would add nothing to the normals of the snow next to them, giving a different result along
    // the track.
    whole.SetTriangles(GridTriangles(road));
    whole.RecalculateNormals();
    ASSERT_EQ(road.mesh->normals().size(), whole.normals().size());
    // Compares the bytes, so even a difference in the last bit fails. The size check above must
    // come first and stop the test, or this could read past the shorter array.
    EXPECT_EQ(std::memcmp(road.mesh->normals().data(), whole.normals().data(),
                          whole.normals().size() * sizeof(Vector3)),
              0);
}

TEST_F(RoadTest, AFieldWithoutASplineIsAClearError) {
    SceneObject& root = SceneObject::Create("Road");
    Road& road = root.AddComponent<Road>();
    EXPECT_THROW(road.Initialize(10, 4, 0.2f, 0.3f), std::logic_error);
    Road& other = Straight(5);
    // A width of 0 is reported as a bad argument, apart from the missing spline.
    // std::invalid_argument derives from std::logic_error, so this check is the narrower of the
    // two.
    EXPECT_THROW(other.Initialize(0, 4, 0.2f, 0.3f), std::invalid_argument);
}

// Snow pressed under the road can never be seen: its triangles are collapsed onto one corner, the
// rest drawn as the grid lays them out; the side columns stay, as their vertices are never pressed.
TEST_F(RoadTest, TrianglesWhollyPressedUnderTheRoadAreCollapsedAndTheRestStay) {
    Road& road = MakeRoad({{{0, 0, 0}, {}, 0}, {{0, 0, 20}, {}, 20}});
    SceneObject& patch = SceneObject::Create("Patch", &road.transform());
    patch.transform().SetLocalPosition(Vector3(2, 0, 15));
    auto& box = patch.AddComponent<BoxCollider>();
    box.SetSize(Vector3(2, 2, 2));
    box.SetIsTrigger(true);
    road.Initialize(10, 4, 0.2f, 0.3f);
    // Checks each triangle drawn against the grid and returns how many are collapsed, so it can
    // run both before and after the ball's pass. A collapsed triangle keeps its three index slots,
    // which leaves the list's length and the triangles' positions unchanged.
    auto collapsedCount = [&] {
        const std::vector<int> grid = GridTriangles(road);
        const std::vector<int>& drawn = road.mesh->triangles();
        EXPECT_EQ(drawn.size(), grid.size());
        int collapsed = 0;
        for (size_t k = 0; k + 2 < grid.size(); k += 3) {
            bool pressed = true;
            for (size_t c = 0; c < 3; ++c) {
                const int v = grid[k + c];
                const int column = v % road.xSize;
                // The side columns are marked used but never pressed, so they are ruled out by
                // column. A triangle that touches one must stay drawn.
                pressed = pressed && column != 0 && column != road.xSize - 1 &&
                          road.usedArray[static_cast<size_t>(v)];
            }
            const std::vector<int> want = pressed ? std::vector<int>{grid[k], grid[k], grid[k]}
                                                  : std::vector<int>{grid[k], grid[k + 1], grid[k + 2]};
            const std::vector<int> got{drawn[k], drawn[k + 1], drawn[k + 2]};
            EXPECT_EQ(got, want) << "triangle " << k / 3;
            collapsed += pressed ? 1 : 0;
        }
        return collapsed;
    };
    const int bare = collapsedCount();
    // About 8 by 8 pressed vertices enclose 7 * 7 quads, or some 98 triangles, so 40 is a loose
    // lower bound.
    EXPECT_GT(bare, 40) << "the patch's snow is under the road from the start";

    // A ball ploughing close along the side collapses its track too.
    SphereCollider& ball = Ball(Vector3(), 1.2f);
    for (int step = 0; step <= 40; ++step) {
        const float t = static_cast<float>(step) / 40;
        const RoadSample s = road.GetSampleWorld(t);
        // At 4.6 to the left the ball overhangs the side column at -5 and reaches in to about
        // -3.45 at snow height. That is some 6 inner columns, or 5 quads across.
        ball.transform().SetPosition(s.position + s.rotation * Vector3(-4.6f, 0.6f, 0));
        road.MoveBall(t, 1.2f, ball, [](Vector3) {});
    }
    // Five quads across 80 rows of quads make about 800 triangles. Asking for 400 more leaves a
    // margin for the random offsets, and the track does not overlap the patch on the other side.
    EXPECT_GT(collapsedCount(), bare + 400);
}

} // namespace
} // namespace pelto
