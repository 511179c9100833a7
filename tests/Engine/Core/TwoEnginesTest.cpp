/*
 * Runs two engines in one process and checks that neither disturbs the other. Game builds the same
 * small scene in a given engine, and the first test steps two of them in turn, comparing physics,
 * layers, tweens, streams, cameras and audio before destroying one engine and running the other
 * on. The later tests do the same for random numbers, including the process-wide state used when
 * no engine is current. Static calls act on the current engine, so EngineScope is used wherever
 * another one is meant.
 */
#include "Engine/Animation/Animator.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioTestClips.h"
#include "Engine/Cameras/CameraBrain.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/ComponentFrameList.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/EngineScope.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Camera.h"
#include "Engine/Streams/EveryFrameValue.h"
#include "Engine/Streams/StreamPump.h"
#include "Engine/Tween/Tween.h"
#include "Engine/Tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pelto {
namespace {

// A layer apart from the floor's, so that collision between the two can be switched off in one
// engine.
constexpr int kBallLayer = 8;

// One small game per engine: a ball over a floor, a tweened value and a stream that samples it, a
// camera rig with a virtual camera, an animator and a playing sound. Built with its engine current.
struct Game {
    // The tween and stream callbacks capture this, so a Game must stay at its address and its
    // engine must not run frames after it is gone.
    Game(Engine& e, float tweenSeconds) : engine(e) {
        EngineScope scope(engine);
        SceneObject& floor = SceneObject::Create("floor");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0. A ball of radius 0.5
        // therefore comes to rest with its centre at 0.5.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({40, 1, 40});
        ball = &SceneObject::Create("ball");
        ball->layer = kBallLayer;
        ball->transform().SetPosition({0, 2, 0});
        ball->AddComponent<SphereCollider>().SetRadius(0.5f);
        ball->AddComponent<Rigidbody>();

        SceneObject& rig = SceneObject::Create("Main Camera");
        rig.AddComponent<Camera>();
        brain = &rig.AddComponent<CameraBrain>();
        // With no blend time the brain sits exactly on its live camera, which lets the test
        // compare positions for equality.
        brain->defaultBlend = 0;
        wide = &AddVirtualCamera({0, 3, -8}, 10);

        owner = &SceneObject::Create("owner").AddComponent<Behaviour>();
        owner->gameObject().AddComponent<Animator>();
        Tween::To([this] { return value; }, [this](float v) { value = v; }, 1, tweenSeconds)
            .SetEase(Ease::Linear);
        EveryFrameValue<float>(*owner, [this] { return value; }).Subscribe([this](const float& v) {
            sampled.push_back(v);
        });
        sound = &SceneObject::Create("speaker").AddComponent<AudioSource>();
        sound->clip = test::Tone("t", 5);
        sound->Play();
    }

    VirtualCamera& AddVirtualCamera(Vector3 at, int priority) {
        // Called again after both games are built, so it selects its own engine rather than
        // relying on whichever is current.
        EngineScope scope(engine);
        SceneObject& o = SceneObject::Create("vcam");
        o.transform().SetPosition(at);
        auto& v = o.AddComponent<VirtualCamera>();
        v.priority = priority;
        return v;
    }

    float BallHeight() const { return ball->transform().position().y; }

    Engine& engine;
    // These pointers refer to components and objects that belong to the engine's scene; Game does
    // not delete them.
    SceneObject* ball = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* wide = nullptr;
    Behaviour* owner = nullptr;
    AudioSource* sound = nullptr;
    // Written by the tween and read by the stream, so each sample shows how far this engine's
    // tween has come.
    float value = 0;
    std::vector<float> sampled;
};

TEST(TwoEnginesTest, EnginesRunSideBySideAndShareNothing) {
    // Held by pointer so that this engine and its game can be destroyed midway through the test
    // while b lives on.
    auto a = std::make_unique<Engine>();
    // Constructing an engine makes it current, so b is the current engine wherever no scope says
    // otherwise.
    Engine b;
    auto ga = std::make_unique<Game>(*a, 1.0f);
    Game gb(b, 2.0f);

    // Changes made to one engine only: its ball no longer meets the floor, its listener is paused
    // and it gets a second, stronger virtual camera.
    VirtualCamera& close = gb.AddVirtualCamera({2, 1, -3}, 20);
    {
        EngineScope scope(*a);
        Layers::SetCollision(0, kBallLayer, false);
        AudioListener::pause = true;
    }
    EXPECT_EQ(&Engine::Current(), &b) << "the scope gave the current engine back";

    // The engines alternate frame by frame, so state shared between them would be advanced twice.
    // Sixty frames amount to one second of engine time.
    for (int i = 0; i < 60; ++i) {
        a->Frame();
        b.Frame();
    }

    // Physics and the layer matrix.
    EXPECT_LT(ga->BallHeight(), -1.0f) << "a's ball fell through its floor";
    EXPECT_NEAR(gb.BallHeight(), 0.5f, 0.05f) << "b's ball rests on its floor";
    EXPECT_NE(PhysicsWorld::Find(*a), PhysicsWorld::Find(b));
    // The floor has a collider but no Rigidbody and is not counted; the ball is the one body.
    EXPECT_EQ(PhysicsWorld::Find(*a)->bodyCount(), 1);
    EXPECT_EQ(PhysicsWorld::Find(b)->bodyCount(), 1);
    EXPECT_TRUE(Layers::Collides(0, kBallLayer)) << "b is current";
    {
        EngineScope scope(*a);
        EXPECT_FALSE(Layers::Collides(0, kBallLayer));
    }

    // Tweens and streams: each advanced by its own engine's 60 frames only.
    EXPECT_FLOAT_EQ(ga->value, 1.0f);
    EXPECT_NEAR(gb.value, 0.5f, 1e-5f);
    EXPECT_EQ(TweenManager::Find(*a)->ActiveCount(), 0);
    EXPECT_EQ(TweenManager::Find(b)->ActiveCount(), 1);
    // There is one sample more than there were frames. The check is an ASSERT because back() below
    // needs a vector that is not empty.
    ASSERT_EQ(ga->sampled.size(), 61u);
    ASSERT_EQ(gb.sampled.size(), 61u);
    EXPECT_FLOAT_EQ(ga->sampled.back(), ga->value);
    EXPECT_FLOAT_EQ(gb.sampled.back(), gb.value);
    EXPECT_EQ(StreamPump::Count(*a), 1);
    EXPECT_EQ(StreamPump::Count(b), 1);
    EXPECT_EQ(ComponentFrameList<Animator>::Count(*a), 1);
    EXPECT_EQ(ComponentFrameList<Animator>::Count(b), 1);

    // Cameras: each brain follows its own engine's live camera; activations count per engine.
    EXPECT_EQ(VirtualCamera::Live(*a), ga->wide);
    EXPECT_EQ(VirtualCamera::Live(b), &close);
    EXPECT_EQ(VirtualCamera::Enabled(*a).size(), 1u);
    EXPECT_EQ(VirtualCamera::Enabled(b).size(), 2u);
    // Numbering starts at 1 in each engine. A shared counter would have given the second game's
    // camera a higher number.
    EXPECT_EQ(ga->wide->activationOrder(), 1u);
    EXPECT_EQ(gb.wide->activationOrder(), 1u);
    EXPECT_EQ(close.activationOrder(), 2u);
    EXPECT_EQ(ga->brain->transform().position(), Vector3(0, 3, -8));
    EXPECT_EQ(gb.brain->transform().position(), Vector3(2, 1, -3));

    // The listener's pause.
    EXPECT_TRUE(AudioListener::IsPaused(*a));
    EXPECT_FALSE(AudioListener::IsPaused(b));
    EXPECT_FALSE(AudioListener::pause) << "b is current";
    // The pause was set before the first frame, so the sound has not moved from 0.
    EXPECT_EQ(ga->sound->time(), 0.0f) << "a's sound waits";
    EXPECT_NEAR(gb.sound->time(), 1.0f, 1e-3f) << "b's plays on";

    // One engine going leaves the other running as it was.
    ga.reset();
    a.reset();
    EXPECT_EQ(&Engine::Current(), &b);
    b.RunFrames(30);
    // Ninety frames make 1.5 seconds, three quarters of the two-second tween.
    EXPECT_NEAR(gb.value, 0.75f, 1e-5f);
    EXPECT_NEAR(gb.BallHeight(), 0.5f, 0.05f);
    EXPECT_EQ(gb.sampled.size(), 91u);
    EXPECT_EQ(gb.brain->transform().position(), Vector3(2, 1, -3));
    EXPECT_NEAR(gb.sound->time(), 1.5f, 1e-3f);
}

// Draws every frame, the way cosmetic effects do: a whole number, a float and a direction.
struct Dice : Behaviour {
    std::vector<float> rolls;
    void Update() override {
        // Whole numbers below 1,000,000 fit a float exactly, so the cast loses nothing and rolls
        // can be compared for equality.
        rolls.push_back(static_cast<float>(Random::Range(0, 1000000)));
        rolls.push_back(Random::Range(-5.0f, 5.0f));
        rolls.push_back(Random::OnUnitSphere().z);
    }
};

constexpr int kRollFrames = 20;

// The new engine is current once constructed, so the dice land in it. The rolls are copied out
// before the engine, and the component with it, is destroyed.
std::vector<float> RollsAlone(uint32_t seed) {
    Engine e(EngineOptions{.seed = seed});
    Dice& dice = SceneObject::Create("dice").AddComponent<Dice>();
    e.RunFrames(kRollFrames);
    return dice.rolls;
}

// The process-wide state is left as it was found.
class TwoEnginesRandomTest : public testing::Test {
protected:
    // No engine is current before or after the test body, so these two calls reach the
    // process-wide state and not an engine's own.
    void SetUp() override { saved_ = Random::GetState(); }
    void TearDown() override { Random::SetState(saved_); }

private:
    Random::State saved_;
};

TEST_F(TwoEnginesRandomTest, EnginesDrawingInTurnEachGetTheSequenceTheyWouldAlone) {
    ASSERT_EQ(Engine::TryCurrent(), nullptr);
    const std::vector<float> aloneA = RollsAlone(11);
    const std::vector<float> aloneB = RollsAlone(12);
    // If both seeds gave the same rolls, mixed-up engines would still pass the checks below.
    ASSERT_NE(aloneA, aloneB);

    Engine a(EngineOptions{.seed = 11});
    // Created before b exists, while a is still current; moving this line below b's construction
    // would put both dice in b.
    Dice& da = SceneObject::Create("dice").AddComponent<Dice>();
    Engine b(EngineOptions{.seed = 12});
    Dice& db = SceneObject::Create("dice").AddComponent<Dice>();
    for (int i = 0; i < kRollFrames; ++i) {
        a.Frame();
        b.Frame();
    }
    EXPECT_EQ(da.rolls, aloneA);
    EXPECT_EQ(db.rolls, aloneB);

    // The calls act on the current engine's state only.
    const Random::State stateA = a.random();
    {
        // Draws from b and reseeds it while a's state is held for comparison, so a leak in either
        // call would show.
        EngineScope scope(b);
        Random::Value();
        Random::InitState(99);
    }
    EXPECT_EQ(a.random(), stateA);
    {
        EngineScope scope(a);
        EXPECT_EQ(Random::GetState(), stateA);
    }
    EXPECT_EQ(Random::GetState(), b.random()) << "b is current";
}

TEST_F(TwoEnginesRandomTest, OutsideAnyEngineTheProcessStateServesAndEnginesLeaveItAlone) {
    ASSERT_EQ(Engine::TryCurrent(), nullptr);
    Random::InitState(11);
    std::vector<float> outside;
    // Must make the same calls in the same order as Dice::Update, since each draw moves the state
    // on for the next.
    for (int i = 0; i < kRollFrames; ++i) {
        outside.push_back(static_cast<float>(Random::Range(0, 1000000)));
        outside.push_back(Random::Range(-5.0f, 5.0f));
        outside.push_back(Random::OnUnitSphere().z);
    }
    EXPECT_EQ(outside, RollsAlone(11)) << "an engine seeded alike draws the same numbers";

    Random::InitState(5);
    const Random::State before = Random::GetState();
    RollsAlone(6);
    EXPECT_EQ(Random::GetState(), before) << "an engine's seeding and draws went to its own state";
}

} // namespace
} // namespace pelto
