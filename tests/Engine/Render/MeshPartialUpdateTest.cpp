/*
 * Checks edits that overwrite a range of a mesh's vertices, normals or triangles and leave the
 * rest in place. Three things must hold afterwards: the bounds equal those of a full pass to the
 * bit, a refused range leaves data and version untouched, and the mesh can tell a reader which
 * ranges changed since a version it remembers. Readers keep a value of version() and pass it to
 * ChangedVerticesSince or ChangedSince. An empty answer means that the ranges are not known and
 * the mesh must be taken whole.
 */
#include "Engine/Render/Mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pelto {
namespace {

// The bounds a mesh given all these vertices at once computes, to the bit.
bool SameBoundsAsAFullPass(const Mesh& mesh) {
    Mesh whole;
    whole.SetVertices(mesh.vertices());
    // Both boxes are compared by their bytes, so a bound of -0 where a full pass gives +0 fails,
    // and NaN bounds can still match.
    const Bounds a = mesh.bounds(), b = whole.bounds();
    return std::memcmp(&a.center, &b.center, sizeof(Vector3)) == 0 &&
           std::memcmp(&a.extents, &b.extents, sizeof(Vector3)) == 0;
}

// The bounds run from (-1, -5, 1) to (4, 2, 6). Vertex 1 gives the lowest x and highest y, vertex
// 2 the lowest y and the highest x and z, and vertex 3 the lowest z; vertex 0 defines none of
// them.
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
        // The index of the first vertex to overwrite; values replace it and those after it.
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
            // This read decides which path the edit takes, so each case runs once with it and once
            // without.
            if (readBefore) {
                (void)mesh.bounds();
            }
            // Shrinking is the hard part: moving vertex 2 of kLine to (0, 0, 2) takes the bounds
            // to (-1, 0, 1) and (1, 2, 3), which can't be found from the old bounds and the new
            // vertex alone.
            mesh.SetVertices(c.first, c.values);
            for (size_t i = 0; i < c.values.size(); ++i) {
                // Compared as bytes because a NaN is never equal to itself and == would accept +0
                // for -0.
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
    // The fixed seed repeats the same engine sequence on each run, so a failing step can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-4, 4);
    // Both ends are included: a run starts at 0 to 99 and covers 0 to 10 vertices, so empty edits
    // occur too.
    std::uniform_int_distribution<int> start(0, 99), length(0, 10), special(0, 19);
    std::vector<Vector3> vertices(100);
    for (Vector3& v : vertices) {
        v = Vector3(coordinate(random), coordinate(random), coordinate(random));
    }
    Mesh mesh;
    mesh.SetVertices(vertices);
    for (int step = 0; step < 2000; ++step) {
        const int first = start(random);
        // Cuts the run at the last vertex: from 97 at most 3 vertices remain.
        std::vector<Vector3> values(static_cast<size_t>(std::min(length(random), 100 - first)));
        for (Vector3& v : values) {
            // Now and then a bound value, a signed zero or the vertex left as it was.
            switch (special(random)) {
            case 0:
                // A corner of the current bounds puts a vertex exactly on three bounds at once,
                // where a wrong comparison for ties would show.
                v = mesh.bounds().Min();
                break;
            case 1:
                v = Vector3(0.0f, -0.0f, 0.0f);
                break;
            case 2:
                v = Vector3(-0.0f, 0.0f, -0.0f);
                break;
            default:
                // The factor stretches coordinates to about 4.8 either way, beyond the 4 of the
                // starting vertices, so some edits widen the bounds and later ones pull them in
                // again.
                v = Vector3(coordinate(random), coordinate(random), coordinate(random)) * 1.2f;
            }
        }
        mesh.SetVertices(first, values);
        // The check also reads the bounds, so the next edit starts from bounds already known.
        // Stopping at the first mismatch points to the edit that caused it.
        ASSERT_TRUE(SameBoundsAsAFullPass(mesh)) << "step " << step;
    }
}

TEST(MeshPartialUpdateTest, RangesOutsideTheMeshAreRefusedAndChangeNothing) {
    struct Case {
        int first;
        // The mesh has 4 vertices: 3 + 2 ends at 5, one too far, and {5, 0} is refused for its
        // start although it would write nothing.
        size_t count;
    } cases[] = {{-1, 1}, {4, 1}, {3, 2}, {5, 0}};
    for (const Case& c : cases) {
        Mesh mesh = MakeLine();
        // Without normals SetNormals would throw for that reason and the range would go untested.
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
    // There are no normals to overwrite yet, so even a range that fits the vertices is refused.
    EXPECT_THROW(mesh.SetNormals(0, up), std::invalid_argument);

    mesh.SetNormals(std::vector<Vector3>(4, Vector3::Forward()));
    const uint64_t version = mesh.version();
    mesh.SetNormals(2, up);
    EXPECT_EQ(mesh.normals(), (std::vector<Vector3>{Vector3::Forward(), Vector3::Forward(), Vector3::Up(),
                                                    Vector3::Forward()}));
    EXPECT_GT(mesh.version(), version);
}

TEST(MeshPartialUpdateTest, TheVerticesChangedInPartSinceAVersionAreKnownUntilSomethingElseChanges) {
    using Range = std::optional<std::pair<int, int>>;
    const std::vector<Vector3> one{{9, 9, 9}}, two{{8, 8, 8}, {7, 7, 7}};
    struct Case {
        const char* what;
        std::function<void(Mesh&)> edit;
        // Ranges run from the first changed vertex to one past the last. {0, 0} says that nothing
        // changed, while nullopt says that the mesh can't tell.
        Range expected;
    } cases[] = {
        {"nothing", [](Mesh&) {}, Range{{0, 0}}},
        {"one vertex", [&](Mesh& m) { m.SetVertices(3, one); }, Range{{3, 4}}},
        {"a vertex moving a bound inwards",
         [&](Mesh& m) {
             m.SetVertices(2, std::vector<Vector3>{{0, 0, 0}});
         },
         Range{{2, 3}}},
        {"two edits joined",
         [&](Mesh& m) {
             m.SetVertices(1, one);
             // The edits cover 1 to 2 and 4 to 6. The answer is one range around both, so vertices
             // 2 and 3 are reported although they did not change.
             m.SetVertices(4, two);
         },
         Range{{1, 6}}},
        {"normals in part", [&](Mesh& m) { m.SetNormals(5, two); }, Range{{5, 7}}},
        {"nothing in part", [&](Mesh& m) { m.SetVertices(2, std::span<const Vector3>()); }, Range{{0, 0}}},
        {"the colours as a whole",
         [&](Mesh& m) {
             // A later change to a whole channel overrides the small edit, so no range is given.
             m.SetVertices(1, one);
             m.SetColors(std::vector<Color>(8, Color::Red()));
         },
         std::nullopt},
        {"all the vertices", [](Mesh& m) { m.SetVertices(std::vector<Vector3>(8)); }, std::nullopt},
        {"the normals recalculated", [](Mesh& m) { m.RecalculateNormals(); }, std::nullopt},
        {"more edits than are remembered",
         [&](Mesh& m) {
             // Forty separate edits exceed what the mesh remembers. The answer must then be
             // nullopt, not a range built from the edits it still knows.
             for (int i = 0; i < 40; ++i) {
                 m.SetVertices(i % 8, one);
             }
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        mesh.SetVertices(std::vector<Vector3>{
            {0, 1, 2}, {-1, 2, 3}, {4, -5, 6}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        // Done before the version is taken: the case that edits part of the normals needs them to
        // exist, and this whole change must not count as one since that version.
        mesh.RecalculateNormals();
        const uint64_t version = mesh.version();
        c.edit(mesh);
        EXPECT_EQ(mesh.ChangedVerticesSince(version), c.expected) << c.what;
    }
}

TEST(MeshPartialUpdateTest, EachReaderHearsOnlyWhatChangedSinceItsOwnVersion) {
    Mesh mesh = MakeLine();
    mesh.RecalculateNormals();
    const std::vector<Vector3> one{{9, 9, 9}};
    const uint64_t early = mesh.version();
    mesh.SetVertices(0, one);
    const uint64_t middle = mesh.version();
    // Changed normals are reported by vertex index as well. The early reader gets 0 to 1 joined
    // with 3 to 4, so 0 to 4; the middle one gets just 3 to 4.
    mesh.SetNormals(3, one);
    EXPECT_EQ(mesh.ChangedVerticesSince(early), (std::pair{0, 4}));
    EXPECT_EQ(mesh.ChangedVerticesSince(middle), (std::pair{3, 4}));
    EXPECT_EQ(mesh.ChangedVerticesSince(mesh.version()), (std::pair{0, 0}));
    // A version from before the mesh was last changed as a whole cannot be answered.
    const uint64_t beforeWhole = mesh.version();
    mesh.SetTriangles({0, 1, 2});
    // A small edit after the whole change must not make the older version answerable again.
    mesh.SetVertices(1, one);
    EXPECT_EQ(mesh.ChangedVerticesSince(beforeWhole), std::nullopt);
}

TEST(MeshPartialUpdateTest, TrianglesOverwrittenInPartAreReportedApartFromTheVertices) {
    Mesh mesh = MakeLine();
    mesh.SetTriangles({0, 1, 2, 1, 2, 3, 0, 2, 3});
    mesh.RecalculateNormals();
    // Reading here makes the normals now, so the edits below find finished values, not waiting
    // ones.
    const std::vector<Vector3> normals = mesh.normals();
    const uint64_t version = mesh.version();
    const std::vector<Vector3> one{{9, 9, 9}};
    mesh.SetVertices(2, one);
    const uint64_t afterVertex = mesh.version();
    // The first argument counts indices, not triangles: 3 is the start of the second triangle, and
    // the reported range 3 to 6 uses the same unit.
    mesh.SetTriangles(3, std::vector<int>{1, 1, 1});
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 1, 1, 1, 0, 2, 3}));
    EXPECT_GT(mesh.version(), afterVertex);
    const auto changes = mesh.ChangedSince(version);
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->vertices, (std::pair{2, 3}));
    EXPECT_EQ(changes->triangles, (std::pair{3, 6}));
    // The vertex edit came before this version, so its range is empty and the triangle range is
    // all that remains.
    const auto later = mesh.ChangedSince(afterVertex);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->vertices, (std::pair{0, 0}));
    EXPECT_EQ(later->triangles, (std::pair{3, 6}));
    // A reader that only follows vertices must take the mesh whole.
    EXPECT_EQ(mesh.ChangedVerticesSince(version), std::nullopt);
    // Normals given before stay as they were.
    EXPECT_EQ(mesh.normals(), normals);
}

TEST(MeshPartialUpdateTest, TrianglesOverwrittenInPartUnderPendingNormalsKeepWhatTheyWereMadeFrom) {
    Mesh mesh = MakeLine();
    mesh.SetTriangles({0, 1, 2, 1, 2, 3});
    // Copied before either mesh asks for normals. The copy reads its own from the untouched
    // triangles and gives the reference.
    Mesh expected = mesh;
    expected.RecalculateNormals();
    mesh.RecalculateNormals(); // made when first read
    // Vertex 0 belongs to the first triangle alone. Collapsing that triangle would leave it
    // without a normal if the new list were used.
    mesh.SetTriangles(0, std::vector<int>{0, 0, 0});
    EXPECT_EQ(mesh.normals(), expected.normals());
}

TEST(MeshPartialUpdateTest, BadTrianglesInPartAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        int first;
        std::vector<int> values;
    } cases[] = {{"before the start", -1, {0}},
                 {"past the end", 5, {0, 1}},
                 {"a vertex that does not exist", 0, {0, 4, 1}},
                 {"a negative vertex", 3, {-1}}};
    for (const Case& c : cases) {
        Mesh mesh = MakeLine();
        mesh.SetTriangles({0, 1, 2, 1, 2, 3});
        const uint64_t version = mesh.version();
        // The list {0, 4, 1} starts with a valid index, so all values have to be checked before
        // the first is written. {0, 1} at 5 would end at 7, past the 6 indices.
        EXPECT_THROW(mesh.SetTriangles(c.first, c.values), std::invalid_argument) << c.what;
        EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 1, 2, 3})) << c.what;
        EXPECT_EQ(mesh.version(), version) << c.what;
    }
}

} // namespace
} // namespace pelto
