/*
 * Checks the basic contract of Mesh: which data it accepts, how its channels keep in step with the
 * vertices, how normals and bounds are worked out, and when the version moves. Most tests start
 * from MakeQuad and change one thing. Triangles refer to vertices by index, so vertices are set
 * first, and a vertex list too short for the present triangles is refused until Clear. Refusals
 * are std::invalid_argument, and MessageOf turns them into text so that the wording can be
 * checked.
 */
#include "Engine/Render/Mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

using ::testing::HasSubstr;

// A unit quad in the z = 0 plane, wound clockwise as seen from -z, so it faces -z.
Mesh MakeQuad(float size = 1) {
    Mesh mesh("quad");
    mesh.SetVertices({{0, 0, 0}, {0, size, 0}, {size, size, 0}, {size, 0, 0}});
    // The two triangles share the diagonal from vertex 0 to vertex 2, so those two corners take
    // their normals from both.
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    // If nothing is thrown this text is compared instead, so the test fails with a readable
    // reason. Exceptions of other types pass through to the test framework.
    return "no std::invalid_argument thrown";
}

TEST(MeshTest, BadTrianglesAreRefusedWithAClearMessage) {
    struct Case {
        std::vector<int> triangles;
        const char* messagePart;
    } cases[] = {
        {{0, 1}, "multiple of 3"},
        {{0, 1, 2, 3}, "multiple of 3"},
        {{0, 1, -1}, "-1"},
        {{0, 1, 4}, "outside the 4 vertices"},
    };
    for (const Case& c : cases) {
        Mesh mesh = MakeQuad();
        EXPECT_THAT(MessageOf([&] { mesh.SetTriangles(c.triangles); }), HasSubstr(c.messagePart));
        EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3})) << "a refused list changes nothing";
    }
    Mesh mesh = MakeQuad();
    EXPECT_NO_THROW(mesh.SetTriangles({3, 2, 1}));
    // An empty list is a valid one: zero is a multiple of 3 and no index can be out of range.
    EXPECT_NO_THROW(mesh.SetTriangles({}));
}

TEST(MeshTest, PerVertexChannelsMustMatchTheVertexCountOrBeEmpty) {
    Mesh mesh = MakeQuad();
    EXPECT_THAT(MessageOf([&] { mesh.SetUV({{0, 0}}); }), HasSubstr("uv has 1 entries"));
    EXPECT_THROW(mesh.SetNormals(std::vector<Vector3>(5)), std::invalid_argument);
    EXPECT_THROW(mesh.SetColors(std::vector<Color>(3)), std::invalid_argument);
    EXPECT_THROW(mesh.SetTangents(std::vector<Vector4>(1)), std::invalid_argument);
    EXPECT_NO_THROW(mesh.SetUV(std::vector<Vector2>(4)));
    // Empty is allowed for a channel whatever the vertex count, and takes the coordinates away
    // again.
    EXPECT_NO_THROW(mesh.SetUV({}));
}

TEST(MeshTest, VerticesTooFewForTheTrianglesAreRefusedUntilCleared) {
    Mesh mesh = MakeQuad();
    EXPECT_THAT(MessageOf([&] {
                    // Three vertices end at index 2, while the quad's second triangle still uses
                    // 3.
                    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
                }),
                HasSubstr("use vertex 3"));
    EXPECT_EQ(mesh.vertexCount(), 4);
    // This removes the triangles as well, so nothing refers to vertex 3 any longer and the same
    // list is accepted.
    mesh.Clear();
    EXPECT_NO_THROW(mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(mesh.vertexCount(), 3);
}

TEST(MeshTest, ChangingTheVertexCountResizesTheOtherChannels) {
    Mesh mesh = MakeQuad();
    mesh.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Growing from 4 to 6 keeps the old coordinates and fills entries 4 and 5 with zero.
    mesh.SetVertices(std::vector<Vector3>(6));
    ASSERT_EQ(mesh.uv().size(), 6u);
    EXPECT_EQ(mesh.uv()[2], Vector2(1, 1));
    EXPECT_EQ(mesh.uv()[5], Vector2(0, 0));
    EXPECT_TRUE(mesh.normals().empty()) << "an empty channel stays empty";
}

TEST(MeshTest, NormalsOfAClockwiseQuadFaceTheViewer) {
    // At 1e-4 the cross product of two sides is about 1e-8 long, so a fixed threshold for "too
    // short to normalise" could wrongly give zero.
    for (float size : {1.0f, 1e-4f}) { // small meshes must not lose their normals
        Mesh mesh = MakeQuad(size);
        mesh.RecalculateNormals();
        ASSERT_EQ(mesh.normals().size(), 4u);
        for (Vector3 n : mesh.normals()) {
            EXPECT_EQ(n, Vector3(0, 0, -1)) << size;
        }
    }
    Mesh single;
    single.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    single.SetTriangles({0, 1, 2});
    single.RecalculateNormals();
    EXPECT_EQ(single.normals()[0], Vector3(0, 0, -1));
}

TEST(MeshTest, SharedVertexNormalsAreWeightedByTriangleArea) {
    // Vertex 0 is shared by a large triangle facing -z (area 2) and a small one facing +y (area 0.5).
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // The cross products at vertex 0 are (0, 0, -4) and (0, 1, 0), each twice its triangle's area
    // long. Their sum (0, 1, -4) has the direction of (0, 0.5, -2); adding unit normals would give
    // (0, 1, -1) instead.
    mesh.SetTriangles({0, 1, 2, 0, 4, 3});
    mesh.RecalculateNormals();
    EXPECT_EQ(mesh.normals()[0], Vector3(0, 0.5f, -2).Normalized());
    EXPECT_EQ(mesh.normals()[1], Vector3(0, 0, -1));
    EXPECT_EQ(mesh.normals()[4], Vector3(0, 1, 0));
}

TEST(MeshTest, UnusedVerticesGetZeroNormals) {
    Mesh mesh = MakeQuad();
    // The fifth vertex is in no triangle, so nothing adds to its normal, and normalising the zero
    // sum must not produce NaN.
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {5, 5, 5}});
    mesh.RecalculateNormals();
    EXPECT_EQ(mesh.normals()[4], Vector3::Zero());
}

TEST(MeshTest, BoundsFollowTheVertices) {
    Mesh mesh;
    EXPECT_EQ(mesh.bounds(), Bounds());
    // The lowest and highest values come from different vertices on different axes, so neither
    // corner of the bounds is a vertex itself.
    mesh.SetVertices({{-1, 2, 0}, {3, -2, 1}, {0, 0, 5}});
    EXPECT_EQ(mesh.bounds().Min(), Vector3(-1, -2, 0));
    EXPECT_EQ(mesh.bounds().Max(), Vector3(3, 2, 5));
}

TEST(MeshTest, EveryChangeMovesTheVersionAndReadingDoesNot) {
    Mesh mesh = MakeQuad();
    uint64_t last = mesh.version();
    // Each check moves last forward, so a call is measured against the one before it and not
    // against the start.
    auto expectMoved = [&](const char* what) {
        EXPECT_GT(mesh.version(), last) << what;
        last = mesh.version();
    };
    // Setting the same values again still counts as a change; the contents are not compared.
    mesh.SetVertices(mesh.vertices());
    expectMoved("SetVertices");
    mesh.SetTriangles(mesh.triangles());
    expectMoved("SetTriangles");
    mesh.SetUV(std::vector<Vector2>(4));
    expectMoved("SetUV");
    mesh.SetNormals(std::vector<Vector3>(4));
    expectMoved("SetNormals");
    mesh.SetColors(std::vector<Color>(4));
    expectMoved("SetColors");
    mesh.SetTangents(std::vector<Vector4>(4));
    expectMoved("SetTangents");
    mesh.RecalculateNormals();
    expectMoved("RecalculateNormals");
    mesh.RecalculateBounds();
    expectMoved("RecalculateBounds");
    (void)mesh.vertices();
    (void)mesh.bounds();
    // The normals asked for above may still be waiting here, and reading vertices and bounds must
    // not move the version.
    EXPECT_EQ(mesh.version(), last);
    mesh.Clear();
    expectMoved("Clear");
}

} // namespace
} // namespace pelto
