// Queries cull through a tree of boxes before their exact tests. These tests ask every question
// twice, culled and with every collider tested, and require the very same answers: the same hits,
// in the same order, at the same distances, bit for bit.
#include "PhysicsScene.h"

#include "Engine/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::PhysicsFixture;

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

std::string Describe(const std::vector<RaycastHit>& hits) {
    std::ostringstream out;
    for (const RaycastHit& h : hits) {
        out << (h.collider ? h.collider->gameObject().name : "?") << "@" << h.distance << " ";
    }
    return out.str();
}

struct Query {
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    int mask;
    float radius; // sweeps and overlaps
};

// A deterministic spread of questions.
struct Lcg {
    uint32_t state = 2024;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

class PhysicsQueryCullingTest : public PhysicsFixture {
protected:
    // A small yard: every kind of shape, a trigger, layers, a falling ball, a kinematic carrier with
    // parts, and far off a box beyond anything a tree should hold.
    void BuildYard() {
        Layers::Define(8, "Scenery");
        Layers::Define(9, "Props");
        Floor(20);
        Box("Crate", Vector3(0, 0.5f, 5), Vector3(1, 1, 1));
        Box("Plank", Vector3(3, 1, 8), Vector3(2, 1, 0.5f))
            .transform()
            .SetRotation(Quaternion::Euler(0, 30, 10));
        Box("Hidden", Vector3(-2, 0.5f, 6), Vector3(1, 1, 1)).layer = 2;
        Box("FarCrate", Vector3(15, 0.5f, 15), Vector3(1, 1, 1));
        Box("Beyond", Vector3(1e20f, 0.5f, 0), Vector3(1, 1, 1));
        auto& rock = SceneObject::Create("Rock");
        rock.transform().SetPosition(Vector3(-3, 1, 4));
        rock.AddComponent<SphereCollider>().SetRadius(0.8f);
        auto& boulder = SceneObject::Create("Boulder");
        boulder.transform().SetPosition(Vector3(6, 1, 12));
        boulder.AddComponent<SphereCollider>().SetRadius(1);
        boulder.layer = 8;
        auto& log = SceneObject::Create("Log");
        log.transform().SetPosition(Vector3(5, 1, 3));
        auto& cap = log.AddComponent<CapsuleCollider>();
        cap.SetDirection(2);
        cap.SetHeight(3);
        cap.SetRadius(0.4f);
        auto& egg = SceneObject::Create("Egg");
        egg.transform().SetPosition(Vector3(-5, 0.5f, 9));
        auto& hull = egg.AddComponent<MeshCollider>();
        hull.SetConvex(true);
        hull.SetSharedMesh(EggMesh());
        auto road = std::make_shared<Mesh>();
        road->SetVertices({{-8, 2, -4}, {-8, 2, 0}, {-4, 2.5f, 0}, {-4, 2.5f, -4}});
        road->SetTriangles({0, 1, 2, 0, 2, 3});
        SceneObject::Create("Ramp").AddComponent<MeshCollider>().SetSharedMesh(road);
        auto& gate = Box("Gate", Vector3(2, 1, -3), Vector3(2, 2, 2));
        gate.GetComponent<BoxCollider>()->SetIsTrigger(true);
        Ball("Ball", Vector3(-1, 3, -2), 0.5f);
        carrier = &SceneObject::Create("Carrier");
        carrier->AddComponent<Rigidbody>().SetIsKinematic(true);
        Box("PartA", Vector3(-2, 1, 14), Vector3(2, 1, 1)).transform().SetParent(&carrier->transform());
        Box("PartB", Vector3(2, 1, 14), Vector3(1, 2, 1)).transform().SetParent(&carrier->transform());
        auto& sensor = Box("Sensor", Vector3(0, 2, 14), Vector3(1, 1, 1));
        sensor.GetComponent<BoxCollider>()->SetIsTrigger(true);
        sensor.transform().SetParent(&carrier->transform());
        moved = &Box("Moved", Vector3(0, 0.5f, 3), Vector3(1, 1, 1));
        flipped = &Box("Flipped", Vector3(-1, 0.5f, 10), Vector3(1, 1, 1));
        relayered = &Box("Relayered", Vector3(1, 0.5f, 11), Vector3(1, 1, 1));
        resized = &Box("Resized", Vector3(-4, 0.5f, 2), Vector3(1, 1, 1));
        disabled = &Box("Disabled", Vector3(0, 0.5f, 8), Vector3(1, 1, 1));
        inactive = &Box("Inactive", Vector3(0, 0.5f, 9), Vector3(1, 1, 1));
        StepSeconds(0.5);
        // Since the last step: moved, made a trigger, put on another layer, resized, switched off.
        moved->transform().SetPosition(Vector3(0.5f, 0.5f, 16));
        flipped->GetComponent<BoxCollider>()->SetIsTrigger(true);
        relayered->layer = 9;
        resized->GetComponent<BoxCollider>()->SetSize(Vector3(3, 3, 3));
        disabled->GetComponent<BoxCollider>()->SetEnabled(false);
        inactive->SetActive(false);
        carrier->transform().SetPosition(Vector3(0, 0, -1));
    }

    // Hand-picked questions, then a spread over the yard: axis-aligned and slanted, endless and short,
    // every mask the yard's layers tell apart.
    static std::vector<Query> Questions() {
        const int masks[] = {Physics::DefaultRaycastLayers, Physics::AllLayers, 1 << 8, ~(1 << 8), 1 << 9, 0};
        std::vector<Query> out = {
            {Vector3(0, 0.5f, 0), Vector3::Forward(), Physics::Infinity, Physics::AllLayers, 0.3f},
            {Vector3(0.5f, 0.5f, 0), Vector3::Forward(), Physics::Infinity, Physics::DefaultRaycastLayers, 0},
            {Vector3(0, 0.5f, 0), Vector3::Right(), Physics::Infinity, Physics::AllLayers, 0.5f},
            {Vector3(-6, 5, -2), Vector3::Down(), 10, Physics::AllLayers, 0.25f},
            {Vector3(0, 1, -10), Vector3::Forward(), 40, Physics::AllLayers, 1},
            {Vector3(0, 1, 14), Vector3::Back(), Physics::Infinity, Physics::AllLayers, 2},
        };
        Lcg r;
        for (int i = 0; i < 400; ++i) {
            Query q;
            q.origin = Vector3(r.Range(-12, 12), r.Range(-0.5f, 4), r.Range(-8, 20));
            switch (i % 4) {
            case 0: // along an axis
                q.direction = i % 8 ? Vector3::Forward() : Vector3::Down();
                break;
            case 1: // level
                q.direction = Vector3(r.Range(-1, 1), 0, r.Range(-1, 1));
                break;
            default:
                q.direction = Vector3(r.Range(-1, 1), r.Range(-1, 1), r.Range(-1, 1));
                break;
            }
            const float distances[] = {Physics::Infinity, 3, 12};
            q.maxDistance = distances[i % 3];
            q.mask = masks[(i / 3) % 6];
            const float radii[] = {0, 0.25f, 1, 3};
            q.radius = radii[(i / 2) % 4];
            out.push_back(q);
        }
        return out;
    }

    struct Tally {
        int queries = 0;
        int hits = 0;
        int empty = 0;
    };

    static void ExpectSameHits(const std::vector<RaycastHit>& culled, const std::vector<RaycastHit>& all,
                               const std::string& what, Tally& tally) {
        ++tally.queries;
        tally.hits += static_cast<int>(culled.size());
        tally.empty += culled.empty();
        ASSERT_EQ(culled.size(), all.size())
            << what << ": culled " << Describe(culled) << "all " << Describe(all);
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(culled[i].collider.Get(), all[i].collider.Get()) << what << " hit " << i;
            EXPECT_TRUE(SameBits(culled[i].distance, all[i].distance)) << what << " hit " << i;
            EXPECT_TRUE(SameBits(culled[i].point, all[i].point)) << what << " hit " << i;
            EXPECT_TRUE(SameBits(culled[i].normal, all[i].normal)) << what << " hit " << i;
            EXPECT_EQ(culled[i].triangleIndex, all[i].triangleIndex) << what << " hit " << i;
        }
    }

    static std::vector<RaycastHit> One(bool met, const RaycastHit& hit) {
        return met ? std::vector<RaycastHit>{hit} : std::vector<RaycastHit>{};
    }

    // Every kind of query, culled and not, for each question.
    void AskEverything(const std::vector<Query>& questions, Tally& tally) {
        PhysicsWorld& world = World();
        for (size_t i = 0; i < questions.size(); ++i) {
            const Query& q = questions[i];
            const std::string what = "question " + std::to_string(i);
            std::vector<RaycastHit> answers[2][4];
            std::vector<Collider*> overlaps[2];
            bool checks[2] = {};
            for (int culled = 0; culled < 2; ++culled) {
                world.SetQueryCulling(culled == 1);
                RaycastHit hit;
                answers[culled][0] = world.RaycastAll(q.origin, q.direction, q.maxDistance, q.mask);
                bool met = world.Raycast(q.origin, q.direction, &hit, q.maxDistance, q.mask);
                answers[culled][1] = One(met, hit);
                answers[culled][2] =
                    world.SphereCastAll(q.origin, q.radius, q.direction, q.maxDistance, q.mask);
                met = world.SphereCast(q.origin, q.radius, q.direction, &hit, q.maxDistance, q.mask);
                answers[culled][3] = One(met, hit);
                overlaps[culled] = world.OverlapSphere(q.origin, q.radius + 1, q.mask);
                checks[culled] = world.CheckSphere(q.origin, q.radius + 1, q.mask);
            }
            world.SetQueryCulling(true);
            const char* kinds[] = {" RaycastAll", " Raycast", " SphereCastAll", " SphereCast"};
            for (int k = 0; k < 4; ++k) {
                ExpectSameHits(answers[1][k], answers[0][k], what + kinds[k], tally);
            }
            EXPECT_EQ(overlaps[1], overlaps[0]) << what << " OverlapSphere";
            EXPECT_EQ(checks[1], checks[0]) << what << " CheckSphere";
            tally.hits += static_cast<int>(overlaps[1].size());
        }
    }

    SceneObject* carrier = nullptr;
    SceneObject* moved = nullptr;
    SceneObject* flipped = nullptr;
    SceneObject* relayered = nullptr;
    SceneObject* resized = nullptr;
    SceneObject* disabled = nullptr;
    SceneObject* inactive = nullptr;
};

TEST_F(PhysicsQueryCullingTest, CulledQueriesAnswerExactlyAsTestingEveryCollider) {
    BuildYard();
    Tally tally;
    AskEverything(Questions(), tally);
    // The questions are worth asking: many meet things, many meet nothing.
    EXPECT_GT(tally.hits, 500);
    EXPECT_GT(tally.empty, 200);
    EXPECT_GT(tally.queries - tally.empty, 300);
}

// What changed since the last step is seen where it now stands, by culled queries as by all.
TEST_F(PhysicsQueryCullingTest, CulledQueriesSeeWhatChangedSinceTheLastStep) {
    BuildYard();
    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) {
            out.push_back(h.collider->gameObject().name);
        }
        return out;
    };
    // Down the middle lane: the crate, then the moved box at its new place; neither the disabled nor
    // the inactive box, and not the moved box where it was.
    EXPECT_EQ(names(Physics::RaycastAll(Vector3(0.2f, 0.5f, 0), Vector3::Forward(), 20, Physics::AllLayers)),
              (std::vector<std::string>{"Crate", "Moved"}));
    // The box made a trigger is still met; the relayered one only by its new layer.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-1, 0.5f, 0), Vector3::Forward(), hit, 20, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject().name, "Flipped");
    EXPECT_FALSE(Physics::Raycast(Vector3(1, 0.5f, 9), Vector3::Forward(), 5, 1 << 0));
    EXPECT_TRUE(Physics::Raycast(Vector3(1, 0.5f, 9), Vector3::Forward(), 5, 1 << 9));
    // The resized box reaches out to its new size.
    ASSERT_TRUE(Physics::Raycast(Vector3(-4, 0.5f, -3), Vector3::Forward(), hit, 10, Physics::AllLayers));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    // The carrier's parts went with it, a step's worth nearer.
    ASSERT_TRUE(Physics::Raycast(Vector3(-2, 1.2f, 0), Vector3::Forward(), hit, 20, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject().name, "PartA");
    EXPECT_NEAR(hit.distance, 12.5f, 1e-4f);
    // The far box is found too, however far.
    ASSERT_TRUE(Physics::Raycast(Vector3(20.5f, 0.5f, 0), Vector3::Right(), hit, Physics::Infinity));
    EXPECT_EQ(hit.collider->gameObject().name, "Beyond");
}

// Things keep moving between queries and steps (the ball falls and rolls, the carrier drives on, a
// crate is pushed): each frame's answers are the same either way.
TEST_F(PhysicsQueryCullingTest, CulledQueriesKeepAnsweringAsAllWhileThingsMove) {
    BuildYard();
    std::vector<Query> questions = Questions();
    questions.resize(60);
    auto* crate = moved;
    Tally tally;
    for (int frame = 0; frame < 30; ++frame) {
        carrier->transform().SetPosition(Vector3(0.2f * frame, 0, -1 - 0.3f * frame));
        carrier->transform().SetRotation(Quaternion::Euler(0, 3.0f * frame, 0));
        crate->transform().SetPosition(Vector3(0.5f, 0.5f, 16 - 0.4f * frame));
        AskEverything(questions, tally);
        Step();
    }
    EXPECT_GT(tally.hits, 2000);
}

} // namespace
} // namespace pelto
