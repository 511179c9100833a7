/*
 * Builds the snowball with its colliders and physics body, the jointed figure that goes with it,
 * and the two snow bursts, from the numbers in a SnowballContent. Meshes and templates are made
 * once per content in Parts and shared by the balls that Create assembles. The figure is a tree of
 * named nodes, and its clips find those nodes by path, so BuildAvatar and Targets must agree on
 * names and nesting. Create registers the avatar as a resource before it makes the ball, then
 * hands the shared parts and the new components to the SnowBall component.
 */
#include "App/Scenes/SnowballBall.h"

#include "App/Scenes/ContentCache.h"
#include "App/Scenes/MeshBuilder.h"
#include "App/Scenes/SnowballContent.h"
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

using Avatar = SnowballContent::Avatar;

// A closed cylinder of radius 1 hanging from the origin down to y = -1: limbs are its scaled copies.
std::shared_ptr<Mesh> LimbMesh(const SnowballContent& content) {
    static ContentCache<std::shared_ptr<Mesh>> cache;
    return cache.Get(content, [&] {
        const int kSides = content.avatar.limbSides;
        MeshBuilder b;
        std::vector<Vector3>& v = b.vertices;
        std::vector<int>& t = b.triangles;
        // Ring 0 lies at y = 0 and ring 1 at y = -1, so a vertex and the one below it are kSides
        // apart. The two cap centres follow the rings.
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
            // The modulo closes the ring: with 8 sides, k = 7 gives a = 7, b = 0, c = 15, d = 8.
            // Each side adds two wall triangles and one triangle for each cap.
            const int a = k, b = (k + 1) % kSides, c = a + kSides, d = b + kSides;
            t.insert(t.end(), {a, b, c, b, d, c, top, b, a, bottom, c, d});
        }
        // The reference point is the middle of the cylinder, halfway between its caps.
        b.FaceOutward(Vector3(0, -0.5f, 0));
        return b.Build("Limb");
    });
}

// One mesh serves every content, since it depends on no content value. Its radius is 1, so the
// scale given to Shape is directly the radius of the ball, or the three half-axes of an ellipsoid.
const std::shared_ptr<Mesh>& JointMesh() {
    static const std::shared_ptr<Mesh> mesh = SnowballBall::Icosphere(1, 4);
    return mesh;
}

SceneObject& Node(const char* name, Transform& parent, Vector3 localPosition) {
    SceneObject& o = SceneObject::Create(name, &parent);
    o.transform().SetLocalPosition(localPosition);
    return o;
}

void Shape(const char* name, Transform& parent, std::shared_ptr<Mesh> mesh, Vector3 localPosition,
           Vector3 scale, Color color) {
    // The scale goes on this leaf object and not on the parent, so joints further down the tree
    // keep their distances and their own shapes are not stretched.
    SceneObject& o = Node(name, parent, localPosition);
    o.transform().SetLocalScale(scale);
    o.AddComponent<MeshFilter>().sharedMesh = mesh;
    o.AddComponent<MeshRenderer>().material().SetColorValue(color);
}

// A limb hanging from its joint node: a cylinder `length` long, a ball at the joint.
void Limb(const SnowballContent& content, Transform& joint, Avatar::Limb limb, Color color) {
    // The limb mesh spans y = 0 to -1, so scaling y by the length puts its far end at y = -length.
    // BuildAvatar places the elbow and the knee at exactly that point.
    const float length = limb.length, thickness = limb.thickness;
    Shape("Bone", joint, LimbMesh(content), Vector3::Zero(), Vector3(thickness, length, thickness), color);
    Shape("Joint", joint, JointMesh(), Vector3::Zero(),
          Vector3::One() * (thickness * content.avatar.jointScale), color);
}

// The animated channels of the stick figure, one pose at a time.
enum Channel {
    // The order is a contract: a channel's number is its index both in a Pose and in Targets.
    // Moving an entry means moving it in the content's poses and in the table too.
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
// Catches a changed number of channels, but not a changed order.
static_assert(ChannelCount == Avatar::ChannelCount);
using Pose = Avatar::Pose;

// The path runs from the object that carries the Animator, the avatar's root, which is why it
// starts at "Body".
struct ChannelTarget {
    const char* path;
    TransformCurveChannel channel;
};

const std::array<ChannelTarget, ChannelCount>& Targets() {
    using C = TransformCurveChannel;
    // One entry for each Channel, in the same order: ElbowL is number 9, so entry 9 drives the x
    // angle of "Body/Spine/ShoulderL/ElbowL". The names are those given to the nodes in
    // BuildAvatar.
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

// Poses (content avatar.poses) give the body's height, then angles in degrees. Arms and legs hang at
// 0; a negative x swings them forward, a positive knee or elbow x folds them back; a positive spine x
// leans forward. Left arms spread with a negative z.

// Every clip keys every channel, so no pose is left behind by the state before.
std::shared_ptr<AnimationClip> PoseClip(const Avatar::Clip& source) {
    auto clip = std::make_shared<AnimationClip>(source.name);
    clip->loop = source.loop;
    for (int c = 0; c < ChannelCount; ++c) {
        AnimationCurve curve;
        // The source stores whole poses by time, while the clip wants one curve per channel, so
        // each pass picks a single column. A clip of 3 poses becomes 15 curves of 3 keys.
        for (const auto& [time, pose] : source.keys) {
            curve.AddKey(time, pose[static_cast<size_t>(c)]);
        }
        clip->SetCurve(Targets()[static_cast<size_t>(c)].path, Targets()[static_cast<size_t>(c)].channel,
                       std::move(curve));
    }
    // The length is the time of the last key listed, so the keys must not be empty and must end
    // with the latest time.
    clip->SetLength(source.keys.back().first);
    return clip;
}

// The first clip with the name wins. A missing one throws while the controller is being built,
// rather than leaving a state without a clip.
std::shared_ptr<AnimationClip> ClipNamed(const Avatar& avatar, const std::string& name) {
    for (const Avatar::Clip& clip : avatar.clips) {
        if (clip.name == name) {
            return PoseClip(clip);
        }
    }
    throw std::logic_error("the avatar has no clip \"" + name + "\"");
}

std::shared_ptr<const AnimatorController> AvatarController(const SnowballContent& content) {
    static ContentCache<std::shared_ptr<const AnimatorController>> cache;
    return cache.Get(content, [&] {
        const Avatar& avatar = content.avatar;
        auto c = std::make_shared<AnimatorController>("Stickman2");
        // Each trigger has the same name as the state it leads to; the loop below relies on that
        // when it uses one name for state, clip and condition.
        for (const char* trigger : {"Push", "Fail", "Kick", "Strike", "NotStrike"}) {
            c->AddParameter(trigger, AnimatorControllerParameterType::Trigger);
        }
        // Idle breathes; Push leans into the ball, arms forward, walking; Kick swings the right leg
        // back, then through the ball (quick: the ball is already away); Fail sits down hard and
        // props itself on its hands; Strike jumps for joy; NotStrike slumps, shaking its head.
        auto idle = ClipNamed(avatar, "Idle");
        auto kick = ClipNamed(avatar, "Kick");
        AnimatorState& idleState = c->AddState("Idle", idle);
        AnimatorState& kickState = c->AddState("Kick", kick);
        for (const char* name : {"Push", "Fail", "Strike", "NotStrike"}) {
            AnimatorState& state = c->AddState(name, ClipNamed(avatar, name));
            // Starting from any state lets the game call for these without knowing what the figure
            // is doing. They get no transition of their own out, so each stays until another
            // trigger fires.
            AnimatorStateTransition& t = c->AddAnyStateTransition(state);
            t.AddCondition(AnimatorConditionMode::If, 0, name);
            t.duration = avatar.blend;
            t.canTransitionToSelf = false;
        }
        // Kick is set up apart from the others because it has its own blend time and is the one
        // state that goes back to Idle by itself.
        AnimatorStateTransition& toKick = c->AddAnyStateTransition(kickState);
        toKick.AddCondition(AnimatorConditionMode::If, 0, "Kick");
        toKick.duration = avatar.kickBlend;
        toKick.canTransitionToSelf = false;
        AnimatorStateTransition& kickDone = kickState.AddTransition(idleState);
        // No condition is added, so the exit time alone ends the kick: 1 is the whole clip in
        // normalized time.
        kickDone.hasExitTime = true;
        kickDone.exitTime = 1;
        kickDone.duration = avatar.kickDoneBlend;
        return std::shared_ptr<const AnimatorController>(std::move(c));
    });
}

void BuildAvatar(const SnowballContent& content, SceneObject& root) {
    const Avatar& a = content.avatar;
    Transform& r = root.transform();
    // The BodyY channel drives this node's local height, so standY is the height only while no
    // clip is playing; poses therefore hold the full height, not an offset from standY.
    Transform& body = Node("Body", r, Vector3(0, a.standY, 0)).transform();
    Shape("Pelvis", body, JointMesh(), Vector3::Zero(), a.pelvis, a.trousers);

    // The spine sits at the body's own origin, and the hips hang from the body and not from the
    // spine. Leaning the spine thus carries head and arms along but leaves the legs where they
    // are.
    Transform& spine = Node("Spine", body, Vector3::Zero()).transform();
    Shape("Torso", spine, LimbMesh(content), a.torso.at, a.torso.scale, a.jacket);
    Transform& head = Node("Head", spine, Vector3(0, a.head, 0)).transform();
    Shape("Neck", head, LimbMesh(content), a.neck.at, a.neck.scale, a.skin);
    Shape("Skull", head, JointMesh(), a.skull.at, a.skull.scale, a.skin);
    Shape("Cap", head, JointMesh(), a.cap.at, a.cap.scale, a.jacket);

    for (int side = 0; side < 2; ++side) {
        // Mirrors the figure: left parts go to negative x and right parts to positive x. A
        // shoulder offset of 0.2 gives -0.2 and 0.2.
        const float x = side == 0 ? -1.0f : 1.0f;
        const bool left = side == 0;
        Transform& shoulder =
            Node(left ? "ShoulderL" : "ShoulderR", spine, Vector3(a.shoulder.x * x, a.shoulder.y, 0))
                .transform();
        Limb(content, shoulder, a.upperArm, a.jacket);
        Transform& elbow =
            Node(left ? "ElbowL" : "ElbowR", shoulder, Vector3(0, -a.upperArm.length, 0)).transform();
        Limb(content, elbow, a.forearm, a.jacket);
        Shape("Hand", elbow, JointMesh(), Vector3(0, a.handAt, 0), Vector3::One() * a.handSize, a.skin);

        Transform& hip = Node(left ? "HipL" : "HipR", body, Vector3(a.hip * x, 0, 0)).transform();
        Limb(content, hip, a.thigh, a.trousers);
        Transform& knee = Node(left ? "KneeL" : "KneeR", hip, Vector3(0, -a.thigh.length, 0)).transform();
        Limb(content, knee, a.shin, a.trousers);
        // Hung from the knee, like the hand from the elbow, so it swings with the shin and needs
        // no channel of its own.
        Shape("Boot", knee, JointMesh(), a.boot.at, a.boot.scale, a.trousers);
    }

    auto& animator = root.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(AvatarController(content));
}

TemplateRef Burst(const std::shared_ptr<const SnowballContent>& content, const Avatar::Burst& burst) {
    // Content and burst are captured by value because the template can run long after this call
    // has returned.
    return ObjectTemplate::Make(burst.name, [content, burst](SceneObject& root) {
        const Avatar& a = content->avatar;
        const int count = burst.count;
        const float size = burst.size, speed = burst.speed;
        auto& ps = root.AddComponent<ParticleSystem>();
        ps.main.duration = a.burstDuration;
        ps.main.loop = false;
        ps.main.startLifetime = MinMaxCurve(a.burstLifetime.x, a.burstLifetime.y);
        // The slowest and smallest values are shares of the burst's own: a speed of 4 with a
        // slowest share of 0.5 gives speeds from 2 to 4.
        ps.main.startSpeed = MinMaxCurve(speed * a.burstSlowest, speed);
        ps.main.startSize = MinMaxCurve(size * a.burstSmallest, size);
        ps.main.startColor = a.snow;
        ps.main.gravityModifier = a.burstGravity;
        // In world space the flakes already thrown stay on their own paths if the emitter moves.
        ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
        // Nothing is emitted over time; all `count` particles come from the single burst at time
        // 0.
        ps.emission.rateOverTime = MinMaxCurve(0.0f);
        ps.emission.bursts = {ParticleSystem::Burst{0, count}};
        ps.shape.shapeType = ParticleSystemShapeType::Sphere;
        ps.shape.radius = a.burstRadius;
        root.AddComponent<ParticleSystemRenderer>();
        root.AddComponent<ParticleDestroyer>();
    });
}

} // namespace

// Looks the layer up by name and, if it is not there, takes the first unnamed game layer. Later
// calls then find that one. The index depends on which layers were taken before, so use the
// returned value and not a fixed number.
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
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected along with zero and negatives.
    if (!(radius > 0) || !std::isfinite(radius)) {
        throw std::invalid_argument("an icosphere needs a positive, finite radius");
    }
    // Triangles grow with the square of the frequency, 20 * frequency * frequency: 320 at 4 and
    // 81920 at 64.
    if (frequency < 1 || frequency > 64) {
        throw std::invalid_argument("an icosphere's frequency is 1 to 64");
    }
    // The golden ratio; with it the twelve corners below form a regular icosahedron.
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
        // The three weights add up to the frequency, so i = j = 0 is the face's first corner and i
        // = frequency its second.
        Key key{{{face[0], frequency - i - j}, {face[1], i}, {face[2], j}}};
        for (auto& [corner, weight] : key) {
            if (weight == 0) {
                // A corner without weight has no part in the point, so its number is blanked to
                // let neighbouring faces agree. At frequency 4 the middle of edge 0-5 is (0,2)
                // (11,0) (5,2) in one face and (0,2) (5,2) (1,0) in the next; both sort to (-1,0)
                // (0,2) (5,2).
                corner = -1;
            }
        }
        std::sort(key.begin(), key.end());
        // The current vertex count is the index the new point will get, so the push below must
        // follow whenever the key was added.
        auto [it, added] = made.try_emplace(key, static_cast<int>(v.size()));
        if (added) {
            Vector3 p;
            for (const auto& [corner, weight] : key) {
                if (weight > 0) {
                    p += corners[corner] * static_cast<float>(weight);
                }
            }
            // The sum lies on the flat face; normalizing pushes it out to the sphere and also
            // makes dividing by the frequency unnecessary.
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
                // The second triangle fills the gap between neighbours in a row, and the last cell
                // of a row has none. At frequency 4 a face gets 10 of the first kind and 6 of the
                // second, 16 in all.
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

namespace {

// What the ball of one content is made from, made once.
struct BallParts {
    std::shared_ptr<Mesh> ball, collision;
    TemplateRef avatar, destroyEffect, shootEffect;
};

const BallParts& Parts(const std::shared_ptr<const SnowballContent>& content) {
    static ContentCache<BallParts> cache;
    return cache.Get(*content, [&] {
        const Avatar& a = content->avatar;
        BallParts parts;
        // Both meshes have the same radius and differ only in how finely they are divided, so the
        // collision shape can have its own level of detail.
        parts.ball = SnowballBall::Icosphere(a.startRadius, a.meshFrequency);
        parts.ball->name = "SnowBall";
        // Blotches on the ball show it roll, and stretch where it grows.
        SnowballLook::TintBall(*content, *parts.ball);
        parts.collision = SnowballBall::Icosphere(a.startRadius, a.collisionFrequency);
        parts.collision->name = "SnowBallCollision";
        parts.avatar =
            ObjectTemplate::Make("Stickman2", [content](SceneObject& root) { BuildAvatar(*content, root); });
        parts.destroyEffect = Burst(content, a.breakBurst);
        parts.shootEffect = Burst(content, a.kickBurst);
        return parts;
    });
}

} // namespace

std::shared_ptr<Mesh> SnowballBall::BallMesh(const std::shared_ptr<const SnowballContent>& content) {
    // This is the shared mesh itself, not a copy: a change to its vertices would show in
    // everything else made from the same content.
    return Parts(content).ball;
}

std::shared_ptr<Mesh> SnowballBall::CollisionMesh(const std::shared_ptr<const SnowballContent>& content) {
    return Parts(content).collision;
}

TemplateRef SnowballBall::AvatarTemplate(const std::shared_ptr<const SnowballContent>& content) {
    return Parts(content).avatar;
}

void SnowballBall::RegisterAvatar(const std::shared_ptr<const SnowballContent>& content) {
    // A path already taken is left alone, so repeated calls change nothing and the avatar
    // registered first stays, even if a later call brings another content.
    if (!Resources::Exists(SnowBall::AvatarResourcePath)) {
        Resources::Register(SnowBall::AvatarResourcePath, AvatarTemplate(content));
    }
}

TemplateRef SnowballBall::DestroyEffectTemplate(const std::shared_ptr<const SnowballContent>& content) {
    return Parts(content).destroyEffect;
}

TemplateRef SnowballBall::ShootEffectTemplate(const std::shared_ptr<const SnowballContent>& content) {
    return Parts(content).shootEffect;
}

SnowBall& SnowballBall::Create(const std::shared_ptr<const SnowballContent>& content, Transform* parent) {
    const Avatar& a = content->avatar;
    RegisterAvatar(content);
    const int layer = SnowballLayer();
    SceneObject& root = SceneObject::Create("SnowBall", parent);
    // Lives until the function returns, so it spans both the adding of components and the filling
    // in of SnowBall's references. Keep new wiring inside it.
    ConstructionScope scope(root.engine());

    // Carried by the stage until the shot, so kinematic: it pushes nothing and nothing pushes it.
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(a.mass);
    body.SetIsKinematic(true);
    body.SetUseGravity(false);

    SceneObject& ball = SceneObject::Create("Ball", &root.transform());
    // Only the ball object gets this layer; the root and the avatar pivot keep theirs.
    ball.layer = layer;
    // Resting on the road already on the title screen, before the first roll lifts it.
    ball.transform().SetLocalPosition(Vector3(0, a.startRadius, 0));
    // Neither the filter nor the mesh collider is given a mesh here. The shared meshes go to
    // SnowBall below as its origin meshes.
    auto& filter = ball.AddComponent<MeshFilter>();
    ball.AddComponent<MeshRenderer>().SetSharedMaterial(
        SnowballLook::Get(*content, SnowballLook::Surface::Ball));
    auto& meshCollider = ball.AddComponent<MeshCollider>();
    meshCollider.SetConvex(true);
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetRadius(a.startRadius);
    // Starts switched off, leaving the convex mesh collider as the ball's only active one.
    // SnowBall gets references to both.
    sphere.SetEnabled(false);

    // A sibling of the ball and not its child, so the ball's rolling and scaling do not carry over
    // to the avatar pivot.
    SceneObject& pivot = SceneObject::Create("AvatarPivot", &root.transform());

    auto& snowBall = root.AddComponent<SnowBall>();
    snowBall.snowBallMeshOrigin = BallMesh(content);
    snowBall.collisionMeshOrigin = CollisionMesh(content);
    snowBall.destroyEffectTemplate = DestroyEffectTemplate(content);
    snowBall.shootEffectTemplate = ShootEffectTemplate(content);
    snowBall.ball = ball.transform();
    snowBall.meshFilter = filter;
    snowBall.meshCollider = meshCollider;
    snowBall.sphereCollider = sphere;
    snowBall._rigidbody = body;
    snowBall.shotMassPerCubicRadius = a.shotMassPerCubicRadius;
    snowBall.avatarPivot = pivot.transform();
    return snowBall;
}

} // namespace pelto
