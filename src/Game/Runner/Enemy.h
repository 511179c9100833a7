#pragma once

#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/Ref.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Sequence.h"
#include "Game/Runner/Actor.h"
#include "Game/Runner/EnemyType.h"

namespace pelto {

class NavMeshAgent;
class Transform;

// A fighter standing in an obstacle: bare-handed, a warrior with a spear or an archer with a bowgun.
// It waits until the player touches its obstacle, then turns to the player (or walks to it with a
// navigation agent when the stage asks) and attacks at its own interval: a blow for 2 hit points, or
// an arrow that deals 2 when it strikes. Killed, it falls limp and drops its weapon.
class Enemy : public Actor {
public:
    EnemyType enemyType = EnemyType::Fist;
    bool isAttacking = false;
    // Set at the hit (or release) moment of the attack animation.
    bool hitFlag = false;
    Ref<NavMeshAgent> agent;
    // What an archer shoots: a template whose root carries an Arrow.
    TemplateRef arrowTemplate;
    Ref<Transform> arrowShootPos;
    Sequence flatSeq;
    Ease flatEase = Ease::OutElastic;

    void Start() override;

    void Run() override;
    void OnFight() override;
    void Fight() override;
    void DropWeapon() override;
    void OnRagdoll() override;

    Routine AttackAndWait();
    // Block reaction.
    void Guard();
    // Squashed flat by a hammer, then springs back; unharmed.
    void Flat();
    // The melee animation's hit moment and the shot's release moment.
    void OnHit();
    void OnShoot();

private:
    bool UsesAgent() const;
};

} // namespace pelto
