/*
 * Runs particle systems through engine steps and checks their counts, start values, movement,
 * sub-emitters and trails. Systems mostly come from a helper that leaves them silent; a test fills
 * in the settings, starts them with Play or Emit, and steps. The expected numbers rest on 60 steps
 * to the second.
 */
#include "Engine/Particles/ParticleSystem.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

class ParticleSystemTest : public test::EngineFixture {
protected:
    // A system that does not start by itself, so each test sets it up first.
    ParticleSystem& MakeSystem(const char* name = "fx", Transform* parent = nullptr) {
        // The scope holds until the settings below are made; without it the system could start
        // with its defaults before playOnAwake is cleared.
        ConstructionScope scope(E());
        ParticleSystem& s = SceneObject::Create(name, parent).AddComponent<ParticleSystem>();
        s.main.playOnAwake = false;
        // With no rate, particles come only from what a test asks for.
        s.emission.rateOverTime = 0;
        return s;
    }
};

TEST_F(ParticleSystemTest, ABurstEmitsAtItsTimeAndTheParticlesEndAfterTheirLifetime) {
    ParticleSystem& s = MakeSystem();
    s.main.duration = 1;
    s.main.loop = false;
    s.main.startLifetime = 0.5f;
    // Each entry is a time and a count: 10 at the start and 5 at half a second.
    s.emission.bursts = {{0, 10}, {0.5f, 5}};
    s.Play();
    Step();
    EXPECT_EQ(s.particleCount(), 10);
    EXPECT_TRUE(s.isPlaying());
    // Just past 0.5 s, the first ten have reached their lifetime and the five have just been born.
    StepSeconds(0.5);
    EXPECT_EQ(s.particleCount(), 5) << "the first burst has ended and the second has come";
    // The five end at about 1.0 s, when the duration is over too, so nothing keeps the system
    // playing.
    StepSeconds(1.0);
    EXPECT_EQ(s.particleCount(), 0);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isEmitting());
}

TEST_F(ParticleSystemTest, TheRateEmitsThatManyParticlesPerSecondAndALoopStartsOver) {
    ParticleSystem& s = MakeSystem();
    s.main.duration = 1;
    s.main.loop = true;
    s.main.startLifetime = 10;
    s.emission.rateOverTime = 30;
    s.emission.bursts = {{0, 1}};
    s.Play();
    Step(30);
    // Half a second at 30 per second gives 15, plus the burst of one.
    EXPECT_EQ(s.particleCount(), 16);
    // 75 steps are 1.25 s: a full pass of 30, then a quarter second worth 7.5, of which 7 are
    // whole. The lifetime of 10 keeps any from ending.
    Step(45);
    EXPECT_EQ(s.particleCount(), 1 + 30 + 1 + 7) << "the second pass bursts again at its start";
    EXPECT_TRUE(s.isEmitting());
    // A plain stop only ends the emission, while passing true also removes the living particles.
    s.Stop();
    const int left = s.particleCount();
    Step();
    EXPECT_EQ(s.particleCount(), left);
    EXPECT_TRUE(s.isPlaying()) << "stopped emitting, its particles play out";
    s.Stop(true);
    EXPECT_EQ(s.particleCount(), 0);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(ParticleSystemTest, StartSettingsOfEachModeGiveTheParticlesTheirValues) {
    struct Case {
        const char* name;
        MinMaxCurve lifetime;
        float lo, hi;
    };
    // Only the value at time 0 counts here: 1, doubled by the multiplier to 2.
    AnimationCurve rising = AnimationCurve::Linear(0, 1, 1, 3);
    const Case cases[] = {
        {"constant", MinMaxCurve(2.0f), 2, 2},
        {"two constants", MinMaxCurve(1.0f, 3.0f), 1, 3},
        {"curve at the start of the duration, doubled", MinMaxCurve(2.0f, rising), 2, 2},
        {"two curves",
         MinMaxCurve(1.0f, AnimationCurve::Constant(0, 1, 0.5f), AnimationCurve::Constant(0, 1, 1.5f)), 0.5f,
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& s = MakeSystem();
        s.main.startLifetime = c.lifetime;
        s.Play();
        // Emitted before any step, so the system is still at the start of its duration when curves
        // are read.
        s.Emit(50);
        // The extremes start out crossed: with no particles at all the spread would be -200 and
        // the last check would fail.
        float seenLo = 100, seenHi = -100;
        for (const Particle& p : s.particles()) {
            seenLo = std::min(seenLo, p.startLifetime);
            seenHi = std::max(seenHi, p.startLifetime);
        }
        EXPECT_GE(seenLo, c.lo - 1e-5f);
        EXPECT_LE(seenHi, c.hi + 1e-5f);
        // Random modes must really spread: 50 draws from 1 to 3 have to cover at least 1. For
        // single values this asks for nothing more than 0.
        EXPECT_GE(seenHi - seenLo, (c.hi - c.lo) * 0.5f);
    }
}

TEST_F(ParticleSystemTest, MinMaxCurvesEvaluateEveryMode) {
    EXPECT_EQ(MinMaxCurve(4.0f).Evaluate(0.3f, 0.9f), 4.0f);
    // The second argument picks the place between the bounds: 2 + (6 - 2) * 0.25 = 3.
    EXPECT_EQ(MinMaxCurve(2.0f, 6.0f).Evaluate(0.3f, 0.25f), 3.0f);
    EXPECT_FLOAT_EQ(MinMaxCurve(3.0f, AnimationCurve::Linear(0, 0, 1, 1)).Evaluate(0.5f), 1.5f);
    // Halfway between the curves' 1 and 3 is 2, times the multiplier 2.
    EXPECT_FLOAT_EQ(MinMaxCurve(2.0f, AnimationCurve::Constant(0, 1, 1), AnimationCurve::Constant(0, 1, 3))
                        .Evaluate(0.2f, 0.5f),
                    4.0f);
}

TEST_F(ParticleSystemTest, ParticlesMoveBySpeedAndGravityInWorldOrLocalSpace) {
    ParticleSystem& s = MakeSystem();
    s.shape.enabled = false; // straight along the node's forward axis
    s.main.startSpeed = 2;
    s.main.startLifetime = 5;
    s.main.gravityModifier = 1;
    s.main.simulationSpace = ParticleSystemSimulationSpace::World;
    s.transform().SetPosition({1, 0, 0});
    s.Play();
    s.Emit(1);
    // One second: 2 along z from the speed, and a fall of roughly 4.9 from gravity. The looser
    // bound on y leaves room for the way steps add up.
    Step(60);
    const Particle& p = s.particles().at(0);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, 2.0f, 1e-3f);
    EXPECT_LT(p.position.y, -4.0f);
    // World particles stay where they are when the node moves.
    const Vector3 before = p.position;
    s.main.gravityModifier = 0;
    s.transform().SetPosition({50, 0, 0});
    Step();
    EXPECT_NEAR(s.particles().at(0).position.x, before.x, 1e-4f);
}

TEST_F(ParticleSystemTest, SubEmittersBurstAtTheBirthsAndDeathsOfTheirParentsParticles) {
    ParticleSystem& parent = MakeSystem("parent");
    ParticleSystem& born = MakeSystem("born", &parent.transform());
    ParticleSystem& died = MakeSystem("died", &parent.transform());
    parent.main.startLifetime = 0.5f;
    parent.main.simulationSpace = ParticleSystemSimulationSpace::World;
    parent.main.loop = false;
    parent.main.duration = 1;
    parent.emission.bursts = {{0, 2}};
    // Long lifetimes keep the sub-emitters' particles alive, so the counts below show births only.
    born.main.startLifetime = 10;
    died.main.startLifetime = 10;
    died.emission.bursts = {{0, 3}};
    died.emission.rateOverTime = 100; // sub-emitters do not emit by themselves
    died.main.simulationSpace = ParticleSystemSimulationSpace::World;
    parent.subEmitters.enabled = true;
    parent.subEmitters.AddSubEmitter(born, ParticleSystemSubEmitterType::Birth);
    parent.subEmitters.AddSubEmitter(died, ParticleSystemSubEmitterType::Death);
    // Even when played directly it must stay silent, as it is now driven by the parent's deaths.
    died.Play();

    parent.Play();
    Step();
    EXPECT_EQ(born.particleCount(), 2) << "one each (it has no bursts)";
    EXPECT_EQ(died.particleCount(), 0);
    std::vector<Vector3> lastPositions;
    for (const Particle& p : parent.particles()) {
        lastPositions.push_back(p.position);
    }
    // Takes the parent past its particles' 0.5 s. Two deaths times a burst of 3 give 6, with
    // nothing from the rate of 100.
    StepSeconds(0.6);
    EXPECT_EQ(parent.particleCount(), 0);
    EXPECT_EQ(died.particleCount(), 6) << "its bursts' total at each death";
    EXPECT_EQ(born.particleCount(), 2);
}

TEST_F(ParticleSystemTest, ASystemCannotBecomeItsOwnSubEmitterOrCloseACircle) {
    ParticleSystem& a = MakeSystem("a");
    ParticleSystem& b = MakeSystem("b");
    ParticleSystem& c = MakeSystem("c");
    EXPECT_THROW(a.subEmitters.AddSubEmitter(a, ParticleSystemSubEmitterType::Death), std::invalid_argument);
    a.subEmitters.AddSubEmitter(b, ParticleSystemSubEmitterType::Death);
    b.subEmitters.AddSubEmitter(c, ParticleSystemSubEmitterType::Birth);
    // a leads to b and b to c, so c leading back to a would close the ring. The check has to
    // follow the whole chain, and a refused entry is not kept.
    EXPECT_THROW(c.subEmitters.AddSubEmitter(a, ParticleSystemSubEmitterType::Death), std::invalid_argument);
    EXPECT_EQ(c.subEmitters.subEmittersCount(), 0);

    ASSERT_EQ(a.subEmitters.subEmittersCount(), 1);
    EXPECT_EQ(a.subEmitters.GetSubEmitterSystem(0), &b);
    EXPECT_EQ(a.subEmitters.GetSubEmitterType(0), ParticleSystemSubEmitterType::Death);
    // The entry stays in the list with a null system, so index 0 can still be asked while index 1
    // is out of range.
    DestroyImmediate(b.gameObject());
    EXPECT_EQ(a.subEmitters.GetSubEmitterSystem(0), nullptr);
    EXPECT_THROW(a.subEmitters.GetSubEmitterSystem(1), std::out_of_range);
}

TEST_F(ParticleSystemTest, TrailsFollowTheirParticlesAndFadeAfterThemWhenAskedTo) {
    ParticleSystem& s = MakeSystem();
    s.shape.enabled = false;
    s.main.startSpeed = 3;
    s.main.startLifetime = 0.5f;
    s.trails.enabled = true;
    s.trails.lifetime = 0.2f;
    // At speed 3 a step covers 0.05, more than this distance, so each step adds a point. Points
    // last 0.2 s, which leaves about 12 in the trail.
    s.trails.minVertexDistance = 0.01f;
    s.trails.dieWithParticles = false;
    s.main.loop = false;
    s.main.duration = 0.1f;
    s.Play();
    s.Emit(1);
    StepSeconds(0.4);
    const auto& trail = s.particles().at(0).trail;
    ASSERT_GT(trail.size(), 5u);
    for (const ParticleTrailPoint& tp : trail) {
        EXPECT_LE(tp.age, 0.2f);
    }
    EXPECT_EQ(trail.back().position, s.particles().at(0).position);

    // At 0.55 s the particle is gone, and its trail has moved to the fading ones.
    StepSeconds(0.15);
    EXPECT_EQ(s.particleCount(), 0);
    EXPECT_EQ(s.fadingTrails().size(), 1u);
    EXPECT_TRUE(s.isPlaying()) << "until the trail is gone";
    // At 0.8 s even the newest point, from about 0.5 s, is older than 0.2 s.
    StepSeconds(0.25);
    EXPECT_TRUE(s.fadingTrails().empty());
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(ParticleSystemTest, ANewParticlesTrailTakesOverTheRoomOfATrailThatEnded) {
    for (bool dieWithParticles : {true, false}) {
        // Each pass gets a new engine so that no trail or particle from the first mode reaches the
        // second.
        Boot(EngineOptions{});
        ParticleSystem& s = MakeSystem();
        s.shape.enabled = false;
        s.main.startSpeed = 3;
        s.main.startLifetime = 0.3f;
        s.trails.enabled = true;
        s.trails.lifetime = 0.2f;
        s.trails.minVertexDistance = 0.01f;
        s.trails.dieWithParticles = dieWithParticles;
        s.Emit(1);
        StepSeconds(0.25);
        // Measured at 0.25 s, shortly before the particle ends at 0.3 s, when the trail has grown
        // to its usual length.
        const size_t grown = s.particles().at(0).trail.capacity();
        ASSERT_GT(grown, 5u);
        // Long enough for both modes: a fading trail is gone by about 0.5 s, and this is 0.75 s.
        StepSeconds(0.5);
        ASSERT_EQ(s.particleCount(), 0) << dieWithParticles;
        ASSERT_TRUE(s.fadingTrails().empty()) << dieWithParticles;
        s.Emit(1);
        const auto& trail = s.particles().at(0).trail;
        EXPECT_EQ(trail.size(), 1u) << "a fresh trail: only its first point";
        EXPECT_GE(trail.capacity(), grown) << "in the room the ended trail had";
    }
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsAgainEachTimeTheObjectIsShown) {
    // A pointer, because the system is made inside the scope but used after it.
    ParticleSystem* s = nullptr;
    {
        ConstructionScope scope(E());
        s = &SceneObject::Create("pooled").AddComponent<ParticleSystem>();
        s->emission.rateOverTime = 0;
        s->emission.bursts = {{0, 4}};
        s->main.loop = false;
    }
    Step();
    EXPECT_EQ(s->particleCount(), 4);
    // Hiding the object drops its particles at once, without a step.
    s->gameObject().SetActive(false);
    EXPECT_EQ(s->particleCount(), 0);
    EXPECT_FALSE(s->isPlaying());
    Step(10);
    s->gameObject().SetActive(true);
    // Playing resumes as soon as the object is shown, but the burst only comes with the next step,
    // again from time 0.
    EXPECT_TRUE(s->isPlaying());
    Step();
    EXPECT_EQ(s->particleCount(), 4);
}

} // namespace
} // namespace pelto
