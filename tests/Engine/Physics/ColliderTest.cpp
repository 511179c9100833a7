/*
 * Checks what colliders and convex hulls answer about closest points, bounds, mass and bad input,
 * against values that can be worked out by hand. The tests put nodes in the scene that the
 * PhysicsFixture base provides, add colliders and query them straight away, without stepping the
 * world. Parameterised suites run one test body over named cases, and the hull suites repeat each
 * case at every face. Some tests build a ConvexHull by itself, so that its answers are seen apart
 * from a collider and its node's pose.
 */
#include "Engine/Physics/ConvexHull.h"
#include "Engine/Physics/MassProperties.h"
#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace pelto {
namespace {

using test::PhysicsFixture;

class ColliderTest : public PhysicsFixture {};

// One query in world space. A case whose expected point equals its query marks a point inside the
// shape, and the test then asks for more than closeness.
struct ClosestCase {
    const char* name;
    Vector3 query;
    Vector3 expected;
};

// Each shape turned 90 degrees about y and moved to (10, 0, 0), so the node's frame takes part.
class ClosestPointTest : public PhysicsFixture,
                         public ::testing::WithParamInterface<std::tuple<int, ClosestCase>> {
protected:
    // Builds the shape for one case: 0 gives a box, any other number a capsule. Both have to fill
    // the same reach, since the same expected points serve for either.
    Collider& Make(int kind) {
        auto& o = SceneObject::Create("Shape");
        o.transform().SetPosition(Vector3(10, 0, 0));
        o.transform().SetRotation(Quaternion::Euler(0, 90, 0));
        switch (kind) {
        case 0: {
            auto& box = o.AddComponent<BoxCollider>();
            box.SetSize(Vector3(2, 2, 4)); // along world x after the turn
            return box;
        }
        default: {
            auto& cap = o.AddComponent<CapsuleCollider>();
            // Direction 2 is the local z axis, which the turn lays along world x as with the box.
            // The height counts the round ends, so 4 reaches 2 each way from the centre, to x = 8
            // and x = 12.
            cap.SetDirection(2);
            cap.SetHeight(4);
            cap.SetRadius(1);
            return cap;
        }
        }
    }
};

TEST_P(ClosestPointTest, ClosestPointIsThePointItselfInsideAndOnTheSurfaceOutside) {
    auto [kind, c] = GetParam();
    Collider& collider = Make(kind);
    Vector3 got = collider.ClosestPoint(c.query);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.name;
    EXPECT_NEAR(got.z, c.expected.z, 1e-4f) << c.name;
    // Inside, nearly right is not enough: callers may compare the result with the query to learn
    // whether a point is inside. The components are compared one by one so that each is an exact
    // float comparison.
    if (c.query == c.expected) {
        EXPECT_EQ(got.x, c.query.x);
        EXPECT_EQ(got.y, c.query.y);
        EXPECT_EQ(got.z, c.query.z) << "inside, the very same point comes back";
    }
}

// Both shapes share these answers: each reaches from x = 8 to x = 12, 1 thick.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosestPointTest,
    ::testing::Combine(::testing::Values(0, 1),
                       ::testing::Values(ClosestCase{"Centre", Vector3(10, 0, 0), Vector3(10, 0, 0)},
                                         ClosestCase{"InsideOffCentre", Vector3(11.5f, 0.3f, -0.2f),
                                                     Vector3(11.5f, 0.3f, -0.2f)},
                                         ClosestCase{"AboveTheMiddle", Vector3(10, 3, 0), Vector3(10, 1, 0)},
                                         ClosestCase{"BeyondTheEnd", Vector3(15, 0, 0), Vector3(12, 0, 0)})),
    [](const auto& info) {
        // Joins the shape and the case into names such as BoxCentre. GoogleTest needs them unique
        // within the suite and free of spaces.
        return std::string(std::get<0>(info.param) == 0 ? "Box" : "Capsule") + std::get<1>(info.param).name;
    });

TEST_F(ColliderTest, ASphereAnswersAroundItsCentre) {
    auto& o = SceneObject::Create("Ball");
    o.transform().SetPosition(Vector3(0, 2, 0));
    // The factor 3 on y gives a radius of 0.5 * 3 = 1.5 in every direction, as the sphere stays a
    // sphere under uneven scale.
    o.transform().SetLocalScale(Vector3(1, 3, 2)); // the largest factor scales the radius
    auto& s = o.AddComponent<SphereCollider>();
    s.SetRadius(0.5f);
    // 1.2 from the centre along z is inside a radius of 1.5 but outside the 1.0 that the z factor
    // alone would give, so this line tells the two rules apart.
    EXPECT_EQ(s.ClosestPoint(Vector3(0, 2, 1.2f)), Vector3(0, 2, 1.2f));
    EXPECT_EQ(s.ClosestPoint(Vector3(0, 2, 5)), Vector3(0, 2, 1.5f));
    // The centre at y = 2 less and plus 1.5 gives 0.5 and 3.5.
    EXPECT_EQ(s.bounds().Min(), Vector3(-1.5f, 0.5f, -1.5f));
    EXPECT_EQ(s.bounds().Max(), Vector3(1.5f, 3.5f, 1.5f));
}

TEST_F(ColliderTest, ABoxsBoundsTurnWithItsNode) {
    auto& o = Box("Box", Vector3(1, 0, 0), Vector3(2, 1, 1));
    o.transform().SetRotation(Quaternion::Euler(0, 0, 90));
    Bounds b = o.GetComponent<BoxCollider>()->bounds();
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    // The quarter turn about z swings the side of length 2 from x to y. Extents are half sizes, so
    // y gets 1 and the others 0.5.
    EXPECT_EQ(b.extents, Vector3(0.5f, 1, 0.5f));
}

// A point on the hull's surface pushed a little along its outward face normal, or back.
struct HullCase {
    const char* name;
    // Signed distance from the face along its normal: negative is inside the hull, positive
    // outside.
    float offset;
};

class HullPointTest : public PhysicsFixture, public ::testing::WithParamInterface<HullCase> {};

// Walks the hull's faces in the node's own frame, moves each test point into the world and asks
// the collider there. The tilted and shifted node makes the query pass through the pose both ways,
// where rounding could spoil an exact answer.
TEST_P(HullPointTest, APointJustInsideAConvexHullIsItsOwnClosestPointAndOneJustOutsideIsNot) {
    const HullCase& c = GetParam();
    auto& pin = SceneObject::Create("Egg");
    pin.transform().SetPosition(Vector3(3, 1, -2));
    pin.transform().SetRotation(Quaternion::Euler(20, 30, 0));
    auto& collider = pin.AddComponent<MeshCollider>();
    collider.SetConvex(true);
    collider.SetSharedMesh(EggMesh());
    const ConvexHull& hull = collider.hull();
    ASSERT_FALSE(hull.flat());
    ASSERT_EQ(hull.vertices().size(), 160u);
    // Every face of the hull, at its centre.
    int faces = 0;
    // Three indices make a face. Writing the bound as i + 2 < size keeps the unsigned arithmetic
    // from wrapping round when the list is empty.
    for (size_t i = 0; i + 2 < hull.triangles().size(); i += 3) {
        Vector3 a = hull.vertices()[hull.triangles()[i]], b = hull.vertices()[hull.triangles()[i + 1]],
                d = hull.vertices()[hull.triangles()[i + 2]];
        // The cross product of two edges points outwards only while the faces are wound
        // consistently; a face wound the other way would swap inside and outside and fail below.
        Vector3 n = Vector3::Cross(b - a, d - a).Normalized();
        Vector3 local = (a + b + d) / 3 + n * c.offset;
        // Position and rotation are enough to reach the world, since this node is left unscaled.
        Vector3 world = pin.transform().position() + pin.transform().rotation() * local;
        Vector3 got = collider.ClosestPoint(world);
        // Even 1e-4 below a face the point must come back bit for bit, so a result rebuilt from a
        // rounded trip through local space would fail.
        if (c.offset < 0) {
            ASSERT_EQ(got.x, world.x) << c.name << " face " << i / 3;
            ASSERT_EQ(got.y, world.y);
            ASSERT_EQ(got.z, world.z);
        } else {
            // Straight out from the middle of a face, the nearest hull point is that middle, so
            // the distance moved equals the offset.
            ASSERT_NEAR((got - world).Magnitude(), c.offset, 2e-5f) << c.name << " face " << i / 3;
        }
        ++faces;
    }
    // Guards against a hull with few or no faces, over which the loop would pass without testing
    // much.
    EXPECT_GT(faces, 100);
}

INSTANTIATE_TEST_SUITE_P(Offsets, HullPointTest,
                         ::testing::Values(HullCase{"JustInside", -1e-4f}, HullCase{"Inside", -2e-3f},
                                           HullCase{"JustOutside", 1e-3f}, HullCase{"Outside", 0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each face centre of the egg's hull pushed along the face's normal by `offset`, for two margins.
struct FarCase {
    const char* name;
    float offset;
    float margin;
    // The expected answer: true when the offset exceeds the margin, as 2e-3 does 1e-3, and false
    // when it does not, as with 0.04 against 0.05.
    bool far;
};

class FarOutsideTest : public PhysicsFixture, public ::testing::WithParamInterface<FarCase> {};

TEST_P(FarOutsideTest, OnlyAPointMoreThanTheMarginOutsideTheHullIsCalledFarOutside) {
    const FarCase& c = GetParam();
    ConvexHull hull;
    hull.Build(EggMesh()->vertices());
    ASSERT_FALSE(hull.flat());
    const auto& v = hull.vertices();
    const auto& t = hull.triangles();
    int faces = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3, ++faces) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], d = v[t[i + 2]];
        Vector3 n = Vector3::Cross(b - a, d - a).Normalized();
        Vector3 p = (a + b + d) / 3 + n * c.offset;
        ASSERT_EQ(hull.FarOutside(p, c.margin), c.far) << c.name << " face " << i / 3;
        // Checks the quick answer against the exact one: a point called far outside must have its
        // closest hull point beyond the margin.
        if (hull.FarOutside(p, c.margin)) {
            EXPECT_GT((hull.ClosestPoint(p) - p).Magnitude(), c.margin) << "face " << i / 3;
        }
    }
    EXPECT_GT(faces, 100);
}

INSTANTIATE_TEST_SUITE_P(Offsets, FarOutsideTest,
                         ::testing::Values(FarCase{"Inside", -0.01f, 1e-3f, false},
                                           FarCase{"OnTheSurface", 0, 1e-3f, false},
                                           FarCase{"WithinTheMargin", 5e-4f, 1e-3f, false},
                                           FarCase{"BeyondTheMargin", 2e-3f, 1e-3f, true},
                                           FarCase{"WithinAWideMargin", 0.04f, 0.05f, false},
                                           FarCase{"FarAway", 3, 0.05f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Points scattered through a box around the hull: whatever is called far outside really lies that
// far from the hull, and nothing inside ever is.
TEST_F(ColliderTest, FarOutsideNeverTurnsAwayAPointWithinTheMarginOfTheHull) {
    ConvexHull hull;
    hull.Build(EggMesh()->vertices());
    const float margin = 2e-3f;
    int far = 0, near = 0;
    for (int i = 0; i < 20000; ++i) {
        // A fixed low-discrepancy walk through [-0.7, 0.7]^3.
        Vector3 p(std::fmod(i * 0.618034f, 1.0f), std::fmod(i * 0.754878f, 1.0f),
                  std::fmod(i * 0.569840f, 1.0f));
        // Moves each coordinate from the range 0 to 1 to the range -0.7 to 0.7; the first point,
        // all zeros, lands on the corner (-0.7, -0.7, -0.7).
        p = (p - Vector3(0.5f, 0.5f, 0.5f)) * 1.4f;
        // A point inside is its own closest point, so its distance is 0.
        const float distance = (hull.ClosestPoint(p) - p).Magnitude();
        // Only one direction is asserted. FarOutside may answer false for a point that is in fact
        // beyond the margin, but a true answer must hold, or a caller that skips such points would
        // miss a contact.
        if (hull.FarOutside(p, margin)) {
            ++far;
            ASSERT_GT(distance, margin) << p.x << " " << p.y << " " << p.z;
        } else {
            ++near;
        }
        if (hull.Contains(p)) {
            // With a margin of 0 there is no slack left to hide a wrong answer about an inside
            // point.
            ASSERT_FALSE(hull.FarOutside(p, 0)) << "inside";
        }
    }
    // The two counts show that both branches were really exercised.
    EXPECT_GT(far, 10000) << "most of the box lies well outside the egg";
    EXPECT_GT(near, 1000);

    ConvexHull plate;
    plate.Build(std::vector<Vector3>{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}});
    EXPECT_FALSE(plate.FarOutside(Vector3(0, 5, 0), margin)) << "a flat hull has no inside to be outside of";
    EXPECT_FALSE(ConvexHull().FarOutside(Vector3(0, 5, 0), margin)) << "nor has an empty one";
}

TEST_F(ColliderTest, AConvexMeshColliderIsRebuiltWhenItsMeshIsAssignedAgainAndOnlyThen) {
    auto mesh = PinMesh();
    auto& o = SceneObject::Create("Ball");
    auto& collider = o.AddComponent<MeshCollider>();
    collider.SetConvex(true);
    collider.SetSharedMesh(mesh);
    const Vector3 probe(0, 0.5f, 0); // above the pin's top
    EXPECT_NE(collider.ClosestPoint(probe), probe);
    std::vector<Vector3> taller = mesh->vertices();
    // Doubling y lifts the top from 0.38 to 0.76, so the probe at 0.5 changes from outside to
    // inside.
    for (Vector3& v : taller) {
        v.y *= 2;
    }
    mesh->SetVertices(taller);
    EXPECT_NE(collider.ClosestPoint(probe), probe) << "an edit alone does not reach the collider";
    const uint64_t before = collider.shapeVersion();
    // It is the same mesh pointer as before, so assigning it must rebuild the hull even though the
    // pointer has not changed.
    collider.SetSharedMesh(mesh);
    EXPECT_EQ(collider.ClosestPoint(probe), probe);
    // The version has to change with the shape, so that whoever remembers it can tell that the
    // hull is new.
    EXPECT_NE(collider.shapeVersion(), before);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 2, 0), Vector3::Down(), hit));
    EXPECT_NEAR(hit.point.y, 0.76f, 1e-3f) << "the world uses the new hull too";
}

TEST_F(ColliderTest, AMeshColliderScalesWithItsNode) {
    auto& o = SceneObject::Create("Pin");
    auto& collider = o.AddComponent<MeshCollider>();
    collider.SetConvex(true);
    collider.SetSharedMesh(PinMesh());
    EXPECT_NEAR(collider.bounds().Max().y, 0.38f, 1e-5f);
    o.transform().SetLocalScale(Vector3(1, 2, 1));
    EXPECT_NEAR(collider.bounds().Max().y, 0.76f, 1e-5f);
    // 0.7 is above the unscaled top of 0.38 and below the scaled one of 0.76, so the point counts
    // as inside only if the query uses the scale.
    EXPECT_EQ(collider.ClosestPoint(Vector3(0, 0.7f, 0)), Vector3(0, 0.7f, 0));
}

TEST_F(ColliderTest, AFlatOrBrokenMeshGivesNoInsideAndBadVerticesAreRefused) {
    auto flat = std::make_shared<Mesh>();
    flat->SetVertices({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}});
    flat->SetTriangles({0, 1, 2, 0, 2, 3});
    auto& o = SceneObject::Create("Plate");
    auto& collider = o.AddComponent<MeshCollider>();
    collider.SetConvex(true);
    collider.SetSharedMesh(flat);
    EXPECT_TRUE(collider.hull().flat());
    // A flat hull still has a surface: the answer is the point dropped straight down onto y = 0.
    EXPECT_EQ(collider.ClosestPoint(Vector3(0.2f, 0.5f, 0.1f)), Vector3(0.2f, 0, 0.1f));
    EXPECT_EQ(collider.ClosestPoint(Vector3(0.2f, 0, 0.1f)), Vector3(0.2f, 0, 0.1f)) << "on the plate itself";

    auto bad = std::make_shared<Mesh>();
    bad->SetVertices({{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {0, 1, 0}});
    // The mesh itself takes the NaN; the collider refuses it on assignment. The refusal must come
    // before anything is replaced, as the next checks find the former mesh and hull in place.
    EXPECT_THROW(collider.SetSharedMesh(bad), std::invalid_argument);
    EXPECT_EQ(collider.sharedMesh(), flat) << "the old shape stays";
    EXPECT_TRUE(collider.hull().flat());

    collider.SetSharedMesh(nullptr);
    EXPECT_EQ(collider.ClosestPoint(Vector3(5, 5, 5)), Vector3::Zero()) << "no geometry: the node's origin";
    // The sphere is wide enough to reach the node from there, so a false answer means that the
    // collider is absent.
    EXPECT_FALSE(Physics::CheckSphere(Vector3(5, 5, 5), 100)) << "and it is in no query";
}

TEST_F(ColliderTest, ANonConvexMeshAnswersWithTheNearestPointOfItsSurface) {
    auto mesh = PinMesh();
    auto& o = SceneObject::Create("Surface");
    auto& collider = o.AddComponent<MeshCollider>();
    // SetConvex is not called here, so the mesh is a surface without an inside, and a point within
    // the pin is not returned as it is.
    collider.SetSharedMesh(mesh);
    Vector3 p = collider.ClosestPoint(Vector3(0, 0.1f, 0));
    // Distance from the pin's upright axis, where the query lies.
    float across = std::sqrt(p.x * p.x + p.z * p.z);
    EXPECT_GT(across, 0.05f) << "a point inside lands on the wall";
    EXPECT_LE(across, 0.0601f);
}

TEST_F(ColliderTest, ConvexHullMassMatchesAnExactSolid) {
    // A unit cube as a hull: volume 1, centred, moments 1/6 each.
    std::vector<Vector3> cube;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs of x, y and z: i = 5 gives (0.5, -0.5, 0.5).
        cube.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    }
    ConvexHull hull;
    hull.Build(cube);
    EXPECT_NEAR(hull.volume(), 1, 1e-5f);
    EXPECT_EQ(hull.centroid(), Vector3::Zero());
    auto& o = SceneObject::Create("Cube");
    o.transform().SetPosition(Vector3(0, 4, 0));
    auto mesh = std::make_shared<Mesh>();
    // Vertices are enough for a convex collider; no triangles are set.
    mesh->SetVertices(cube);
    auto& m = o.AddComponent<MeshCollider>();
    m.SetConvex(true);
    m.SetSharedMesh(mesh);
    auto& body = o.AddComponent<Rigidbody>();
    // A mass of 6 times the moment 1/6 makes each expected inertia exactly 1.
    body.SetMass(6);
    Vector3 inertia = body.inertiaTensor();
    EXPECT_NEAR(inertia.x, 1, 1e-4f);
    EXPECT_NEAR(inertia.y, 1, 1e-4f);
    EXPECT_NEAR(inertia.z, 1, 1e-4f);
    // The centre of mass is in the node's frame, so the node's height of 4 does not show in it.
    EXPECT_EQ(body.centerOfMass(), Vector3::Zero());
}

TEST_F(ColliderTest, DiagonalizingFindsThePrincipalAxes) {
    // diag(1, 2, 3) turned 30 degrees about z.
    Quaternion q = Quaternion::Euler(0, 0, 30);
    MassProperties::Matrix3 m{};
    Vector3 axes[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
    float values[3] = {1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Adds value times the axis's outer product with itself, which builds a symmetric
                // matrix with known principal axes. For example m[0][0] is 1 * 0.75 + 2 * 0.25 =
                // 1.25.
                m[i][j] += values[k] * axes[k][i] * axes[k][j];
            }
        }
    }
    Vector3 got;
    Quaternion rot;
    MassProperties::Diagonalize(m, got, rot);
    for (int k = 0; k < 3; ++k) {
        Vector3 axis = rot * (k == 0 ? Vector3::Right() : k == 1 ? Vector3::Up() : Vector3::Forward());
        // Applying m to an axis scales it by its value.
        Vector3 mv;
        for (int i = 0; i < 3; ++i) {
            mv[i] = m[i][0] * axis.x + m[i][1] * axis.y + m[i][2] * axis.z;
        }
        // Checks each axis together with its own value, so the test holds in whatever order
        // Diagonalize returns the pairs.
        EXPECT_EQ(mv, axis * got[k]) << k;
    }
}

TEST_F(ColliderTest, BadSettingsAreRefusedWithAReason) {
    auto& o = SceneObject::Create("O");
    EXPECT_THROW(o.AddComponent<CapsuleCollider>().SetDirection(3), std::out_of_range);
    auto& body = o.AddComponent<Rigidbody>();
    EXPECT_THROW(body.SetMass(0), std::invalid_argument);
    EXPECT_THROW(body.SetMass(-1), std::invalid_argument);
    // The refused calls leave the mass at its starting value of 1.
    EXPECT_EQ(body.mass(), 1);
    // A non-finite force is dropped with a log message instead of an exception, and the velocity
    // stays untouched.
    body.AddForce(Vector3(std::numeric_limits<float>::infinity(), 0, 0), ForceMode::Impulse);
    EXPECT_EQ(body.velocity(), Vector3::Zero());
    EXPECT_TRUE(log.Contains("non-finite"));
}

} // namespace
} // namespace pelto
