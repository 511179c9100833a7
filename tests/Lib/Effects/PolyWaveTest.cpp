/*
 * Tests a component that animates a mesh as water by moving each vertex up and down in rings
 * around an origin. On waking it swaps the shared mesh for its own copy with separate triangles,
 * so that facets look flat, and squares the wave length. After that, reading the mesh must show
 * the heights of the latest frame, however many frames went unread. HeightAt gives the wave for
 * one vertex and time, and the tests use it both as subject and as reference.
 */
#include "Lib/Effects/PolyWave.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace pelto {
namespace {

// One full turn in radians, so that a phase can be written as a fraction of a wave.
constexpr float kTwoPi = 6.2831855f;

// A flat 2x2 grid of four quads (9 shared vertices) around the origin.
std::shared_ptr<Mesh> Grid() {
    auto mesh = std::make_shared<Mesh>("water");
    std::vector<Vector3> v;
    for (int z = -1; z <= 1; ++z) {
        for (int x = -1; x <= 1; ++x) {
            v.push_back({static_cast<float>(x), 0, static_cast<float>(z)});
        }
    }
    mesh->SetVertices(v);
    std::vector<int> t;
    for (int z = 0; z < 2; ++z) {
        for (int x = 0; x < 2; ++x) {
            const int a = z * 3 + x;
            // Two triangles per quad, sharing the diagonal from a to a + 4. The first quad gives
            // 0, 3, 4 and 0, 4, 1.
            t.insert(t.end(), {a, a + 3, a + 4, a, a + 4, a + 1});
        }
    }
    mesh->SetTriangles(t);
    return mesh;
}

class PolyWaveTest : public test::EngineFixture {
protected:
    PolyWave& MakeWave(float height, float frequency, float length) {
        SceneObject& o = SceneObject::Create("Water");
        filter = &o.AddComponent<MeshFilter>();
        filter->sharedMesh = source;
        o.AddComponent<MeshRenderer>();
        // Opened after the mesh is in place and closed on return: the wave must find its mesh and
        // its settings when it wakes, because the wave length is squared at that moment.
        ConstructionScope scope(E());
        PolyWave& wave = o.AddComponent<PolyWave>();
        wave.waveHeight = height;
        wave.waveFrequency = frequency;
        wave.waveLength = length;
        return wave;
    }

    std::shared_ptr<Mesh> source = Grid();
    MeshFilter* filter = nullptr;
};

TEST_F(PolyWaveTest, WakingGivesTheObjectAnUnsharedCopyWithFlatFacets) {
    PolyWave& wave = MakeWave(0.5f, 0.5f, 0.75f);
    ASSERT_TRUE(wave.mesh);
    EXPECT_NE(wave.mesh, source) << "the shared mesh is left alone";
    EXPECT_EQ(filter->sharedMesh, wave.mesh);
    EXPECT_EQ(source->vertexCount(), 9);
    // Four quads make 8 triangles, and with three corners of its own for each that is 24 vertices
    // instead of 9.
    ASSERT_EQ(wave.mesh->vertexCount(), 24);
    for (int k = 0; k < 24; ++k) {
        // No corner is shared any more, so the index list simply counts up, and vertex k holds the
        // position that the k-th index pointed to in the source.
        EXPECT_EQ(wave.mesh->triangles()[static_cast<size_t>(k)], k);
        EXPECT_EQ(wave.mesh->vertices()[static_cast<size_t>(k)],
                  source->vertices()[static_cast<size_t>(source->triangles()[static_cast<size_t>(k)])]);
    }
    EXPECT_EQ(wave.vertices.size(), 24u);
    EXPECT_FLOAT_EQ(wave.waveLength, 0.75f * 0.75f);
}

TEST_F(PolyWaveTest, AVertexAtTheOriginRisesAndFallsWithTheWaveFrequency) {
    struct Case {
        float height, frequency;
    };
    for (const Case c : {Case{0.5f, 0.5f}, Case{2, 1.3f}, Case{0.1f, 0}}) {
        PolyWave& wave = MakeWave(c.height, c.frequency, 0.75f);
        for (int frame = 0; frame < 40; ++frame) {
            Step();
            const float t = Time::ScaledTime();
            // The grid's middle vertex is the shared corner of the four quads: several copies.
            for (size_t k = 0; k < wave.vertices.size(); ++k) {
                const Vector3 v = wave.mesh->vertices()[k];
                if (v.x == 0 && v.z == 0) {
                    // At distance zero the ring term drops out and only time drives the height; a
                    // frequency of 0 keeps the vertex at rest.
                    EXPECT_NEAR(v.y, std::sin(t * kTwoPi * c.frequency) * c.height, 1e-4f)
                        << "height " << c.height << " frequency " << c.frequency;
                }
            }
        }
        // Removes this case's water before the next one is built.
        Lifecycle::DestroyNow(wave.gameObject());
    }
}

TEST_F(PolyWaveTest, AMeshReadAfterFramesUnreadShowsTheLatestFramesWave) {
    PolyWave& wave = MakeWave(0.5f, 0.7f, 0.75f);
    std::shared_ptr<Mesh> mesh = wave.mesh;
    for (const int unread : {1, 4, 9}) {
        Step(unread);
        const float t = Time::ScaledTime();
        ASSERT_EQ(mesh->vertexCount(), 24);
        for (int k = 0; k < 24; ++k) {
            const Vector3 v = mesh->vertices()[static_cast<size_t>(k)];
            // Exact equality works because HeightAt ignores the vertex's own height, so the
            // already displaced vertex gives the same result.
            EXPECT_EQ(v.y, wave.HeightAt(v, t)) << "vertex " << k << " after " << unread << " frames";
        }
    }
}

TEST_F(PolyWaveTest, AWaveDestroyedBeforeItsMeshIsReadLeavesTheMeshAtItsLastFrame) {
    PolyWave& wave = MakeWave(0.5f, 0.7f, 0.75f);
    std::shared_ptr<Mesh> mesh = wave.mesh;
    Step(3);
    const float t = Time::ScaledTime();
    // A stand-alone wave that outlives the destroyed one and serves as reference. It is not woken,
    // so the wave length, already squared in the original, is copied as it is and not squared
    // again.
    PolyWave copy;
    copy.waveHeight = wave.waveHeight;
    copy.waveFrequency = wave.waveFrequency;
    copy.waveLength = wave.waveLength;
    Lifecycle::DestroyNow(wave.gameObject());
    // Moves the clock past t, so a mesh computed from the current time when read would not match.
    Step();
    for (const Vector3& v : mesh->vertices()) {
        EXPECT_EQ(v.y, copy.HeightAt(v, t));
    }
}

// The phase is squared distance / waveLength in full turns: d = 1 gives 1/4, the crest, d = 4
// completes a ring, and d = 9 gives 2.25 turns, a crest again.
TEST_F(PolyWaveTest, RingsAreEvenlySpacedInSquaredDistance) {
    PolyWave wave;
    wave.waveHeight = 1;
    wave.waveFrequency = 0;
    wave.waveLength = 4; // as after waking: 2 squared
    wave.waveOriginPosition = {1, 0, 0};
    struct Case {
        Vector3 vertex;
        float expected;
    };
    const Case cases[] = {
        {{1, 7, 0}, 0},                                // the origin, whatever its height
        {{2, 0, 0}, std::sin(0.25f * kTwoPi)},         // d = 1
        {{1, 0, 1.4142135f}, std::sin(0.5f * kTwoPi)}, // d = 2
        {{3, 0, 0}, std::sin(0.0f)},                   // d = 4: the next ring
        {{1, 0, 2.4494898f}, std::sin(0.5f * kTwoPi)}, // d = 6
        {{-2, 0, 0}, std::sin(0.25f * kTwoPi)},        // d = 9
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(wave.HeightAt(c.vertex, 0), c.expected, 1e-4f) << c.vertex.x << "," << c.vertex.z;
    }
    // The origin's height counts in the distance: its plane is y = 0.
    wave.waveOriginPosition = {0, 1, 0};
    // The vertex lies 1 below the origin, so d = 1 and the phase is a quarter turn, as for a
    // vertex 1 away sideways.
    EXPECT_NEAR(wave.HeightAt({0, 0, 0}, 0), std::sin(0.25f * kTwoPi), 1e-4f);
}

TEST_F(PolyWaveTest, WithoutAMeshItSaysSoAndStaysStill) {
    SceneObject& o = SceneObject::Create("Nothing");
    PolyWave& wave = o.AddComponent<PolyWave>();
    Step(3);
    EXPECT_FALSE(wave.mesh);
    EXPECT_TRUE(log.Contains("has no mesh"));
}

} // namespace
} // namespace pelto
