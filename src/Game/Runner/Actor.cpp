/*
 * Drives a fighter from state to state and through its death. SetState stores the new state and
 * calls its entry hook once; Update then calls the matching per-frame method while the fighter is
 * active and alive and the stage is playing. A hit goes through TakeDamage to ActivateRagdoll,
 * which switches the parts and calls OnRagdoll, and ends in KnockBack. Both the switch and the
 * push walk the two ragdoll lists, so these must be filled beforehand, by Awake if nothing else
 * has done it.
 */
#include "Game/Runner/Actor.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/ForceMode.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/SkinnedMeshRenderer.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/StageManager.h"

namespace pelto {

void Actor::Awake() {
    _trn = transform();
    // Must come before the search below, which ends by switching the ragdoll off and so enables
    // this animator.
    animator = GetComponentInChildren<pelto::Animator>();
    // Lists that are already filled are kept, and then the ragdoll is not switched here either.
    if (_rigidbodies.empty()) {
        FindAllRagdollParts();
    }
}

void Actor::Update() {
    if (!isActive || !isAlive) {
        return;
    }
    // Looked up quietly: a fighter without a stage stands still rather than logging every frame.
    const StageManager* stage = StageManager::FindInstance();
    if (!stage || !stage->IsPlaying) {
        return;
    }
    switch (crntState) {
    case ActorState::Run:
        Run();
        break;
    case ActorState::Fight:
        Fight();
        break;
    case ActorState::BonusRun:
        BonusRun();
        break;
    case ActorState::Wait:
        break;
    }
}

void Actor::SetState(ActorState state) {
    if (!isActive) {
        return;
    }
    // There is no test for the same state: setting Fight again calls OnFight again and restarts
    // the attack timer.
    crntState = state;
    switch (state) {
    case ActorState::Wait:
        OnWait();
        break;
    case ActorState::Run:
        OnRun();
        break;
    case ActorState::Fight:
        OnFight();
        break;
    case ActorState::BonusRun:
        OnBonusRun();
        break;
    }
}

void Actor::OnWait() {
    AnimBool("RunFlag", false);
}

void Actor::OnRun() {
    AnimBool("RunFlag", true);
}

void Actor::OnFight() {
    attackTimer = 0;
    AnimBool("RunFlag", false);
}

void Actor::OnBonusRun() {
    attackTimer = 0;
}

void Actor::OnRagdoll() {}

void Actor::Run() {}

void Actor::Fight() {
    attackTimer += Time::DeltaTime();
    // Strictly greater: with attackSpd 2 and frames of 0.5 s, the timer reads 2.0 on the fourth
    // frame without an attack and fires on the fifth, at 2.5.
    if (attackTimer > attackSpd) {
        attackTimer = 0;
        Log::Info("アクターの攻撃");
    }
}

void Actor::BonusRun() {}

void Actor::TakeDamage(int /*num*/) {
    if (!isAlive) {
        return;
    }
    // Cleared first, so a second hit returns at the top and the fall and the push happen once.
    isAlive = false;
    // Has to precede KnockBack: it makes the bodies non-kinematic, and a kinematic body does not
    // react to forces.
    ActivateRagdoll(true);
    StageManager* stage = StageManager::Instance();
    if (!stage) {
        return;
    }
    const Player* player = stage->player.Get();
    // Without a player the blast is centred on the fighter itself.
    const Vector3 from = player ? player->transform().position() : transform().position();
    KnockBack(stage->knockBackforce, from, stage->radius);
}

// Own collider and animator are always set opposite to the ragdoll parts, so the animation and the
// physics do not both move the body.
void Actor::SetRagdollParts(bool active, bool collidersAsTriggers) {
    ragdoll_ = active;
    if (Collider* own = actorCollider.Get()) {
        own->SetEnabled(!active);
    }
    if (pelto::Animator* a = animator.Get()) {
        a->SetEnabled(!active);
    }
    if (active) {
        const StageManager* stage = StageManager::FindInstance();
        SkinnedMeshRenderer* body = _skinnedMeshRenderer.Get();
        if (stage && body && stage->actor_dead) {
            body->SetSharedMaterial(stage->actor_dead);
        }
    }
    for (const Ref<Collider>& ref : _colliders) {
        if (Collider* c = ref.Get()) {
            // Two ways to silence the parts while the ragdoll is off: as triggers they stay
            // enabled but block nothing; otherwise they are disabled altogether.
            if (collidersAsTriggers) {
                c->SetIsTrigger(!active);
            } else {
                c->SetEnabled(active);
            }
        }
    }
    for (const Ref<Rigidbody>& ref : _rigidbodies) {
        if (Rigidbody* body = ref.Get()) {
            body->SetIsKinematic(!active);
        }
    }
}

void Actor::ActivateRagdoll(bool active) {
    SetRagdollParts(active, false);
    // Called last, so an override sees the parts already switched and isRagdoll() up to date.
    OnRagdoll();
}

void Actor::DropWeapon() {}

void Actor::KnockBack(float force, Vector3 pos, float radius) {
    for (const Ref<Rigidbody>& ref : _rigidbodies) {
        if (Rigidbody* body = ref.Get()) {
            body->AddExplosionForce(force, pos, radius, 0, ForceMode::Force);
        }
    }
}

void Actor::FindAllRagdollParts() {
    _rigidbodies.clear();
    _colliders.clear();
    // Starts from the children because a search from this object would also pick up its own body
    // and collider.
    for (Transform* child : transform().children()) {
        for (Rigidbody* body : child->gameObject().GetComponentsInChildren<Rigidbody>()) {
            _rigidbodies.emplace_back(body);
        }
        for (Collider* collider : child->gameObject().GetComponentsInChildren<Collider>()) {
            _colliders.emplace_back(collider);
        }
    }
    // Puts the parts just found into the animated state; this also calls OnRagdoll, so overrides
    // must expect a call with the ragdoll off.
    ActivateRagdoll(false);
}

void Actor::AnimBool(std::string_view name, bool value) {
    if (pelto::Animator* a = animator.Get()) {
        a->SetBool(name, value);
    }
}

void Actor::AnimInt(std::string_view name, int value) {
    if (pelto::Animator* a = animator.Get()) {
        a->SetInteger(name, value);
    }
}

void Actor::AnimFloat(std::string_view name, float value) {
    if (pelto::Animator* a = animator.Get()) {
        a->SetFloat(name, value);
    }
}

void Actor::AnimTrigger(std::string_view name) {
    if (pelto::Animator* a = animator.Get()) {
        a->SetTrigger(name);
    }
}

} // namespace pelto
