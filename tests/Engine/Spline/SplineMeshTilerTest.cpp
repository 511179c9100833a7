/*
 * Checks that SplineMeshTiler turns a spline into a flat strip of mesh and, unless told otherwise,
 * a collider of the same shape. The tests set the spline's points and the tiler's public settings,
 * then call CreateMesh, which has to be called again for later changes to reach the mesh. The
 * tiler uses the spline it is given or else the one on its own object, and places the vertices in
 * its own object's space. The fixture supplies one road object that carries both components.
 */
#include "Engine/Spline/SplineMeshTiler.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Physics.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

class SplineMeshTilerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        road = &SceneObject::Create("road");
        spline = &road->AddComponent<Spline>();
        // The tiler's spline field is left unset here, so most tests depend on it finding the
        // Spline on the same object.
        tiler = &road->AddComponent<SplineMeshTiler>();
    }

    SceneObject* road = nullptr;
    Spline* spline = nullptr;
    SplineMeshTiler* tiler = nullptr;
};

TEST_F(SplineMeshTilerTest, LaysRowsAcrossTheWidthEvenlyAlongTheSpline) {
    // A length of 10 at spacing 1 gives 11 rows, and 2 columns give 3 vertices per row, 33 in all.
    // The 10 gaps between rows hold 2 quads each, with 6 indices per quad, which makes 120.
    spline->SetPoints({{{0, 0, 0}}, {{0, 0, 10}}});
    tiler->width = 4;
    tiler->rowSpacing = 1;
    tiler->columns = 2;
    tiler->uvTiling = {1, 2};
    tiler->CreateMesh();

    const Mesh& mesh = *tiler->mesh();
    ASSERT_EQ(mesh.vertexCount(), 11 * 3);
    EXPECT_EQ(mesh.triangles().size(), 6u * 10 * 2);
    for (int i = 0; i < 11; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Vertices are stored row by row, from left to right. With width 4 and 2 columns, x
            // runs through -2, 0 and 2.
            const size_t k = static_cast<size_t>(j + 3 * i);
            EXPECT_EQ(mesh.vertices()[k], Vector3(-2.0f + 2.0f * j, 0, static_cast<float>(i)));
            EXPECT_EQ(mesh.normals()[k], Vector3::Up());
        }
    }
    // u across the strip, v two repeats per width of length.
    EXPECT_EQ(mesh.uv().front(), Vector2(0, 0));
    EXPECT_EQ(mesh.uv()[2], Vector2(1, 0));
    // The length is 2.5 widths, and two repeats per width bring v to 5 at the far end.
    EXPECT_EQ(mesh.uv().back(), Vector2(1, 10.0f / 4 * 2));
}

TEST_F(SplineMeshTilerTest, TheSurfaceFollowsTheSplinesRollAndBends) {
    // The third value of each point is its roll, held at 30 throughout so that the whole strip is
    // banked.
    spline->SetPoints({{{0, 0, 0}, {}, 30}, {{8, 2, 8}, {}, 30}, {{16, 0, 0}, {}, 30}});
    tiler->width = 3;
    tiler->rowSpacing = 0.25f;
    tiler->CreateMesh();
    const Mesh& mesh = *tiler->mesh();
    // Halving the count assumes two vertices per row, so this test relies on the default of one
    // column.
    const int rows = mesh.vertexCount() / 2;
    for (int i = 0; i < rows; i += 7) {
        // Rows are evenly spaced by length, so row i lies at parameter i / (rows - 1), from 0 at
        // the first to 1 at the last.
        const SplineSample s = spline->GetSampleAt(static_cast<float>(i) / static_cast<float>(rows - 1));
        const Vector3 left = mesh.vertices()[static_cast<size_t>(2 * i)];
        const Vector3 right = mesh.vertices()[static_cast<size_t>(2 * i + 1)];
        EXPECT_NEAR(Vector3::Distance(left, right), 3.0f, 1e-4f);
        EXPECT_LT(Vector3::Distance((left + right) * 0.5f, s.location), 1e-4f);
        EXPECT_GT(Vector3::Dot(mesh.normals()[static_cast<size_t>(2 * i)], s.up), 0.99f);
    }
}

TEST_F(SplineMeshTilerTest, RebuildingReusesTheMeshAndAnotherObjectsSplineCanBeNamed) {
    spline->SetPoints({{{0, 0, 0}}, {{0, 0, 2}}});
    tiler->CreateMesh();
    const auto first = tiler->mesh();
    const uint64_t version = first->version();

    Spline& other = SceneObject::Create("other").AddComponent<Spline>();
    other.SetPoints({{{0, 0, 0}}, {{0, 0, 6}}});
    tiler->spline = &other;
    tiler->CreateMesh();
    // It must be the very same mesh object, so that whoever already holds it sees the new shape;
    // the higher version tells them it changed.
    EXPECT_EQ(tiler->mesh(), first);
    EXPECT_GT(first->version(), version);
    EXPECT_NEAR(first->bounds().Size().z, 6.0f, 1e-4f);
}

TEST_F(SplineMeshTilerTest, TheSurfaceGetsACollidingMeshThatThingsCanLandOn) {
    // A ramp up to 2 over 10 forward, placed away from the origin.
    spline->SetPoints({{{0, 0, 0}, {0, 0, 10}}, {{0, 2, 10}, {0, 0, 10}}});
    // The strip now covers x from 3 to 7, so the ray at x = 6 lands on it and the one at x = 8
    // misses.
    road->transform().SetPosition({5, 1, 0});
    tiler->width = 4;
    tiler->CreateMesh();
    auto* collider = road->GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->sharedMesh(), tiler->mesh());
    EXPECT_FALSE(collider->convex());

    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({6, 10, 5}, Vector3::Down(), hit, 20));
    // The spline is in the road's space, so the road's height of 1 is added. Halfway up the ramp
    // is about 1, which puts the hit near y = 2.
    EXPECT_NEAR(hit.point.y, 1 + spline->GetSampleAt(0.5f).location.y, 0.02f);
    EXPECT_FALSE(Physics::Raycast({8, 10, 5}, Vector3::Down(), 20)) << "beyond the strip's edge";

    // Building again keeps the one collider, with the new shape.
    spline->SetPoints({{{0, 0, 0}}, {{0, 0, 10}}});
    tiler->CreateMesh();
    EXPECT_EQ(road->GetComponents<MeshCollider>().size(), 1u);
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({6, 10, 5}, Vector3::Down(), hit, 20));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);

    SplineMeshTiler& bare = SceneObject::Create("decor").AddComponent<SplineMeshTiler>();
    bare.spline = spline;
    bare.generateCollider = false;
    bare.CreateMesh();
    EXPECT_EQ(bare.GetComponent<MeshCollider>(), nullptr);
}

TEST_F(SplineMeshTilerTest, ASplineOnAnotherObjectIsLaidInThisObjectsSpace) {
    // The road's offset carries the spline to z = 10 to 14, and the surface object stays at the
    // origin, so its vertices show those values directly. Spacing 4 over length 4 gives two rows
    // of two vertices.
    spline->SetPoints({{{0, 0, 0}}, {{0, 0, 4}}});
    road->transform().SetPosition({0, 0, 10});
    SplineMeshTiler& other = SceneObject::Create("surface").AddComponent<SplineMeshTiler>();
    other.spline = spline;
    other.width = 2;
    other.rowSpacing = 4;
    other.generateCollider = false;
    other.CreateMesh();
    ASSERT_EQ(other.mesh()->vertexCount(), 4);
    EXPECT_EQ(other.mesh()->vertices()[0], Vector3(-1, 0, 10));
    EXPECT_EQ(other.mesh()->vertices()[3], Vector3(1, 0, 14));
}

TEST_F(SplineMeshTilerTest, BadSettingsAreRefusedAndLeaveTheMeshAsItWas) {
    EXPECT_THROW(tiler->CreateMesh(), std::logic_error); // the spline has no points yet
    spline->SetPoints({{{0, 0, 0}}, {{0, 0, 2}}});
    tiler->CreateMesh();
    const std::vector<Vector3> before = tiler->mesh()->vertices();

    struct Bad {
        const char* name;
        float width, rowSpacing;
        int columns;
    };
    // The last row is a valid number, but over a length of 2 it would ask for about two billion
    // rows.
    for (const Bad& b :
         {Bad{"zero width", 0, 0.5f, 1}, Bad{"negative spacing", 10, -1, 1}, Bad{"no columns", 10, 0.5f, 0},
          Bad{"NaN width", std::nanf(""), 0.5f, 1}, Bad{"spacing too fine", 10, 1e-9f, 1}}) {
        SCOPED_TRACE(b.name);
        tiler->width = b.width;
        tiler->rowSpacing = b.rowSpacing;
        tiler->columns = b.columns;
        EXPECT_THROW(tiler->CreateMesh(), std::invalid_argument);
        // The settings have to be checked before the mesh is touched, or a failed build would
        // leave it half changed.
        EXPECT_EQ(tiler->mesh()->vertices(), before);
    }

    // This object has no Spline of its own and none was named, which is a wrong state rather than
    // a bad setting, hence the other exception type.
    SplineMeshTiler& lone = SceneObject::Create("lone").AddComponent<SplineMeshTiler>();
    EXPECT_THROW(lone.CreateMesh(), std::logic_error);
}

} // namespace
} // namespace pelto
