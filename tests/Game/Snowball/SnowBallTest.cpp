/*
 * Drives a live snowball through its whole run: contacts that add snow, UpdateMesh that rounds the
 * shape and measures it, Move that rolls and lifts it, and Shoot, Fail and Result that end the
 * run. The fixture puts one ball under a course object, and the tests edit its vertex arrays
 * directly, then compare with worked numbers or with a plain recomputation. UpdateMesh sets the
 * radius and height that Move and Shoot rely on, so a test that changes vertices calls it before
 * it rolls the ball. Several checks compare raw bits, because there the result must equal the
 * simple rule exactly and not just closely.
 */
#include "Game/Snowball/SnowBall.h"
#include "App/Scenes/SnowballContent.h"

#include "App/Scenes/SnowballBall.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/RaycastHit.h"
#include "Engine/Resources/Resources.h"
#include "Game/Snowball/VertexGrowth.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace pelto {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Same direction, to well within float rounding (an angle from acos is too coarse near 0).
bool Along(Vector3 a, Vector3 b) {
    // For nearly equal unit vectors the length of the difference is the angle in radians, so 2e-6
    // allows about 0.0001 degrees.
    return (a.Normalized() - b.Normalized()).Magnitude() < 2e-6f;
}

// Holds one ball and the helpers that turn its own space into the world's. The helpers read the
// live transforms on each call, so a point fetched before a Move or Step no longer matches the
// ball after it.
class SnowBallTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, and the avatar is registered before the ball is created,
        // since the ball takes its avatar from that resource path. The Step at the end gives the
        // new ball a frame before a test reads its fields.
        EngineFixture::SetUp();
        // Resources are the process's: make sure the real avatar is the one at its path.
        Resources::Register(SnowBall::AvatarResourcePath,
                            SnowballBall::AvatarTemplate(BuiltInSnowballContent()));
        // Kept as a field because the shot test expects the avatar to be handed to this transform
        // when the ball leaves.
        course = &SceneObject::Create("Course").transform();
        ball = &SnowballBall::Create(BuiltInSnowballContent(), course);
        Step();
    }

    // Node is the child that turns and is lifted off the road, Root the object that carries it
    // along. Rotation checks therefore read Node, while tests that place or tilt the road set
    // Root.
    Transform& Node() { return *ball->ball; }
    Transform& Root() { return ball->transform(); }
    Transform& AvatarNode() { return ball->avatar->transform(); }
    bool AvatarIn(const char* state) { return ball->avatar->GetCurrentAnimatorStateInfo(0).IsName(state); }

    // The world point `distance` from the ball's centre in the direction of visible vertex i.
    Vector3 Through(int i, float distance = 2) {
        // Normalizing drops the vertex's own length, so the point lies exactly `distance` from the
        // centre however far the vertex has grown.
        const Vector3 local = ball->snowBallVertices[static_cast<size_t>(i)].Normalized();
        return Node().position() + Node().rotation() * local * distance;
    }
    // The same, turned `degrees` away from that direction.
    Vector3 Beside(int i, float degrees) {
        const Vector3 local = ball->snowBallVertices[static_cast<size_t>(i)].Normalized();
        // The cross product gives an axis at right angles to the vertex direction, so turning
        // about it moves the direction by the full angle. The slanted second vector only has to
        // avoid being parallel to the vertex, where the product would vanish.
        Vector3 side = Vector3::Cross(local, Vector3(0.3f, 0.9f, 0.1f)).Normalized();
        const Vector3 turned = Quaternion::AngleAxis(degrees, side) * local;
        return Node().position() + Node().rotation() * turned * 2.0f;
    }

    // Rolls the ball a little so that its own space differs from the world's.
    void Roll() {
        // The velocity has a sideways part, so the seven frames turn the ball about a slanted
        // axis. A contact that was not carried into the ball's space would then hit the wrong
        // vertices.
        for (int i = 0; i < 7; ++i) {
            ball->Move(Vector3(0.8f, 0, 5), Root().up(), 1);
            Step();
        }
    }

    Transform* course = nullptr;
    SnowBall* ball = nullptr;
};

TEST_F(SnowBallTest, StartsAsASlightlyUnevenCopyOfItsMeshes) {
    const auto& origin = ball->snowBallMeshOrigin->vertices();
    ASSERT_EQ(ball->snowBallVertices.size(), origin.size());
    float largest = 0;
    bool uneven = false;
    for (size_t i = 0; i < origin.size(); ++i) {
        const Vector3 v = ball->snowBallVertices[i];
        // The ratio to the source vertex is the random scale alone: a source length of 0.5 may
        // become anything from 0.475 to 0.525.
        const float factor = v.Magnitude() / origin[i].Magnitude();
        EXPECT_GE(factor, 0.95f - 1e-6f);
        EXPECT_LE(factor, 1.05f + 1e-6f);
        EXPECT_TRUE(Along(v, origin[i])) << "scaled along its own direction";
        // One vertex more than 1% off is enough, which keeps the check independent of the
        // particular random values.
        uneven |= std::abs(factor - 1) > 0.01f;
        largest = std::max(largest, v.Magnitude());
    }
    EXPECT_TRUE(uneven);
    // The radius is the farthest visible vertex after the uneven scaling, not the size of the
    // source mesh.
    EXPECT_FLOAT_EQ(ball->radius, largest);
    // Only the visible vertices are made uneven; the collision vertices start as an exact copy.
    EXPECT_EQ(ball->collisionVertices, ball->collisionMeshOrigin->vertices());
    EXPECT_EQ(ball->meshFilter->sharedMesh, ball->snowBallMesh);
    // Compares the pointers: the ball must grow a mesh of its own, or every ball built from the
    // same source would change with it.
    EXPECT_NE(ball->snowBallMesh.get(), ball->snowBallMeshOrigin.get()) << "the source stays untouched";
    EXPECT_EQ(ball->meshCollider->sharedMesh(), ball->collisionMesh);
    EXPECT_EQ(ball->MeshCollider(), ball->meshCollider.Get());
    // The mask has one bit set, at the layer's index: index 8 would give 256.
    EXPECT_EQ(ball->snowballLayerMask, 1 << Layers::IndexOf("Snowball"));
    ASSERT_TRUE(ball->avatar);
    EXPECT_EQ(AvatarNode().parent(), ball->avatarPivot.Get());
}

// One contact angle and what it must do to the vertex. When `exact` is set, expectedGrowth is not
// read.
struct ContactCase {
    const char* name;
    float degrees;        // from the vertex's direction; 180 is straight opposite
    bool exact;           // the vertex must keep its very bits
    float expectedGrowth; // otherwise its growth
};

class SnowBallContactTest : public SnowBallTest, public ::testing::WithParamInterface<ContactCase> {};

// The cases fit a weight that falls evenly from 1 at 0 degrees to 0 at 45, times a growth of
// 0.002. Halfway out that is 0.002 * (1 - 22.5 / 45) = 0.001.
TEST_P(SnowBallContactTest, AContactGrowsAVertexByItsAngularWeight) {
    const ContactCase& c = GetParam();
    Roll();
    const int i = 100;
    const Vector3 before = ball->snowBallVertices[i];
    // Twice the centre minus a point mirrors the point through the centre, which gives the exact
    // opposite side without a turn of 180 degrees.
    ball->CollisionSnow(c.degrees >= 180 ? Node().position() * 2.0f - Through(i) : Beside(i, c.degrees));
    const Vector3 after = ball->snowBallVertices[i];
    if (c.exact) {
        // Comparing bytes shows that the vertex was left alone, where a tolerance would also
        // accept a tiny growth. The 45 degree case is not held to this, since rounding can put it
        // on either side of the edge.
        EXPECT_EQ(std::memcmp(&before, &after, sizeof(Vector3)), 0) << c.name;
    } else {
        EXPECT_NEAR(after.Magnitude() - before.Magnitude(), c.expectedGrowth, 2e-6f) << c.name;
        EXPECT_TRUE(Along(before, after)) << c.name;
    }
}

// The lambda uses each case's name as the test's suffix, so names must be unique and free of
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Angles, SnowBallContactTest,
                         ::testing::Values(ContactCase{"StraightThrough", 0, false, 0.002f},
                                           ContactCase{"HalfwayOut", 22.5f, false, 0.001f},
                                           ContactCase{"AtTheEdge", 45, false, 0},
                                           ContactCase{"JustBeyond", 46, true, 0},
                                           ContactCase{"Opposite", 180, true, 0}),
                         [](const ::testing::TestParamInfo<ContactCase>& info) { return info.param.name; });

TEST_F(SnowBallTest, ContactsGrowTheCollisionShapeToo) {
    Roll();
    const Vector3 local = ball->collisionVertices[5].Normalized();
    const float before = ball->collisionVertices[5].Magnitude();
    // The contact lies straight along the vertex's direction, so the weight is 1 and the vertex
    // gains the whole growSpeed.
    ball->CollisionSnow(Node().position() + Node().rotation() * local * 1.5f);
    EXPECT_NEAR(ball->collisionVertices[5].Magnitude() - before, ball->growSpeed, 2e-6f);
}

TEST_F(SnowBallTest, ItsGrowthMatchesThePlainRuleOverEveryVertexToTheBit) {
    Roll();
    // Copied after the roll, so both sides start from the same vertices and then take the same 500
    // contacts. Growth adds up, so a difference of one bit in an early contact stays visible at
    // the end.
    std::vector<Vector3> visible = ball->snowBallVertices;
    std::vector<Vector3> collision = ball->collisionVertices;
    std::mt19937 rng(7);
    std::normal_distribution<float> gauss;
    // The y part is at most -0.2 before the scale of 0.6, so each contact lies at least 0.12 below
    // the centre, while x and z scatter to both sides.
    for (int k = 0; k < 500; ++k) {
        // Snow lies under and around the ball.
        const Vector3 world =
            Node().position() + Vector3(gauss(rng), -std::abs(gauss(rng)) * 0.4f - 0.2f, gauss(rng)) * 0.6f;
        ball->CollisionSnow(world);
        // The inverse rotation carries the offset from the centre into the ball's own space, where
        // the vertices are kept. It must be done with the same operations as in the ball, or the
        // bits would differ.
        const Vector3 c = Quaternion::Inverse(Node().rotation()) * (world - Node().position());
        VertexGrowth::GrowPlain(visible, c, ball->growRangeAnglePercentage, ball->growSpeed);
        VertexGrowth::GrowPlain(collision, c, ball->growRangeAnglePercentage, ball->growSpeed);
    }
    // Stops the test on a size mismatch, because memcmp below reads visible.size() vectors from
    // both arrays.
    ASSERT_EQ(visible.size(), ball->snowBallVertices.size());
    EXPECT_EQ(std::memcmp(visible.data(), ball->snowBallVertices.data(), visible.size() * sizeof(Vector3)),
              0);
    EXPECT_EQ(
        std::memcmp(collision.data(), ball->collisionVertices.data(), collision.size() * sizeof(Vector3)), 0);
}

TEST_F(SnowBallTest, UpdateMeshRoundsTheBallToThreeQuartersOfItsLargestRadius) {
    // These are references to the ball's own arrays, so the edits below are what UpdateMesh sees,
    // and its changes show up here.
    auto& v = ball->snowBallVertices;
    auto& cv = ball->collisionVertices;
    // Makes this the farthest vertex. The floor becomes 0.75 * 1.2 = 0.9, so the vertices still
    // near their starting size have to be lifted as well as the two dents.
    v[0] = v[0].Normalized() * 1.2f;
    const Vector3 dented = v[17].Normalized();
    v[17] = dented * 0.2f;
    const Vector3 dentedCollision = cv[3].Normalized();
    cv[3] = dentedCollision * 0.1f;

    // The return value says whether the ball has failed; growing must not count as that.
    EXPECT_FALSE(ball->UpdateMesh());
    EXPECT_FLOAT_EQ(ball->radius, 1.2f);
    const float floor = 0.75f * ball->radius;
    for (const Vector3& p : v) {
        EXPECT_GE(p.Magnitude(), floor * (1 - 1e-6f));
        EXPECT_LE(p.Magnitude(), ball->radius * (1 + 1e-6f));
    }
    // A visible vertex may land up to 0.03 above the floor, here between 0.9 and 0.93, while its
    // direction stays as it was.
    EXPECT_LE(v[17].Magnitude(), floor + 0.03f + 1e-5f) << "lifted to the floor plus a little";
    EXPECT_TRUE(Along(v[17], dented));
    // The collision vertices are held to the floor taken from the visible radius, not from their
    // own largest length.
    for (const Vector3& p : cv) {
        EXPECT_GE(p.Magnitude(), floor * (1 - 1e-6f));
    }
    EXPECT_NEAR(cv[3].Magnitude(), floor, 1e-6f) << "collision vertices go exactly to the floor";
    EXPECT_TRUE(Along(cv[3], dentedCollision));

    // The meshes and the collider follow.
    EXPECT_EQ(ball->snowBallMesh->vertices(), v);
    EXPECT_EQ(ball->collisionMesh->vertices(), cv);
    // The hull is compared by its nearest vertex and not index by index, so the check does not
    // depend on how the hull orders or merges its points.
    const auto& hull = ball->meshCollider->hull().vertices();
    float hullNearest = 1e9f, collisionNearest = 1e9f;
    for (const Vector3& p : hull) {
        hullNearest = std::min(hullNearest, p.Magnitude());
    }
    for (const Vector3& p : cv) {
        collisionNearest = std::min(collisionNearest, p.Magnitude());
    }
    EXPECT_NEAR(hullNearest, collisionNearest, 5e-4f) << "the collider was given the rounded shape";
}

// The ball rolled through many turns, lopsided and dented: its height is, to the bit, the deepest
// of all its turned vertices below the centre.
TEST_F(SnowBallTest, TheHeightIsExactlyTheDeepestTurnedVertexInEveryPose) {
    auto& v = ball->snowBallVertices;
    for (size_t i = 0; i < v.size(); ++i) {
        // Stretches the side with positive x and adds a step of 0 to 30% that repeats every seven
        // vertices. At x = 0.5 and i % 7 = 6 the factor is 1 + 0.2 + 0.3 = 1.5, so the lowest
        // vertex changes from pose to pose.
        v[i] *= 1 + 0.4f * std::max(0.0f, v[i].x) + 0.05f * static_cast<float>(i % 7);
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(-180, 180);
    for (int pose = 0; pose < 200; ++pose) {
        Node().SetLocalRotation(Quaternion::Euler(angle(rng), angle(rng), angle(rng)));
        // At poses 0, 50, 100 and 150 the vertex with that index jumps outward, so anything
        // remembered about the deepest vertex has to be given up.
        if (pose % 50 == 0) {
            v[static_cast<size_t>(pose)] *= 1.3f; // a new deepest vertex somewhere else
        }
        // UpdateMesh may lift vertices before it measures, so the expected depth below is worked
        // out from the array after this call.
        ball->UpdateMesh();
        const Quaternion rotation = Node().rotation();
        float deepest = 0;
        for (const Vector3& p : v) {
            deepest = std::max(deepest, -(rotation * p).y);
        }
        // A byte comparison accepts only the very same float. ASSERT ends the test at the first
        // pose that differs, since later poses build on the same vertices.
        ASSERT_EQ(std::memcmp(&ball->height, &deepest, sizeof(float)), 0)
            << "pose " << pose << ": " << ball->height << " against " << deepest;
    }
}

// Only the sign of `offset` matters: it moves failRadius to the neighbouring float above or below
// the radius.
struct FailCase {
    const char* name;
    float offset; // failRadius = radius + offset (in units of the last place)
    bool fails;
};

class SnowBallFailTest : public SnowBallTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SnowBallFailTest, TheBallFailsAtOrBelowTheFailRadius) {
    const FailCase& c = GetParam();
    const float r = ball->radius;
    // nextafter steps to the adjacent float toward 10 or toward 0, the smallest change there is.
    // With -1 failRadius sits just under the radius and the ball survives; with 0 or 1 the radius
    // is at or below it and the ball fails.
    ball->failRadius = c.offset == 0 ? r : std::nextafter(r, c.offset > 0 ? 10.0f : 0.0f);
    EXPECT_EQ(ball->UpdateMesh(), c.fails) << c.name;
    // The vertices did not change, so measuring again must give the same radius bit for bit;
    // otherwise the boundary set above would have moved.
    EXPECT_EQ(ball->radius, r);
}

INSTANTIATE_TEST_SUITE_P(Boundary, SnowBallFailTest,
                         ::testing::Values(FailCase{"RadiusEqualToFailRadius", 0, true},
                                           FailCase{"RadiusJustAbove", -1, false},
                                           FailCase{"RadiusJustBelow", 1, true}),
                         [](const ::testing::TestParamInfo<FailCase>& info) { return info.param.name; });

// Measures the visible vertices in the world, independently of the ball's height field. With no
// vertices it returns the starting 1e9.
float LowestWorldY(SnowBall& b) {
    float lowest = 1e9f;
    for (const Vector3& v : b.snowBallVertices) {
        lowest = std::min(lowest, (b.ball->position() + b.ball->rotation() * v).y);
    }
    return lowest;
}

TEST_F(SnowBallTest, TheBallRestsOnALevelRoad) {
    // The road height of 2 is what the lowest vertex must reach at the end; a start off the origin
    // also shows that the lift is added to the root's position.
    Root().SetPosition(Vector3(3, 2, 7));
    Roll();
    ball->UpdateMesh();
    ball->Move(Vector3(0, 0, 5), Root().up(), 1);
    ball->UpdateMesh();
    // Rolling changes which vertex is lowest, so the height is measured again first. A zero
    // velocity turns nothing and only applies that height to the present pose.
    ball->Move(Vector3(0, 0, 0), Root().up(), 1);
    EXPECT_NEAR(LowestWorldY(*ball), 2, 1e-5f);
}

TEST_F(SnowBallTest, OnABankedRoadTheBallIsLiftedAlongTheRoadsUp) {
    // Tilts the road sideways and lengthwise, so its up differs from the world's in both x and z.
    Root().SetRotation(Quaternion::AngleAxis(20, Vector3::Forward()) *
                       Quaternion::AngleAxis(10, Vector3::Right()));
    const Vector3 up = Root().up();
    ball->Move(Vector3(0, 0, 5), up, 1);
    EXPECT_EQ(Node().position(), Root().position() + up * ball->height);
}

TEST_F(SnowBallTest, MovingRollsTheBallByTheDistanceOverItsCircumference) {
    // The height acts as the rolling radius and changes only when the mesh is updated, so this one
    // value serves both quarter turns. A quarter of 2 * pi * h is 0.5 * pi * h, and dividing by
    // the frame time turns that distance into a speed.
    const float h = ball->height;
    const Quaternion start = Node().localRotation();
    // A quarter of the circumference in one frame: a quarter turn forward.
    ball->Move(Vector3(0, 0, 0.5f * kPi * h / Time::DeltaTime()), Root().up(), 1);
    // The new turn multiplies from the left, so it is made about the parent's axes and not about
    // the axes of the already turned ball.
    EXPECT_EQ(Node().localRotation(), Quaternion::AngleAxis(90, Vector3::Right()) * start);
    // The same sideways: a quarter turn about the back axis.
    const Quaternion before = Node().localRotation();
    ball->Move(Vector3(0.5f * kPi * h / Time::DeltaTime(), 0, 0), Root().up(), 0.5f);
    EXPECT_EQ(Node().localRotation(), Quaternion::AngleAxis(90, Vector3::Back()) * before);
    EXPECT_EQ(ball->avatarPivot->localRotation() * Vector3::Forward(), Vector3::Right())
        << "the avatar faces the way";
    // The animation speed is the third argument times the magnification: 0.5 * 1 here, and 2 * 1.5
    // = 3 below.
    EXPECT_FLOAT_EQ(ball->avatar->speed, 0.5f);
    ball->avatarAnimationSpeedMagnification = 1.5f;
    ball->Move(Vector3(0, 0, 5), Root().up(), 2);
    EXPECT_FLOAT_EQ(ball->avatar->speed, 3);
    // Move remembers the velocity it was given, and the shot later launches from it.
    EXPECT_EQ(ball->lastVelocity, Vector3(0, 0, 5));
}

TEST_F(SnowBallTest, TheTopRollsForwardWhenTheBallMovesForward) {
    // Mark the top of the ball, roll a quarter turn: the mark now points forward.
    Node().SetLocalRotation(Quaternion::Identity());
    ball->Move(Vector3(0, 0, 0.5f * kPi * ball->height / Time::DeltaTime()), Root().up(), 1);
    // Checks the sense of the turn and not just its size: a ball rolling backward would send the
    // mark to the back.
    EXPECT_EQ(Node().rotation() * Vector3::Up(), Vector3::Forward());
    Node().SetLocalRotation(Quaternion::Identity());
    ball->Move(Vector3(0.5f * kPi * ball->height / Time::DeltaTime(), 0, 0), Root().up(), 1);
    EXPECT_EQ(Node().rotation() * Vector3::Up(), Vector3::Right()) << "and to the right when steered right";
}

TEST_F(SnowBallTest, TheAvatarStandsItsOffsetBehindTheBallsBackAndStepsBackAsItGrows) {
    const float r = ball->radius;
    const float z0 = AvatarNode().localPosition().z;
    // Behind the ball is negative z. The bounds put the avatar one offset beyond the surface, with
    // the surface allowed to be between 0.85 and 1 times the radius away, because the collision
    // shape is coarser than the round one.
    EXPECT_LT(z0, -(0.85f * r + ball->avatarOffset));
    EXPECT_GT(z0, -(r + ball->avatarOffset) - 1e-4f);
    for (Vector3& v : ball->snowBallVertices) {
        v *= 3;
    }
    // The collision vertices must grow as well, since the avatar's distance is measured to their
    // hull.
    for (Vector3& v : ball->collisionVertices) {
        v *= 3;
    }
    // The first call measures the tripled ball, Move lifts it by the new height, and the second
    // call then works on the ball in its raised place.
    ball->UpdateMesh();
    ball->Move(Vector3::Zero(), Root().up(), 1);
    ball->UpdateMesh();
    // The ray runs at 0.6 above the road; the centre is now about 1.5 up.
    const float R = ball->radius;
    // The ray misses the centre by dy, so the surface lies at half a chord: with R = 1.5 and dy =
    // 1.5 - 0.6 = 0.9 that is sqrt(2.25 - 0.81) = 1.2, not 1.5.
    const float dy = ball->height - ball->avatarRayHeight;
    // Measured to the collision hull, whose faces lie a little inside the round surface.
    const float toSurface = std::sqrt(R * R - dy * dy);
    EXPECT_LE(AvatarNode().localPosition().z, -(0.8f * toSurface + ball->avatarOffset));
    EXPECT_GE(AvatarNode().localPosition().z, -(toSurface + ball->avatarOffset) - 1e-4f);
    EXPECT_LT(AvatarNode().localPosition().z, z0 - 0.5f);
}

// The collider keeps its hull while every collision vertex stays within the tolerance of where the
// hull caught it, and the shot hands it the exact shape.
TEST_F(SnowBallTest, TheHullFollowsTheCollisionVerticesOnlyOnceOneDriftsBeyondTheTolerance) {
    ASSERT_GT(ball->collisionShapeTolerance, 0);
    const float t = ball->collisionShapeTolerance;
    auto& cv = ball->collisionVertices;
    const Vector3 out = cv[4].Normalized();
    // A copy, because the mesh's own array would change with the next rebuild.
    const std::vector<Vector3> baked = ball->collisionMesh->vertices();
    const uint64_t version = ball->meshCollider->shapeVersion();

    cv[4] += out * (0.9f * t);
    ball->UpdateMesh();
    EXPECT_EQ(ball->collisionMesh->vertices(), baked) << "within the tolerance";
    EXPECT_EQ(ball->meshCollider->shapeVersion(), version);

    // This step alone is well within the tolerance, but together with the first it makes 1.1 times
    // t. Measuring from the last call instead of from the baked place would let slow growth drift
    // without limit.
    cv[4] += out * (0.2f * t);
    ball->UpdateMesh();
    EXPECT_EQ(ball->collisionMesh->vertices(), cv) << "beyond it, measured from the baked place";
    EXPECT_GT(ball->meshCollider->shapeVersion(), version);

    // A tolerance of 0 follows every change; the drawn mesh follows exactly in any case.
    ball->collisionShapeTolerance = 0;
    cv[4] += out * 1e-6f;
    ball->snowBallVertices[4] += ball->snowBallVertices[4].Normalized() * 1e-6f;
    ball->UpdateMesh();
    EXPECT_EQ(ball->collisionMesh->vertices(), cv);
    EXPECT_EQ(ball->snowBallMesh->vertices(), ball->snowBallVertices);

    // A drift of 0.5 is under the tolerance of 1, so UpdateMesh leaves the collision mesh behind,
    // and the check after Shoot shows that the shot itself catches it up.
    ball->collisionShapeTolerance = 1;
    cv[4] += out * 0.5f;
    ball->UpdateMesh();
    EXPECT_NE(ball->collisionMesh->vertices(), cv);
    ball->Shoot();
    EXPECT_EQ(ball->collisionMesh->vertices(), cv) << "the pins meet the ball as it is";
}

// `velocity` is the last one given to Move; `forward` chooses between launching along the root's
// forward and along that velocity.
struct ShotCase {
    const char* name;
    bool forward;
    float slopeDegrees;
    Vector3 velocity;
    Vector3 expected;
};

class SnowBallShotTest : public SnowBallTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(SnowBallShotTest, TheShotLaunchesAtTheLastRunningSpeed) {
    const ShotCase& c = GetParam();
    ball->isShootForward = c.forward;
    Root().SetRotation(Quaternion::AngleAxis(c.slopeDegrees, Vector3::Right()));
    ball->Move(c.velocity, Root().up(), 1);
    // Both positions are read before the shot, because Shoot moves the root to the ball's place
    // and changes the avatar's parent while neither may jump in the world.
    const Vector3 ballWorld = Node().position();
    const Vector3 avatarWorld = AvatarNode().position();
    ball->Shoot();

    EXPECT_EQ(ball->_rigidbody->velocity(), c.expected) << c.name;
    EXPECT_FALSE(ball->_rigidbody->isKinematic());
    EXPECT_TRUE(ball->_rigidbody->useGravity());
    EXPECT_TRUE(ball->sphereCollider->enabled());
    EXPECT_FLOAT_EQ(ball->sphereCollider->radius(), ball->radius);
    EXPECT_EQ(Root().position(), ballWorld) << "the lift is folded into the root";
    EXPECT_EQ(Node().localPosition(), Vector3::Zero());
    EXPECT_EQ(AvatarNode().parent(), course) << "the avatar stays behind";
    EXPECT_EQ(AvatarNode().position(), avatarWorld);
    EXPECT_GT(Vector3::Dot(ball->_rigidbody->angularVelocity(), Root().right()), 0) << "spinning forward";

    // Physics carries it on from here.
    Step();
    // One frame of gravity changes only y, so x and z must still match the launch.
    const Vector3 v = ball->_rigidbody->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
    EXPECT_LT(v.y, c.expected.y) << "falling";
    EXPECT_GT(Vector3::Dot(Root().position() - ballWorld, c.expected), 0);
}

// On the level the speed is sqrt(2.25 + 25), about 5.22, all of it along z. On the 20 degree slope
// the flattened forward has length cos 20, so 6 becomes about 5.64.
INSTANTIATE_TEST_SUITE_P(Launches, SnowBallShotTest,
                         ::testing::Values(
                             // On level ground the sideways part counts toward the launch speed.
                             ShotCase{"ForwardOnTheLevel", true, 0, Vector3(1.5f, 0, 5),
                                      Vector3(0, 0, std::sqrt(1.5f * 1.5f + 25))},
                             // Down a slope the forward loses its height but is not lengthened again.
                             ShotCase{"ForwardDownASlope", true, 20, Vector3(0, 0, 6),
                                      Vector3(0, 0, 6 * std::cos(20 * kPi / 180))},
                             ShotCase{"AlongTheLastVelocity", false, 0, Vector3(1.5f, 0, 5),
                                      Vector3(1.5f, 0, 5)}),
                         [](const ::testing::TestParamInfo<ShotCase>& info) { return info.param.name; });

TEST_F(SnowBallTest, FailingBreaksTheBallAndLeavesTheAvatarFallen) {
    // Read before Fail, since the burst must appear where the ball was.
    const Vector3 at = Node().position();
    ball->Fail();
    EXPECT_FALSE(Node().gameObject().activeSelf());
    Step(30);
    EXPECT_TRUE(AvatarIn("Fail"));
    bool burst = false;
    // The burst is looked for among the scene's root objects, so it has to stand free of the ball
    // whose node was just switched off.
    for (SceneObject* o : Root().gameObject().scene().GetRootGameObjects()) {
        if (o->name == "SnowBallBreak(Clone)") {
            burst = true;
            EXPECT_EQ(o->transform().position(), at);
        }
    }
    EXPECT_TRUE(burst);
}

TEST_F(SnowBallTest, BeginMoveKeepsTheGoalCallbackAndSetsTheAvatarPushing) {
    int goals = 0;
    ball->BeginMove([&goals] { ++goals; });
    ball->goalAction();
    EXPECT_EQ(goals, 1);
    Step(20);
    EXPECT_TRUE(AvatarIn("Push"));
    // A null callback replaces the earlier one with something callable that does nothing, so the
    // count stays at 1 below.
    ball->BeginMove(nullptr);
    ASSERT_TRUE(ball->goalAction) << "never an empty callback";
    ball->goalAction();
    EXPECT_EQ(goals, 1);
}

TEST_F(SnowBallTest, TheResultCheersOrSlumpsTheAvatar) {
    ball->Result(true);
    Step(20);
    EXPECT_TRUE(AvatarIn("Strike"));
    // The second result comes while the avatar is still cheering and must take over from it.
    ball->Result(false);
    Step(20);
    EXPECT_TRUE(AvatarIn("NotStrike"));
}

TEST_F(SnowBallTest, WithoutTheAvatarResourceTheBallSaysSoAndStillRolls) {
    SnowBall* bare = nullptr;
    {
        ConstructionScope scope(E());
        bare = &SnowballBall::Create(BuiltInSnowballContent());
        // Create has already returned while the resource existed, yet the ball ends up without an
        // avatar, so the lookup happens later than Create. Moving this line outside the scope
        // would change what the test covers.
        Resources::Unregister(SnowBall::AvatarResourcePath);
    }
    // Resources outlive the test, so the avatar is put back for whatever runs next.
    SnowballBall::RegisterAvatar(BuiltInSnowballContent());
    EXPECT_TRUE(log.Contains("Avatars/Stickman2"));
    EXPECT_FALSE(bare->avatar);
    // Each of these calls normally reaches the avatar as well, so they must all get by without
    // one.
    bare->BeginMove([] {});
    bare->Move(Vector3(0, 0, 5), Vector3::Up(), 1);
    EXPECT_FALSE(bare->UpdateMesh());
    bare->Shoot();
    bare->Result(true);
    EXPECT_GT(bare->radius, 0.45f);
}

} // namespace
} // namespace pelto
