/*
 * Checks work that a mesh puts off until someone needs it: normals asked for with
 * RecalculateNormals, and updates handed over with DeferUpdate. The normals must come out as if
 * made at the moment of asking, whatever happens to the mesh before they are read. A deferred
 * update must instead see its owner's state at the time it runs, and must run before the mesh is
 * read or changed. The normals tests therefore work out the expected values on a separate mesh and
 * compare bits, while the update tests count runs.
 */
#include "Engine/Render/Mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pelto {
namespace {

// A bumpy 3x3 grid of quads: its normals differ from vertex to vertex.
Mesh MakeGrid(float lift = 0) {
    Mesh mesh("grid");
    std::vector<Vector3> v;
    for (int z = 0; z <= 3; ++z) {
        for (int x = 0; x <= 3; ++x) {
            // Heights repeat in steps of 0.3 from 0 to 1.2: x = 1, z = 0 gives 7 % 5 = 2, so 0.6,
            // while x = 1, z = 1 gives 10 % 5 = 0.
            v.emplace_back(static_cast<float>(x), lift + static_cast<float>((x * 7 + z * 3) % 5) * 0.3f,
                           static_cast<float>(z));
        }
    }
    mesh.SetVertices(v);
    std::vector<int> t;
    for (int z = 0; z < 3; ++z) {
        for (int x = 0; x < 3; ++x) {
            // Rows are four vertices wide, so a + 4 is the neighbour in the next row. For x = 1, z
            // = 2, a is 9 and the quad becomes the triangles 9, 13, 14 and 9, 14, 10.
            const int a = z * 4 + x;
            t.insert(t.end(), {a, a + 4, a + 5, a, a + 5, a + 1});
        }
    }
    mesh.SetTriangles(t);
    return mesh;
}

// The normals a fresh mesh of these vertices and triangles makes, read at once.
std::vector<Vector3> NormalsOf(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    Mesh fresh;
    fresh.SetVertices(vertices);
    fresh.SetTriangles(triangles);
    fresh.RecalculateNormals();
    // Reading straight after asking leaves no edit in between, which makes this a reference for
    // the deferred path.
    return fresh.normals();
}

// Stricter than ==: +0 and -0 count as different, and NaNs with the same bits as equal. The sizes
// are compared first so that memcmp stays inside both arrays.
bool SameBits(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0;
}

TEST(MeshDeferredWorkTest, NormalsAreThoseOfTheVerticesAndTrianglesAtTheTimeTheyWereAskedFor) {
    struct Case {
        const char* what;
        void (*change)(Mesh& mesh);
    };
    const Case cases[] = {
        {"nothing", [](Mesh&) {}},
        {"all the vertices set anew", [](Mesh& m) { m.SetVertices(MakeGrid(2).vertices()); }},
        {"all the vertices overwritten",
         [](Mesh& m) {
             const std::vector<Vector3> v = MakeGrid(1).vertices();
             // This overload takes a first index and overwrites in place, keeping the vertex
             // count; the one without an index replaces the whole list.
             m.SetVertices(0, v);
         }},
        {"one vertex overwritten",
         [](Mesh& m) {
             const std::vector<Vector3> v{{1, 9, 1}};
             m.SetVertices(5, v);
         }},
        {"overwritten twice",
         [](Mesh& m) {
             const std::vector<Vector3> v{{1, 9, 1}}, w{{2, -3, 2}};
             // Two edits arrive before the normals are read. They must still come from the grid as
             // it was before the first edit, not from the state between the two.
             m.SetVertices(5, v);
             m.SetVertices(10, w);
         }},
        {"the triangles turned over",
         [](Mesh& m) {
             std::vector<int> t = m.triangles();
             for (size_t i = 0; i < t.size(); i += 3) {
                 // Swapping two corners reverses the winding and so flips the normals, which shows
                 // at once if the new triangles were used.
                 std::swap(t[i + 1], t[i + 2]);
             }
             m.SetTriangles(t);
         }},
        {"vertices and triangles both",
         [](Mesh& m) {
             // One triangle is left, so normals made from the new list would be zero at the
             // vertices it doesn't use.
             m.SetTriangles({0, 4, 5});
             m.SetVertices(MakeGrid(3).vertices());
         }},
    };
    for (const Case& c : cases) {
        Mesh mesh = MakeGrid();
        // Taken before the change, since afterwards the mesh no longer holds the vertices and
        // triangles that the waiting normals belong to.
        const std::vector<Vector3> expected = NormalsOf(mesh.vertices(), mesh.triangles());
        mesh.RecalculateNormals();
        c.change(mesh);
        EXPECT_TRUE(SameBits(mesh.normals(), expected)) << c.what;
        // Asked for again, they follow the mesh as it is now.
        const std::vector<Vector3> now = NormalsOf(mesh.vertices(), mesh.triangles());
        mesh.RecalculateNormals();
        EXPECT_TRUE(SameBits(mesh.normals(), now)) << c.what << ", asked again";
    }
}

TEST(MeshDeferredWorkTest, ChangingTheVertexCountUnderWaitingNormalsKeepsThemAndPadsWithZero) {
    Mesh mesh = MakeGrid();
    const std::vector<Vector3> expected = NormalsOf(mesh.vertices(), mesh.triangles());
    mesh.RecalculateNormals();
    std::vector<Vector3> more = mesh.vertices();
    more.emplace_back(5, 5, 5);
    mesh.SetVertices(more);
    ASSERT_EQ(mesh.normals().size(), expected.size() + 1);
    // The first 16 normals must match the old grid; the added 17th vertex was not there when they
    // were asked for, so its normal is zero.
    EXPECT_TRUE(SameBits(std::vector<Vector3>(mesh.normals().begin(), mesh.normals().end() - 1), expected));
    EXPECT_EQ(mesh.normals().back(), Vector3());
}

TEST(MeshDeferredWorkTest, NormalsSetOrClearedReplaceTheWaitingOnes) {
    Mesh mesh = MakeGrid();
    mesh.RecalculateNormals();
    mesh.SetNormals(std::vector<Vector3>(16, Vector3::Up()));
    EXPECT_EQ(mesh.normals(), std::vector<Vector3>(16, Vector3::Up()));

    mesh.RecalculateNormals();
    const std::vector<Vector3> expected = NormalsOf(mesh.vertices(), mesh.triangles());
    const std::vector<Vector3> one{Vector3::Right()};
    // A partial write needs normals to write into, and waiting ones count. Entry 3 takes the new
    // value and the other 15 keep the calculated ones.
    mesh.SetNormals(3, one);
    std::vector<Vector3> patched = expected;
    patched[3] = Vector3::Right();
    EXPECT_TRUE(SameBits(mesh.normals(), patched)) << "the rest are still made from the grid";

    mesh.RecalculateNormals();
    // Clearing drops the waiting normals too; otherwise the next read could bring back 16 of them
    // on an empty mesh.
    mesh.Clear();
    EXPECT_TRUE(mesh.normals().empty());
    EXPECT_EQ(mesh.bounds().extents, Vector3());
}

TEST(MeshDeferredWorkTest, ACopyHasTheValuesAsTheyReadAndNothingWaiting) {
    Mesh mesh = MakeGrid();
    mesh.RecalculateNormals();
    const Mesh copy = mesh;
    mesh.SetVertices(MakeGrid(4).vertices());
    // The original's triangles can stand in for the copy's because MakeGrid gives the same list
    // for any lift.
    EXPECT_TRUE(SameBits(copy.normals(), NormalsOf(MakeGrid().vertices(), mesh.triangles())));
    EXPECT_EQ(copy.bounds().center, MakeGrid().bounds().center);
    EXPECT_TRUE(SameBits(mesh.normals(), copy.normals())) << "the original's still come from the old grid";
}

// A deformer counting its runs; it lifts every vertex by `lift`.
struct Lifter {
    int runs = 0;
    float lift = 0;
    // Static, because DeferUpdate takes a plain function and an owner pointer, which comes back
    // here as self. The owner must stay alive until its update has run.
    static void Run(void* self, Mesh& mesh) {
        auto& l = *static_cast<Lifter*>(self);
        ++l.runs;
        // The update itself reads and changes the mesh, and neither may start it again: the tests
        // expect one run.
        std::vector<Vector3> v = mesh.vertices();
        for (Vector3& p : v) {
            // The height is set, not added to, so afterwards all vertices lie at y = lift and the
            // top of the bounds equals it.
            p.y = l.lift;
        }
        mesh.SetVertices(0, v);
    }
};

TEST(MeshDeferredWorkTest, ADeferredUpdateRunsOnceBeforeTheNextReadOrChange) {
    struct Case {
        const char* what;
        void (*look)(Mesh& mesh);
    };
    const Case cases[] = {
        {"vertices", [](Mesh& m) { (void)m.vertices(); }},
        {"normals", [](Mesh& m) { (void)m.normals(); }},
        {"bounds", [](Mesh& m) { (void)m.bounds(); }},
        {"version", [](Mesh& m) { (void)m.version(); }},
        {"vertex count", [](Mesh& m) { (void)m.vertexCount(); }},
        {"a change of colours", [](Mesh& m) { m.SetColors(std::vector<Color>(16, Color(1, 1, 1, 1))); }},
    };
    for (const Case& c : cases) {
        Mesh mesh = MakeGrid();
        Lifter lifter;
        lifter.lift = 2;
        mesh.DeferUpdate(&lifter, &Lifter::Run);
        lifter.lift = 5; // read when it runs
        // The same owner asks twice, which leaves one update waiting. It reads lift through the
        // pointer when it runs, so the vertices end at 5, not at the 2 that was set at the first
        // ask.
        mesh.DeferUpdate(&lifter, &Lifter::Run);
        EXPECT_EQ(lifter.runs, 0) << c.what;
        c.look(mesh);
        EXPECT_EQ(lifter.runs, 1) << c.what << ": the second ask replaced the first";
        c.look(mesh);
        EXPECT_EQ(lifter.runs, 1) << c.what;
        EXPECT_EQ(mesh.bounds().Max().y, 5) << c.what;
    }
}

TEST(MeshDeferredWorkTest, AnotherOwnersUpdateRunsBeforeANewOneWaits) {
    Mesh mesh = MakeGrid();
    Lifter first, second;
    first.lift = 1;
    second.lift = 2;
    mesh.DeferUpdate(&first, &Lifter::Run);
    // One update waits at a time. A different owner can't simply replace the first, whose work
    // would be lost, so the first runs now.
    mesh.DeferUpdate(&second, &Lifter::Run);
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(second.runs, 0);
    // The first owner has nothing waiting any more, so naming it must leave the second owner's
    // update alone.
    mesh.RunDeferredUpdate(&first);
    EXPECT_EQ(second.runs, 0) << "only the owner's own update runs on its word";
    mesh.RunDeferredUpdate(&second);
    EXPECT_EQ(second.runs, 1);
    EXPECT_EQ(mesh.vertices()[0].y, 2);
}

} // namespace
} // namespace pelto
