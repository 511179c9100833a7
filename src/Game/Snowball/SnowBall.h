#pragma once

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Game/Snowball/VertexGrowthIndex.h"

#include <functional>
#include <memory>
#include <vector>

namespace pelto {

class Transform;

// The ball the player steers. Its surface grows toward every snow vertex it ploughs through, so it
// swells lopsidedly; a rounding rule keeps every vertex at 0.75 or more of the largest radius. A
// coarser copy of the same growth is its collision shape. An avatar walks behind it, pushing, and
// at the goal the ball becomes a free rigid body shot at the pins.
//
// The component sits on the ball's root, which the stage places on the road every frame; `ball`
// (the mesh and its collider, rolled and lifted here) and `avatarPivot` are nodes below it.
class SnowBall : public Behaviour {
public:
    static constexpr const char* AvatarResourcePath = "Avatars/Stickman2";

    float growSpeed = 0.002f;
    float growRangeAnglePercentage = 0.25f;
    float minRadiusPercentage = 0.75f;
    float avatarRayHeight = 0.6f;
    float avatarOffset = 1;
    float avatarAnimationSpeedMagnification = 1;
    float failRadius = 0.5f;
    // The collider keeps its hull until some collision vertex has moved this far (metres) from where
    // it stood when the hull was built: rebuilding the hull and the body costs more than the rest
    // of a frame, and the growth moves vertices by a few millimetres at a time. 0 rebuilds on
    // every change.
    float collisionShapeTolerance = 0.01f;
    bool isShootForward = true;
    // Above 0: at the shot the ball weighs this times its radius cubed, so a ball that gathered
    // more snow hits the pins harder. 0 keeps the rigid body's own mass.
    float shotMassPerCubicRadius = 0;
    TemplateRef destroyEffectTemplate;
    TemplateRef shootEffectTemplate;
    std::shared_ptr<const Mesh> snowBallMeshOrigin;
    std::shared_ptr<const Mesh> collisionMeshOrigin;
    Ref<Transform> ball;
    Ref<MeshFilter> meshFilter;
    Ref<pelto::MeshCollider> meshCollider;
    Ref<SphereCollider> sphereCollider;
    Ref<Rigidbody> _rigidbody;
    Ref<Transform> avatarPivot;
    float radius = 0.5f;
    float height = 0.5f;
    std::shared_ptr<Mesh> snowBallMesh;
    std::vector<Vector3> snowBallVertices;
    std::shared_ptr<Mesh> collisionMesh;
    std::vector<Vector3> collisionVertices;
    Ref<Animator> avatar;
    std::function<void()> goalAction;
    int snowballLayerMask = 0;
    Vector3 lastVelocity;

    SnowBall();

    pelto::MeshCollider* MeshCollider() const { return meshCollider.Get(); }
    float Radius() const { return radius; }

    // Keeps the callback for whoever ends the run at the goal, and sets the avatar pushing.
    void BeginMove(std::function<void()> goalAction);
    // Rolls the ball for this frame; the stage has placed the root on the road already.
    void Move(Vector3 velocity, Vector3 up, float speedMagnification);
    // Grows the ball toward the snow vertex at this world position (the road's contact callback).
    void CollisionSnow(Vector3 collisionPosition);
    // Applies this frame's growth to both meshes, measures the ball and re-places the avatar. True
    // when the ball is too small to go on.
    bool UpdateMesh();
    void UpdateAvatarPosition();

    void Fail();
    void Shoot();
    void Result(bool isStrike);

    void Awake() override;

private:
    void TriggerAvatar(const char* trigger);
    // Hands the collider the current collision vertices when they have drifted beyond `tolerance`
    // from the baked ones (or differ at all, for 0).
    void SyncCollisionShape(float tolerance);

    // The visible vertices by direction, for growth (made at the first contact).
    VertexGrowthIndex visibleIndex_;
    // The visible vertex that lay deepest below the centre at the last UpdateMesh.
    size_t lowestVertex_ = 0;
};

} // namespace pelto
