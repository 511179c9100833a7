/*
 * Checks that MeshExtensions::Copy makes an independent mesh with the same data in each channel.
 * MakeSource builds one triangle with all channels filled, and the tests compare the copy with it
 * or change the copy and look at the source again. Normals can be recalculated on the way, which
 * must affect the copy alone, and a null mesh throws.
 */
#include "Lib/Extensions/MeshExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

std::shared_ptr<Mesh> MakeSource() {
    auto mesh = std::make_shared<Mesh>("source");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    mesh->SetUV({{0, 0}, {0, 1}, {1, 0}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}); // deliberately not the face normal
    mesh->SetColors({Color::Red(), Color::Green(), Color::Blue()});
    // The last tangent has the opposite sign in w, so the fourth component is compared with
    // differing values too.
    mesh->SetTangents({{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}});
    return mesh;
}

TEST(MeshExtensionsTest, CopyHoldsEveryChannelOfTheSource) {
    const auto source = MakeSource();
    const auto copy = MeshExtensions::Copy(source);
    // If both pointers were the same mesh, the comparisons below would hold trivially.
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->vertices(), source->vertices());
    EXPECT_EQ(copy->triangles(), source->triangles());
    EXPECT_EQ(copy->uv(), source->uv());
    EXPECT_EQ(copy->normals(), source->normals());
    EXPECT_EQ(copy->colors(), source->colors());
    EXPECT_EQ(copy->tangents(), source->tangents());
    EXPECT_EQ(copy->bounds(), source->bounds());
}

TEST(MeshExtensionsTest, ChangingTheCopyLeavesTheSourceAlone) {
    const auto source = MakeSource();
    const auto before = source->vertices();
    // Kept along with the vertices so that a change to the source is noticed in its version as
    // well as in its data.
    const uint64_t version = source->version();
    const auto copy = MeshExtensions::Copy(*source);
    copy->SetVertices({{5, 5, 5}, {6, 6, 6}, {7, 7, 7}});
    copy->SetColors({});
    copy->RecalculateNormals();
    EXPECT_EQ(source->vertices(), before);
    EXPECT_EQ(source->colors().size(), 3u);
    EXPECT_EQ(source->normals()[0], Vector3(0, 1, 0));
    EXPECT_EQ(source->version(), version);
}

TEST(MeshExtensionsTest, CopyCanRecalculateNormalsOfTheCopyOnly) {
    const auto source = MakeSource();
    const auto kept = MeshExtensions::Copy(source, false);
    const auto recalculated = MeshExtensions::Copy(source, true);
    EXPECT_EQ(kept->normals()[0], Vector3(0, 1, 0));
    // The face normal follows from the vertex order: (0, 1, 0) x (1, 0, 0) = (0, 0, -1). It
    // differs from the stored (0, 1, 0), which tells the two copies apart.
    EXPECT_EQ(recalculated->normals()[0], Vector3(0, 0, -1));
    EXPECT_EQ(source->normals()[0], Vector3(0, 1, 0));
}

TEST(MeshExtensionsTest, CopyOfANullMeshThrows) {
    EXPECT_THROW(MeshExtensions::Copy(std::shared_ptr<Mesh>()), std::invalid_argument);
    // Null is refused with recalculation switched on as well.
    EXPECT_THROW(MeshExtensions::Copy(nullptr, true), std::invalid_argument);
}

} // namespace
} // namespace pelto
