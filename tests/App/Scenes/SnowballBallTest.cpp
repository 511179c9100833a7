/*
 * Builds the snowball's meshes, ball object, avatar and snow effects from the built-in content,
 * then measures the results. The mesh tests work on bare geometry, while the fixture's tests put
 * objects in a scene, advance it with Step and then read positions, components or animator states.
 * Avatar poses are judged by world positions of nodes found by path, so renaming a node in the
 * avatar's tree breaks these checks. The layer table and the resource registry outlive a test: the
 * fixture registers the avatar anew before each of its tests, and the layer test puts back the
 * names it clears.
 */
#include "App/Scenes/SnowballBall.h"
#include "App/Scenes/SnowballContent.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/LayerMask.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Resources/Resources.h"
#include "Game/Snowball/SnowBall.h"
#include "Lib/Effects/ParticleDestroyer.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pelto {
namespace {

class IcosphereTest : public ::testing::TestWithParam<int> {};

TEST_P(IcosphereTest, IsAClosedRoundSurfaceSeenFromOutside) {
    const int f = GetParam();
    auto mesh = SnowballBall::Icosphere(1.5f, f);
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    // An icosahedron with each edge cut into f parts has 12 corners, 30 * (f - 1) more points on
    // its edges and the rest inside its 20 faces, 10 * f * f + 2 in all. Each face becomes f * f
    // triangles of three indices. For f = 2 that is 42 vertices and 240 indices; a vertex
    // duplicated along a seam would raise the first count.
    EXPECT_EQ(v.size(), static_cast<size_t>(10 * f * f + 2));
    EXPECT_EQ(t.size(), static_cast<size_t>(60 * f * f));
    for (const Vector3& p : v) {
        EXPECT_NEAR(p.Magnitude(), 1.5f, 1e-5f);
    }
    // Closed and consistently wound: every edge is used once in each direction.
    std::map<std::pair<int, int>, int> edges;
    for (size_t i = 0; i < t.size(); i += 3) {
        const int a = t[i], b = t[i + 1], c = t[i + 2];
        ++edges[{a, b}];
        ++edges[{b, c}];
        ++edges[{c, a}];
        // The sphere is centred on the origin, so the sum of the three corners points outward
        // through the face. Its sign against the normal is all that matters, hence no division by
        // 3.
        const Vector3 normal = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        EXPECT_GT(Vector3::Dot(normal, v[a] + v[b] + v[c]), 0) << "face " << i / 3 << " faces outward";
        EXPECT_GT(normal.Magnitude(), 0) << "no degenerate faces";
    }
    // A count of 2 would mean two triangles running the same way along an edge, so one of them is
    // flipped or doubled. A missing reverse means a hole, or a seam whose two sides use different
    // vertices.
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
    }
    ASSERT_EQ(mesh->normals().size(), v.size());
    // A unit normal along a vertex 1.5 from the centre gives a dot product of 1.5. The bound of
    // 1.485 lets it lean by about 8 degrees.
    EXPECT_GT(Vector3::Dot(mesh->normals()[0], v[0]), 0.99f * 1.5f);
}

// 1 is the plain icosahedron with 12 vertices, and 8 gives the 642 vertices expected of the drawn
// ball below.
INSTANTIATE_TEST_SUITE_P(Frequencies, IcosphereTest, ::testing::Values(1, 2, 3, 8));

TEST(IcosphereTest, RefusesABadRadiusOrFrequency) {
    EXPECT_THROW(SnowballBall::Icosphere(0, 2), std::invalid_argument);
    EXPECT_THROW(SnowballBall::Icosphere(-1, 2), std::invalid_argument);
    EXPECT_THROW(SnowballBall::Icosphere(1, 0), std::invalid_argument);
    EXPECT_THROW(SnowballBall::Icosphere(1, 65), std::invalid_argument);
}

TEST(SnowballBallMeshTest, TheCollisionMeshIsCoarserThanTheDrawnOne) {
    // By the formula 10 * f * f + 2 these counts are frequencies 8 and 2, or 1280 triangles drawn
    // against 80 for collision. Changing either frequency means changing its count here.
    EXPECT_EQ(SnowballBall::BallMesh(BuiltInSnowballContent())->vertexCount(), 642);
    EXPECT_EQ(SnowballBall::CollisionMesh(BuiltInSnowballContent())->vertexCount(), 42);
    // Extents are half the size of the bounding box, so x equals the radius when a vertex lies on
    // the x axis, as this tolerance requires.
    EXPECT_NEAR(SnowballBall::BallMesh(BuiltInSnowballContent())->bounds().extents.x,
                BuiltInSnowballContent()->avatar.startRadius, 1e-5f);
}

class SnowballBallTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Resources are the process's: make sure the real avatar is the one at its path.
        Resources::Register(SnowBall::AvatarResourcePath,
                            SnowballBall::AvatarTemplate(BuiltInSnowballContent()));
    }

    // World position of a node of an avatar, by its path under the avatar's root.
    static Vector3 At(SceneObject& avatar, const char* path) {
        Transform* node = avatar.transform().Find(path);
        EXPECT_NE(node, nullptr) << path;
        // A missing node fails the test but does not end it. The origin stands in for its
        // position, so number checks that follow may fail too; look for the message with the path
        // first.
        return node ? node->position() : Vector3();
    }
};

TEST_F(SnowballBallTest, TheBallIsAKinematicBodyWithItsMeshAloneOnTheSnowballLayer) {
    SnowBall& ball = SnowballBall::Create(BuiltInSnowballContent());
    Step();
    SceneObject& root = ball.gameObject();
    EXPECT_EQ(root.name, "SnowBall");
    ASSERT_NE(root.GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(root.GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(root.GetComponent<Rigidbody>()->useGravity());
    EXPECT_EQ(ball._rigidbody.Get(), root.GetComponent<Rigidbody>());

    SceneObject& mesh = ball.ball->gameObject();
    EXPECT_EQ(LayerMask::LayerToName(mesh.layer), "Snowball");
    EXPECT_TRUE(ball.meshCollider->convex());
    EXPECT_FALSE(ball.sphereCollider->enabled());
    EXPECT_NE(mesh.GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(mesh.GetComponent<MeshFilter>(), ball.meshFilter.Get());
    // Nothing else the avatar's ray could meet is on that layer.
    int onLayer = 0;
    for (Transform* t : root.GetComponentsInChildren<Transform>(true)) {
        // Each match adds 1 and the ball's own mesh is among them, so a total of 1 means that no
        // other node shares its layer.
        onLayer += t->gameObject().layer == mesh.layer;
    }
    EXPECT_EQ(onLayer, 1);
}

TEST_F(SnowballBallTest, OnTheTitleScreenTheBallRestsOnTheGroundWithTheAvatarBehindIt) {
    SnowBall& ball = SnowballBall::Create(BuiltInSnowballContent());
    Step();
    float lowest = 1e9f;
    for (const Vector3& v : ball.snowBallVertices) {
        // Vertices are in the ball's local space and are turned and moved into the world here.
        // Scale is left out, so the result is the drawn surface as long as the ball is unscaled.
        lowest = std::min(lowest, (ball.ball->position() + ball.ball->rotation() * v).y);
    }
    EXPECT_NEAR(lowest, 0, 0.03f);
    SceneObject& avatar = ball.avatar->gameObject();
    // Behind means towards negative z, measured from the world's origin and not from the ball's
    // position.
    EXPECT_LT(avatar.transform().position().z, -(ball.radius + 0.8f));
    EXPECT_NEAR(At(avatar, "Body/HipL/KneeL/Boot").y, 0.04f, 0.05f) << "standing on the ground";
}

TEST_F(SnowballBallTest, TheSnowballLayerIsNamedOnceAndTakesNoOtherLayersPlace) {
    // The layer table is the whole process's: put it back as it was afterwards.
    std::vector<std::string> saved;
    // All game layers are emptied first, since a "Snowball" defined by an earlier test would be
    // found again and the choice of a free slot would go untested. The checks up to the restoring
    // loop are EXPECTs, which carry on after a failure, so the table is put back even then.
    for (int i = Layers::FirstGameLayer; i < Layers::Count; ++i) {
        saved.push_back(Layers::Name(i));
        Layers::Define(i, "");
    }
    // With the first slot occupied, the new layer has to go to the second one and leave this name
    // alone.
    Layers::Define(Layers::FirstGameLayer, "Taken");
    const int layer = SnowballBall::SnowballLayer();
    EXPECT_EQ(Layers::Name(Layers::FirstGameLayer), "Taken");
    EXPECT_EQ(layer, Layers::FirstGameLayer + 1);
    EXPECT_EQ(Layers::Name(layer), "Snowball");
    EXPECT_EQ(SnowballBall::SnowballLayer(), layer) << "named once";
    // Clearing everything before restoring keeps a name from standing in two slots at once: a
    // "Snowball" saved from the first slot would otherwise be written back while the one made here
    // still holds the second.
    for (int i = Layers::FirstGameLayer; i < Layers::Count; ++i) {
        Layers::Define(i, "");
    }
    for (int i = Layers::FirstGameLayer; i < Layers::Count; ++i) {
        Layers::Define(i, saved[static_cast<size_t>(i - Layers::FirstGameLayer)]);
    }
}

TEST_F(SnowballBallTest, TheAvatarIsRegisteredWithItsFiveTriggers) {
    SnowballBall::RegisterAvatar(BuiltInSnowballContent());
    // The path is spelled out instead of taken from SnowBall::AvatarResourcePath, so a change to
    // that constant shows up here.
    auto avatarTemplate = Resources::Load<ObjectTemplate>("Avatars/Stickman2");
    ASSERT_TRUE(avatarTemplate);
    SceneObject& avatar = Instantiate(avatarTemplate);
    auto* animator = avatar.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < animator->parameterCount(); ++i) {
        names.push_back(animator->GetParameter(i).name);
        EXPECT_EQ(animator->GetParameter(i).type, AnimatorControllerParameterType::Trigger);
    }
    // Comparing whole lists checks order and number as well as names: a sixth parameter or a
    // swapped pair fails.
    EXPECT_EQ(names, (std::vector<std::string>{"Push", "Fail", "Kick", "Strike", "NotStrike"}));
}

TEST_F(SnowballBallTest, EachTriggerPlaysItsStateAndTheKickEndsStanding) {
    SceneObject& avatar = Instantiate(SnowballBall::AvatarTemplate(BuiltInSnowballContent()));
    auto& animator = *avatar.GetComponent<Animator>();
    Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Triggers are set one after another with no return to Idle between them, so each state must
    // be reachable from the one before. Kick comes last because the check after the loop needs it
    // to run out by itself: still playing after 20 frames, over after 80.
    for (const char* trigger : {"Push", "Fail", "Strike", "NotStrike", "Kick"}) {
        animator.SetTrigger(trigger);
        Step(20);
        EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName(trigger)) << trigger;
    }
    Step(60);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "back on its feet after the kick";
}

TEST_F(SnowballBallTest, PushingLeansIntoTheBallWithHandsForwardAndFeetOnTheGround) {
    SceneObject& avatar = Instantiate(SnowballBall::AvatarTemplate(BuiltInSnowballContent()));
    Step();
    EXPECT_GT(At(avatar, "Body/Spine/Head/Cap").y, 1.7f);
    EXPECT_LT(At(avatar, "Body/Spine/Head/Cap").y, 1.95f);
    avatar.GetComponent<Animator>()->SetTrigger("Push");
    // These frames let the avatar move from standing into the push before sampling starts.
    Step(15);
    float lowestFoot = 1e9f, highestFoot = -1e9f;
    for (int frame = 0; frame < 48; ++frame) {
        Step();
        for (const char* hand : {"Body/Spine/ShoulderL/ElbowL/Hand", "Body/Spine/ShoulderR/ElbowR/Hand"}) {
            const Vector3 p = At(avatar, hand);
            EXPECT_GT(p.z, 0.35f) << "hands reach forward";
            EXPECT_GT(p.y, 0.9f);
            EXPECT_LT(p.y, 1.5f);
        }
        for (const char* foot : {"Body/HipL/KneeL/Boot", "Body/HipR/KneeR/Boot"}) {
            lowestFoot = std::min(lowestFoot, At(avatar, foot).y);
            highestFoot = std::max(highestFoot, At(avatar, foot).y);
        }
    }
    // Both feet over all 48 frames share these two extremes. The lowest point alone would also
    // pass for an avatar standing still, so the highest one proves that a foot leaves the ground.
    EXPECT_GT(lowestFoot, -0.08f) << "feet do not sink into the road";
    EXPECT_LT(lowestFoot, 0.08f) << "and do touch it";
    EXPECT_GT(highestFoot, 0.12f) << "steps are taken";
}

TEST_F(SnowballBallTest, AFallenAvatarSitsAndACheeringOneRaisesItsHands) {
    SceneObject& avatar = Instantiate(SnowballBall::AvatarTemplate(BuiltInSnowballContent()));
    auto& animator = *avatar.GetComponent<Animator>();
    animator.SetTrigger("Fail");
    Step(90);
    EXPECT_LT(At(avatar, "Body").y, 0.3f);

    SceneObject& fan = Instantiate(SnowballBall::AvatarTemplate(BuiltInSnowballContent()));
    fan.GetComponent<Animator>()->SetTrigger("Strike");
    Step(20);
    float highestHand = -1e9f;
    for (int frame = 0; frame < 48; ++frame) {
        Step();
        highestHand = std::max(highestHand, At(fan, "Body/Spine/ShoulderL/ElbowL/Hand").y);
    }
    // The hand's highest point over 48 frames is held against the cap's height in the last frame,
    // so the hands may drop below the head between cheers.
    EXPECT_GT(highestHand, At(fan, "Body/Spine/Head/Cap").y);
}

TEST_F(SnowballBallTest, TheSnowBurstsPlayOnceAndRemoveThemselves) {
    for (const TemplateRef& effect : {SnowballBall::DestroyEffectTemplate(BuiltInSnowballContent()),
                                      SnowballBall::ShootEffectTemplate(BuiltInSnowballContent())}) {
        SceneObject& burst = Instantiate(effect, Vector3(1, 2, 3), Quaternion::Identity());
        // This reference turns false once the object is destroyed. After the three seconds `burst`
        // and `particles` may point at nothing, so they must not be used there.
        Ref<SceneObject> alive(burst);
        auto* particles = burst.GetComponent<ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        ASSERT_NE(burst.GetComponent<ParticleDestroyer>(), nullptr);
        Step();
        EXPECT_GT(particles->particleCount(), 10) << effect->name();
        StepSeconds(3);
        EXPECT_FALSE(alive) << effect->name();
    }
}

} // namespace
} // namespace pelto
