#include "App/Scenes/SnowballBall.h"

#include "App/Scenes/MeshBuilder.h"
#include "App/Scenes/SnowballLook.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Particles/ParticleSystemRenderer.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Resources/Resources.h"
#include "Game/Snowball/SnowBall.h"
#include "Lib/Effects/ParticleDestroyer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pelto {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const Color kSnow{0.94f, 0.97f, 1.0f};
const Color kSkin{0.96f, 0.80f, 0.66f};
const Color kJacket{0.86f, 0.22f, 0.18f};
const Color kTrousers{0.16f, 0.20f, 0.34f};

// A closed cylinder of radius 1 hanging from the origin down to y = -1: limbs are its scaled copies.
const std::shared_ptr<Mesh>& LimbMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        constexpr int kSides = 10;
        MeshBuilder b;
        std::vector<Vector3>& v = b.vertices;
        std::vector<int>& t = b.triangles;
        for (int ring = 0; ring < 2; ++ring) {
            for (int k = 0; k < kSides; ++k) {
                const float a = 2 * kPi * k / kSides;
                v.emplace_back(std::cos(a), -static_cast<float>(ring), std::sin(a));
            }
        }
        const int top = static_cast<int>(v.size());
        v.emplace_back(0.0f, 0.0f, 0.0f);
        const int bottom = static_cast<int>(v.size());
        v.emplace_back(0.0f, -1.0f, 0.0f);
        for (int k = 0; k < kSides; ++k) {
            const int a = k, b = (k + 1) % kSides, c = a + kSides, d = b + kSides;
            t.insert(t.end(), {a, b, c, b, d, c, top, b, a, bottom, c, d});
        }
        b.FaceOutward(Vector3(0, -0.5f, 0));
        return b.Build("Limb");
    }();
    return mesh;
}

const std::shared_ptr<Mesh>& JointMesh() {
    static const std::shared_ptr<Mesh> mesh = SnowballBall::Icosphere(1, 4);
    return mesh;
}

SceneObject& Node(const char* name, Transform& parent, Vector3 localPosition) {
    SceneObject& o = SceneObject::Create(name, &parent);
    o.transform().SetLocalPosition(localPosition);
    return o;
}

void Shape(const char* name, Transform& parent, const std::shared_ptr<Mesh>& mesh, Vector3 localPosition,
           Vector3 scale, Color color) {
    SceneObject& o = Node(name, parent, localPosition);
    o.transform().SetLocalScale(scale);
    o.AddComponent<MeshFilter>().sharedMesh = mesh;
    o.AddComponent<MeshRenderer>().material().SetColorValue(color);
}

// A limb hanging from its joint node: a cylinder `length` long, a ball at the joint.
void Limb(Transform& joint, float length, float thickness, Color color) {
    Shape("Bone", joint, LimbMesh(), Vector3::Zero(), Vector3(thickness, length, thickness), color);
    Shape("Joint", joint, JointMesh(), Vector3::Zero(), Vector3::One() * (thickness * 1.15f), color);
}

// The animated channels of the stick figure, one pose at a time.
enum Channel {
    BodyY,
    BodyTilt,
    Spine,
    HeadNod,
    HeadTurn,
    ShoulderLX,
    ShoulderLZ,
    ShoulderRX,
    ShoulderRZ,
    ElbowL,
    ElbowR,
    HipL,
    HipR,
    KneeL,
    KneeR,
    ChannelCount
};
using Pose = std::array<float, ChannelCount>;

struct ChannelTarget {
    const char* path;
    TransformCurveChannel channel;
};

const std::array<ChannelTarget, ChannelCount>& Targets() {
    using C = TransformCurveChannel;
    static const std::array<ChannelTarget, ChannelCount> targets{{
        {"Body", C::LocalPositionY},
        {"Body", C::LocalEulerAnglesX},
        {"Body/Spine", C::LocalEulerAnglesX},
        {"Body/Spine/Head", C::LocalEulerAnglesX},
        {"Body/Spine/Head", C::LocalEulerAnglesY},
        {"Body/Spine/ShoulderL", C::LocalEulerAnglesX},
        {"Body/Spine/ShoulderL", C::LocalEulerAnglesZ},
        {"Body/Spine/ShoulderR", C::LocalEulerAnglesX},
        {"Body/Spine/ShoulderR", C::LocalEulerAnglesZ},
        {"Body/Spine/ShoulderL/ElbowL", C::LocalEulerAnglesX},
        {"Body/Spine/ShoulderR/ElbowR", C::LocalEulerAnglesX},
        {"Body/HipL", C::LocalEulerAnglesX},
        {"Body/HipR", C::LocalEulerAnglesX},
        {"Body/HipL/KneeL", C::LocalEulerAnglesX},
        {"Body/HipR/KneeR", C::LocalEulerAnglesX},
    }};
    return targets;
}

// Angles in degrees. Arms and legs hang at 0; a negative x swings them forward, a positive knee or
// elbow x folds them back; a positive spine x leans forward. Left arms spread with a negative z.
constexpr float kStandY = 0.95f;
constexpr Pose kStand{kStandY, 0, 3, 0, 0, 0, -5, 0, 5, -10, -10, 0, 0, 0, 0};

// Every clip keys every channel, so no pose is left behind by the state before.
std::shared_ptr<AnimationClip> PoseClip(const char* name, bool loop,
                                        std::initializer_list<std::pair<float, Pose>> keys) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->loop = loop;
    for (int c = 0; c < ChannelCount; ++c) {
        AnimationCurve curve;
        for (const auto& [time, pose] : keys) {
            curve.AddKey(time, pose[static_cast<size_t>(c)]);
        }
        clip->SetCurve(Targets()[static_cast<size_t>(c)].path, Targets()[static_cast<size_t>(c)].channel,
                       std::move(curve));
    }
    clip->SetLength((keys.end() - 1)->first);
    return clip;
}

std::shared_ptr<const AnimatorController> AvatarController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>("Stickman2");
        for (const char* trigger : {"Push", "Fail", "Kick", "Strike", "NotStrike"}) {
            c->AddParameter(trigger, AnimatorControllerParameterType::Trigger);
        }

        auto idle = PoseClip("Idle", true,
                             {{0.0f, kStand},
                              {1.0f, {kStandY - 0.01f, 0, 6, 3, 0, 0, -6, 0, 6, -12, -12, 0, 0, 0, 0}},
                              {2.0f, kStand}});
        // Leaning into the ball, arms forward, walking: contact, passing, the other contact, passing.
        const Pose pushA{0.90f, 0, 22, -5, 0, -72, 8, -72, -8, -18, -18, -30, 25, 5, 40};
        const Pose pushPassA{0.95f, 0, 24, -5, 0, -75, 8, -75, -8, -15, -15, 0, 0, 10, 60};
        const Pose pushB{0.90f, 0, 22, -5, 0, -72, 8, -72, -8, -18, -18, 25, -30, 40, 5};
        const Pose pushPassB{0.95f, 0, 24, -5, 0, -75, 8, -75, -8, -15, -15, 0, 0, 60, 10};
        auto push =
            PoseClip("Push", true,
                     {{0.0f, pushA}, {0.15f, pushPassA}, {0.3f, pushB}, {0.45f, pushPassB}, {0.6f, pushA}});
        // The right leg swings back, then kicks through the ball: quick, the ball is already away.
        auto kick = PoseClip("Kick", false,
                             {{0.0f, kStand},
                              {0.06f, {0.92f, 0, 8, 0, 0, 20, -25, -40, 25, -20, -20, -10, 35, 20, 70}},
                              {0.16f, {0.93f, 0, -12, -5, 0, -40, -30, 25, 30, -15, -15, 5, -85, 5, 0}},
                              {0.55f, kStand}});
        // Knocked onto its back side: sits down hard, legs out, then props itself on its hands.
        auto fail = PoseClip("Fail", false,
                             {{0.0f, kStand},
                              {0.5f, {0.18f, 0, -25, -15, 0, -40, -40, -40, 40, -10, -10, -80, -80, 10, 10}},
                              {1.2f, {0.15f, 0, -12, 20, 0, 25, -25, 25, 25, -5, -5, -85, -85, 5, 5}}});
        // Jumping for joy, arms up.
        const Pose cheerUp{kStandY, 0, 0, -10, 0, -170, -20, -170, 20, -5, -5, 0, 0, 0, 0};
        auto strike =
            PoseClip("Strike", true,
                     {{0.0f, cheerUp},
                      {0.2f, {0.80f, 0, 10, -5, 0, -150, -15, -150, 15, -20, -20, -35, -35, 60, 60}},
                      {0.4f, {1.25f, 0, -5, -15, 0, -178, -35, -178, 35, 0, 0, -5, -5, 15, 15}},
                      {0.8f, cheerUp}});
        // Slumped, shaking its head.
        const Pose slump{0.93f, 0, 25, 25, 0, 0, -3, 0, 3, -5, -5, 0, 0, 5, 5};
        Pose slumpLeft = slump, slumpRight = slump;
        slumpLeft[HeadTurn] = -25;
        slumpRight[HeadTurn] = 25;
        auto notStrike =
            PoseClip("NotStrike", true,
                     {{0.0f, slump}, {0.4f, slumpLeft}, {0.8f, slump}, {1.2f, slumpRight}, {1.6f, slump}});

        AnimatorState& idleState = c->AddState("Idle", idle);
        AnimatorState& kickState = c->AddState("Kick", kick);
        const std::pair<const char*, std::shared_ptr<AnimationClip>> triggered[] = {
            {"Push", push}, {"Fail", fail}, {"Strike", strike}, {"NotStrike", notStrike}};
        for (const auto& [name, clip] : triggered) {
            AnimatorState& state = c->AddState(name, clip);
            AnimatorStateTransition& t = c->AddAnyStateTransition(state);
            t.AddCondition(AnimatorConditionMode::If, 0, name);
            t.duration = 0.2f;
            t.canTransitionToSelf = false;
        }
        AnimatorStateTransition& toKick = c->AddAnyStateTransition(kickState);
        toKick.AddCondition(AnimatorConditionMode::If, 0, "Kick");
        toKick.duration = 0.05f;
        toKick.canTransitionToSelf = false;
        AnimatorStateTransition& kickDone = kickState.AddTransition(idleState);
        kickDone.hasExitTime = true;
        kickDone.exitTime = 1;
        kickDone.duration = 0.25f;
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    return controller;
}

void BuildAvatar(SceneObject& root) {
    Transform& r = root.transform();
    Transform& body = Node("Body", r, Vector3(0, kStandY, 0)).transform();
    Shape("Pelvis", body, JointMesh(), Vector3::Zero(), Vector3(0.13f, 0.08f, 0.09f), kTrousers);

    Transform& spine = Node("Spine", body, Vector3::Zero()).transform();
    Shape("Torso", spine, LimbMesh(), Vector3(0, 0.55f, 0), Vector3(0.1f, 0.55f, 0.075f), kJacket);
    Transform& head = Node("Head", spine, Vector3(0, 0.62f, 0)).transform();
    Shape("Neck", head, LimbMesh(), Vector3(0, 0.06f, 0), Vector3(0.04f, 0.08f, 0.04f), kSkin);
    Shape("Skull", head, JointMesh(), Vector3(0, 0.17f, 0), Vector3(0.13f, 0.14f, 0.13f), kSkin);
    Shape("Cap", head, JointMesh(), Vector3(0, 0.24f, -0.01f), Vector3(0.125f, 0.08f, 0.125f), kJacket);

    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.0f : 1.0f;
        const bool left = side == 0;
        Transform& shoulder =
            Node(left ? "ShoulderL" : "ShoulderR", spine, Vector3(0.15f * x, 0.5f, 0)).transform();
        Limb(shoulder, 0.3f, 0.045f, kJacket);
        Transform& elbow = Node(left ? "ElbowL" : "ElbowR", shoulder, Vector3(0, -0.3f, 0)).transform();
        Limb(elbow, 0.27f, 0.04f, kJacket);
        Shape("Hand", elbow, JointMesh(), Vector3(0, -0.31f, 0), Vector3::One() * 0.055f, kSkin);

        Transform& hip = Node(left ? "HipL" : "HipR", body, Vector3(0.08f * x, 0, 0)).transform();
        Limb(hip, 0.46f, 0.06f, kTrousers);
        Transform& knee = Node(left ? "KneeL" : "KneeR", hip, Vector3(0, -0.46f, 0)).transform();
        Limb(knee, 0.44f, 0.05f, kTrousers);
        Shape("Boot", knee, JointMesh(), Vector3(0, -0.46f, 0.05f), Vector3(0.06f, 0.04f, 0.11f), kTrousers);
    }

    auto& animator = root.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(AvatarController());
}

TemplateRef Burst(const char* name, int count, float size, float speed) {
    return ObjectTemplate::Make(name, [count, size, speed](SceneObject& root) {
        auto& ps = root.AddComponent<ParticleSystem>();
        ps.main.duration = 0.5f;
        ps.main.loop = false;
        ps.main.startLifetime = MinMaxCurve(0.5f, 1.1f);
        ps.main.startSpeed = MinMaxCurve(speed * 0.4f, speed);
        ps.main.startSize = MinMaxCurve(size * 0.5f, size);
        ps.main.startColor = kSnow;
        ps.main.gravityModifier = 1;
        ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps.emission.rateOverTime = MinMaxCurve(0.0f);
        ps.emission.bursts = {ParticleSystem::Burst{0, count}};
        ps.shape.shapeType = ParticleSystemShapeType::Sphere;
        ps.shape.radius = 0.4f;
        root.AddComponent<ParticleSystemRenderer>();
        root.AddComponent<ParticleDestroyer>();
    });
}

} // namespace

int SnowballBall::SnowballLayer() {
    if (const int index = Layers::IndexOf("Snowball"); index >= 0) {
        return index;
    }
    for (int i = Layers::FirstGameLayer; i < Layers::Count; ++i) {
        if (Layers::Name(i).empty()) {
            Layers::Define(i, "Snowball");
            return i;
        }
    }
    throw std::runtime_error("no free layer is left for \"Snowball\"");
}

std::shared_ptr<Mesh> SnowballBall::Icosphere(float radius, int frequency) {
    if (!(radius > 0) || !std::isfinite(radius)) {
        throw std::invalid_argument("an icosphere needs a positive, finite radius");
    }
    if (frequency < 1 || frequency > 64) {
        throw std::invalid_argument("an icosphere's frequency is 1 to 64");
    }
    const float g = (1 + std::sqrt(5.0f)) / 2;
    const Vector3 corners[12] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                 {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // A grid point of a face is a weighted sum of its corners. Keyed by (corner, weight) pairs in
    // corner order, a point on an edge or corner shared by several faces is made once, and always
    // by the same arithmetic.
    using Key = std::array<std::pair<int, int>, 3>;
    std::map<Key, int> made;
    MeshBuilder builder;
    std::vector<Vector3>& v = builder.vertices;
    auto point = [&](const int face[3], int i, int j) {
        Key key{{{face[0], frequency - i - j}, {face[1], i}, {face[2], j}}};
        for (auto& [corner, weight] : key) {
            if (weight == 0) {
                corner = -1;
            }
        }
        std::sort(key.begin(), key.end());
        auto [it, added] = made.try_emplace(key, static_cast<int>(v.size()));
        if (added) {
            Vector3 p;
            for (const auto& [corner, weight] : key) {
                if (weight > 0) {
                    p += corners[corner] * static_cast<float>(weight);
                }
            }
            v.push_back(p.Normalized() * radius);
        }
        return it->second;
    };
    std::vector<int>& t = builder.triangles;
    for (const auto& face : faces) {
        for (int i = 0; i < frequency; ++i) {
            for (int j = 0; i + j < frequency; ++j) {
                const int a = point(face, i, j), b = point(face, i + 1, j), c = point(face, i, j + 1);
                t.insert(t.end(), {a, b, c});
                if (i + j + 1 < frequency) {
                    const int d = point(face, i + 1, j + 1);
                    t.insert(t.end(), {b, d, c});
                }
            }
        }
    }
    builder.FaceOutward(Vector3::Zero());
    return builder.Build("Icosphere");
}

const std::shared_ptr<Mesh>& SnowballBall::BallMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = Icosphere(StartRadius, MeshFrequency);
        m->name = "SnowBall";
        // Blotches on the ball show it roll, and stretch where it grows.
        SnowballLook::TintBall(*m);
        return m;
    }();
    return mesh;
}

const std::shared_ptr<Mesh>& SnowballBall::CollisionMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = Icosphere(StartRadius, CollisionFrequency);
        m->name = "SnowBallCollision";
        return m;
    }();
    return mesh;
}

TemplateRef SnowballBall::AvatarTemplate() {
    static const TemplateRef avatar = ObjectTemplate::Make("Stickman2", BuildAvatar);
    return avatar;
}

void SnowballBall::RegisterAvatar() {
    if (!Resources::Exists(SnowBall::AvatarResourcePath)) {
        Resources::Register(SnowBall::AvatarResourcePath, AvatarTemplate());
    }
}

TemplateRef SnowballBall::DestroyEffectTemplate() {
    static const TemplateRef effect = Burst("SnowBallBreak", 60, 0.45f, 6);
    return effect;
}

TemplateRef SnowballBall::ShootEffectTemplate() {
    static const TemplateRef effect = Burst("SnowBallKick", 24, 0.3f, 4);
    return effect;
}

SnowBall& SnowballBall::Create(Transform* parent) {
    RegisterAvatar();
    const int layer = SnowballLayer();
    SceneObject& root = SceneObject::Create("SnowBall", parent);
    ConstructionScope scope(root.engine());

    // Carried by the stage until the shot, so kinematic: it pushes nothing and nothing pushes it.
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(Mass);
    body.SetIsKinematic(true);
    body.SetUseGravity(false);

    SceneObject& ball = SceneObject::Create("Ball", &root.transform());
    ball.layer = layer;
    // Resting on the road already on the title screen, before the first roll lifts it.
    ball.transform().SetLocalPosition(Vector3(0, StartRadius, 0));
    auto& filter = ball.AddComponent<MeshFilter>();
    ball.AddComponent<MeshRenderer>().SetSharedMaterial(SnowballLook::Get(SnowballLook::Surface::Ball));
    auto& meshCollider = ball.AddComponent<MeshCollider>();
    meshCollider.SetConvex(true);
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetRadius(StartRadius);
    sphere.SetEnabled(false);

    SceneObject& pivot = SceneObject::Create("AvatarPivot", &root.transform());

    auto& snowBall = root.AddComponent<SnowBall>();
    snowBall.snowBallMeshOrigin = BallMesh();
    snowBall.collisionMeshOrigin = CollisionMesh();
    snowBall.destroyEffectTemplate = DestroyEffectTemplate();
    snowBall.shootEffectTemplate = ShootEffectTemplate();
    snowBall.ball = ball.transform();
    snowBall.meshFilter = filter;
    snowBall.meshCollider = meshCollider;
    snowBall.sphereCollider = sphere;
    snowBall._rigidbody = body;
    snowBall.avatarPivot = pivot.transform();
    return snowBall;
}

} // namespace pelto
