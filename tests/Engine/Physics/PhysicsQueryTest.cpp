/*
 * Checks what rays, sphere sweeps and sphere checks answer on small scenes whose distances can be
 * worked out by hand from box faces and radii. A test builds its scene with the fixture's helpers
 * and then queries through the static Physics calls, often with no step in between, so colliders
 * must be found as soon as they are created, moved or switched. Tests that do step use it to let
 * bodies fall or to let the world run before a node is moved again. The two parameterised suites
 * run one body over a table of shapes and a table of sphere positions.
 */
#include "PhysicsScene.h"

#include "Engine/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::PhysicsFixture;

class PhysicsQueryTest : public PhysicsFixture {};

// Both boxes lie on the ray, with near faces at 4.5 and 9.5. The mask for "Far" must therefore
// look past the nearer box, while the default mask stops at it. Layer 10 holds neither box, and a
// length of 4.4 ends 0.1 before the first face.
TEST_F(PhysicsQueryTest, ARayHitsOnlyTheLayersOfItsMask) {
    Layers::Define(8, "Near");
    Layers::Define(9, "Far");
    Box("Near", Vector3(0, 0, 5), Vector3(1, 1, 1)).layer = 8;
    Box("Far", Vector3(0, 0, 10), Vector3(1, 1, 1)).layer = 9;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), hit, Physics::Infinity,
                                 LayerMask::GetMask("Far")));
    EXPECT_EQ(hit.collider->gameObject().name, "Far");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_EQ(hit.point, Vector3(0, 0, 9.5f));
    EXPECT_EQ(hit.normal, Vector3::Back());
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Near") << "the default mask takes the nearest";
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), hit, Physics::Infinity, 1 << 10));
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), 4.4f)) << "too short";
}

// Layer 2 is missing from the default mask, so the box straight ahead goes unseen until a caller
// passes AllLayers.
TEST_F(PhysicsQueryTest, IgnoreRaycastIsLeftOutByDefaultButNotByAnExplicitMask) {
    Box("Hidden", Vector3(0, 0, 5), Vector3(1, 1, 1)).layer = 2;
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Forward()));
    EXPECT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), Physics::Infinity, Physics::AllLayers));
}

// One shape placed at z = 10. Each is sized to reach 1.5 back towards the origin, so every row
// expects 10 - 1.5 = 8.5 and a shape with wrong extents stands out.
struct ShapeRayCase {
    const char* name;
    int kind; // 0 box, 1 sphere, 2 capsule, 3 convex mesh
    float expected;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's own.
class ShapeRayTest : public PhysicsFixture, public ::testing::WithParamInterface<ShapeRayCase> {};

TEST_P(ShapeRayTest, ARayMeetsEachShapeAtItsSurface) {
    const ShapeRayCase& c = GetParam();
    auto& o = SceneObject::Create(c.name);
    o.transform().SetPosition(Vector3(0, 0, 10));
    switch (c.kind) {
    case 0:
        o.AddComponent<BoxCollider>().SetSize(Vector3(2, 2, 3));
        break;
    case 1:
        o.AddComponent<SphereCollider>().SetRadius(1.5f);
        break;
    case 2: {
        auto& cap = o.AddComponent<CapsuleCollider>();
        // Direction 2 lays the capsule along z, the ray's axis. The height of 3 includes the round
        // ends, so its tip is 1.5 from the centre; across the axis the ray would meet only the 0.5
        // radius, at 9.5.
        cap.SetDirection(2);
        cap.SetHeight(3);
        cap.SetRadius(0.5f);
        break;
    }
    default: {
        auto mesh = std::make_shared<Mesh>();
        // Three corners form a face at z = -1.5 and the fourth is the tip behind it. The one
        // triangle winds towards +z, since (2, 0, 0) x (1, 2, 0) = (0, 0, 4), so the expected
        // normal of -z has to come from the hull around the points and not from the triangle.
        mesh->SetVertices({{-1, -1, -1.5f}, {1, -1, -1.5f}, {0, 1, -1.5f}, {0, 0, 1.5f}});
        mesh->SetTriangles({0, 1, 2});
        auto& m = o.AddComponent<MeshCollider>();
        m.SetConvex(true);
        m.SetSharedMesh(mesh);
        break;
    }
    }
    RaycastHit hit;
    // The direction has length 2 on purpose of the check: distances are in world units whatever
    // its length, so the answer stays 8.5 and does not become 4.25.
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3(0, 0, 2), hit)) << c.name;
    EXPECT_NEAR(hit.distance, c.expected, 1e-3f) << c.name;
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f) << c.name;
    EXPECT_EQ(hit.collider->gameObject().name, c.name);
}

// The case names become part of the gtest names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeRayTest,
                         ::testing::Values(ShapeRayCase{"Box", 0, 8.5f}, ShapeRayCase{"Sphere", 1, 8.5f},
                                           ShapeRayCase{"Capsule", 2, 8.5f}, ShapeRayCase{"Hull", 3, 8.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The origin is the centre of the first box, whose far face the ray leaves through at z = 1. That
// exit must not count as a hit, so the answer is the box behind it.
TEST_F(PhysicsQueryTest, ARayStartingInsideASolidDoesNotSeeItButSeesWhatLiesBeyond) {
    Box("Around", Vector3::Zero(), Vector3(2, 2, 2));
    Box("Beyond", Vector3(0, 0, 5), Vector3(1, 1, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Beyond");
}

// The boxes are created out of order, so A, B, C can only come from sorting by distance. "Off"
// spans x 2.5 to 3.5 and the ray runs along x = 0. The last query, of length 1, ends before A's
// face at 2.5.
TEST_F(PhysicsQueryTest, RaycastAllReturnsOneHitPerColliderNearestFirst) {
    Box("C", Vector3(0, 0, 9), Vector3(1, 1, 1));
    Box("A", Vector3(0, 0, 3), Vector3(1, 1, 1));
    Box("Off", Vector3(3, 0, 6), Vector3(1, 1, 1));
    Box("B", Vector3(0, 0, 6), Vector3(1, 1, 1));
    auto hits = Physics::RaycastAll(Vector3::Zero(), Vector3::Forward());
    std::vector<std::string> names;
    for (auto& h : hits) {
        names.push_back(h.collider->gameObject().name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(Physics::RaycastAll(Vector3::Zero(), Vector3::Forward(), 1).empty());
}

TEST_F(PhysicsQueryTest, ARayPassesThroughTheBackOfAMeshSurface) {
    auto mesh = std::make_shared<Mesh>();
    // Faces up: (b - a) x (c - a) points along +y.
    mesh->SetVertices({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}});
    // For the first triangle (0, 0, 2) x (2, 0, 2) = (0, 4, 0). The second uses the same winding,
    // so the whole square faces up.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto& road = SceneObject::Create("Road");
    road.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    RaycastHit hit;
    // With x = 0.3 and z = 0.2 the ray stays off the diagonal x = z that the two triangles share.
    // Either triangle index is accepted; it only has to be a real one.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.3f, 2, 0.2f), Vector3::Down(), hit));
    EXPECT_NEAR(hit.distance, 2, 1e-4f);
    EXPECT_EQ(hit.normal, Vector3::Up());
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_FALSE(Physics::Raycast(Vector3(0.3f, -2, 0.2f), Vector3::Up()));
}

// The surface lies at y = 1. A centre starting at y = 5 with radius 0.5 travels 5 - 1 - 0.5 = 3.5,
// and the reported point is on the mesh, not at the sphere's centre. The checks bracket the radius
// with gaps of 0.4 and 0.6, and x = 7 is 2 past the edge at x = 5.
TEST_F(PhysicsQueryTest, ASphereSweepAndASphereCheckMeetAMeshSurface) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto& road = SceneObject::Create("Road");
    road.transform().SetPosition(Vector3(0, 1, 0));
    road.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vector3(1, 5, 1), 0.5f, Vector3::Down(), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 2e-3f);
    EXPECT_EQ(hit.point, Vector3(1, 1, 1));
    EXPECT_EQ(hit.normal, Vector3::Up());
    EXPECT_TRUE(Physics::CheckSphere(Vector3(1, 1.4f, 1), 0.5f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(1, 1.6f, 1), 0.5f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(7, 1, 1), 0.5f)) << "beyond the mesh's edge";
}

TEST_F(PhysicsQueryTest, QueriesSeeANodeMovedThisFrame) {
    auto& box = Box("Box", Vector3(0, 0, 5), Vector3(1, 1, 1));
    Step();
    // No step follows this move, so the query itself must pick up the new pose: the face is now at
    // 20 - 0.5 = 19.5, and nothing may remain at z = 5.
    box.transform().SetPosition(Vector3(0, 0, 20));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0, 5), 1));
}

// A kinematic body's parts move within it every frame (a rolling ball): queries see each part where
// its node now stands, turned or shifted, with the body itself still or moving.
TEST_F(PhysicsQueryTest, QueriesSeeAPartMovedWithinAKinematicBody) {
    auto& root = SceneObject::Create("Carrier");
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    // The part is 4 long in x and 1 in z, so a quarter turn about y changes its reach towards the
    // ray from 0.5 to 2. That lets a distance reveal a missed rotation as well as a missed shift.
    auto& part = Box("Part", Vector3(0, 0, 10), Vector3(4, 1, 1));
    part.transform().SetParent(&root.transform());
    Step();
    struct Case {
        Vector3 rootPosition;
        Vector3 partLocal;
        float partYaw;
        float distance;
    };
    // The distance is root z plus local z minus that reach. The rows in turn change nothing, turn
    // the part, shift it, move only the body, and turn the part back: 10 - 0.5, 10 - 2, 14 - 2, -3
    // + 14 - 2 and -3 + 14 - 0.5.
    const Case cases[] = {
        {Vector3::Zero(), Vector3(0, 0, 10), 0, 9.5f},    {Vector3::Zero(), Vector3(0, 0, 10), 90, 8},
        {Vector3::Zero(), Vector3(0, 0, 14), 90, 12},     {Vector3(0, 0, -3), Vector3(0, 0, 14), 90, 9},
        {Vector3(0, 0, -3), Vector3(0, 0, 14), 0, 10.5f},
    };
    for (const Case& c : cases) {
        root.transform().SetPosition(c.rootPosition);
        part.transform().SetLocalPosition(c.partLocal);
        part.transform().SetLocalRotation(Quaternion::AngleAxis(c.partYaw, Vector3::Up()));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.partLocal.z << " turned " << c.partYaw;
        // Stepping after the query, not before it, means every row is asked while its pose is
        // newer than the last step.
        Step();
    }
    // And bodies meet the part there: a ball dropped over its new place lands on it.
    root.transform().SetPosition(Vector3::Zero());
    part.transform().SetLocalPosition(Vector3(6, 0, 0));
    part.transform().SetLocalRotation(Quaternion::Identity());
    Step();
    // The part's top face is at y = 0.5, so a ball of radius 0.25 comes to rest with its centre at
    // 0.75.
    auto& ball = Ball("Dropped", Vector3(6, 2, 0), 0.25f);
    StepSeconds(1.5);
    EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.05f);
}

// A body with two colliders on its one node: after it falls, queries find both where it landed.
TEST_F(PhysicsQueryTest, QueriesFindEveryColliderOfAFallenBodyWhereItLanded) {
    Floor();
    auto& crate = SceneObject::Create("Crate");
    crate.transform().SetPosition(Vector3(0, 3, 0));
    auto& left = crate.AddComponent<BoxCollider>();
    left.SetSize(Vector3(1, 1, 1));
    // The two boxes span x from -1.5 to -0.5 and from 0.5 to 1.5, leaving a gap, so a ray at
    // either centre can meet only one of them.
    left.SetCenter(Vector3(-1, 0, 0));
    auto& right = crate.AddComponent<BoxCollider>();
    right.SetSize(Vector3(1, 1, 1));
    right.SetCenter(Vector3(1, 0, 0));
    crate.AddComponent<Rigidbody>();
    StepSeconds(2);
    ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "it came to rest on the floor";
    for (BoxCollider* c : {&left, &right}) {
        const float x = c->center().x;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(x, 0.5f, -5), Vector3::Forward(), hit)) << x;
        // Both colliders sit on one object and share its name, so only the collider pointer tells
        // which one was hit.
        EXPECT_EQ(hit.collider.Get(), c) << x;
        EXPECT_NEAR(hit.distance, 4.5f, 0.05f) << x;
        EXPECT_FALSE(Physics::Raycast(Vector3(x, 3, -5), Vector3::Forward()))
            << x << ": nothing where it was";
    }
}

// A sphere to test against a box of half size 1 at the origin, and whether the two should meet.
struct SphereCheckCase {
    const char* name;
    Vector3 center;
    float radius;
    bool expected;
};

class SphereCheckTest : public PhysicsFixture, public ::testing::WithParamInterface<SphereCheckCase> {};

// Only one box exists, so the overlap list must hold one entry exactly when the yes-or-no check
// says true.
TEST_P(SphereCheckTest, ASphereCheckFindsWhatLiesWithinItsRadius) {
    const SphereCheckCase& c = GetParam();
    Box("Box", Vector3::Zero(), Vector3(2, 2, 2));
    EXPECT_EQ(Physics::CheckSphere(c.center, c.radius), c.expected) << c.name;
    EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius).size(), c.expected ? 1u : 0u) << c.name;
}

// Gaps are measured to the nearest point of the box. From (1.3, 1.3, 1.3) the corner is sqrt(3 x
// 0.09), about 0.52, away, so radius 0.55 meets it and 0.5 does not, though each axis alone is
// only 0.3 out. A zero radius on the face still counts as touching.
INSTANTIATE_TEST_SUITE_P(
    Distances, SphereCheckTest,
    ::testing::Values(SphereCheckCase{"Inside", Vector3(0.2f, 0, 0), 0.1f, true},
                      SphereCheckCase{"NearAFace", Vector3(1.4f, 0, 0), 0.5f, true},
                      SphereCheckCase{"JustShortOfAFace", Vector3(1.6f, 0, 0), 0.5f, false},
                      SphereCheckCase{"NearACorner", Vector3(1.3f, 1.3f, 1.3f), 0.55f, true},
                      SphereCheckCase{"JustShortOfACorner", Vector3(1.3f, 1.3f, 1.3f), 0.5f, false},
                      SphereCheckCase{"Far", Vector3(60, 0, 0), 10, false},
                      SphereCheckCase{"ZeroRadiusOnTheSurface", Vector3(1, 0, 0), 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The default mask includes layer 8, and inverting the named mask asks for everything but that
// layer.
TEST_F(PhysicsQueryTest, SphereChecksHonourTheirMask) {
    Layers::Define(8, "Scenery");
    Box("Tree", Vector3::Zero(), Vector3(1, 1, 1)).layer = 8;
    EXPECT_TRUE(Physics::CheckSphere(Vector3::Zero(), 1));
    EXPECT_FALSE(Physics::CheckSphere(Vector3::Zero(), 1, ~LayerMask::GetMask("Scenery")));
}

TEST_F(PhysicsQueryTest, ASphereSweepStopsWhereTheSphereTouches) {
    // The near face is at z = 9.5, so the centre of a unit sphere stops at 8.5. The wall ends at x
    // = 2; a sweep along x = 2.8 reaches in to 1.8 and still touches.
    Box("Wall", Vector3(0, 0, 10), Vector3(4, 4, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vector3::Zero(), 1, Vector3::Forward(), hit));
    EXPECT_NEAR(hit.distance, 8.5f, 2e-3f);
    EXPECT_NEAR(hit.point.z, 9.5f, 2e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    // Passing beside the wall the sweep still grazes it by its radius, a ray does not.
    EXPECT_TRUE(Physics::SphereCast(Vector3(2.8f, 0, 0), 1, Vector3::Forward(), hit));
    EXPECT_FALSE(Physics::Raycast(Vector3(2.8f, 0, 0), Vector3::Forward()));
}

TEST_F(PhysicsQueryTest, ASphereSweepStartingInContactHitsAtDistanceZero) {
    Box("Wall", Vector3(0, 0, 0.5f), Vector3(4, 4, 1));
    Box("Beyond", Vector3(0, 0, 10), Vector3(4, 4, 1));
    // The sphere reaches z = 0.25 while the wall starts at z = 0, so they overlap before any
    // motion. Unlike a ray starting inside a box, the sweep reports this, with the wall's nearest
    // point and a normal facing the sphere, and still goes on to the next box.
    auto hits = Physics::SphereCastAll(Vector3(0, 0, -0.5f), 0.75f, Vector3::Forward());
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "Wall");
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[0].point, Vector3(0, 0, 0));
    EXPECT_EQ(hits[0].normal, Vector3::Back());
    EXPECT_NEAR(hits[1].distance, 9.5f - 0.75f + 0.5f, 2e-3f);
}

// Two kinds of bad input are kept apart. A zero or NaN direction, a NaN position and a negative or
// NaN length simply meet nothing, while a negative or NaN radius throws. The box lies straight
// ahead at z = 5, so a bad value that was quietly replaced by a usable one could show up as a hit.
TEST_F(PhysicsQueryTest, QueriesWithBadInputMeetNothingOrSayWhy) {
    Box("Box", Vector3(0, 0, 5), Vector3(1, 1, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Zero()));
    EXPECT_FALSE(Physics::Raycast(Vector3(nan, 0, 0), Vector3::Forward()));
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), -1));
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), nan));
    EXPECT_TRUE(Physics::SphereCastAll(Vector3::Zero(), 1, Vector3(nan, 0, 1)).empty());
    EXPECT_FALSE(Physics::CheckSphere(Vector3(nan, 0, 0), 1));
    EXPECT_THROW(Physics::CheckSphere(Vector3::Zero(), -1), std::invalid_argument);
    EXPECT_THROW(Physics::CheckSphere(Vector3::Zero(), nan), std::invalid_argument);
    RaycastHit hit;
    EXPECT_THROW(Physics::SphereCast(Vector3::Zero(), -0.5f, Vector3::Forward(), hit), std::invalid_argument);
}

// Switching off a component and deactivating an object both hide a collider at once, with no step.
// After B comes back, A is still disabled in front of it, so the ray must pass A's place and reach
// B.
TEST_F(PhysicsQueryTest, DisabledCollidersAndInactiveObjectsAreNotFound) {
    auto& a = Box("A", Vector3(0, 0, 5), Vector3(1, 1, 1));
    auto& b = Box("B", Vector3(0, 0, 8), Vector3(1, 1, 1));
    a.GetComponent<BoxCollider>()->SetEnabled(false);
    b.SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), Vector3::Forward()));
    b.SetActive(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "B");
}

} // namespace
} // namespace pelto
