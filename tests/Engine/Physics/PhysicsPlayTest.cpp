/*
 * Plays small scenes through the engine and checks falling, resting, contacts, kinematic pushing,
 * layers, mass, forces and the removal of bodies. A test usually builds objects with the fixture's
 * helpers, advances time with Step or StepSeconds, and then reads transforms, bodies or logs.
 * Behaviours attached to the objects record the callbacks, either in their own lists or, for the
 * test of callback order, in one list at namespace scope that has to be emptied first. Box gives a
 * collider without a body while Ball comes with a Rigidbody, and several tests depend on that
 * difference.
 */
#include "Engine/Physics/Collision.h"
#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace pelto {
namespace {

using test::PhysicsFixture;

// Notes every contact its object hears about.
class ContactLog : public Behaviour {
public:
    std::vector<std::string> triggers;
    std::vector<std::string> collisions;
    // Copies of the reports, since the callback only gets a reference and the tests look at them
    // after stepping has ended.
    std::vector<Collision> records;
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name); }
    void OnCollisionEnter(const Collision& c) override {
        // A report without an object is still logged, as "?", so the number of entries stays equal
        // to the number of callbacks.
        collisions.push_back(c.gameObject() ? c.gameObject()->name : "?");
        records.push_back(c);
    }
};

class PhysicsPlayTest : public PhysicsFixture {};

struct BowlingCase {
    const char* name;
    float aimX; // sideways offset of the ball's line from the head pin
    // Both bounds are inclusive: 0 and 0 demand that no pin falls, while 6 and 10 accept anything
    // from six pins up.
    int minDown;
    int maxDown;
};

class BowlingTest : public PhysicsFixture, public ::testing::WithParamInterface<BowlingCase> {};

TEST_P(BowlingTest, PinsOnALaneAreKnockedByABallAndCountedByTilt) {
    const BowlingCase& c = GetParam();
    Floor();
    auto pins = Rack(Vector3(0, 0, 0));
    auto& ball = Ball("Ball", Vector3(c.aimX, 0.11f, -3), 0.11f, 7);
    ball.GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 8));
    // The ball starts at z = -3 and covers about 2 m in this time, so it is still roughly a metre
    // short of the rack's origin.
    StepSeconds(0.25);
    EXPECT_EQ(Tilted(pins), 0) << "nothing may fall before the ball arrives (pins balance on their axis)";
    StepSeconds(3.75);
    int down = Tilted(pins);
    EXPECT_GE(down, c.minDown) << c.name;
    EXPECT_LE(down, c.maxDown) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shots, BowlingTest,
    ::testing::Values(BowlingCase{"a ball into the pocket fells most pins", 0.06f, 6, 10},
                      BowlingCase{"a ball wide of the rack fells none", 1.2f, 0, 0}),
    [](const auto& info) { return info.param.aimX < 1 ? std::string("Pocket") : "Wide"; });

TEST_F(PhysicsPlayTest, TheSameSceneRunTwiceEndsInExactlyTheSamePlace) {
    // Each run boots, builds the same scene and steps it for the same time. Seven floats per pin
    // are copied out, three for position and four for rotation, so the comparison never reads a
    // pin from the first run after the second boot.
    auto run = [this] {
        Boot(EngineOptions{});
        Floor();
        auto pins = Rack(Vector3(0, 0, 0));
        auto& ball = Ball("Ball", Vector3(0.05f, 0.11f, -3), 0.11f, 7);
        ball.GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 8));
        StepSeconds(2);
        std::vector<float> out;
        for (auto* p : pins) {
            Vector3 v = p->transform().position();
            Quaternion q = p->transform().rotation();
            out.insert(out.end(), {v.x, v.y, v.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    auto first = run();
    auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // The comparison is exact on purpose: a tolerance would hide small differences between the
        // runs.
        EXPECT_EQ(first[i], second[i]) << i;
    }
}

TEST_F(PhysicsPlayTest, ADynamicBodyFallsUnderGravityAndWritesItsNodeBack) {
    auto& ball = Ball("Ball", Vector3(0, 10, 0), 0.5f);
    StepSeconds(0.5);
    // 25 steps of 0.02 s under 9.81 m/s2 (the integrator's sum, not the closed form).
    const float dt = 0.02f;
    float v = 0, y = 10;
    for (int i = 0; i < 25; ++i) {
        // Velocity is updated before position, and the order matters. The 25 steps drop the ball
        // 9.81 * 0.0004 * 325 = 1.275 m, whereas the closed form gives 1.226 m, a gap far wider
        // than the tolerance of 0.001.
        v -= 9.81f * dt;
        y += v * dt;
    }
    EXPECT_NEAR(ball.transform().position().y, y, 1e-3f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().y, v, 1e-3f);
}

TEST_F(PhysicsPlayTest, TheWorldsGravityCanBeTurned) {
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    auto& ball = Ball("Ball", Vector3(0, 0, 0), 0.5f);
    Physics::SetGravity(Vector3(2, 0, 0));
    StepSeconds(1);
    // An acceleration of 2 along x for one second moves the ball about 1 m. Its y stays exactly 0
    // because the new vector replaces the old gravity and is not added to it.
    EXPECT_GT(ball.transform().position().x, 0.9f);
    EXPECT_EQ(ball.transform().position().y, 0);
}

// Writes what happened when, across the frame's physics phases.
std::vector<std::string> order;

class Stepper : public Behaviour {
public:
    void FixedUpdate() override { order.push_back("FixedUpdate"); }
    void OnCollisionEnter(const Collision&) override { order.push_back("OnCollisionEnter"); }
};

TEST_F(PhysicsPlayTest, ContactsArriveInTheFixedStepThatMadeThemBeforeItsWaitingRoutines) {
    // The list outlives the test, so entries left from an earlier run in the same process would be
    // searched too.
    order.clear();
    Floor();
    // The gap to the floor is 0.52 - 0.5 = 0.02, and at 2 m/s downwards a step of 0.02 s covers at
    // least 0.04, so contact is made at the very start.
    auto& ball = Ball("Ball", Vector3(0, 0.52f, 0), 0.5f);
    ball.GetComponent<Rigidbody>()->SetVelocity(Vector3(0, -2, 0));
    auto& stepper = ball.AddComponent<Stepper>();
    // The lambda object is gone once this statement ends, but the coroutine goes on running. It
    // must therefore capture nothing, and it reaches the list only because that lives at namespace
    // scope.
    stepper.StartRoutine([]() -> Routine {
        for (;;) {
            co_await NextPhysicsStep();
            order.push_back("PhysicsWait");
        }
    }());
    StepSeconds(0.1);
    auto first = std::find(order.begin(), order.end(), "OnCollisionEnter");
    // These checks are ASSERTs because the lines after them dereference the neighbours of the
    // found entry, which would be out of range if it were missing, first or last.
    ASSERT_NE(first, order.end());
    ASSERT_NE(first, order.begin());
    EXPECT_EQ(*(first - 1), "FixedUpdate");
    ASSERT_NE(first + 1, order.end());
    EXPECT_EQ(*(first + 1), "PhysicsWait");
}

TEST_F(PhysicsPlayTest, ABodyWithoutGravityStaysAndOneSwitchedBackFalls) {
    auto& ball = Ball("Ball", Vector3(0, 10, 0), 0.5f);
    auto* body = ball.GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    StepSeconds(0.5);
    EXPECT_EQ(ball.transform().position(), Vector3(0, 10, 0));
    body->SetUseGravity(true);
    StepSeconds(0.5);
    // Half a second of fall is about 1.2 m, so the ball ends near 8.8. Time spent with gravity off
    // must not count.
    EXPECT_LT(ball.transform().position().y, 9);
}

TEST_F(PhysicsPlayTest, ABallDroppedOnTheFloorComesToRestOnItAndSleeps) {
    Floor();
    auto& ball = Ball("Ball", Vector3(0, 2, 0), 0.5f);
    StepSeconds(5);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    auto* body = ball.GetComponent<Rigidbody>();
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    body->AddForce(Vector3(0, 600, 0));
    StepSeconds(0.02);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_GT(body->velocity().y, 1);
}

TEST_F(PhysicsPlayTest, ABallComesToRestOnANonConvexMeshSurface) {
    auto mesh = std::make_shared<Mesh>("Road");
    // Two triangles sharing the diagonal from corner 0 to corner 2 form a flat 10 by 10 square at
    // y = 0, wound so that the cross product of their edges points up. The ball comes down at x =
    // 1, z = 1, exactly on that shared edge.
    mesh->SetVertices({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto& road = SceneObject::Create("Road");
    road.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    auto& ball = Ball("Ball", Vector3(1, 1, 1), 0.25f);
    StepSeconds(3);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsPlayTest, ATriggerIsEnteredOnceAndBothSidesHearOfIt) {
    auto& gate = Box("Gate", Vector3(0, 0, 5), Vector3(2, 2, 1));
    gate.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& gateLog = gate.AddComponent<ContactLog>();
    auto& runner = Ball("Runner", Vector3(0, 0, 0), 0.4f);
    runner.GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto& runnerLog = runner.AddComponent<ContactLog>();
    // Walk through the gate and beyond, one step of the node per frame.
    for (int i = 0; i < 120; ++i) {
        // The gate spans z = 4.5 to 5.5 and the runner's radius is 0.4, so they overlap from about
        // 4.1 to 5.9. That lasts many steps, yet each log must hold a single entry.
        runner.transform().SetPosition(Vector3(0, 0, i * 0.1f));
        Step();
    }
    EXPECT_EQ(gateLog.triggers, std::vector<std::string>{"Runner"});
    EXPECT_EQ(runnerLog.triggers, std::vector<std::string>{"Gate"});
    EXPECT_TRUE(gateLog.collisions.empty());
}

TEST_F(PhysicsPlayTest, AStaticTriggerMeetsNothingWithoutABodyAndADisabledTriggerMeetsNothing) {
    auto& gate = Box("Gate", Vector3(0, 0, 0), Vector3(2, 2, 2));
    gate.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& gateLog = gate.AddComponent<ContactLog>();
    // The rock lies wholly inside the gate, but neither of them has a body.
    Box("Rock", Vector3(0, 0, 0), Vector3(1, 1, 1));
    auto& other = Box("Other", Vector3(5, 0, 0), Vector3(2, 2, 2));
    other.GetComponent<BoxCollider>()->SetIsTrigger(true);
    other.GetComponent<BoxCollider>()->SetEnabled(false);
    auto& otherLog = other.AddComponent<ContactLog>();
    auto& ball = Ball("Ball", Vector3(5, 0, 0), 0.3f);
    // Without gravity the ball stays inside the disabled trigger for the whole run, so an empty
    // log cannot be explained by the ball falling out.
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    StepSeconds(0.2);
    EXPECT_TRUE(gateLog.triggers.empty()) << "a collider without a body does not set a trigger off";
    EXPECT_TRUE(otherLog.triggers.empty());
}

TEST_F(PhysicsPlayTest, ACollisionReportsTheOtherBodyAndTheSpeedOfTheImpact) {
    auto& floor = Floor();
    auto& floorLog = floor.AddComponent<ContactLog>();
    auto& ball = Ball("Ball", Vector3(0, 5.5f, 0), 0.5f);
    auto& ballLog = ball.AddComponent<ContactLog>();
    // The fall takes about one second. The other second is spent on the floor, where a report for
    // each step would pile up in the logs.
    StepSeconds(2);
    ASSERT_EQ(floorLog.records.size(), 1u) << "one report per new contact, not one per step";
    ASSERT_EQ(ballLog.records.size(), 1u);
    const Collision& onFloor = floorLog.records[0];
    // Each side's record describes the other party: the floor's log holds the ball's body and
    // collider, and the ball's log holds the floor's collider.
    EXPECT_EQ(onFloor.rigidbody.Get(), ball.GetComponent<Rigidbody>());
    EXPECT_EQ(onFloor.collider.Get(), ball.GetComponent<SphereCollider>());
    // Dropped 5 m: about 9.9 m/s on impact.
    EXPECT_NEAR(onFloor.relativeVelocity.Magnitude(), 9.9f, 0.3f);
    EXPECT_LT(onFloor.relativeVelocity.y, 0) << "the ball was coming down";
    ASSERT_FALSE(onFloor.contacts.empty());
    EXPECT_NEAR(onFloor.contacts[0].normal.y, -1, 1e-3f)
        << "on the floor's side the normal points at the floor";
    const Collision& onBall = ballLog.records[0];
    EXPECT_FALSE(onBall.rigidbody) << "the floor has no body";
    EXPECT_EQ(onBall.collider.Get(), floor.GetComponent<BoxCollider>());
    EXPECT_GT(onBall.impulse.y, 0) << "the floor pushed the ball up";
}

TEST_F(PhysicsPlayTest, ContactsReachTheBodysObjectFromAColliderBelowIt) {
    Floor();
    auto& root = SceneObject::Create("Root");
    root.transform().SetPosition(Vector3(0, 1, 0));
    // The body sits on the root and the only collider on the child, so one contact has to reach
    // both objects' logs. The child has no offset, so the root rests at half the box's height,
    // 0.25.
    root.AddComponent<Rigidbody>();
    auto& rootLog = root.AddComponent<ContactLog>();
    auto& part = SceneObject::Create("Part", &root.transform());
    part.AddComponent<BoxCollider>().SetSize(Vector3(0.5f, 0.5f, 0.5f));
    auto& partLog = part.AddComponent<ContactLog>();
    StepSeconds(1);
    EXPECT_EQ(rootLog.collisions, std::vector<std::string>{"Floor"});
    EXPECT_EQ(partLog.collisions, std::vector<std::string>{"Floor"});
    EXPECT_NEAR(root.transform().position().y, 0.25f, 0.02f) << "the child's box carries the body";
}

TEST_F(PhysicsPlayTest, ExplosionForcePushesBodiesAwayFromItsCentreAndNothingBeyondItsRadius) {
    struct Placed {
        Vector3 position;
        Rigidbody* body;
    };
    std::vector<Placed> bodies;
    // The order matters: the first three lie at distances 1, 2.5 and 3.5, and the loop below
    // expects each to be slower than the one before. The fourth, at 8, is outside the radius of 5.
    for (Vector3 p : {Vector3(1, 0, 0), Vector3(0, 0, -2.5f), Vector3(0, 3.5f, 0), Vector3(8, 0, 0)}) {
        auto& o = Ball("B", p, 0.25f);
        auto* body = o.GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        bodies.push_back({p, body});
    }
    Step(); // let the world take the bodies in
    for (auto& b : bodies) {
        b.body->AddExplosionForce(500, Vector3::Zero(), 5);
    }
    Step();
    float lastSpeed = 1e9f;
    for (size_t i = 0; i < 3; ++i) {
        Vector3 v = bodies[i].body->velocity();
        // The explosion is centred on the origin, so a body's position doubles as its direction
        // away from the centre.
        EXPECT_GT(Vector3::Dot(v, bodies[i].position), 0) << "body " << i << " moves away from the centre";
        EXPECT_LT(v.Magnitude(), lastSpeed) << "the push falls off with distance";
        lastSpeed = v.Magnitude();
    }
    EXPECT_EQ(bodies[3].body->velocity(), Vector3::Zero()) << "beyond the radius nothing moves";
    EXPECT_EQ(bodies[3].body->transform().position(), Vector3(8, 0, 0));
}

TEST_F(PhysicsPlayTest, AKinematicBodyFollowsItsNodeAndPushesDynamicBodiesAside) {
    Floor();
    auto& crate = Box("Crate", Vector3(0, 0.5f, 2), Vector3(1, 1, 1));
    crate.AddComponent<Rigidbody>().SetMass(1);
    auto& plough = Box("Plough", Vector3(0, 0.5f, 0), Vector3(2, 1, 0.5f));
    auto& kinematic = plough.AddComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    for (int i = 1; i <= 90; ++i) {
        plough.transform().SetPosition(Vector3(0, 0.5f, i * 0.05f));
        Step();
        ASSERT_EQ(plough.transform().position(), Vector3(0, 0.5f, i * 0.05f)) << "physics never moves it";
    }
    EXPECT_EQ(plough.GetComponent<BoxCollider>()->bounds().center, Vector3(0, 0.5f, 4.5f));
    // The plough's centre stops at 90 * 0.05 = 4.5. Adding half its depth, 0.25, and half the
    // crate, 0.5, puts the crate's centre at 5.25 when the two touch, and 0.05 is allowed as
    // slack.
    EXPECT_GT(crate.transform().position().z, 4.5f + 0.25f + 0.5f - 0.05f) << "the crate was pushed ahead";
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(Vector3(0, 0.5f, 10), Vector3::Back(), hit, 100, LayerMask::GetMask("Default")));
    EXPECT_NE(hit.collider.Get(), plough.GetComponent<BoxCollider>()) << "the crate stands in front of it";
}

// A body without a shape (its colliders off) is carried along for nothing until a collider comes on.
TEST_F(PhysicsPlayTest, AKinematicBodyWhoseColliderIsOffPassesThroughAndPushesOnceItIsOn) {
    Floor();
    auto& crate = Box("Crate", Vector3(0, 0.5f, 2), Vector3(1, 1, 1));
    crate.AddComponent<Rigidbody>().SetMass(1);
    auto& plough = Box("Plough", Vector3(0, 0.5f, 0), Vector3(2, 1, 0.5f));
    plough.GetComponent<BoxCollider>()->SetEnabled(false);
    plough.AddComponent<Rigidbody>().SetIsKinematic(true);
    // Moves the plough's node in 80 equal parts, one per step. Counting from 1 skips the starting
    // point and ends exactly on the target; from 0 to 4 each part is 0.05.
    const auto sweep = [this, &plough](float from, float to) {
        for (int i = 1; i <= 80; ++i) {
            plough.transform().SetPosition(Vector3(0, 0.5f, from + (to - from) * static_cast<float>(i) / 80));
            Step();
        }
    };
    sweep(0, 4);
    EXPECT_NEAR(crate.transform().position().z, 2, 0.01f) << "a shapeless body pushed the crate";
    // Brings the plough back behind the crate while its collider is still off. Switched on at z =
    // 4, it would already be past the crate.
    sweep(4, 0);
    plough.GetComponent<BoxCollider>()->SetEnabled(true);
    sweep(0, 4);
    EXPECT_GT(crate.transform().position().z, 4 + 0.25f + 0.5f - 0.05f) << "the crate was pushed ahead";
    // And off again once the crate has slid to a stop: it passes through where the crate lies.
    StepSeconds(2);
    plough.GetComponent<BoxCollider>()->SetEnabled(false);
    const float lies = crate.transform().position().z;
    // Going 3 beyond the crate takes the plough right through the place where it lies.
    sweep(4, lies + 3);
    EXPECT_NEAR(crate.transform().position().z, lies, 0.05f);
}

TEST_F(PhysicsPlayTest, LayersThatIgnoreEachOtherPassThrough) {
    Layers::Define(8, "Ghost");
    Floor();
    auto& ghost = Ball("Ghost", Vector3(-1, 2, 0), 0.5f);
    ghost.layer = 8;
    auto& solid = Ball("Solid", Vector3(1, 2, 0), 0.5f);
    Physics::IgnoreLayerCollision(0, 8);
    // Asked with the layers swround, because the setting applies to the pair whatever the order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 0));
    StepSeconds(1);
    EXPECT_LT(ghost.transform().position().y, -1);
    // The solid ball is the control: the same drop on a layer that still meets the floor ends at
    // its radius.
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsPlayTest, ChangingTheMatrixDuringPlayTakesEffectAtTheNextStep) {
    Layers::Define(8, "Ghost");
    Floor();
    auto& ghost = Ball("Ghost", Vector3(0, 0.5f, 0), 0.5f);
    ghost.layer = 8;
    StepSeconds(0.5);
    EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.02f);
    // The ghost is already resting on the floor here, so the change has to release an existing
    // contact and not just prevent new ones.
    Layers::SetCollision(0, 8, false);
    StepSeconds(1);
    EXPECT_LT(ghost.transform().position().y, -1);
}

TEST_F(PhysicsPlayTest, ABodysCentreOfMassFollowsItsCollidersUntilSet) {
    auto& root = SceneObject::Create("Root");
    auto& body = root.AddComponent<Rigidbody>();
    EXPECT_EQ(body.centerOfMass(), Vector3::Zero());
    auto& a = SceneObject::Create("A", &root.transform());
    a.transform().SetLocalPosition(Vector3(1, 0, 0));
    a.AddComponent<BoxCollider>();
    auto& b = SceneObject::Create("B", &root.transform());
    b.transform().SetLocalPosition(Vector3(0, 3, 0));
    b.AddComponent<BoxCollider>().SetSize(Vector3(2, 1, 1)); // twice the volume
    // Centres are weighted by volume. A has 1 at x = 1 and B has 2 at y = 3, so x is 1 / 3 and y
    // is 2 * 3 / 3 = 2. No step runs in between, so the value must be current as soon as a
    // collider changes.
    EXPECT_EQ(body.centerOfMass(), Vector3(1.0f / 3, 2, 0));
    b.GetComponent<BoxCollider>()->SetIsTrigger(true);
    EXPECT_EQ(body.centerOfMass(), Vector3(1, 0, 0)) << "a trigger carries no mass";
    body.SetCenterOfMass(Vector3(0, -1, 0));
    EXPECT_EQ(body.centerOfMass(), Vector3(0, -1, 0));
    root.transform().SetPosition(Vector3(0, 5, 0));
    EXPECT_EQ(body.worldCenterOfMass(), Vector3(0, 4, 0));
}

TEST_F(PhysicsPlayTest, AnImmediateVelocityChangeIgnoresMassAndAnImpulseDoesNot) {
    auto& light = Ball("Light", Vector3(0, 0, 0), 0.5f, 1);
    auto& heavy = Ball("Heavy", Vector3(5, 0, 0), 0.5f, 4);
    for (auto* o : {&light, &heavy}) {
        o->GetComponent<Rigidbody>()->SetUseGravity(false);
        o->GetComponent<Rigidbody>()->AddForce(Vector3(2, 0, 0), ForceMode::VelocityChange);
        o->GetComponent<Rigidbody>()->AddForce(Vector3(0, 4, 0), ForceMode::Impulse);
    }
    // Both changes show before any step. The velocity change adds 2 to either ball, while the
    // impulse of 4 is divided by mass: 4 / 1 = 4 for the light one and 4 / 4 = 1 for the heavy
    // one.
    EXPECT_EQ(light.GetComponent<Rigidbody>()->velocity(), Vector3(2, 4, 0));
    EXPECT_EQ(heavy.GetComponent<Rigidbody>()->velocity(), Vector3(2, 1, 0));
    Step();
    // A step afterwards must not apply the impulse a second time.
    EXPECT_NEAR(heavy.GetComponent<Rigidbody>()->velocity().y, 1, 1e-4f);
}

TEST_F(PhysicsPlayTest, AngularVelocityIsHeldToItsMaximum) {
    auto& ball = Ball("Ball", Vector3(0, 0, 0), 0.5f);
    auto* body = ball.GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->AddTorque(Vector3(1000, 0, 0), ForceMode::VelocityChange);
    EXPECT_NEAR(body->angularVelocity().Magnitude(), 7, 1e-4f);
    // The limit has to be raised first, or the 30 set next would be cut to 7 as well.
    body->SetMaxAngularVelocity(50);
    body->SetAngularVelocity(Vector3(0, 0, 30));
    StepSeconds(0.1);
    EXPECT_NEAR(body->angularVelocity().z, 30, 0.5f) << "only the angular drag slows it";
    Quaternion q = ball.transform().rotation();
    // Turning at 30 rad/s for 0.1 s gives about 3 rad, or 172 degrees. That is just under half a
    // turn, beyond which the angle between the two rotations would shrink again.
    EXPECT_GT(Quaternion::Angle(Quaternion::Identity(), q), 90) << "it really turned";
}

TEST_F(PhysicsPlayTest, AKinematicBodyMadeDynamicFallsAndTakesAnExplosion) {
    auto& piece = Ball("Piece", Vector3(0, 1, 0), 0.25f);
    auto* body = piece.GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    StepSeconds(0.5);
    EXPECT_EQ(piece.transform().position(), Vector3(0, 1, 0));
    // This impulse must be dropped and not saved up: if it took effect once the body turns
    // dynamic, the check for downward velocity at the end would fail.
    body->AddForce(Vector3(0, 100, 0), ForceMode::Impulse);
    EXPECT_EQ(body->velocity(), Vector3::Zero()) << "a kinematic body ignores forces";
    body->SetIsKinematic(false);
    // The centre is level with the body, so the push is purely along x and gravity alone decides
    // the sign of y.
    body->AddExplosionForce(100, Vector3(-1, 1, 0), 50);
    StepSeconds(0.02);
    EXPECT_GT(body->velocity().x, 0.5f);
    EXPECT_LT(body->velocity().y, 0);
}

TEST_F(PhysicsPlayTest, DestroyingABodyAndItsCollidersInPlayLeavesTheWorldSound) {
    Floor();
    auto pins = Rack(Vector3(0, 0, 0));
    auto& ball = Ball("Ball", Vector3(0, 0.11f, -1), 0.11f, 7);
    ball.GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 8));
    StepSeconds(0.2);
    // Three kinds of removal are mixed: a whole object, a collider alone, and an object merely
    // switched off. The stepping that follows runs with all three in effect.
    Destroy(*pins[0]);
    DestroyImmediate(*pins[1]->GetComponent<MeshCollider>());
    pins[2]->SetActive(false);
    StepSeconds(1);
    // The ball and ten pins, less pins 0 and 2. Pin 1 lost only its collider, so its body still
    // counts.
    EXPECT_EQ(World().bodyCount(), 1 + 10 - 2);
    // The floor, the ball and ten pins, less one collider for each of the three pins touched
    // above.
    EXPECT_EQ(World().colliderCount(), 1 + 1 + 10 - 3);
}

} // namespace
} // namespace pelto
