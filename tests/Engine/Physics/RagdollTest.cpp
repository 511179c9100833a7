/*
 * Builds humanoid ragdolls on bare skeletons and on skinned figures, then checks their parts,
 * their fall and how they come to rest. A test usually builds a figure with kinematic bodies,
 * steps a little so they settle on the posed bones, records the bone lengths, and only then frees
 * the bodies. The recorded lengths are the reference for each later stretch check, so they have to
 * be taken before the body goes limp. Shared helpers reduce a ragdoll to single worst-case
 * numbers, which are checked frame by frame during the fall and again, more tightly, at rest.
 * Other tests cover falling asleep, refused input and the sizing of shapes from skin or bones.
 */
#include "Engine/Physics/Ragdoll.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Physics/CharacterJoint.h"
#include "Engine/Physics/HingeJoint.h"
#include "Engine/Render/FigureBuilder.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SkinnedMeshRenderer.h"
#include "HumanoidSkeleton.h"
#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::HumanoidSkeleton;
using test::PhysicsFixture;

// The measuring helpers are static and only read the ragdoll, so they may be called at any moment
// between steps. WatchUntilRest is the exception: it advances the simulation itself.
class RagdollTest : public PhysicsFixture {
protected:
    // A figure standing at `at` with its ragdoll built, kinematic.
    Ragdoll& Figure(Vector3 at = Vector3()) {
        SceneObject& figure = HumanoidSkeleton("Figure", at);
        Ragdoll& ragdoll = figure.AddComponent<Ragdoll>();
        ragdoll.BuildHumanoid(figure.transform());
        return ragdoll;
    }

    // The distance of each jointed bone from its parent part's bone.
    static std::vector<float> BoneLengths(const Ragdoll& r) {
        // One entry for each joint, in the order of joints(). WorstStretch relies on that order to
        // compare two calls entry by entry.
        std::vector<float> out;
        for (const Ref<Joint>& j : r.joints()) {
            // Measured between bone transforms in world space, so moving or turning the whole
            // figure leaves the lengths alone and only a joint pulled apart changes them.
            out.push_back((j->transform().position() - j->connectedBody->transform().position()).Magnitude());
        }
        return out;
    }

    // How far each joint stands outside its limits, in degrees (0 inside).
    static float WorstLimitExcess(const Ragdoll& r) {
        // Starting from 0 means that a joint inside its limits, which gives negative differences
        // below, never lowers the result.
        float worst = 0;
        for (const Ref<Joint>& j : r.joints()) {
            if (auto* h = dynamic_cast<HingeJoint*>(j.Get())) {
                const float a = h->angle();
                // Of the two differences at most one is positive while minAngle is not above
                // maxAngle. With limits 0 to 130, an angle of -5 gives 5 and an angle of 134 gives
                // 4.
                worst = std::max({worst, h->minAngle - a, a - h->maxAngle});
            } else if (auto* c = dynamic_cast<CharacterJoint*>(j.Get())) {
                const float t = c->twistAngle();
                // Twist is bounded on each side separately, like a hinge. The swing is judged on
                // its own below, since its two angles share one cone.
                worst = std::max({worst, c->lowTwistLimit - t, t - c->highTwistLimit});
                const Vector2 s = c->swingAngles();
                // Outside the elliptic cone by how far along the swing's own direction.
                const float e = std::sqrt((s.x / c->swing1Limit) * (s.x / c->swing1Limit) +
                                          (s.y / c->swing2Limit) * (s.y / c->swing2Limit));
                if (e > 1) {
                    // Dividing the swing by e brings it back onto the cone's edge, so the excess
                    // is the part beyond that. A swing of (30, 0) with swing1Limit 20 gives e =
                    // 1.5 and an excess of 30 * (1 - 1 / 1.5) = 10 degrees.
                    worst = std::max(worst, s.Magnitude() * (1 - 1 / e));
                }
            }
        }
        return worst;
    }

    // The lowest height reached by the bounds of any collider. The tests compare it with 0, the
    // height of the floor. A ragdoll without colliders would give 1e9.
    static float Lowest(const Ragdoll& r) {
        float low = 1e9f;
        for (const Ref<Collider>& c : r.colliders()) {
            low = std::min(low, c->bounds().Min().y);
        }
        return low;
    }

    // The highest linear speed among the bodies, so one moving limb is enough to count the whole
    // figure as moving.
    static float Fastest(const Ragdoll& r) {
        float v = 0;
        for (const Ref<Rigidbody>& b : r.bodies()) {
            v = std::max(v, b->velocity().Magnitude());
        }
        return v;
    }

    // The same for turning. It is needed besides Fastest because a body can spin about its own
    // centre with almost no linear velocity.
    static float FastestSpin(const Ragdoll& r) {
        float w = 0;
        for (const Ref<Rigidbody>& b : r.bodies()) {
            w = std::max(w, b->angularVelocity().Magnitude());
        }
        return w;
    }

    // The largest change of a bone length, longer or shorter, against lengths taken earlier from
    // the same ragdoll. A bone recorded at 0.30 and now at 0.28 counts as 0.02. The recorded list
    // must have at least as many entries as there are joints, since it is indexed without a check.
    static float WorstStretch(const Ragdoll& r, const std::vector<float>& lengths) {
        const std::vector<float> now = BoneLengths(r);
        float worst = 0;
        for (size_t k = 0; k < now.size(); ++k) {
            worst = std::max(worst, std::abs(now[k] - lengths[k]));
        }
        return worst;
    }

    // Steps frames for `seconds`, checking at each that the limp body holds together (a hard hit
    // may strain it for a few steps, never tear it apart or push it through the floor). Returns when
    // it came to rest (every body under 5 cm/s and 0.2 rad/s from then on), or a negative number.
    float WatchUntilRest(const Ragdoll& r, const std::vector<float>& lengths, float seconds) {
        const double frame = E().options().fixedFrameSeconds;
        // Rounded rather than cut off, because the division can land just under a whole number.
        // With a frame of 0.02 s, 4 seconds make 200 frames.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        float restedAt = -1;
        for (int i = 0; i < frames; ++i) {
            Step();
            // These limits are loose because they hold even in the middle of an impact. EXPECT
            // lets the watch go on after a failure, so the output shows every frame at which the
            // body came apart.
            EXPECT_LT(WorstStretch(r, lengths), 0.15f) << "at frame " << i;
            EXPECT_LT(WorstLimitExcess(r), 60.0f) << "at frame " << i;
            EXPECT_GT(Lowest(r), -0.15f) << "at frame " << i;
            const bool still = Fastest(r) < 0.05f && FastestSpin(r) < 0.2f;
            if (still && restedAt < 0) {
                // Only the first still frame of a run is recorded, as the time at its end: with a
                // 0.02 s frame, i = 99 gives 2 s.
                restedAt = static_cast<float>((i + 1) * frame);
            } else if (!still) {
                // Any movement cancels the recorded time, so a pause at the top of a bounce does
                // not count as rest. If the last frame still moves, the result stays -1.
                restedAt = -1;
            }
        }
        return restedAt;
    }

    // At rest the body has its shape back: joints together and within their limits, on the floor.
    static void ExpectWholeAtRest(const Ragdoll& r, const std::vector<float>& lengths) {
        // Far tighter than the limits during the fall: 0.01 against 0.15 for stretch and 3 degrees
        // against 60 for the joint limits. A strain that was allowed at impact must have been
        // worked off by now.
        EXPECT_LT(WorstStretch(r, lengths), 0.01f);
        EXPECT_LT(WorstLimitExcess(r), 3.0f);
        EXPECT_GT(Lowest(r), -0.01f) << "sunk into the floor";
        EXPECT_LT(Lowest(r), 0.05f) << "something holds it above the floor";
    }
};

// Ten joints for eleven bodies is what a tree needs: each part except the root hangs from one
// parent.
TEST_F(RagdollTest, AHumanoidGetsElevenBodiesAndTenJointsOnItsBones) {
    Ragdoll& r = Figure();
    ASSERT_EQ(r.bodies().size(), 11u);
    ASSERT_EQ(r.colliders().size(), 11u);
    ASSERT_EQ(r.joints().size(), 10u);
    EXPECT_GE(r.totalMass(), 10.0f);
    EXPECT_LE(r.totalMass(), 20.0f);
    std::vector<std::string> names;
    int hinges = 0, cones = 0;
    for (const Ref<Rigidbody>& b : r.bodies()) {
        names.push_back(b->gameObject().name);
        EXPECT_TRUE(b->isKinematic());
    }
    for (const Ref<Joint>& j : r.joints()) {
        // Each comparison adds 1 or 0. A joint of neither kind would be counted nowhere and show
        // up as a wrong total below.
        hinges += dynamic_cast<HingeJoint*>(j.Get()) != nullptr;
        cones += dynamic_cast<CharacterJoint*>(j.Get()) != nullptr;
    }
    EXPECT_EQ(hinges, 4);
    EXPECT_EQ(cones, 6);
    for (const char* bone : {"Hips", "Spine", "Head", "UpperArm.L", "LowerArm.L", "UpperArm.R", "LowerArm.R",
                             "UpperLeg.L", "LowerLeg.L", "UpperLeg.R", "LowerLeg.R"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), bone), names.end()) << bone;
    }
    // No part collides with another of the same ragdoll.
    for (const Ref<Collider>& a : r.colliders()) {
        for (const Ref<Collider>& b : r.colliders()) {
            // Checked for both orders of each pair, so the ignoring has to be mutual. A collider
            // paired with itself must answer false.
            EXPECT_EQ(a->IgnoresCollisionWith(*b), a.Get() != b.Get());
        }
    }
    // Its standing colliders stay above the floor and reach about the figure's height.
    Step(2);
    // No floor is laid in this test and the bodies are kinematic, so the height comes from the
    // pose alone and not from anything holding the figure up.
    EXPECT_GE(Lowest(r), 0.0f);
    float top = 0;
    for (const Ref<Collider>& c : r.colliders()) {
        top = std::max(top, c->bounds().Max().y);
    }
    EXPECT_NEAR(top, 1.7f, 0.15f);
}

TEST_F(RagdollTest, AFigureWithoutItsBonesIsRefusedByName) {
    SceneObject& figure = HumanoidSkeleton("Figure", Vector3());
    // The bone has to be gone before BuildHumanoid looks for it, hence the immediate destruction.
    Lifecycle::DestroyNow(figure.transform().Find("Hips/Spine/Head")->gameObject());
    Ragdoll& r = figure.AddComponent<Ragdoll>();
    try {
        r.BuildHumanoid(figure.transform());
        // FAIL records the failure and returns, so a figure wrongly accepted does not run into the
        // checks below. The try block is used in place of EXPECT_THROW because the message has to
        // be read as well.
        FAIL() << "built without a head";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Head"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(r.bodies().empty());
    // The empty list above is not enough: components could have been added to the bones before the
    // refusal. Searching the figure itself shows that nothing was left half built.
    EXPECT_EQ(figure.GetComponentsInChildren<Rigidbody>().size(), 0u);
}

// One way of spoiling a valid list of parts. The name becomes the test's name, and spoil is a
// plain function pointer, so the lambdas given for it must not capture anything.
struct BadPart {
    const char* name;
    void (*spoil)(std::vector<RagdollPart>&);
};

class RagdollBadPartTest : public RagdollTest, public ::testing::WithParamInterface<BadPart> {};

TEST_P(RagdollBadPartTest, BadPartsAreRefusedAndNothingIsBuilt) {
    SceneObject& figure = HumanoidSkeleton("Figure", Vector3());
    // A chain of hips, spine and head in which each parent index points to an earlier entry. The
    // first part is the root and keeps its default parent.
    std::vector<RagdollPart> parts(3);
    parts[0].bone = figure.transform().Find("Hips");
    parts[1].bone = figure.transform().Find("Hips/Spine");
    parts[1].parent = 0;
    parts[2].bone = figure.transform().Find("Hips/Spine/Head");
    parts[2].parent = 1;
    // The list is spoiled just before it is used, so each case differs from the chain above in a
    // single respect.
    GetParam().spoil(parts);
    Ragdoll& r = figure.AddComponent<Ragdoll>();
    EXPECT_THROW(r.Build(parts), std::invalid_argument);
    EXPECT_TRUE(r.bodies().empty());
    EXPECT_EQ(figure.GetComponentsInChildren<Rigidbody>().size(), 0u);
    EXPECT_EQ(figure.GetComponentsInChildren<Collider>().size(), 0u);
}

// Each case breaks one rule: a part needs a bone, no bone serves two parts, a parent comes earlier
// in the list, the root has no parent, and mass and sizes are positive numbers. NaN has a case of
// its own because each ordered comparison with it is false, so a bare test for radius <= 0 would
// let it through. The case names become test names, which must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RagdollBadPartTest,
    ::testing::Values(BadPart{"NoBone", [](std::vector<RagdollPart>& p) { p[2].bone = nullptr; }},
                      BadPart{"BoneTwice", [](std::vector<RagdollPart>& p) { p[2].bone = p[1].bone; }},
                      BadPart{"LaterParent", [](std::vector<RagdollPart>& p) { p[1].parent = 2; }},
                      BadPart{"RootWithParent", [](std::vector<RagdollPart>& p) { p[0].parent = 1; }},
                      BadPart{"NoMass", [](std::vector<RagdollPart>& p) { p[1].mass = 0; }},
                      BadPart{"FlatBox",
                              [](std::vector<RagdollPart>& p) {
                                  p[1].shape = RagdollPart::Shape::Box;
                                  // Only the height is zero, so a check that looked at one side or
                                  // at the sum of the sides would miss it.
                                  p[1].size = Vector3(0.2f, 0, 0.2f);
                              }},
                      BadPart{"NaNRadius", [](std::vector<RagdollPart>& p) { p[2].radius = std::nanf(""); }}),
    [](const ::testing::TestParamInfo<BadPart>& i) { return i.param.name; });

TEST_F(RagdollTest, ALimpBodyDroppedFromAMetreLandsWholeAndComesToRest) {
    Floor();
    Ragdoll& r = Figure(Vector3(0, 1, 0));
    // Caught mid-stride, leaning a little forward.
    r.transform().SetRotation(Quaternion::AngleAxis(10, Vector3::Right()));
    // The steps are taken while the bodies are still kinematic, so the lengths recorded next are
    // those of the undisturbed pose.
    Step(2);
    const std::vector<float> lengths = BoneLengths(r);
    r.SetActive(true);
    EXPECT_TRUE(r.isLimp());
    const float rested = WatchUntilRest(r, lengths, 4);
    EXPECT_GT(rested, 0) << "still moving: " << Fastest(r) << " m/s, " << FastestSpin(r) << " rad/s";
    // The watch lasts 4 seconds but rest must begin by the third, so the body has to have stayed
    // still for at least the last second.
    EXPECT_LE(rested, 3.0f);
    ExpectWholeAtRest(r, lengths);
    EXPECT_LT(r.bodies()[0]->transform().position().y, 0.4f) << "the hips came down to the floor";
}

// The parameter is the explosion force. Both the bare skeleton and the built figure are thrown
// with it.
class RagdollThrowTest : public RagdollTest, public ::testing::WithParamInterface<float> {};

// The knock-back the runner gives: every body pushed for one step from a metre behind the figure.
TEST_P(RagdollThrowTest, AnExplosionThrowsTheBodyAFewMetresAndItLandsWholeAndRests) {
    Floor(40);
    Ragdoll& r = Figure();
    Step(2);
    const std::vector<float> lengths = BoneLengths(r);
    const Vector3 start = r.bodies()[0]->transform().position();
    r.SetActive(true);
    // One unit behind the figure along its own forward axis, so the push drives it forward. The
    // figure is not turned, which is why the distance is measured along z below.
    const Vector3 centre = r.transform().position() - r.transform().forward();
    for (const Ref<Rigidbody>& b : r.bodies()) {
        // The bodies were freed first: a kinematic body follows its bone, and a push would not
        // carry it away.
        b->AddExplosionForce(GetParam(), centre, 50, 0, ForceMode::Force);
    }
    const float rested = WatchUntilRest(r, lengths, 4);
    EXPECT_GT(rested, 0) << "still moving: " << Fastest(r) << " m/s, " << FastestSpin(r) << " rad/s";
    EXPECT_LE(rested, 3.0f);
    ExpectWholeAtRest(r, lengths);
    const Vector3 end = r.bodies()[0]->transform().position();
    const float flown = end.z - start.z;
    EXPECT_GT(flown, 1.5f);
    EXPECT_LT(flown, 10.0f);
    // The blow comes from straight behind, so the body may tumble a little to the side but must
    // not veer off.
    EXPECT_LT(std::abs(end.x - start.x), 1.5f);
}

// These forces apply to every TEST_P of the suite, including the one defined further down, so two
// tests run three times each.
INSTANTIATE_TEST_SUITE_P(Forces, RagdollThrowTest, ::testing::Values(500.0f, 750.0f, 1000.0f));

// How a figure goes limp: through its ragdoll, or by its owner switching the bodies one by one.
class RagdollSleepTest : public RagdollTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RagdollSleepTest, AThrownBodyFallsAsleepOnceItSettlesHoweverItWentLimp) {
    Floor(40);
    Ragdoll& r = Figure();
    Step(2);
    if (GetParam()) {
        r.SetActive(true);
    } else {
        // This way bypasses SetActive altogether, so falling asleep must not depend on the ragdoll
        // having been told that it went limp.
        for (const Ref<Rigidbody>& b : r.bodies()) {
            b->SetIsKinematic(false);
        }
    }
    const Vector3 centre = r.transform().position() - r.transform().forward();
    for (const Ref<Rigidbody>& b : r.bodies()) {
        b->AddExplosionForce(750, centre, 50, 0, ForceMode::Force);
    }
    Step(2);
    // Guards the rest of the test: a figure that was never thrown could fall asleep at once and
    // pass for the wrong reason.
    EXPECT_GT(Fastest(r), 1.0f) << "the knock-back should throw it";
    const auto asleep = [&r] {
        return std::all_of(r.bodies().begin(), r.bodies().end(),
                           [](const Ref<Rigidbody>& b) { return b->IsSleeping(); });
    };
    const double frame = E().options().fixedFrameSeconds;
    int frames = 0;
    // The limit is simulated time, not time on the clock. With a 0.02 s frame the loop gives up
    // after 250 steps.
    while (!asleep() && frames * frame < 5) {
        Step();
        ++frames;
    }
    EXPECT_TRUE(asleep()) << "still awake after 5 s: " << Fastest(r) << " m/s";
    EXPECT_LT(Fastest(r), 0.5f);
}

// Figures coming to rest on one another, each in its own time, must not keep each other awake.
TEST_F(RagdollTest, FiguresPiledOnEachOtherFallAsleepAndStayAsleep) {
    Floor(40);
    std::vector<Ragdoll*> pile;
    for (int k = 0; k < 3; ++k) {
        // The figures start at heights 0.3, 0.8 and 1.3, each shifted 0.15 along x and tilted 20
        // degrees more than the last, so they land across one another and not in a neat stack.
        Ragdoll& r = Figure(Vector3(0.15f * static_cast<float>(k), 0.3f + 0.5f * static_cast<float>(k), 0));
        r.transform().SetRotation(
            Quaternion::AngleAxis(90.0f + 20.0f * static_cast<float>(k), Vector3::Right()));
        pile.push_back(&r);
    }
    Step(2);
    // None is freed until all three are built and stepped, so the whole pile starts falling
    // together.
    for (Ragdoll* r : pile) {
        r->SetActive(true);
    }
    // True only when every body of every figure sleeps. A single one awake is enough to keep the
    // loop below going.
    const auto asleep = [&pile] {
        for (const Ragdoll* r : pile) {
            for (const Ref<Rigidbody>& b : r->bodies()) {
                if (!b->IsSleeping()) {
                    return false;
                }
            }
        }
        return true;
    };
    const double frame = E().options().fixedFrameSeconds;
    int frames = 0;
    while (!asleep() && frames * frame < 6) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(asleep()) << "still awake after 6 s";
    // Falling asleep once is not enough, since one figure could still wake another through their
    // contacts. ASSERT stops at the first waking, so the message gives the frame at which it
    // happened.
    for (int i = 0; i < 120; ++i) {
        Step();
        ASSERT_TRUE(asleep()) << "woke again " << i << " frames later";
    }
}

// Rocks one body back and forth on the spot while any of the figure is awake: a limb trembling on
// the floor, never slow, never going anywhere. The rocking is set after each step, so the figure
// sees it as the motion the step left.
class Trembler : public Behaviour {
public:
    // Neither pointer is owned. Both must be set before the first frame runs, because Update uses
    // them without a check.
    Ragdoll* figure = nullptr;
    Rigidbody* limb = nullptr;
    // Counts fixed steps. Whether it is odd or even picks the direction of the next turn.
    int steps = 0;
    void FixedUpdate() override { ++steps; }
    void Update() override {
        const bool awake = std::any_of(figure->bodies().begin(), figure->bodies().end(),
                                       [](const Ref<Rigidbody>& b) { return !b->IsSleeping(); });
        // Once the whole figure sleeps, nothing more is set, so staying asleep afterwards is up to
        // the figure alone.
        if (awake) {
            // Odd counts turn one way and even ones the other. At one step of 0.02 s per frame
            // that is 0.08 rad there and 0.08 rad back, so the limb is always fast but stays where
            // it is.
            limb->SetAngularVelocity(Vector3(steps % 2 ? -4.0f : 4.0f, 0, 0));
        }
    }
};

TEST_F(RagdollTest, AFigureTremblingOnTheSpotFallsAsleepOnceItHasStayedPutAWhile) {
    Floor();
    Ragdoll& r = Figure(Vector3(0, 0.3f, 0));
    r.transform().SetRotation(Quaternion::AngleAxis(90, Vector3::Right()));
    Step(2);
    r.SetActive(true);
    Trembler& trembler = SceneObject::Create("Trembler").AddComponent<Trembler>();
    // Set before the next Step, which is when the component's Update first needs them.
    trembler.figure = &r;
    trembler.limb = r.bodies()[4].Get(); // a forearm, free to swing about its elbow
    const auto asleep = [&r] {
        return std::all_of(r.bodies().begin(), r.bodies().end(),
                           [](const Ref<Rigidbody>& b) { return b->IsSleeping(); });
    };
    const double frame = E().options().fixedFrameSeconds;
    int frames = 0;
    float spin = 0;
    while (!asleep() && frames * frame < 4) {
        Step();
        ++frames;
        // The peak is kept over the whole run, because by the end the figure is asleep and its
        // last speed says nothing of the trembling.
        spin = std::max(spin, FastestSpin(r));
    }
    EXPECT_GT(spin, 2.5f) << "the head should tremble faster than a figure slowing to a halt";
    ASSERT_TRUE(asleep()) << "still awake after 4 s, trembling at " << FastestSpin(r) << " rad/s";
    // Staying put must not be mistaken for lying down: a figure frozen in mid-air would also pass
    // the sleep check.
    EXPECT_LT(Lowest(r), 0.05f) << "put to sleep before it came down";
    for (int i = 0; i < 60; ++i) {
        Step();
        ASSERT_TRUE(asleep()) << "woke again " << i << " frames later";
    }
}

// The value true goes through SetActive and false switches each body by hand. The names replace
// the bare values in the test output.
INSTANTIATE_TEST_SUITE_P(Ways, RagdollSleepTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("ThroughItsRagdoll") : std::string("BodyByBody");
                         });

// The fighters are built figures, not bare skeletons: their ragdoll is sized from the built bones, and
// the skin must come down with the bodies, lying on the floor and not through it.
TEST_P(RagdollThrowTest, ABuiltFigureIsThrownWholeAndItsSkinLiesOnTheFloor) {
    Floor(40);
    SceneObject& figure = SceneObject::Create("Fighter");
    // The result is kept because its renderer is needed at the end to read the skin as the fallen
    // bones have bent it.
    const FigureBuilder::Figure built = FigureBuilder().Build(figure.transform());
    Ragdoll& r = figure.AddComponent<Ragdoll>();
    r.BuildHumanoid(figure.transform());
    ASSERT_EQ(r.bodies().size(), 11u);
    Step(2);
    // Taken from the built figure itself, whose bones need not be as long as those of the bare
    // skeleton.
    const std::vector<float> lengths = BoneLengths(r);
    const Vector3 start = r.bodies()[0]->transform().position();
    r.SetActive(true);
    const Vector3 centre = figure.transform().position() - figure.transform().forward();
    for (const Ref<Rigidbody>& b : r.bodies()) {
        b->AddExplosionForce(GetParam(), centre, 50, 0, ForceMode::Force);
    }
    const float rested = WatchUntilRest(r, lengths, 4);
    EXPECT_GT(rested, 0) << "still moving: " << Fastest(r) << " m/s";
    EXPECT_LE(rested, 3.0f);
    ExpectWholeAtRest(r, lengths);
    EXPECT_GT(r.bodies()[0]->transform().position().z - start.z, 1.5f) << "thrown away from the blow";

    // The skin in world space: nothing sunk more than its padding below the floor, all of it low.
    Mesh skin;
    built.renderer->BakeMesh(skin);
    // The baked vertices are in the renderer's own space, so they have to be brought into the
    // world before their heights can be compared with the floor.
    const Matrix4x4& toWorld = built.renderer->transform().localToWorldMatrix();
    float lowest = 1e9f, highest = -1e9f;
    for (const Vector3& v : skin.vertices()) {
        const float y = toWorld.MultiplyPoint3x4(v).y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    // Looser than the 0.01 allowed to the colliders, since skin may reach a little beyond the
    // shapes that rest on the floor.
    EXPECT_GT(lowest, -0.1f) << "the skin went through the floor";
    EXPECT_LT(highest, 0.9f) << "a body lying down is not standing";
}

// One set of proportions to build a figure with. The name serves as the test's name.
struct Look {
    const char* name;
    float height;
    float bulk;
    float headSize;
};

class RagdollFitTest : public RagdollTest, public ::testing::WithParamInterface<Look> {
protected:
    // Returns a fresh builder on each call, so a test may change its copy without touching the
    // parameter. Settings not listed here keep their defaults.
    FigureBuilder Builder() const {
        FigureBuilder b;
        b.height = GetParam().height;
        b.bulk = GetParam().bulk;
        b.headSize = GetParam().headSize;
        return b;
    }
};

// A built figure's parts are sized from its skin: standing at rest, every vertex of the skin lies
// inside the ragdoll, and no shape stands out much past the skin.
TEST_P(RagdollFitTest, ABuiltFiguresSkinLiesInsideItsRagdollAndTheRagdollHugsIt) {
    SceneObject& figure = SceneObject::Create("Fighter");
    // Placed away from the origin, so that mixing up local and world coordinates would leave the
    // skin far outside the shapes.
    figure.transform().SetPosition(Vector3(1, 0, -2));
    const FigureBuilder::Figure built = Builder().Build(figure.transform());
    Ragdoll& r = figure.AddComponent<Ragdoll>();
    r.BuildHumanoid(figure.transform());
    Mesh skin;
    built.renderer->BakeMesh(skin);
    const Matrix4x4& toWorld = built.renderer->transform().localToWorldMatrix();
    Bounds around;
    int outside = 0;
    float worst = 0;
    std::string worstBone;
    for (size_t i = 0; i < skin.vertices().size(); ++i) {
        const Vector3 v = toWorld.MultiplyPoint3x4(skin.vertices()[i]);
        if (i == 0) {
            // The box starts as a single point at the first vertex. Growing it from any other
            // point would take in space where there is no skin and weaken the check on the shapes
            // below.
            around = Bounds(v, Vector3());
        }
        around.Encapsulate(v);
        float nearest = 1e9f;
        for (const Ref<Collider>& c : r.colliders()) {
            // For a point inside a collider the closest point is the point itself, so the distance
            // is 0. One collider containing the vertex is enough.
            nearest = std::min(nearest, (c->ClosestPoint(v) - v).Magnitude());
        }
        // Adds 1 for a vertex more than 2 mm outside, which leaves room for rounding on a vertex
        // lying right on a shape's surface.
        outside += nearest > 0.002f;
        if (nearest > worst) {
            worst = nearest;
            // Only for the failure message. Baking keeps the order of the vertices, so index i
            // finds the bone weights of the same vertex in the shared mesh.
            worstBone = FigureBuilder::BoneNames()[static_cast<size_t>(
                built.renderer->sharedMesh->boneWeights()[i].boneIndex0)];
        }
    }
    EXPECT_EQ(outside, 0) << "of " << skin.vertices().size() << ", the worst (on " << worstBone << ") "
                          << worst << " m out";
    for (const Ref<Collider>& c : r.colliders()) {
        const Bounds b = c->bounds();
        // Positive where a shape sticks out of the skin's box on that side, negative where it
        // stays within. If the skin begins at x = 0.70 and a collider at 0.65, below.x is 0.05,
        // which is still allowed.
        const Vector3 below = around.Min() - b.Min(), above = b.Max() - around.Max();
        // A round cap over a flat sole reaches a little past it.
        EXPECT_LT(std::max({below.x, below.y, below.z, above.x, above.y, above.z}), 0.1f)
            << c->gameObject().name << " stands out past the skin";
    }
}

// The head grows with the skin, though its bones stay where they are.
TEST_P(RagdollFitTest, TheHeadsShapeGrowsWithTheHeadItCarries) {
    // Builds a whole new figure for each scale, so the two radii come from independent builds. A
    // head without a capsule gives 0, which the ASSERT below catches before the division.
    const auto headRadius = [this](float scale) {
        SceneObject& figure = SceneObject::Create("Fighter");
        FigureBuilder b = Builder();
        b.headSize *= scale;
        b.Build(figure.transform());
        Ragdoll& r = figure.AddComponent<Ragdoll>();
        r.BuildHumanoid(figure.transform());
        auto* head = figure.transform().Find("Hips/Spine/Head")->gameObject().GetComponent<CapsuleCollider>();
        return head ? head->radius() : 0.0f;
    };
    const float normal = headRadius(1);
    ASSERT_GT(normal, 0);
    // The ratio is compared, not the radius, so the same check suits every look. A radius of 0.10
    // would have to grow to between 0.12 and 0.13.
    EXPECT_NEAR(headRadius(1.25f) / normal, 1.25f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Looks, RagdollFitTest,
                         ::testing::Values(Look{"Standard", 1.7f, 1, 1}, Look{"BigHeaded", 1.7f, 1, 1.6f},
                                           Look{"ShortAndStocky", 1.4f, 1.4f, 1.2f},
                                           Look{"TallAndThin", 2.0f, 0.7f, 0.9f}),
                         [](const ::testing::TestParamInfo<Look>& i) { return i.param.name; });

// A vertex gone astray (a badly weighted mesh) does not blow its part up to the size of a room.
TEST_F(RagdollTest, AStrayVertexOfTheSkinDoesNotBlowItsPartUp) {
    FigureBuilder b;
    // The mesh is made ahead of time and handed to the builder, so the vertex moved below is part
    // of the figure that Build makes.
    b.mesh = b.BuildMesh();
    int stray = -1;
    for (size_t i = 0; i < b.mesh->boneWeights().size() && stray < 0; ++i) {
        const BoneWeight& w = b.mesh->boneWeights()[i];
        // Only a vertex that belongs wholly to the head will do. With shared weights, the stray
        // could affect another part in place of the one measured.
        if (w.boneIndex0 == 2 && w.weight0 == 1) { // the head's
            stray = static_cast<int>(i);
        }
    }
    ASSERT_GE(stray, 0);
    const Vector3 far(3, 5, 2);
    // Replaces that single vertex and leaves its weights alone, so it still counts as the head's
    // although it now lies about 6 m from the origin.
    b.mesh->SetVertices(stray, std::span<const Vector3>(&far, 1));
    SceneObject& figure = SceneObject::Create("Fighter");
    b.Build(figure.transform());
    Ragdoll& r = figure.AddComponent<Ragdoll>();
    r.BuildHumanoid(figure.transform());
    auto* head = figure.transform().Find("Hips/Spine/Head")->gameObject().GetComponent<CapsuleCollider>();
    ASSERT_NE(head, nullptr);
    // A capsule stretched to take in the stray would measure metres, so these bounds leave plenty
    // of room for an ordinary head.
    EXPECT_LT(head->radius(), 0.35f);
    EXPECT_LT(head->height(), 0.9f);
}

// A skin that cannot follow the bones (here it lost them) says nothing of the body: the ragdoll is
// sized from the bones, as on a figure without a skin.
TEST_F(RagdollTest, AFigureWhoseSkinCannotFollowItsBonesIsSizedFromTheBones) {
    const auto shapes = [](bool keepSkin) {
        SceneObject& figure = SceneObject::Create("Fighter");
        const FigureBuilder::Figure built = FigureBuilder().Build(figure.transform());
        if (keepSkin) {
            // With one bone fewer than the mesh was built for, the skin is still there but can no
            // longer be posed.
            built.renderer->bones.pop_back();
        } else {
            Lifecycle::DestroyNow(built.renderer->gameObject());
        }
        Ragdoll& r = figure.AddComponent<Ragdoll>();
        r.BuildHumanoid(figure.transform());
        std::vector<float> out;
        for (const Ref<Collider>& c : r.colliders()) {
            const ColliderShape s = c->Shape();
            // Eight numbers for each collider, in a fixed order, so that two ragdolls can be
            // compared as flat lists.
            out.insert(out.end(), {s.center.x, s.center.y, s.center.z, s.halfExtents.x, s.halfExtents.y,
                                   s.halfExtents.z, s.radius, s.height});
        }
        return out;
    };
    const std::vector<float> unskinned = shapes(false);
    // Eleven colliders with eight numbers each make 88. Without this check, two empty lists would
    // count as equal.
    ASSERT_EQ(unskinned.size(), 11u * 8);
    // Compared exactly: both figures must be sized by the same calculation from the same bones, so
    // there is no rounding to allow for.
    EXPECT_EQ(shapes(true), unskinned);
}

TEST_F(RagdollTest, AKinematicRagdollFollowsItsAnimatedBonesAndPushesWhatTheyMeet) {
    Floor();
    Ragdoll& r = Figure();
    // A ball in front of the right shin; the figure walks into it.
    auto& ball = Ball("Ball", Vector3(0.1f, 0.3f, 0.5f), 0.1f, 0.2f);
    Step(30);
    // The ball must lie still before the walk begins, otherwise its later position would not prove
    // that the figure pushed it.
    ASSERT_NEAR(ball.transform().position().z, 0.5f, 0.01f);
    for (int i = 0; i < 60; ++i) {
        // The last pass has i = 59 and puts the figure at 0.02 * 59 = 1.18, the value expected of
        // the hips at the end.
        r.transform().SetPosition(Vector3(0, 0, 0.02f * i));
        // The right arm swings up in front as it goes.
        r.transform()
            .Find("Hips/Spine/UpperArm.R")
            ->SetLocalRotation(Quaternion::AngleAxis(-1.5f * i, Vector3::Right()));
        Step();
    }
    // Further than the figure itself walked, so the ball was driven along ahead of it.
    EXPECT_GT(ball.transform().position().z, 1.3f);
    for (const Ref<Rigidbody>& b : r.bodies()) {
        EXPECT_TRUE(b->isKinematic());
    }
    // The bones stayed where the animation put them.
    EXPECT_NEAR(r.bodies()[0]->transform().position().z, 1.18f, 1e-4f);
}

TEST_F(RagdollTest, GoingLimpStartsFromThePoseTheAnimationLeft) {
    Floor();
    Ragdoll& r = Figure();
    Transform& arm = *r.transform().Find("Hips/Spine/UpperArm.R");
    Transform& head = *r.transform().Find("Hips/Spine/Head");
    arm.SetLocalRotation(Quaternion::AngleAxis(-50, Vector3::Right()));
    head.SetLocalRotation(Quaternion::AngleAxis(25, Vector3::Up()));
    r.transform().SetPosition(Vector3(1, 0, 2));
    // Lets the kinematic bodies catch up with the new pose, so the recorded positions are those
    // from which the limp body starts.
    Step(3);
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    for (const Ref<Rigidbody>& b : r.bodies()) {
        positions.push_back(b->transform().position());
        rotations.push_back(b->transform().rotation());
    }
    r.SetActive(true);
    // Steps the physics world alone and only once. Under a gravity of 9.81 a body falls about 4 mm
    // in 0.02 s, so the 1 cm allowed below covers the fall but not a jump to another pose.
    World().Step(0.02f);
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_LT((r.bodies()[i]->transform().position() - positions[i]).Magnitude(), 0.01f)
            << r.bodies()[i]->gameObject().name;
        EXPECT_LT(Quaternion::Angle(r.bodies()[i]->transform().rotation(), rotations[i]), 2.0f)
            << r.bodies()[i]->gameObject().name;
    }
    // And back: kinematic again, it follows the bones once more.
    r.SetActive(false);
    // A jump of almost 3 m from (1, 0, 2), with the arm turned back as well. The joints must still
    // hold after it, and not break because the bodies were moved so far at once.
    r.transform().SetPosition(Vector3(-1, 0, 0));
    arm.SetLocalRotation(Quaternion::Identity());
    Step(3);
    EXPECT_FALSE(r.isLimp());
    for (const Ref<Joint>& j : r.joints()) {
        EXPECT_TRUE(j->holding());
    }
}

} // namespace
} // namespace pelto
