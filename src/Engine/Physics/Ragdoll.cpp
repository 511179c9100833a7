#include "Engine/Physics/Ragdoll.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CharacterJoint.h"
#include "Engine/Physics/FixedJoint.h"
#include "Engine/Physics/HingeJoint.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {

namespace {

// Air drag that keeps a hard knock-back to a few metres of flight, and damping that lets the limbs
// lose their spin soon after landing. Limbs may spin faster than the usual cap: clipping their spin
// after each step would tear them from their joints.
constexpr float kDrag = 1.5f;
constexpr float kAngularDrag = 0.8f;
constexpr float kMaxSpin = 30;
// A limp body that has nearly stopped for a while is put to sleep as a whole: jointed limbs on the
// floor otherwise tremble on for seconds below what the eye can follow.
constexpr float kSettleSpeed = 0.4f;
constexpr float kSettleSpin = 2.5f;
constexpr float kSettleSeconds = 0.4f;
// Jointed limbs lying on the floor can also tremble fast on the spot, never slow enough for the test
// above, and creep away for good. A figure whose every part has stayed within a few centimetres and
// degrees of where it lay a moment ago has come to rest however fast it trembles.
constexpr float kStillDistance = 0.04f;
constexpr float kStillDegrees = 8;
constexpr float kStillSeconds = 0.5f;

bool Positive(float v) {
    return v > 0 && std::isfinite(v);
}

void Check(std::span<const RagdollPart> parts) {
    if (parts.empty()) {
        throw std::invalid_argument("a ragdoll needs at least one part");
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const RagdollPart& p = parts[i];
        const std::string which = "ragdoll part " + std::to_string(i);
        if (!p.bone) {
            throw std::invalid_argument(which + " has no bone");
        }
        const std::string named = which + " (\"" + p.bone->gameObject().name + "\")";
        if (p.bone->gameObject().GetComponent<Rigidbody>()) {
            throw std::invalid_argument(named + ": its bone already carries a Rigidbody");
        }
        for (size_t k = 0; k < i; ++k) {
            if (parts[k].bone == p.bone) {
                throw std::invalid_argument(named + ": its bone is used by part " + std::to_string(k) +
                                            " too");
            }
        }
        if (i == 0 ? p.parent != -1 : (p.parent < 0 || p.parent >= static_cast<int>(i))) {
            throw std::invalid_argument(named + (i == 0
                                                     ? ": the first part is the root and hangs from nothing"
                                                     : ": its parent must be an earlier part"));
        }
        if (!Positive(p.mass)) {
            throw std::invalid_argument(named + ": its mass must be finite and above zero");
        }
        const bool sized =
            p.shape == RagdollPart::Shape::Box
                ? Positive(p.size.x) && Positive(p.size.y) && Positive(p.size.z)
                : Positive(p.radius) && Positive(p.height) && p.direction >= 0 && p.direction <= 2;
        if (!sized) {
            throw std::invalid_argument(named +
                                        ": its shape needs a positive, finite size (and a capsule an axis "
                                        "0, 1 or 2)");
        }
    }
}

Transform* FindBone(Transform& root, const std::string& name) {
    for (int i = 0; i < root.childCount(); ++i) {
        Transform& c = root.GetChild(i);
        if (c.gameObject().name == name) {
            return &c;
        }
        if (Transform* t = FindBone(c, name)) {
            return t;
        }
    }
    return nullptr;
}

// The axis a bone's offset mostly runs along.
int MainAxis(Vector3 v) {
    const float ax = std::abs(v.x), ay = std::abs(v.y), az = std::abs(v.z);
    return ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
}

// A capsule along a limb from its bone to the next one, `reach` times the bone's length long.
RagdollPart Limb(Transform& bone, Transform& next, float thickness, float reach) {
    const Vector3 offset = bone.InverseTransformPoint(next.position());
    const float length = offset.Magnitude();
    RagdollPart p;
    p.bone = &bone;
    p.shape = RagdollPart::Shape::Capsule;
    p.direction = MainAxis(offset);
    p.radius = std::max(0.01f, thickness * length);
    p.height = std::max(2 * p.radius, reach * length);
    p.center = offset.Normalized() * (p.height / 2);
    return p;
}

// A fitted size stays within these multiples of the size the bones alone give: a stray vertex (a
// badly weighted mesh) must not blow a hand up to the size of a room, nor a thin mesh leave a limb
// with nothing to land on.
constexpr float kFitLeast = 0.5f;
constexpr float kFitMost = 4.0f;
// Fewer vertices than this say too little about a part's shape: it keeps the bones' size.
constexpr size_t kFitVertices = 8;

// Per part, the skin's vertices at rest in that part's bone frame. A bone without a part of its own
// rides with the nearest part above it (a hand with the forearm); a vertex goes to each part that
// carries at least half of it (both sides of an even blend), or else to the one carrying most. The skin is
// the renderer under `figure` that moves the most of the parts' bones; with none, every list is empty.
std::vector<std::vector<Vector3>> SkinOfParts(Transform& figure, std::span<const RagdollPart> parts) {
    std::vector<std::vector<Vector3>> out(parts.size());
    const SkinnedMeshRenderer* skin = nullptr;
    std::vector<int> boneOf; // per part, its bone's place among the renderer's bones (or -1)
    size_t most = 0;
    for (const SkinnedMeshRenderer* r : figure.gameObject().GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (!r->sharedMesh || r->sharedMesh->boneWeights().empty() || !r->SkinningProblem().empty()) {
            continue;
        }
        std::vector<int> index(parts.size(), -1);
        size_t found = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t j = 0; j < r->bones.size(); ++j) {
                if (r->bones[j].Get() == parts[i].bone) {
                    index[i] = static_cast<int>(j);
                    ++found;
                    break;
                }
            }
        }
        if (found > most) {
            most = found;
            skin = r;
            boneOf = std::move(index);
        }
    }
    if (!skin) {
        return out;
    }
    // Which part each of the renderer's bones rides with.
    std::vector<int> partOf(skin->bones.size(), -1);
    for (size_t j = 0; j < skin->bones.size(); ++j) {
        for (const Transform* t = skin->bones[j].Get(); t && t != &figure && partOf[j] < 0; t = t->parent()) {
            for (size_t i = 0; i < parts.size(); ++i) {
                if (parts[i].bone == t) {
                    partOf[j] = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    const Mesh& mesh = *skin->sharedMesh;
    const std::vector<Vector3>& vertices = mesh.vertices();
    const std::vector<BoneWeight>& weights = mesh.boneWeights();
    std::vector<float> share(parts.size());
    for (size_t v = 0; v < vertices.size(); ++v) {
        std::fill(share.begin(), share.end(), 0.0f);
        const BoneWeight& w = weights[v];
        for (const auto& [bone, weight] :
             {std::pair{w.boneIndex0, w.weight0}, std::pair{w.boneIndex1, w.weight1},
              std::pair{w.boneIndex2, w.weight2}, std::pair{w.boneIndex3, w.weight3}}) {
            const int part = partOf[static_cast<size_t>(bone)];
            if (part >= 0) {
                share[static_cast<size_t>(part)] += weight;
            }
        }
        const float most = *std::max_element(share.begin(), share.end());
        for (size_t i = 0; i < parts.size(); ++i) {
            if (boneOf[i] >= 0 && share[i] > 0 && (share[i] >= 0.5f || share[i] == most)) {
                out[i].push_back(
                    mesh.bindposes()[static_cast<size_t>(boneOf[i])].MultiplyPoint3x4(vertices[v]));
            }
        }
    }
    return out;
}

float Clamped(float fitted, float bones) {
    return std::clamp(fitted, kFitLeast * bones, kFitMost * bones);
}

// A box around the points, its sides kept near the bones' size.
void FitBox(RagdollPart& p, std::span<const Vector3> points) {
    Vector3 low = points.front(), high = points.front();
    for (const Vector3& q : points) {
        low = Vector3::Min(low, q);
        high = Vector3::Max(high, q);
    }
    const Vector3 size = high - low;
    p.size = Vector3(Clamped(size.x, p.size.x), Clamped(size.y, p.size.y), Clamped(size.z, p.size.z));
    p.center = (low + high) / 2;
}

// A capsule along the part's axis around the points: its line through the middle of their spread
// across the axis, its radius their furthest distance from that line, its caps just reaching the
// furthest along it, and never short of the length the bones give it (a limb reaches from its joint
// to the next, however few rings it has).
void FitCapsule(RagdollPart& p, std::span<const Vector3> points) {
    const int a = p.direction, u = (a + 1) % 3, w = (a + 2) % 3;
    float uLow = points.front()[u], uHigh = uLow, wLow = points.front()[w], wHigh = wLow;
    for (const Vector3& q : points) {
        uLow = std::min(uLow, q[u]);
        uHigh = std::max(uHigh, q[u]);
        wLow = std::min(wLow, q[w]);
        wHigh = std::max(wHigh, q[w]);
    }
    const float cu = (uLow + uHigh) / 2, cw = (wLow + wHigh) / 2;
    float radius = 0;
    for (const Vector3& q : points) {
        radius = std::max(radius, std::hypot(q[u] - cu, q[w] - cw));
    }
    radius = Clamped(radius, p.radius);
    // The segment between the caps' centres: each point lies within `radius` of it (a point off the
    // line needs less length under a round cap).
    float segLow = 1e9f, segHigh = -1e9f;
    for (const Vector3& q : points) {
        const float off = std::hypot(q[u] - cu, q[w] - cw);
        const float give = std::sqrt(std::max(0.0f, radius * radius - off * off));
        segLow = std::min(segLow, q[a] + give);
        segHigh = std::max(segHigh, q[a] - give);
    }
    if (segHigh < segLow) { // all of it fits in a ball
        segLow = segHigh = (segLow + segHigh) / 2;
    }
    segLow = std::min(segLow, p.center[a] - p.height / 2 + radius);
    segHigh = std::max(segHigh, p.center[a] + p.height / 2 - radius);
    const float height = Clamped(segHigh - segLow + 2 * radius, p.height);
    p.radius = std::min(radius, height / 2);
    p.height = height;
    p.center[a] = (segLow + segHigh) / 2;
    p.center[u] = cu;
    p.center[w] = cw;
}

// Sizes each part's shape from the skin it carries, where the figure wears one.
void FitToSkin(Transform& figure, std::span<RagdollPart> parts) {
    const std::vector<std::vector<Vector3>> skin = SkinOfParts(figure, parts);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (skin[i].size() < kFitVertices) {
            continue;
        }
        if (parts[i].shape == RagdollPart::Shape::Box) {
            FitBox(parts[i], skin[i]);
        } else {
            FitCapsule(parts[i], skin[i]);
        }
    }
}

} // namespace

void Ragdoll::Build(std::span<const RagdollPart> parts) {
    if (!bodies_.empty()) {
        throw std::invalid_argument("ragdoll on \"" + gameObject().name + "\" is already built");
    }
    Check(parts);
    for (size_t i = 0; i < parts.size(); ++i) {
        const RagdollPart& p = parts[i];
        SceneObject& o = p.bone->gameObject();
        auto& body = o.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        body.SetMass(p.mass);
        body.SetDrag(kDrag);
        body.SetAngularDrag(kAngularDrag);
        body.SetMaxAngularVelocity(kMaxSpin);
        body.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        Collider* collider = nullptr;
        if (p.shape == RagdollPart::Shape::Box) {
            auto& box = o.AddComponent<BoxCollider>();
            box.SetSize(p.size);
            box.SetCenter(p.center);
            collider = &box;
        } else {
            auto& capsule = o.AddComponent<CapsuleCollider>();
            capsule.SetDirection(p.direction);
            capsule.SetRadius(p.radius);
            capsule.SetHeight(p.height);
            capsule.SetCenter(p.center);
            collider = &capsule;
        }
        for (const Ref<Collider>& other : colliders_) {
            Physics::IgnoreCollision(*collider, *other.Get());
        }
        // A thin limb barely resists a spin about its length: a push at its surface would spin it
        // faster than its joints can pass on. It turns like a ball of its size instead.
        const Vector3 inertia = body.inertiaTensor();
        const float most = std::max({inertia.x, inertia.y, inertia.z});
        body.SetInertiaTensor(Vector3(most, most, most));
        bodies_.emplace_back(&body);
        colliders_.emplace_back(collider);
        if (p.parent < 0) {
            continue;
        }
        Joint* joint = nullptr;
        switch (p.joint) {
        case RagdollPart::JointKind::Character: {
            auto& j = o.AddComponent<CharacterJoint>();
            j.swingAxis = p.swingAxis;
            j.lowTwistLimit = p.lowTwistLimit;
            j.highTwistLimit = p.highTwistLimit;
            j.swing1Limit = p.swing1Limit;
            j.swing2Limit = p.swing2Limit;
            joint = &j;
            break;
        }
        case RagdollPart::JointKind::Hinge: {
            auto& j = o.AddComponent<HingeJoint>();
            j.useLimits = true;
            j.minAngle = p.minAngle;
            j.maxAngle = p.maxAngle;
            joint = &j;
            break;
        }
        case RagdollPart::JointKind::Fixed:
            joint = &o.AddComponent<FixedJoint>();
            break;
        }
        joint->connectedBody = bodies_[static_cast<size_t>(p.parent)];
        joint->anchor = p.anchor;
        joint->axis = p.axis;
        joints_.emplace_back(joint);
    }
    limp_ = false;
}

void Ragdoll::BuildHumanoid(Transform& figure) {
    static const std::array<const char*, 15> kBones = {"Hips",       "Spine",      "Head",       "UpperArm.L",
                                                       "LowerArm.L", "Hand.L",     "UpperArm.R", "LowerArm.R",
                                                       "Hand.R",     "UpperLeg.L", "LowerLeg.L", "Foot.L",
                                                       "UpperLeg.R", "LowerLeg.R", "Foot.R"};
    std::array<Transform*, 15> b{};
    std::string missing;
    for (size_t i = 0; i < kBones.size(); ++i) {
        b[i] = FindBone(figure, kBones[i]);
        if (!b[i]) {
            missing += std::string(missing.empty() ? "" : ", ") + kBones[i];
        }
    }
    if (!missing.empty()) {
        throw std::invalid_argument("no humanoid ragdoll for \"" + figure.gameObject().name +
                                    "\": bones not found: " + missing);
    }
    Transform &hips = *b[0], &spine = *b[1], &head = *b[2];
    Transform &armL = *b[3], &foreL = *b[4], &handL = *b[5], &armR = *b[6], &foreR = *b[7], &handR = *b[8];
    Transform &legL = *b[9], &shinL = *b[10], &footL = *b[11], &legR = *b[12], &shinR = *b[13],
              &footR = *b[14];

    std::vector<RagdollPart> parts;
    parts.reserve(11);

    // Hips: a box from the tops of the legs up to the spine, as wide as the legs stand apart.
    RagdollPart upperLegL = Limb(legL, shinL, 0.17f, 1.0f);
    const Vector3 hipL = hips.InverseTransformPoint(legL.position());
    const Vector3 hipR = hips.InverseTransformPoint(legR.position());
    const Vector3 toSpine = hips.InverseTransformPoint(spine.position());
    const float legRadius = upperLegL.radius;
    {
        RagdollPart p;
        p.bone = &hips;
        p.shape = RagdollPart::Shape::Box;
        const float width = std::abs(hipR.x - hipL.x) + 2 * legRadius;
        const float bottom = std::min(hipL.y, hipR.y) - 0.5f * legRadius;
        const float top = std::max(toSpine.y, bottom + 0.1f);
        p.size = Vector3(width, top - bottom, 0.6f * width);
        p.center = Vector3(0, (top + bottom) / 2, 0);
        p.mass = 2.0f;
        parts.push_back(p);
    }
    // Chest: a box from the spine up to the neck, a little narrower than the shoulders.
    const Vector3 toHead = spine.InverseTransformPoint(head.position());
    const Vector3 shoulderL = spine.InverseTransformPoint(armL.position());
    const Vector3 shoulderR = spine.InverseTransformPoint(armR.position());
    const float chestHeight = std::max(0.1f, toHead.y);
    const float chestWidth = std::max(0.1f, 0.85f * std::abs(shoulderR.x - shoulderL.x));
    {
        RagdollPart p;
        p.bone = &spine;
        p.parent = 0;
        p.shape = RagdollPart::Shape::Box;
        p.size = Vector3(chestWidth, chestHeight, 0.55f * chestWidth);
        p.center = Vector3(0, chestHeight / 2, 0);
        p.mass = 2.0f;
        // Twist about the spine, bend forward and back about x, lean sideways about z.
        p.joint = RagdollPart::JointKind::Character;
        p.axis = Vector3::Up();
        p.swingAxis = Vector3::Right();
        p.lowTwistLimit = -20;
        p.highTwistLimit = 20;
        p.swing1Limit = 30;
        p.swing2Limit = 20;
        parts.push_back(p);
    }
    // Head: a short capsule standing on the neck, about half the chest high.
    {
        RagdollPart p;
        p.bone = &head;
        p.parent = 1;
        p.shape = RagdollPart::Shape::Capsule;
        p.direction = 1;
        p.radius = 0.22f * chestHeight;
        p.height = 0.55f * chestHeight;
        p.center = Vector3(0, 0.05f * chestHeight + p.height / 2, 0);
        p.mass = 1.4f;
        p.joint = RagdollPart::JointKind::Character;
        p.axis = Vector3::Up();
        p.swingAxis = Vector3::Right();
        p.lowTwistLimit = -40;
        p.highTwistLimit = 40;
        p.swing1Limit = 35;
        p.swing2Limit = 25;
        parts.push_back(p);
    }
    // Arms: swing in a wide cone from the shoulder; the elbow bends the forearm forward (about -x).
    const auto arm = [&](Transform& upper, Transform& lower, Transform& hand) {
        RagdollPart u = Limb(upper, lower, 0.18f, 1.0f);
        u.parent = 1;
        u.mass = 1.5f;
        u.joint = RagdollPart::JointKind::Character;
        u.axis = Vector3::Down();
        u.swingAxis = Vector3::Right();
        u.lowTwistLimit = -45;
        u.highTwistLimit = 45;
        u.swing1Limit = 70;
        u.swing2Limit = 60;
        parts.push_back(u);
        // The forearm's capsule reaches past the wrist to cover the hand.
        RagdollPart f = Limb(lower, hand, 0.16f, 1.3f);
        f.parent = static_cast<int>(parts.size()) - 1;
        f.mass = 1.4f;
        f.joint = RagdollPart::JointKind::Hinge;
        f.axis = Vector3::Left();
        f.minAngle = -5;
        f.maxAngle = 130;
        parts.push_back(f);
    };
    arm(armL, foreL, handL);
    arm(armR, foreR, handR);
    // Legs: swing forward and back about x, less sideways; the knee bends the shin back (about +x).
    const auto leg = [&](Transform& upper, Transform& lower, Transform& foot) {
        RagdollPart u = Limb(upper, lower, 0.17f, 1.0f);
        u.parent = 0;
        u.mass = 1.8f;
        u.joint = RagdollPart::JointKind::Character;
        u.axis = Vector3::Down();
        u.swingAxis = Vector3::Right();
        u.lowTwistLimit = -30;
        u.highTwistLimit = 30;
        u.swing1Limit = 60;
        u.swing2Limit = 30;
        parts.push_back(u);
        RagdollPart s = Limb(lower, foot, 0.15f, 1.0f);
        s.parent = static_cast<int>(parts.size()) - 1;
        s.mass = 1.6f;
        s.joint = RagdollPart::JointKind::Hinge;
        s.axis = Vector3::Right();
        s.minAngle = -5;
        s.maxAngle = 130;
        parts.push_back(s);
    };
    leg(legL, shinL, footL);
    leg(legR, shinR, footR);
    FitToSkin(figure, parts);
    Build(parts);
}

void Ragdoll::SetActive(bool limp) {
    limp_ = limp;
    settled_ = 0;
    rested_ = false;
    still_.clear();
    for (const Ref<Rigidbody>& r : bodies_) {
        if (Rigidbody* body = r.Get()) {
            body->SetIsKinematic(!limp);
            if (limp) {
                body->SetVelocity(Vector3());
                body->SetAngularVelocity(Vector3());
                body->WakeUp();
            }
        }
    }
}

void Ragdoll::FixedUpdate() {
    // Owners may switch the bodies themselves rather than through SetActive; a dynamic body is limp
    // either way and should settle and sleep like one.
    bool limp = limp_;
    for (const Ref<Rigidbody>& r : bodies_) {
        if (limp) {
            break;
        }
        if (const Rigidbody* body = r.Get()) {
            limp = !body->isKinematic();
        }
    }
    if (!limp) {
        settled_ = 0;
        rested_ = false;
        still_.clear();
        return;
    }
    float speed = 0, spin = 0;
    bool awake = false;
    for (const Ref<Rigidbody>& r : bodies_) {
        if (Rigidbody* body = r.Get()) {
            if (body->isKinematic()) {
                continue;
            }
            speed = std::max(speed, body->velocity().Magnitude());
            spin = std::max(spin, body->angularVelocity().Magnitude());
            awake = awake || !body->IsSleeping();
        }
    }
    if (!awake) {
        settled_ = 0;
        still_.clear();
        return;
    }
    const bool calm = speed <= kSettleSpeed && spin <= kSettleSpin;
    // A calm figure is on its way to sleep anyway; the stretch of stillness waits meanwhile.
    const bool stayed = !calm && StayedPut();
    if (!calm && !stayed) {
        settled_ = 0;
        rested_ = false;
        return;
    }
    // Once at rest, a figure woken while still goes straight back to sleep: two figures lying on
    // each other and settling out of step would otherwise wake each other for good (the library
    // wakes a sleeper touching anything awake).
    if (!rested_ && !stayed) {
        settled_ += static_cast<float>(engine().time().fixedStep);
        if (settled_ < kSettleSeconds) {
            return;
        }
    }
    for (const Ref<Rigidbody>& r : bodies_) {
        if (Rigidbody* body = r.Get(); body && !body->isKinematic()) {
            body->Sleep();
        }
    }
    settled_ = 0;
    rested_ = true;
    still_.clear();
}

bool Ragdoll::StayedPut() {
    bool near = still_.size() == bodies_.size();
    for (size_t i = 0; near && i < bodies_.size(); ++i) {
        if (const Rigidbody* body = bodies_[i].Get()) {
            const Transform& t = body->transform();
            near = (t.position() - still_[i].position).Magnitude() <= kStillDistance &&
                   Quaternion::Angle(t.rotation(), still_[i].rotation) <= kStillDegrees;
        }
    }
    if (!near) {
        // Moved on: the next stretch of stillness is measured from here.
        still_.resize(bodies_.size());
        for (size_t i = 0; i < bodies_.size(); ++i) {
            if (const Rigidbody* body = bodies_[i].Get()) {
                still_[i] = {body->transform().position(), body->transform().rotation()};
            }
        }
        stillFor_ = 0;
        return false;
    }
    stillFor_ += static_cast<float>(engine().time().fixedStep);
    return stillFor_ >= kStillSeconds;
}

float Ragdoll::totalMass() const {
    float m = 0;
    for (const Ref<Rigidbody>& r : bodies_) {
        if (Rigidbody* body = r.Get()) {
            m += body->mass();
        }
    }
    return m;
}

} // namespace pelto
