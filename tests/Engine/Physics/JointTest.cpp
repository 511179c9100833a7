/*
 * Checks that joints hold bodies together, stop at their limits, break, and let go or take hold
 * again as bodies are destroyed or switched to kinematic. Each test builds nodes, sets the joint's
 * fields right after adding it and then steps the world, because a joint takes hold during a step
 * and not when it is added. Pusher supplies steady loads and Rod a body hinged at its top end; the
 * results are read back from node poses, joint angles and the two world anchors, which coincide
 * while a joint holds. The collision tests at the end use no joint and cover pairs of colliders
 * told to ignore each other.
 */
#include "Engine/Core/Lifecycle.h"
#include "Engine/Physics/CharacterJoint.h"
#include "Engine/Physics/FixedJoint.h"
#include "Engine/Physics/HingeJoint.h"
#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace pelto {
namespace {

using test::PhysicsFixture;

// Pushes its object's body at every physics step: a torque, and a force at a point of the node.
class Pusher : public Behaviour {
public:
    Vector3 torque;
    Vector3 force;
    Vector3 at; // in the node's frame
    // Applies the load afresh at every step, so a joint at its limit is tested against a steady
    // push and not a single knock. The node needs a Rigidbody, which Rod adds.
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        // A zero vector means that this kind of load is not used, so a test sets just the one it
        // wants.
        if (torque.SqrMagnitude() > 0) {
            body->AddTorque(torque);
        }
        if (force.SqrMagnitude() > 0) {
            // The point is converted again at each step, so the push stays on the same spot of the
            // rod as it swings, while the force keeps the direction it was given.
            body->AddForceAtPosition(force, transform().TransformPoint(at));
        }
    }
};

class JointTest : public PhysicsFixture {
protected:
    // A rod 0.6 long hanging along -y from its node at `position`, its body weightless unless asked.
    static SceneObject& Rod(const std::string& name, Vector3 position, bool gravity = false) {
        auto& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.05f);
        capsule.SetHeight(0.6f);
        // Half of 0.6 down puts the top end of the capsule at the node and its tip at -0.6. A
        // joint left at its default anchor thus holds the rod by its end, and the node's position
        // stays still while the rod turns.
        capsule.SetCenter(Vector3(0, -0.3f, 0));
        auto& body = o.AddComponent<Rigidbody>();
        // With gravity off, the rod moves only under what the test applies to it, so the angle it
        // settles at is due to the joint alone.
        body.SetUseGravity(gravity);
        return o;
    }

    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
};

struct HingeCase {
    Vector3 torque;
    // In degrees, equal to the hinge's maxAngle for a positive torque and its minAngle for a
    // negative one.
    float expected; // where it stops
};

class HingeLimitTest : public JointTest, public ::testing::WithParamInterface<HingeCase> {};

TEST_P(HingeLimitTest, AHingeTurnedPastItsLimitStopsThere) {
    // No connectedBody is set, so the hinge holds the rod to the world itself.
    auto& rod = Rod("Rod", Vector3(0, 2, 0));
    auto& hinge = rod.AddComponent<HingeJoint>();
    hinge.axis = Vector3::Right();
    hinge.useLimits = true;
    hinge.minAngle = -30;
    hinge.maxAngle = 45;
    // The torque keeps pressing for the whole run, so the rod has to be held at the limit and not
    // merely pass it. The different limits of -30 and 45 would show up a swapped sign.
    rod.AddComponent<Pusher>().torque = GetParam().torque;
    StepSeconds(1.5);
    EXPECT_TRUE(hinge.holding());
    EXPECT_NEAR(hinge.angle(), GetParam().expected, 3.0f);
    // It turned about its axis only, about its anchor.
    EXPECT_LT(Vector3::Angle(rod.transform().right(), Vector3::Right()), 1.0f);
    // Each side works out the anchor from its own pose; the gap between the two is how far the
    // joint has been pulled apart.
    EXPECT_LT(Distance(hinge.WorldAnchor(), hinge.ConnectedWorldAnchor()), 0.01f);
    EXPECT_LT(Distance(rod.transform().position(), Vector3(0, 2, 0)), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(BothWays, HingeLimitTest,
                         ::testing::Values(HingeCase{Vector3(3, 0, 0), 45},
                                           HingeCase{Vector3(-3, 0, 0), -30}));

TEST_F(JointTest, AHingeWithoutLimitsTurnsRightRound) {
    auto& rod = Rod("Rod", Vector3(0, 2, 0));
    auto& hinge = rod.AddComponent<HingeJoint>();
    hinge.axis = Vector3::Forward();
    rod.AddComponent<Pusher>().torque = Vector3(0, 0, 2);
    float furthest = 0;
    for (int i = 0; i < 90; ++i) {
        Step();
        // Keeps the largest reading, because a rod that goes on turning may be at any angle when
        // the loop ends.
        furthest = std::max(furthest, std::abs(hinge.angle()));
    }
    EXPECT_GT(furthest, 170.0f);
    // A torque across the axis turns nothing.
    EXPECT_LT(Vector3::Angle(rod.transform().forward(), Vector3::Forward()), 1.0f);
}

TEST_F(JointTest, AHingeAngleReadsTheTurnAboutItsAxisInTheSenseOfAngleAxis) {
    auto& rod = Rod("Rod", Vector3(0, 2, 0));
    auto& hinge = rod.AddComponent<HingeJoint>();
    hinge.axis = Vector3::Right();
    // The joint needs a few steps to take hold before it has a rest pose to measure the angle
    // from.
    Step(3);
    ASSERT_TRUE(hinge.holding());
    rod.transform().SetRotation(Quaternion::AngleAxis(25, Vector3::Right()));
    // No step runs between the turn and the reading, so the angle has to come from the node's
    // present pose and not from a value kept from the last step.
    EXPECT_NEAR(hinge.angle(), 25, 1e-3f);
}

struct ConeCase {
    Vector3 push;                // at the rod's tip
    Vector3 torque;              // about its middle
    // Degrees. The swings are given without sign, the twist with it, since only the twist has
    // different limits each way.
    float swing1, swing2, twist; // where it stops (NaN: not looked at)
};

class CharacterLimitTest : public JointTest, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(CharacterLimitTest, ACharacterJointStopsItsSwingAtTheConeAndItsTwistAtItsLimits) {
    auto& rod = Rod("Rod", Vector3(0, 2, 0));
    auto& joint = rod.AddComponent<CharacterJoint>();
    // The twist axis runs along the rod, so a twist spins it in place, while a swing moves its
    // tip.
    joint.axis = Vector3::Down();
    joint.swingAxis = Vector3::Right();
    joint.lowTwistLimit = -10;
    joint.highTwistLimit = 40;
    joint.swing1Limit = 30;
    joint.swing2Limit = 15;
    auto& pusher = rod.AddComponent<Pusher>();
    pusher.force = GetParam().push;
    // The rod's tip, 0.6 below the joint, where the push has its longest lever.
    pusher.at = Vector3(0, -0.6f, 0);
    pusher.torque = GetParam().torque;
    StepSeconds(1.5);
    const ConeCase& c = GetParam();
    const Vector2 swing = joint.swingAngles();
    // The cone reaches equally far to either side, so only the size of each swing matters. The x
    // part belongs to swing1Limit, the y part to swing2Limit.
    EXPECT_NEAR(std::abs(swing.x), c.swing1, 3.0f);
    EXPECT_NEAR(std::abs(swing.y), c.swing2, 3.0f);
    // A comparison with NaN fails, so a case that leaves the twist open must skip this check.
    if (!std::isnan(c.twist)) {
        EXPECT_NEAR(joint.twistAngle(), c.twist, 4.0f);
    }
    EXPECT_LT(Distance(joint.WorldAnchor(), joint.ConnectedWorldAnchor()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, CharacterLimitTest,
    ::testing::Values(
        // Pushing the tip forward turns the rod about x, the swing axis: the cone's first half-angle.
        ConeCase{Vector3(0, 0, 4), Vector3(), 30, 0, std::numeric_limits<float>::quiet_NaN()},
        // Sideways it turns about the third axis: the second half-angle.
        ConeCase{Vector3(4, 0, 0), Vector3(), 0, 15, std::numeric_limits<float>::quiet_NaN()},
        // A twist about the rod's own axis (down) stops at the high limit one way, the low one the other.
        ConeCase{Vector3(), Vector3(0, -1, 0), 0, 0, 40}, ConeCase{Vector3(), Vector3(0, 1, 0), 0, 0, -10}));

TEST_F(JointTest, AFixedJointKeepsTheRelativePoseItStartedWith) {
    Floor();
    auto& a = Box("A", Vector3(0, 2, 0), Vector3(0.4f, 0.2f, 0.2f));
    a.AddComponent<Rigidbody>();
    auto& b = Box("B", Vector3(0.5f, 2.3f, 0.1f), Vector3(0.2f, 0.2f, 0.2f));
    b.transform().SetRotation(Quaternion::Euler(0, 30, 10));
    b.AddComponent<Rigidbody>().SetMass(2);
    auto& joint = b.AddComponent<FixedJoint>();
    joint.connectedBody = Ref<Rigidbody>(a.GetComponent<Rigidbody>());
    // The pose of B as seen from A, noted before the first step. It should stay the same however
    // the pair moves through the world.
    const Vector3 offset = a.transform().InverseTransformPoint(b.transform().position());
    const Quaternion turn = Quaternion::Inverse(a.transform().rotation()) * b.transform().rotation();
    // Only A is set spinning, so B can keep its place only if the joint carries it round.
    a.GetComponent<Rigidbody>()->SetAngularVelocity(Vector3(3, 1, 0));
    StepSeconds(2);
    // It fell, tumbled and landed, all of a piece.
    EXPECT_LT(a.transform().position().y, 0.7f);
    // Measured in A's frame again, so the fall and the tumbling cancel out and only slip in the
    // joint is left.
    EXPECT_LT(Distance(a.transform().InverseTransformPoint(b.transform().position()), offset), 0.01f);
    EXPECT_LT(
        Quaternion::Angle(Quaternion::Inverse(a.transform().rotation()) * b.transform().rotation(), turn),
        1.0f);
}

struct BreakCase {
    const char* name;
    float breakForce;
    float breakTorque;
    // True when either limit is below the load the beam puts on the joint; the other limit may be
    // infinite.
    bool breaks;
};

class JointBreakTest : public JointTest, public ::testing::WithParamInterface<BreakCase> {};

// A 5 kg beam 1 long held at its end to the world: about 49 N up and 25 N m against its weight.
TEST_P(JointBreakTest, AJointBreaksOnlyWhenItsForceOrTorqueLimitIsExceeded) {
    auto& beam = Box("Beam", Vector3(0, 3, 0), Vector3(1, 0.1f, 0.1f));
    beam.AddComponent<Rigidbody>().SetMass(5);
    auto& joint = beam.AddComponent<FixedJoint>();
    // The anchor is at the left end, half a metre from the centre, so the weight of about 49 N
    // pulls with 49 * 0.5, or about 24.5 N m.
    joint.anchor = Vector3(-0.5f, 0, 0);
    joint.breakForce = GetParam().breakForce;
    joint.breakTorque = GetParam().breakTorque;
    StepSeconds(1);
    EXPECT_EQ(joint.broken(), GetParam().breaks);
    EXPECT_EQ(joint.holding(), !GetParam().breaks);
    if (GetParam().breaks) {
        // There is no floor here: a second of free fall covers about 4.9 m, enough to take the
        // beam from 3 to below 0.
        EXPECT_LT(beam.transform().position().y, 0);
        int logged = 0;
        // Counts the messages, since a joint that is broken must report it once and not at every
        // later step.
        for (const std::string& m : log.Messages(LogLevel::Info)) {
            logged += m.find("broke") != std::string::npos;
        }
        EXPECT_EQ(logged, 1);
    } else {
        EXPECT_NEAR(beam.transform().position().y, 3, 0.01f);
    }
}

// As a limit, infinity can never be exceeded, which switches off that way of breaking.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each weak case sets one limit below the load, 30 against 49 N or 15 against 24.5 N m, and leaves
// the other infinite, so the break can have one cause only.
INSTANTIATE_TEST_SUITE_P(Limits, JointBreakTest,
                         ::testing::Values(BreakCase{"Unbreakable", kInf, kInf, false},
                                           BreakCase{"StrongEnough", 100, 50, false},
                                           BreakCase{"WeakInForce", 30, kInf, true},
                                           BreakCase{"WeakInTorque", kInf, 15, true}),
                         [](const ::testing::TestParamInfo<BreakCase>& i) { return i.param.name; });

TEST_F(JointTest, AJointsBreakLimitsAreOffUnlessSet) {
    auto& rod = Rod("Rod", Vector3(0, 2, 0));
    auto& joint = rod.AddComponent<HingeJoint>();
    EXPECT_TRUE(std::isinf(joint.breakForce));
    EXPECT_TRUE(std::isinf(joint.breakTorque));
    EXPECT_FALSE(joint.enableCollision);
    EXPECT_FALSE(joint.broken());
}

TEST_F(JointTest, AJointLetsGoWhenEitherOfItsBodiesIsDestroyed) {
    // Runs once for the connected body and once for the joint's own. Each round has to clear away
    // all it made, as the next one expects to find a single joint in the world.
    for (bool destroyConnected : {true, false}) {
        auto& top = Rod("Top", Vector3(0, 2, 0));
        top.GetComponent<Rigidbody>()->SetIsKinematic(true);
        // The top rod's tip is at 2 - 0.6 = 1.4, so the lower rod starts exactly where it hangs.
        auto& low = Rod("Low", Vector3(0, 1.4f, 0), true);
        auto& joint = low.AddComponent<HingeJoint>();
        joint.connectedBody = Ref<Rigidbody>(top.GetComponent<Rigidbody>());
        Step(5);
        ASSERT_TRUE(joint.holding());
        EXPECT_EQ(World().jointCount(), 1);
        EXPECT_NEAR(low.transform().position().y, 1.4f, 0.01f);
        if (destroyConnected) {
            // Here the whole node goes, while the other branch removes just the Rigidbody and
            // leaves the joint on its node.
            Lifecycle::DestroyNow(top);
            StepSeconds(0.5);
            // It fell away instead of hanging from where the other body was.
            EXPECT_LT(low.transform().position().y, 1.0f);
            // The joint lives on the lower rod, so it has to be read before that node is
            // destroyed.
            EXPECT_FALSE(joint.holding());
            Lifecycle::DestroyNow(low);
        } else {
            Lifecycle::DestroyNow(*low.GetComponent<Rigidbody>());
            Step(3);
            EXPECT_FALSE(joint.holding());
            Lifecycle::DestroyNow(low);
            Lifecycle::DestroyNow(top);
        }
        EXPECT_EQ(World().jointCount(), 0);
        // One more step with the bodies gone, to show that the world keeps nothing of them that it
        // would still try to use.
        Step();
    }
}

TEST_F(JointTest, AJointHoldsThroughItsBodySwitchingKinematicAndBack) {
    auto& top = Rod("Top", Vector3(0, 2, 0));
    top.GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto& low = Rod("Low", Vector3(0, 1.4f, 0), true);
    auto& joint = low.AddComponent<HingeJoint>();
    joint.connectedBody = Ref<Rigidbody>(top.GetComponent<Rigidbody>());
    joint.useLimits = true;
    joint.minAngle = -10;
    joint.maxAngle = 60;
    Step(3);
    auto* body = low.GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    // While kinematic the node may be put anywhere; once dynamic the joint pulls it back in.
    low.transform().SetPosition(Vector3(0.3f, 1.2f, 0));
    Step(3);
    body->SetIsKinematic(false);
    // Added after the switch back, so the torque acts on a dynamic body.
    low.AddComponent<Pusher>().torque = Vector3(2, 0, 0);
    StepSeconds(1.5);
    EXPECT_TRUE(joint.holding());
    EXPECT_LT(Distance(joint.WorldAnchor(), joint.ConnectedWorldAnchor()), 0.01f);
    // The angle is expected at maxAngle, so the limits too must outlast the switch, along with the
    // hold on the anchor.
    EXPECT_NEAR(joint.angle(), 60, 3);
}

// A kinematic body with no collider at all still holds what hangs from it, and carries it along.
TEST_F(JointTest, ARodHangsFromAShapelessKinematicBodyAndFollowsItWhenItMoves) {
    auto& hook = SceneObject::Create("Hook");
    hook.transform().SetPosition(Vector3(0, 2, 0));
    // No collider is added, so the joint is the sole reason for the physics world to know about
    // this body.
    hook.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& rod = Rod("Rod", Vector3(0, 2, 0), true);
    auto& joint = rod.AddComponent<HingeJoint>();
    joint.connectedBody = Ref<Rigidbody>(hook.GetComponent<Rigidbody>());
    StepSeconds(1);
    EXPECT_TRUE(joint.holding());
    EXPECT_NEAR(rod.transform().position().y, 2, 0.01f) << "it fell from the hook";
    for (int i = 1; i <= 60; ++i) {
        // Sixty moves of 0.02 bring the hook to z = 1.2, in steps small enough for the rod to be
        // led along and not snatched.
        hook.transform().SetPosition(Vector3(0, 2, static_cast<float>(i) * 0.02f));
        Step();
    }
    StepSeconds(1);
    EXPECT_LT(Distance(joint.WorldAnchor(), joint.ConnectedWorldAnchor()), 0.01f);
    // The rod's node is its hinge point, so its z matches the hook's even if the rod is still
    // swinging a little.
    EXPECT_NEAR(rod.transform().position().z, 1.2f, 0.02f) << "it stayed behind";
    // Let go of it (both kinematic, nothing to hold), then dynamic again: it hangs on.
    rod.GetComponent<Rigidbody>()->SetIsKinematic(true);
    Step(3);
    rod.GetComponent<Rigidbody>()->SetIsKinematic(false);
    StepSeconds(1);
    // The rod has gravity, so staying at 2 for a second shows that the joint took hold again.
    EXPECT_NEAR(rod.transform().position().y, 2, 0.01f);
}

// While nothing hangs from it, a shapeless kinematic body stays out of the library's world; moved
// meanwhile, it holds what it takes up again where it stands then, without a jolt.
TEST_F(JointTest, AShapelessKinematicBodyMovedWhileHoldingNothingTakesTheRodUpWhereItStandsNow) {
    auto& hook = SceneObject::Create("Hook");
    hook.transform().SetPosition(Vector3(0, 2, 0));
    hook.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& rod = Rod("Rod", Vector3(0, 2, 0), true);
    auto& joint = rod.AddComponent<HingeJoint>();
    joint.connectedBody = Ref<Rigidbody>(hook.GetComponent<Rigidbody>());
    StepSeconds(1);
    ASSERT_TRUE(joint.holding());
    // The pose the rod really settled in. Carrying it from there by the same amount as the hook
    // leaves the joint undisturbed.
    const Vector3 hanging = rod.transform().position();
    // Both carried by hand, a metre along.
    rod.GetComponent<Rigidbody>()->SetIsKinematic(true);
    // Fifty moves of 0.02 make one metre, with both bodies kinematic throughout.
    for (int i = 1; i <= 50; ++i) {
        const Vector3 along(0, 0, static_cast<float>(i) * 0.02f);
        hook.transform().SetPosition(Vector3(0, 2, 0) + along);
        rod.transform().SetPosition(hanging + along);
        Step();
    }
    rod.GetComponent<Rigidbody>()->SetIsKinematic(false);
    float fastest = 0;
    for (int i = 0; i < 30; ++i) {
        Step();
        // Looks at every step for the highest speed, because a jolt could be over by the end while
        // the final pose looks right.
        fastest = std::max(fastest, rod.GetComponent<Rigidbody>()->velocity().Magnitude());
    }
    EXPECT_LT(Distance(joint.WorldAnchor(), joint.ConnectedWorldAnchor()), 0.01f);
    // Had the joint been taken up with the hook's old position, the rod would be dragged a metre
    // back.
    EXPECT_NEAR(rod.transform().position().z, hanging.z + 1, 0.02f) << "pulled back to where the hook was";
    EXPECT_LT(fastest, 0.2f) << "jolted when taken up";
}

// A joint between two kinematic bodies holds nothing yet, but it is taken up from the pose they
// stood in when it was first ready: moved apart meanwhile, they are pulled back together.
TEST_F(JointTest, AJointBetweenKinematicBodiesKeepsTheRestPoseTheyFirstHadUntilOneFalls) {
    auto& hook = SceneObject::Create("Hook");
    hook.transform().SetPosition(Vector3(0, 2, 0));
    hook.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& rod = Rod("Rod", Vector3(0, 2, 0), true);
    rod.GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto& joint = rod.AddComponent<HingeJoint>();
    joint.connectedBody = Ref<Rigidbody>(hook.GetComponent<Rigidbody>());
    Step(3);
    EXPECT_TRUE(joint.holding());
    // The joint is in the world and counts as holding although neither body can be moved by it.
    EXPECT_EQ(World().jointCount(), 1);
    // Opens a gap of 0.3 at the hinge without touching the joint.
    rod.transform().SetPosition(Vector3(0, 1.7f, 0));
    Step(3);
    EXPECT_NEAR(rod.transform().position().y, 1.7f, 1e-4f) << "a kinematic body stays where it is put";
    rod.GetComponent<Rigidbody>()->SetIsKinematic(false);
    StepSeconds(1);
    EXPECT_TRUE(joint.holding());
    EXPECT_LT(Distance(joint.WorldAnchor(), joint.ConnectedWorldAnchor()), 0.01f);
    // Had the rest pose been taken when the rod was let go, it would hang at 1.7.
    EXPECT_NEAR(rod.transform().position().y, 2, 0.01f) << "it hangs where it was first joined";
}

TEST_F(JointTest, AJointAddedBetweenMovingBodiesHoldsThemAsTheyStandThen) {
    auto& a = Box("A", Vector3(0, 5, 0), Vector3(0.3f, 0.3f, 0.3f));
    a.AddComponent<Rigidbody>();
    auto& b = Box("B", Vector3(1, 5, 0), Vector3(0.3f, 0.3f, 0.3f));
    b.AddComponent<Rigidbody>().SetUseGravity(false);
    StepSeconds(0.3);
    // Makes sure that A has really fallen before the joint is added; 0.3 s gives about 0.44 m,
    // from 5 to some 4.56.
    ASSERT_LT(a.transform().position().y, 4.7f);
    auto& joint = b.AddComponent<FixedJoint>();
    joint.connectedBody = Ref<Rigidbody>(a.GetComponent<Rigidbody>());
    // Taken at the moment of joining, when B is a metre to the side and higher than A. This is the
    // offset to keep, not the one they started with.
    const Vector3 offset = a.transform().InverseTransformPoint(b.transform().position());
    StepSeconds(0.5);
    EXPECT_TRUE(joint.holding());
    // The weightless one is carried down with the falling one.
    EXPECT_LT(b.transform().position().y, 4.0f);
    EXPECT_LT(Distance(a.transform().InverseTransformPoint(b.transform().position()), offset), 0.02f);
}

TEST_F(JointTest, AJointWithoutABodyOfItsOwnSaysSoOnceAndHoldsNothing) {
    // Box gives the node a collider but no Rigidbody, which is what the joint finds lacking.
    auto& o = Box("Loose", Vector3(0, 1, 0), Vector3(0.3f, 0.3f, 0.3f));
    auto& joint = o.AddComponent<HingeJoint>();
    Step(10);
    EXPECT_FALSE(joint.holding());
    int said = 0;
    for (const std::string& m : log.Messages(LogLevel::Error)) {
        said += m.find("no Rigidbody") != std::string::npos;
    }
    // Ten steps, one message: the error must not be repeated while the body is still lacking.
    EXPECT_EQ(said, 1);
    // Given a body, it takes hold.
    o.AddComponent<Rigidbody>();
    Step(3);
    EXPECT_TRUE(joint.holding());
    EXPECT_EQ(World().jointCount(), 1);
}

TEST_F(JointTest, JoinedBodiesPassThroughEachOtherUnlessTheJointEnablesCollision) {
    for (bool collide : {false, true}) {
        auto& a = Box("A", Vector3(0, 2, 0), Vector3(0.4f, 0.4f, 0.4f));
        a.AddComponent<Rigidbody>().SetUseGravity(false);
        // The boxes are 0.4 wide and 0.2 apart, so they overlap by 0.2 from the start, and contact
        // between them would show at once as a turn.
        auto& b = Box("B", Vector3(0.2f, 2, 0), Vector3(0.4f, 0.4f, 0.4f));
        b.AddComponent<Rigidbody>().SetUseGravity(false);
        auto& joint = b.AddComponent<HingeJoint>();
        joint.axis = Vector3::Up();
        // In B's frame this is the centre of A, so B can answer a push only by swinging round A's
        // upright axis.
        joint.anchor = Vector3(-0.2f, 0, 0);
        joint.connectedBody = Ref<Rigidbody>(a.GetComponent<Rigidbody>());
        joint.enableCollision = collide;
        StepSeconds(0.5);
        const float turned = std::abs(joint.angle());
        if (collide) {
            EXPECT_GT(turned, 3.0f) << "the overlapping boxes push each other round the hinge";
        } else {
            EXPECT_LT(turned, 0.5f);
        }
        // Both go, so that the second round does not start among the boxes of the first.
        Lifecycle::DestroyNow(a);
        Lifecycle::DestroyNow(b);
    }
}

TEST_F(JointTest, CollidersToldToIgnoreEachOtherPassThroughUntilUndone) {
    auto& floor = Floor();
    auto& ball = Ball("Ball", Vector3(0, 1, 0), 0.2f);
    Physics::IgnoreCollision(*floor.GetComponent<Collider>(), *ball.GetComponent<Collider>());
    EXPECT_TRUE(floor.GetComponent<Collider>()->IgnoresCollisionWith(*ball.GetComponent<Collider>()));
    StepSeconds(0.7);
    // Below the floor by more than its radius, the ball has passed right through and is not just
    // sunk into the surface.
    EXPECT_LT(ball.transform().position().y, -0.2f);
    // False as the last argument undoes the pair's exemption.
    Physics::IgnoreCollision(*floor.GetComponent<Collider>(), *ball.GetComponent<Collider>(), false);
    ball.transform().SetPosition(Vector3(0, 1, 0));
    StepSeconds(1.5);
    // Resting on a floor whose top is at y = 0, the ball's centre is one radius up.
    EXPECT_NEAR(ball.transform().position().y, 0.2f, 0.02f);
}

TEST_F(JointTest, BodiesAlreadyTouchingPartWhenToldToIgnoreEachOther) {
    Floor();
    auto& crate = Box("Crate", Vector3(0, 0.25f, 0), Vector3(0.5f, 0.5f, 0.5f));
    crate.AddComponent<Rigidbody>().SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    // The crate's top is at 0.5, so a ball of radius 0.2 rests on it at 0.7 and is in contact from
    // the first step.
    auto& ball = Ball("Ball", Vector3(0, 0.7f, 0), 0.2f);
    ball.GetComponent<Rigidbody>()->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    StepSeconds(1);
    // The contact has to be settled before the pair is told to ignore each other; otherwise the
    // test would not show that an existing contact is dropped.
    ASSERT_NEAR(ball.transform().position().y, 0.7f, 0.02f);
    Physics::IgnoreCollision(*crate.GetComponent<Collider>(), *ball.GetComponent<Collider>());
    StepSeconds(1);
    // It sank through the crate to the floor.
    EXPECT_NEAR(ball.transform().position().y, 0.2f, 0.02f);
}

TEST_F(JointTest, ANodeDestroyedForgetsTheCollidersItIgnored) {
    auto& floor = Floor();
    auto& ball = Ball("Ball", Vector3(0, 1, 0), 0.2f);
    Physics::IgnoreCollision(*floor.GetComponent<Collider>(), *ball.GetComponent<Collider>());
    // The floor outlives the ball and must drop its side of the pair. An entry left behind could
    // match a later collider that happens to take the old one's place in memory.
    Lifecycle::DestroyNow(ball);
    auto& other = Ball("Other", Vector3(0, 1, 0), 0.2f);
    EXPECT_FALSE(floor.GetComponent<Collider>()->IgnoresCollisionWith(*other.GetComponent<Collider>()));
    StepSeconds(1.5);
    // The new ball lands on the floor, so the simulation agrees with what the query said.
    EXPECT_NEAR(other.transform().position().y, 0.2f, 0.02f);
}

} // namespace
} // namespace pelto
