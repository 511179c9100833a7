/*
 * Gives an enemy its weapon, its attack cycle and its fall. Once in the Fight state, Fight turns
 * or walks it towards the player and counts the timer up, then starts AttackAndWait, a routine
 * that pauses until the animation reports its hit through OnHit or OnShoot. Two flags link them:
 * isAttacking keeps a second attack from starting, and hitFlag wakes the routine. A fall arrives
 * through OnRagdoll, which stops the agent and drops the weapon.
 */
#include "Game/Runner/Enemy.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/ForceMode.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Tween/TransformTween.h"
#include "Game/Runner/Arrow.h"
#include "Game/Runner/FxManager.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/StageManager.h"

namespace pelto {

namespace {

// Reach of the push given to a dropped weapon.
constexpr float DropRadius = 50;
// How far an enemy turns towards the player each frame.
constexpr float TurnFactor = 0.1f;

Player* ThePlayer() {
    StageManager* stage = StageManager::FindInstance();
    return stage ? stage->player.Get() : nullptr;
}

// Multiplies both the attack interval and the random delay before the first blow; 1 without a
// stage.
float AttackScale() {
    const StageManager* stage = StageManager::FindInstance();
    return stage ? stage->enemyAttackScale : 1.0f;
}

} // namespace

bool Enemy::UsesAgent() const {
    const StageManager* stage = StageManager::FindInstance();
    // Archers never walk to the player, whatever the stage asks; they only turn on the spot.
    return stage && stage->useNavMesh && enemyType != EnemyType::Archer;
}

void Enemy::Start() {
    if (isActive) {
        SetState(ActorState::Wait);
    }
    if (enemyType == EnemyType::Warrior) {
        AnimInt("Weapon", static_cast<int>(WeaponType::Spear));
    } else if (enemyType == EnemyType::Archer) {
        AnimInt("Weapon", static_cast<int>(WeaponType::Bowgun));
    }
    for (size_t i = 0; i < weapons.size(); ++i) {
        if (SceneObject* weapon = weapons[i].Get()) {
            // Weapons are indexed by EnemyType, so exactly the model at that index is shown, and
            // none if the list is too short.
            weapon->SetActive(static_cast<int>(i) == static_cast<int>(enemyType));
        }
    }
    // Belongs in Start rather than Awake: switching the ragdoll off during Awake calls OnRagdoll,
    // which disables the agent.
    if (NavMeshAgent* a = agent.Get(); a && UsesAgent()) {
        a->SetEnabled(true);
    }
}

void Enemy::Run() {}

void Enemy::OnFight() {
    Actor::OnFight();
    // Enemies of one obstacle strike out of step: the first blow comes up to 2 s later than the interval.
    attackTimer = Random::Range(-2.0f, 0.0f) * AttackScale();
}

void Enemy::Fight() {
    // The timer stands still during an attack, so the interval runs from the end of one attack to
    // the start of the next.
    if (!isAlive || isAttacking) {
        return;
    }
    if (Player* player = ThePlayer()) {
        const Vector3 target = player->transform().position();
        NavMeshAgent* a = agent.Get();
        if (a && UsesAgent()) {
            a->SetDestination(target);
        } else {
            Vector3 toPlayer = target - transform().position();
            // Drops the height difference so that the enemy turns without tilting.
            toPlayer.y = 0;
            // Straight above or below the player no direction is left to look in, so the rotation
            // stays.
            if (toPlayer.SqrMagnitude() > 0) {
                const Quaternion look = Quaternion::LookRotation(toPlayer, Vector3::Up());
                // Each frame closes a tenth of the remaining angle: 90 degrees off becomes 81,
                // then 72.9.
                transform().SetRotation(Quaternion::Slerp(transform().rotation(), look, TurnFactor));
            }
        }
    }
    attackTimer += Time::DeltaTime();
    if (attackTimer >= attackSpd * AttackScale()) {
        attackTimer = 0;
        Log::Info("敵の攻撃");
        StartRoutine(AttackAndWait());
    }
}

Routine Enemy::AttackAndWait() {
    isAttacking = true;
    AnimTrigger("Attack");
    // A hit left over from an earlier clip would otherwise end the wait at once.
    hitFlag = false;
    auto hit = [this] { return hitFlag; };
    // The clip has to raise its hit or shoot event; until it does, isAttacking stays true and
    // Fight does nothing.
    co_await WaitUntil(hit);
    // Looked up after the wait, so the aim is where the player stands at the moment of the hit,
    // not at the start of the swing.
    Player* player = ThePlayer();
    const Vector3 aim =
        (player ? player->transform().position() : transform().position()) + Vector3::Up() * 0.5f;
    if (enemyType == EnemyType::Archer) {
        FxManager* fx = FxManager::Instance();
        if (!arrowTemplate) {
            Log::Errorf("[Enemy] the archer \"{}\" has no arrow to shoot", gameObject().name);
        } else {
            const Vector3 from = arrowShootPos ? arrowShootPos->position() : transform().position();
            // Not parented to the archer, so the arrow does not move with it.
            SceneObject& shot = Instantiate(arrowTemplate, from, Quaternion::Identity(),
                                            fx ? fx->particleContainer.Get() : nullptr);
            if (Arrow* arrow = shot.GetComponent<Arrow>()) {
                arrow->SetArrow(aim, Random::Range(8.0f, 10.0f));
            }
        }
        // An archer stays busy for another half second after the release, even if it had no arrow
        // to shoot.
        co_await WaitSeconds(0.5f);
        isAttacking = false;
        co_return;
    }
    // The blow lands wherever the player stands.
    if (StageManager* stage = StageManager::Instance()) {
        stage->DamageToPlayer(2);
    }
    if (FxManager* fx = FxManager::Instance()) {
        fx->CreateFx("Pt_Hit_player", aim);
    }
    isAttacking = false;
}

void Enemy::Guard() {
    if (!isAlive) {
        Log::Info("すでに死亡しています");
        return;
    }
    Log::Info("敵がブロックしました");
    AnimTrigger("Block");
}

void Enemy::Flat() {
    // A second hammer blow stops the running spring-back, so two sequences never drive the same
    // scale.
    flatSeq.Kill(false);
    Transform& trn = transform();
    trn.SetLocalScale(Vector3(1, 0.1f, 1));
    flatSeq = Sequence::Create();
    flatSeq.AppendInterval(0.5f)
        .Append(TransformTween::LocalScaleY(trn, 1, 1).SetEase(flatEase))
        .OnComplete([&trn] { trn.SetLocalScale(Vector3(1, 1, 1)); })
        .SetTarget(*this);
}

void Enemy::OnHit() {
    hitFlag = true;
}

void Enemy::OnShoot() {
    hitFlag = true;
}

void Enemy::DropWeapon() {
    const auto index = static_cast<size_t>(enemyType);
    // An enemy type beyond the end of the list counts as having no weapon, and nothing is dropped.
    SceneObject* weapon = index < weapons.size() ? weapons[index].Get() : nullptr;
    if (!weapon) {
        return;
    }
    FxManager* fx = FxManager::Instance();
    // Takes the weapon out of the hand, so it no longer follows the falling body.
    weapon->transform().SetParent(fx ? fx->particleContainer.Get() : nullptr, true);
    for (Collider* collider : weapon->GetComponentsInChildren<Collider>(true)) {
        collider->SetEnabled(true);
    }
    const StageManager* stage = StageManager::Instance();
    if (Rigidbody* body = weapon->GetComponent<Rigidbody>()) {
        // Needed before the push, since a kinematic body ignores forces.
        body->SetIsKinematic(false);
        if (stage) {
            const Player* player = stage->player.Get();
            body->AddExplosionForce(stage->weaponDropforce,
                                    player ? player->transform().position() : transform().position(),
                                    DropRadius, 0, ForceMode::Force);
        }
    }
    if (Renderer* renderer = weapon->GetComponent<Renderer>(); renderer && stage && stage->actor_dead) {
        renderer->SetSharedMaterial(stage->actor_dead);
    }
}

void Enemy::OnRagdoll() {
    // Done whether the ragdoll goes on or off; an agent left running would keep steering the
    // fallen enemy.
    if (NavMeshAgent* a = agent.Get()) {
        a->SetEnabled(false);
    }
    // The ragdoll is also switched off once when the fighter is made; only a fall drops the weapon.
    if (isRagdoll()) {
        DropWeapon();
    }
}

} // namespace pelto
