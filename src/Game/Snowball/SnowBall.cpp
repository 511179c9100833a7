#include "Game/Snowball/SnowBall.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/RaycastHit.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Resources/Resources.h"
#include "Game/Snowball/VertexGrowth.h"
#include "Game/Snowball/VertexGrowthIndex.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Lib/Extensions/MeshExtensions.h"
#include "Lib/Extensions/StringExtensions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace pelto {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Whether a mesh already holds exactly these vertices: a frame without growth (a bare patch, the
// air) then re-uploads nothing and the collider keeps its hull.
bool SameBits(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0);
}

// Whether any vertex of `now` lies more than `tolerance` from its place in `baked` (any change at
// all for a tolerance of 0). A NaN counts as moved, so the collider gets to refuse it.
bool DriftedBeyond(const std::vector<Vector3>& baked, const std::vector<Vector3>& now, float tolerance) {
    if (!(tolerance > 0)) {
        return !SameBits(baked, now);
    }
    if (baked.size() != now.size()) {
        return true;
    }
    const float limit = tolerance * tolerance;
    for (size_t i = 0; i < now.size(); ++i) {
        if (!((now[i] - baked[i]).SqrMagnitude() <= limit)) {
            return true;
        }
    }
    return false;
}

// In place when the count is unchanged, so the mesh reallocates nothing.
void Upload(Mesh& mesh, const std::vector<Vector3>& vertices) {
    if (vertices.size() == mesh.vertices().size()) {
        mesh.SetVertices(0, vertices);
    } else {
        mesh.SetVertices(vertices);
    }
}

} // namespace

SnowBall::SnowBall() : goalAction(ActionExtensions::EmptyAction()) {}

void SnowBall::Awake() {
    snowballLayerMask = StringExtensions::ToLayerMask("Snowball");

    snowBallMesh = MeshExtensions::Copy(snowBallMeshOrigin);
    snowBallVertices = snowBallMeshOrigin->vertices();
    // Every ball starts a little irregular.
    for (Vector3& v : snowBallVertices) {
        v *= Random::Range(0.95f, 1.05f);
    }
    if (meshFilter) {
        meshFilter->sharedMesh = snowBallMesh;
    }

    collisionMesh = MeshExtensions::Copy(collisionMeshOrigin);
    collisionVertices = collisionMesh->vertices();
    if (meshCollider) {
        meshCollider->SetSharedMesh(collisionMesh);
    }

    if (auto avatarTemplate = Resources::Load<ObjectTemplate>(AvatarResourcePath)) {
        SceneObject& instance = Instantiate(avatarTemplate, avatarPivot.Get());
        avatar = instance.GetComponent<Animator>();
        if (!avatar) {
            Log::Errorf("SnowBall: the avatar \"{}\" has no Animator", AvatarResourcePath);
        }
    } else {
        Log::Errorf("SnowBall: there is no avatar template at \"{}\"", AvatarResourcePath);
    }

    UpdateMesh();
}

void SnowBall::BeginMove(std::function<void()> action) {
    goalAction = action ? std::move(action) : ActionExtensions::EmptyAction();
    TriggerAvatar("Push");
}

void SnowBall::Move(Vector3 velocity, Vector3 up, float speedMagnification) {
    lastVelocity = velocity;
    const Vector3 d = velocity * Time::DeltaTime();
    // Lifted along the road's own up: `up` is a world direction and the root already stands turned
    // to the road, so it is taken into the root's frame first.
    const Quaternion rootRotation = transform().rotation();
    ball->SetLocalPosition(Quaternion::Inverse(rootRotation) * up * height);
    const float circumference = kTwoPi * height;
    ball->SetLocalRotation(Quaternion::AngleAxis(d.z / circumference * 360.0f, Vector3::Right()) *
                           ball->localRotation());
    ball->SetLocalRotation(Quaternion::AngleAxis(d.x / circumference * 360.0f, Vector3::Back()) *
                           ball->localRotation());
    if (avatarPivot) {
        avatarPivot->SetLocalRotation(Quaternion::LookRotation(d, Vector3::Up()));
    }
    if (avatar) {
        avatar->speed = avatarAnimationSpeedMagnification * speedMagnification;
    }
}

void SnowBall::CollisionSnow(Vector3 collisionPosition) {
    const Vector3 c = Quaternion::Inverse(ball->rotation()) * (collisionPosition - ball->position());
    // Vertices only move along their own directions, so the index made from them stays right.
    if (visibleIndex_.Count() != snowBallVertices.size()) {
        visibleIndex_.Build(snowBallVertices);
    }
    visibleIndex_.Grow(snowBallVertices, c, growRangeAnglePercentage, growSpeed);
    VertexGrowth::Grow(collisionVertices, c, growRangeAnglePercentage, growSpeed);
}

bool SnowBall::UpdateMesh() {
    const Quaternion rotation = ball->rotation();
    height = 0;
    float m = 0;
    // The height is the largest depth of a vertex below the centre, and no vertex reaches deeper
    // than its own length: one shorter than the deepest so far (with room for the rounding of the
    // turn) is not turned at all. Last frame's deepest vertex goes first, as it is nearly always the
    // deepest again. The largest of the same values, so the same height to the bit.
    constexpr float kTurnSlack = 1 + 1e-4f;
    if (lowestVertex_ < snowBallVertices.size()) {
        height = std::max(height, -(rotation * snowBallVertices[lowestVertex_]).y);
    }
    for (size_t i = 0, count = snowBallVertices.size(); i < count; ++i) {
        const Vector3& v = snowBallVertices[i];
        const float vv = v.SqrMagnitude();
        m = std::max(m, vv);
        if (vv * kTurnSlack < height * height) {
            continue;
        }
        const float depth = -(rotation * v).y;
        if (height < depth) {
            height = depth;
            lowestVertex_ = i;
        }
    }
    radius = std::sqrt(m);
    const float p = minRadiusPercentage;
    const float floorLength = p * radius;
    const float floor = floorLength * floorLength;
    for (Vector3& v : snowBallVertices) {
        if (v.SqrMagnitude() < floor) {
            v = v.Normalized() * std::min(p * radius + Random::Range(0.0f, 0.03f), radius);
        }
    }
    for (Vector3& v : collisionVertices) {
        if (v.SqrMagnitude() < floor) {
            v = v.Normalized() * radius * p;
        }
    }

    if (snowBallMesh && !SameBits(snowBallMesh->vertices(), snowBallVertices)) {
        Upload(*snowBallMesh, snowBallVertices);
        snowBallMesh->RecalculateNormals();
    }
    SyncCollisionShape(collisionShapeTolerance);

    UpdateAvatarPosition();
    return radius <= failRadius;
}

void SnowBall::SyncCollisionShape(float tolerance) {
    if (!collisionMesh || !DriftedBeyond(collisionMesh->vertices(), collisionVertices, tolerance)) {
        return;
    }
    Upload(*collisionMesh, collisionVertices);
    // The collider bakes its shape on assignment, so it is given the mesh again.
    if (meshCollider) {
        meshCollider->SetSharedMesh(collisionMesh);
    }
}

void SnowBall::UpdateAvatarPosition() {
    if (!avatar) {
        return;
    }
    const Transform& root = transform();
    const Vector3 o = root.position() + root.up() * avatarRayHeight;
    const Vector3 forward = root.forward();
    RaycastHit hit;
    // From behind the ball forward, so it meets the ball's back surface.
    if (Physics::Raycast(o + (-forward) * radius * 1.5f, forward, hit, Physics::Infinity,
                         snowballLayerMask)) {
        Transform& node = avatar->transform();
        Vector3 local = node.localPosition();
        local.z = -(o - hit.point).Magnitude() - avatarOffset;
        node.SetLocalPosition(local);
    }
}

void SnowBall::Fail() {
    TriggerAvatar("Fail");
    if (destroyEffectTemplate) {
        Instantiate(destroyEffectTemplate, ball->position(), Quaternion::Identity());
    }
    ball->gameObject().SetActive(false);
}

void SnowBall::Shoot() {
    Transform& root = transform();
    TriggerAvatar("Kick");
    if (avatar) {
        avatar->transform().SetParent(root.parent());
    }

    if (sphereCollider) {
        sphereCollider->SetRadius(radius);
        sphereCollider->SetEnabled(true);
    }

    // The pins meet the ball as it is now, not as the hull last caught it.
    SyncCollisionShape(0);
    root.SetPosition(ball->position());
    ball->SetLocalPosition(Vector3::Zero());

    const float s = lastVelocity.Magnitude();
    if (_rigidbody) {
        if (shotMassPerCubicRadius > 0) {
            _rigidbody->SetMass(shotMassPerCubicRadius * radius * radius * radius);
        }
        // Kinematic while the stage carried it; physics drives it from here on.
        _rigidbody->SetIsKinematic(false);
        Vector3 flatForward = root.forward();
        flatForward.y = 0;
        _rigidbody->SetVelocity(isShootForward ? flatForward * s : lastVelocity);
        _rigidbody->AddTorque(root.right() * (s / (kTwoPi * height) * 360.0f), ForceMode::VelocityChange);
        _rigidbody->SetUseGravity(true);
    }

    if (shootEffectTemplate) {
        const Vector3 from = ball->position();
        const Vector3 to = avatar ? avatar->transform().position() : from;
        Instantiate(shootEffectTemplate, from + (to - from) * 0.5f, Quaternion::Identity());
    }
    if (VibrationManager* vibration = VibrationManager::Instance()) {
        vibration->PlayVibrationOnceStrong();
    }
}

void SnowBall::Result(bool isStrike) {
    TriggerAvatar(isStrike ? "Strike" : "NotStrike");
}

void SnowBall::TriggerAvatar(const char* trigger) {
    if (avatar) {
        avatar->SetTrigger(trigger);
    }
}

} // namespace pelto
