#include "Engine/Render/Mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

// The bounds a mesh given all these vertices at once computes, to the bit.
bool SameBoundsAsAFullPass(const Mesh& mesh) {
    Mesh whole;
    whole.SetVertices(mesh.vertices());
    const Bounds a = mesh.bounds(), b = whole.bounds();
    return std::memcmp(&a.center, &b.center, sizeof(Vector3)) == 0 &&
           std::memcmp(&a.extents, &b.extents, sizeof(Vector3)) == 0;
}

const std::vector<Vector3> kLine{{0, 1, 2}, {-1, 2, 3}, {4, -5, 6}, {1, 1, 1}};

Mesh MakeLine() {
    Mesh mesh("line");
    mesh.SetVertices(kLine);
    return mesh;
}

TEST(MeshPartialUpdateTest, BoundsMatchAFullPassWhateverMoves) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Vector3> start;
        int first;
        std::vector<Vector3> values;
    } cases[] = {
        {"an inner vertex moving inside", kLine, 3, {{0.5f, 0, 2}}},
        {"a vertex widening every bound", kLine, 3, {{9, -9, 9}}},
        {"the vertex defining a bound moving in", kLine, 2, {{0, 0, 2}}},
        {"a vertex landing on a bound", kLine, 0, {{4, 1, 2}}},
        {"a NaN vertex", kLine, 3, {{nan, nan, nan}}},
        {"a number where all were NaN", {{nan, 0, 0}, {nan, 1, 1}}, 1, {{2, 1, 1}}},
        {"-0 where +0 defines the bound", {{0, 1, 2}, {1, 2, 3}, {4, 5, 6}, {1, 1, 1}}, 3, {{-0.0f, 0, 1}}},
        {"-0 widening past a positive bound", {{1, 1, 2}, {2, 2, 3}}, 0, {{-0.0f, 1, 2}, {-0.0f, 2, 3}}},
        {"several rows at once", kLine, 1, {{-3, 0, 0}, {2, 2, 2}, {1, 7, -1}}},
    };
    for (const Case& c : cases) {
        // Bounds already read are widened in place; bounds no one has read yet wait for a full pass.
        for (const bool readBefore : {true, false}) {
            Mesh mesh;
            mesh.SetVertices(c.start);
            if (readBefore) {
                (void)mesh.bounds();
            }
            mesh.SetVertices(c.first, c.values);
            for (size_t i = 0; i < c.values.size(); ++i) {
                EXPECT_EQ(std::memcmp(&mesh.vertices()[static_cast<size_t>(c.first) + i], &c.values[i],
                                      sizeof(Vector3)),
                          0)
                    << c.what;
            }
            EXPECT_TRUE(SameBoundsAsAFullPass(mesh)) << c.what << (readBefore ? ", read before" : "");
        }
    }
}

TEST(MeshPartialUpdateTest, BoundsStayExactThroughALongRunOfDeformingUpdates) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-4, 4);
    std::uniform_int_distribution<int> start(0, 99), length(0, 10), special(0, 19);
    std::vector<Vector3> vertices(100);
    for (Vector3& v : vertices) {
        v = Vector3(coordinate(random), coordinate(random), coordinate(random));
    }
    Mesh mesh;
    mesh.SetVertices(vertices);
    for (int step = 0; step < 2000; ++step) {
        const int first = start(random);
        std::vector<Vector3> values(static_cast<size_t>(std::min(length(random), 100 - first)));
        for (Vector3& v : values) {
            // Now and then a bound value, a signed zero or the vertex left as it was.
            switch (special(random)) {
            case 0:
                v = mesh.bounds().Min();
                break;
            case 1:
                v = Vector3(0.0f, -0.0f, 0.0f);
                break;
            case 2:
                v = Vector3(-0.0f, 0.0f, -0.0f);
                break;
            default:
                v = Vector3(coordinate(random), coordinate(random), coordinate(random)) * 1.2f;
            }
        }
        mesh.SetVertices(first, values);
        ASSERT_TRUE(SameBoundsAsAFullPass(mesh)) << "step " << step;
    }
}

TEST(MeshPartialUpdateTest, RangesOutsideTheMeshAreRefusedAndChangeNothing) {
    struct Case {
        int first;
        size_t count;
    } cases[] = {{-1, 1}, {4, 1}, {3, 2}, {5, 0}};
    for (const Case& c : cases) {
        Mesh mesh = MakeLine();
        mesh.RecalculateNormals();
        const std::vector<Vector3> before = mesh.vertices();
        const uint64_t version = mesh.version();
        const std::vector<Vector3> values(c.count, Vector3(7, 7, 7));
        EXPECT_THROW(mesh.SetVertices(c.first, values), std::invalid_argument) << c.first << "+" << c.count;
        EXPECT_THROW(mesh.SetNormals(c.first, values), std::invalid_argument) << c.first << "+" << c.count;
        EXPECT_EQ(mesh.vertices(), before);
        EXPECT_EQ(mesh.version(), version);
    }
}

TEST(MeshPartialUpdateTest, PartOfTheNormalsCanBeOverwrittenOnlyWhenTheMeshHasThem) {
    Mesh mesh = MakeLine();
    const std::vector<Vector3> up{Vector3::Up()};
    EXPECT_THROW(mesh.SetNormals(0, up), std::invalid_argument);

    mesh.SetNormals(std::vector<Vector3>(4, Vector3::Forward()));
    const uint64_t version = mesh.version();
    mesh.SetNormals(2, up);
    EXPECT_EQ(mesh.normals(), (std::vector<Vector3>{Vector3::Forward(), Vector3::Forward(), Vector3::Up(),
                                                    Vector3::Forward()}));
    EXPECT_GT(mesh.version(), version);
}

} // namespace
} // namespace pelto
