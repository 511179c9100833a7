/*
 * Checks how a surface turns the colliders of a scene into a walkable mesh: when it builds, what
 * counts as ground or obstacle, and what it does with bad input. Most tests lay out boxes with the
 * fixture's builders, step the engine so that the scene starts and the surface builds, then ask
 * for nearest points and path lengths. The obstacle suite runs one small scene per parameter. The
 * geometry tests at the end need no engine and hand shapes and raw triangles straight to the
 * triangle collector.
 */
#include "Engine/Core/Layers.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshGeometry.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/ColliderShape.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "NavigationScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pelto {
namespace {

using test::NavigationFixture;

class NavMeshSurfaceTest : public NavigationFixture {
protected:
    // True when the mesh has a point within the given distance of p. The distance counts height
    // too, so the tight default only works for points given at the level of the mesh, here mostly
    // y = 0.
    bool OnMesh(Vector3 p, float within = 0.05f) {
        Vector3 nearest;
        return World().SamplePosition(p, within, &nearest);
    }
};

TEST_F(NavMeshSurfaceTest, TheSurfaceBuildsAtSceneStartAroundTheObstaclesMadeAfterIt) {
    auto& surface = Floor();
    Obstacle("Block", Vector3(2, 0, 3), Vector3(2, 1, 2)); // made after the surface, outside any scene build
    EXPECT_FALSE(World().hasMesh()) << "not before the scene has started";
    Step();
    ASSERT_TRUE(surface.hasNavMesh());
    EXPECT_GT(surface.polygonCount(), 0);
    EXPECT_TRUE(OnMesh(Vector3(-5, 0, -5)));
    // The block covers x 1 to 3 and z 2 to 4, so a reach of 0.5 from its centre still ends inside
    // the footprint.
    EXPECT_FALSE(OnMesh(Vector3(2, 0, 3), 0.5f)) << "under the block";
    // The block's faces at x = 1 and 3: the mesh keeps the agent radius from them.
    EXPECT_FALSE(OnMesh(Vector3(3.3f, 0, 3)));
    // With a radius of 0.5 the mesh edge lies at x = 3.5: 3.3 is 0.2 short of it, more than the
    // 0.05 allowed, and 3.7 is past it.
    EXPECT_TRUE(OnMesh(Vector3(3.7f, 0, 3)));
    Vector3 nearest;
    // The nearest way out from z = 3.5 is the face at z = 4 plus the agent radius, so 4.5. The
    // sides, at x = 0.5 and 3.5, are 1.5 away.
    ASSERT_TRUE(World().ClosestPoint(Vector3(2, 0, 3.5f), &nearest));
    EXPECT_NEAR(nearest.z, 4.5f, 0.2f) << nearest;
    EXPECT_NEAR(nearest.y, 0, 0.01f);
    float length = 0;
    // The straight line is 4 long. Going by x = 3.5 takes about 1.6 + 3 + 1.6, well over the
    // bound.
    ASSERT_TRUE(World().PathLength(Vector3(2, 0, 1), Vector3(2, 0, 5), &length));
    EXPECT_GT(length, 4.5f) << "round the block, not through it";
}

// One way to set up the box in the middle of the floor, and whether it should leave a hole in the
// mesh. The name is only printed when the check fails.
struct IgnoredCase {
    const char* name;
    int kind; // 0 plain, 1 dynamic body, 2 kinematic body, 3 trigger, 4 on a layer left out, 5 disabled
    bool blocks;
};

class NavMeshSurfaceObstacleTest : public NavMeshSurfaceTest,
                                   public ::testing::WithParamInterface<IgnoredCase> {
protected:
    // The layer is redefined after the base teardown so that the name the test gives it is not
    // left behind for later tests.
    void TearDown() override {
        NavMeshSurfaceTest::TearDown();
        Layers::Define(Layers::FirstGameLayer, "");
    }
};

TEST_P(NavMeshSurfaceObstacleTest, OnlyStaticSolidCollidersOnTheObstacleLayersBlockTheMesh) {
    const IgnoredCase& c = GetParam();
    Layers::Define(Layers::FirstGameLayer, "Pickups");
    {
        // All changes to the box are made inside the scope, which closes before the first step, so
        // they are in place when the surface builds.
        ConstructionScope scene(E());
        auto& surface = Floor();
        // All bits but the one of the first game layer; kind 4 moves the box onto exactly that
        // layer.
        surface.obstacleLayers = ~(1 << Layers::FirstGameLayer);
        auto& o = Obstacle("Thing", Vector3(0, 0, 0), Vector3(2, 1, 2));
        auto* box = o.GetComponent<BoxCollider>();
        switch (c.kind) {
        case 1:
            o.AddComponent<Rigidbody>();
            break;
        case 2:
            o.AddComponent<Rigidbody>().SetIsKinematic(true);
            break;
        case 3:
            box->SetIsTrigger(true);
            break;
        case 4:
            o.layer = Layers::FirstGameLayer;
            break;
        case 5:
            box->SetEnabled(false);
            break;
        default:
            break;
        }
    }
    Step();
    ASSERT_TRUE(World().hasMesh());
    // The point lies on the floor under the box, so it is on the mesh just when the box was
    // ignored.
    EXPECT_EQ(OnMesh(Vector3(0, 0, 0)), !c.blocks) << c.name;
}

// Tests are named by index because the case names contain spaces, which GoogleTest does not accept
// in test names.
INSTANTIATE_TEST_SUITE_P(Obstacles, NavMeshSurfaceObstacleTest,
                         ::testing::Values(IgnoredCase{"a plain static box", 0, true},
                                           IgnoredCase{"a box on a dynamic body", 1, false},
                                           IgnoredCase{"a box on a kinematic body", 2, false},
                                           IgnoredCase{"a trigger", 3, false},
                                           IgnoredCase{"a box on a layer left out", 4, false},
                                           IgnoredCase{"a disabled collider", 5, false}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(NavMeshSurfaceTest, BuildNavMeshRebuildsFromTheSceneAsItStandsNow) {
    Floor();
    auto& block = Obstacle("Block", Vector3(0, 0, 0), Vector3(2, 1, 2));
    auto& agent = Agent("Walker", Vector3(-5, 0, -5));
    Step();
    EXPECT_FALSE(OnMesh(Vector3(0, 0, 0)));
    // The position is the box's centre, so y = 0.5 keeps its foot on the floor, as the obstacle
    // builder does.
    block.transform().SetPosition(Vector3(5, 0.5f, 5));
    EXPECT_FALSE(OnMesh(Vector3(0, 0, 0))) << "the mesh stays as built until asked";
    ASSERT_TRUE(FindObjectOfType<NavMeshSurface>()->BuildNavMesh());
    EXPECT_TRUE(OnMesh(Vector3(0, 0, 0)));
    EXPECT_FALSE(OnMesh(Vector3(5, 0, 5)));
    ASSERT_TRUE(agent.SetDestination(Vector3(0, 0, 0))) << "agents carry on over the new mesh";
    // The walk is about 7.1 m, so the agent must average over 1.4 m/s to arrive in time.
    StepSeconds(5);
    EXPECT_LT(Flat(agent.transform().position(), Vector3(0, 0, 0)), 0.1f);
}

TEST_F(NavMeshSurfaceTest, ASurfaceWithNoGroundUnderItLogsAnErrorAndBuildsNothing) {
    auto& surface = SceneObject::Create("Empty").AddComponent<NavMeshSurface>();
    // The block is neither on the surface's object nor parented under it, so it cannot serve as
    // ground.
    Obstacle("Block", Vector3(0, 0, 0), Vector3(2, 1, 2));
    Step();
    EXPECT_FALSE(surface.hasNavMesh());
    EXPECT_FALSE(World().hasMesh());
    EXPECT_TRUE(log.Contains("no walkable ground"));
}

TEST_F(NavMeshSurfaceTest, BadBuildSettingsAreRefusedWithAnError) {
    auto& surface = Floor();
    surface.settings.cellSize = 0;
    EXPECT_FALSE(surface.BuildNavMesh());
    EXPECT_TRUE(log.Contains("cell size"));
    // 20 / 0.004 is 5000 cells along each side, or 25 million for the floor.
    surface.settings.cellSize = 0.004f; // far too many cells for a 20 m floor
    EXPECT_FALSE(surface.BuildNavMesh());
    EXPECT_TRUE(log.Contains("too many"));
    // Fresh settings are enough to recover: a refused build leaves the surface usable.
    surface.settings = NavMeshBuildSettings{};
    EXPECT_TRUE(surface.BuildNavMesh());
}

TEST_F(NavMeshSurfaceTest, TheNavMeshQuestionsAnswerFromTheCurrentEngine) {
    Vector3 hit;
    float length = 0;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(1, 0, 1), &hit, 1)) << "no mesh yet";
    Floor();
    Obstacle("Block", Vector3(0, 0, 0), Vector3(4, 1, 1));
    Step();
    // The point is half a metre above the floor, within the reach of 1, and the answer drops to y
    // = 0. These calls take the result before the distance, the reverse of the world's own.
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(1, 0.5f, 4), &hit, 1));
    EXPECT_LT(Vector3::Distance(hit, Vector3(1, 0, 4)), 0.01f);
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(1, 0, 15), &hit, 1)) << "beyond the floor's edge";
    ASSERT_TRUE(NavMesh::CalculatePathLength(Vector3(0, 0, -2), Vector3(0, 0, 2), &length));
    // Round the block's end, which the mesh keeps half a metre from: about 2.7 + 2 + 2.7.
    EXPECT_GT(length, 6.5f);
    EXPECT_LT(length, 7.6f);
}

TEST_F(NavMeshSurfaceTest, GroundParentedUnderTheSurfaceIsWalkableAndARampUpToAPlatformToo) {
    auto& root = SceneObject::Create("Level");
    auto& surface = root.AddComponent<NavMeshSurface>();
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), &root.transform());
    // A platform 1 high at z in [4, 8], reached by a ramp of about 14 degrees from z = 0.
    Box("Platform", Vector3(0, 0.5f, 6), Vector3(4, 1, 4), &root.transform());
    auto& ramp = Box("Ramp", Vector3(0, 0, 2), Vector3(4, 0.2f, 4.2f), &root.transform());
    ramp.transform().SetRotation(Quaternion::Euler(-14, 0, 0));
    Step();
    ASSERT_TRUE(surface.hasNavMesh());
    Vector3 top;
    // Starting just above the platform's middle makes its top the nearest mesh, not the floor a
    // metre lower.
    ASSERT_TRUE(World().ClosestPoint(Vector3(0, 1.2f, 6), &top));
    EXPECT_NEAR(top.y, 1, 0.1f) << "the platform's top is walkable";
    float length = 0;
    EXPECT_TRUE(World().PathLength(Vector3(0, 0, -5), Vector3(0, 1, 6), &length)) << "up the ramp";
}

TEST(NavMeshGeometryTest, EveryShapeBecomesTrianglesFacingOutOfIt) {
    for (auto kind : {ColliderShape::Kind::Box, ColliderShape::Kind::Sphere, ColliderShape::Kind::Capsule}) {
        // The axis should matter to the capsule alone; the box and sphere must give the same sizes
        // for all three.
        for (int direction = 0; direction < 3; ++direction) {
            ColliderShape shape;
            shape.kind = kind;
            shape.center = Vector3(0, 1, 0);
            shape.halfExtents = Vector3(1, 2, 3);
            shape.radius = 0.5f;
            shape.height = 3;
            shape.direction = direction;
            NavMeshGeometry g;
            const Vector3 at(10, 0, 0);
            const Quaternion turn = Quaternion::Euler(0, 90, 0);
            g.AddShape(shape, at, turn, true);
            ASSERT_GT(g.triangleCount(), 0);
            // The centre offset is turned along with the shape. A turn about y leaves (0, 1, 0)
            // alone, so this is (10, 1, 0).
            const Vector3 middle = at + turn * shape.center;
            for (int t = 0; t < g.triangleCount(); ++t) {
                const Vector3 a = g.vertices()[g.triangles()[3 * t]],
                              b = g.vertices()[g.triangles()[3 * t + 1]],
                              c = g.vertices()[g.triangles()[3 * t + 2]];
                // The winding gives the normal. The shapes are convex, so a triangle faces out
                // when its normal points away from the middle; a triangle without area gives 0 and
                // fails too.
                const Vector3 n = Vector3::Cross(b - a, c - a);
                EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3 - middle), 0)
                    << "shape " << static_cast<int>(kind) << " axis " << direction << " triangle " << t;
            }
            // The turned box is 6 along x and 2 along z; round shapes stay within their size.
            if (kind == ColliderShape::Kind::Box) {
                // Half extents of 1, 2, 3 make a box of 2 x 4 x 6, and the quarter turn about y
                // swaps x and z.
                EXPECT_NEAR(g.max().x - g.min().x, 6, 1e-4f);
                EXPECT_NEAR(g.max().z - g.min().z, 2, 1e-4f);
            } else {
                // A sphere spans twice its radius, and the capsule's height of 3 already includes
                // its caps. The largest span is taken because the long axis changes with the
                // direction.
                const float extent = kind == ColliderShape::Kind::Sphere ? 1.0f : 3.0f;
                const float span =
                    std::max({g.max().x - g.min().x, g.max().y - g.min().y, g.max().z - g.min().z});
                EXPECT_NEAR(span, extent, 1e-4f);
            }
        }
    }
}

TEST(NavMeshGeometryTest, TrianglesWithStrayIndicesOrPointsAreDropped) {
    NavMeshGeometry g;
    const std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {std::nanf(""), 0, 0}};
    // Of the four triples only the first is good: 7 is past the last point, point 3 is not a
    // number and -1 is negative. The bounds must not take in the dropped ones either.
    g.AddTriangles(points, {0, 1, 2, 0, 1, 7, 0, 1, 3, -1, 0, 1}, true);
    EXPECT_EQ(g.triangleCount(), 1);
    EXPECT_EQ(g.max(), Vector3(1, 0, 1));
    EXPECT_TRUE(g.HasWalkable());
}

} // namespace
} // namespace pelto
