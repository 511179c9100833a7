#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"
#include "Game/Runner/ActorState.h"

#include <string_view>
#include <vector>

namespace pelto {

class Animator;
class Collider;
class Rigidbody;
class SceneObject;
class SkinnedMeshRenderer;
class Transform;

// Base of every fighter of the runner: its state and the per-frame work of that state, its attack
// timer, animator, body, ragdoll parts and weapon models. A killed fighter turns into a ragdoll that
// an explosion throws away from the player.
class Actor : public Behaviour {
public:
    Ref<Transform> _trn;
    ActorState crntState = ActorState::Wait;
    // Seconds between attacks.
    float attackSpd = 2;
    // Seconds since the last attack; enemies may start below zero.
    float attackTimer = 0;
    Ref<pelto::Animator> animator;
    Ref<SkinnedMeshRenderer> _skinnedMeshRenderer;
    // The fighter's own collider, the one that meets obstacle triggers.
    Ref<Collider> actorCollider;
    std::vector<Ref<Rigidbody>> _rigidbodies;
    std::vector<Ref<Collider>> _colliders;
    // Weapon models held in the hand: the player's by WeaponType, an enemy's by EnemyType.
    std::vector<Ref<SceneObject>> weapons;
    bool isAlive = true;
    // Off: no per-frame work, no state changes (and for the player, no obstacle contacts).
    bool isActive = true;

    void Awake() override;
    void Update() override;

    // Ignored while inactive; otherwise enters the state.
    void SetState(ActorState state);

    // Run once on entering a state.
    virtual void OnWait();
    virtual void OnRun();
    virtual void OnFight();
    virtual void OnBonusRun();
    // Run after the ragdoll is switched on or off.
    virtual void OnRagdoll();
    // Run each frame in their state.
    virtual void Run();
    virtual void Fight();
    virtual void BonusRun();
    // Any hit kills: the fighter falls limp and is thrown away from the player.
    virtual void TakeDamage(int num);
    // On: the animated body gives way to limp physics bodies. Off: the bodies ride along kinematic.
    virtual void ActivateRagdoll(bool isActive);
    virtual void DropWeapon();

    // Every ragdoll body is pushed away from `pos` (no lift, as a force over the next step).
    void KnockBack(float force, Vector3 pos, float radius);
    // The bodies and colliders of the active objects below this one (not this object's own).
    void FindAllRagdollParts();

    // Whether the ragdoll was last switched on.
    bool isRagdoll() const { return ragdoll_; }

protected:
    // Animator parameters; nothing without an animator.
    void AnimBool(std::string_view name, bool value);
    void AnimInt(std::string_view name, int value);
    void AnimFloat(std::string_view name, float value);
    void AnimTrigger(std::string_view name);

    // The ragdoll's first three steps; ActivateRagdoll adds the hook.
    void SetRagdollParts(bool active, bool collidersAsTriggers);

private:
    bool ragdoll_ = false;
};

} // namespace pelto
