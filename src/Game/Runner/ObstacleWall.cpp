/*
 * Decides by weapon what a blow does to the wall. A glancing blow only plays feedback on the
 * player, while the hammer damages the enemies inside; the wall then comes down if it no longer
 * counts as alive. Its removal opens the way, blasts the pieces and turns the enemies into
 * ragdolls.
 */
#include "Game/Runner/ObstacleWall.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/ForceMode.h"
#include "Engine/Physics/Rigidbody.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/FxManager.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/StageManager.h"
#include "Lib/Sound/SoundManager.h"

namespace pelto {

void ObstacleWall::TakeDamage(WeaponType weaponType) {
    switch (weaponType) {
    case WeaponType::Fist:
    case WeaponType::Sword:
        PlayerAttackDeflect();
        break;
    case WeaponType::Hammer:
        for (const Ref<Enemy>& ref : enemies) {
            if (Enemy* enemy = ref.Get()) {
                enemy->TakeDamage(1);
            }
        }
        break;
    case WeaponType::Spear:
    case WeaponType::Bowgun:
        break;
    }
    // Checked after a blow of any weapon, so a wall that is already dead also goes when the fist
    // hits it.
    if (!IsAlive()) {
        Remove();
    }
}

void ObstacleWall::PlayerAttackDeflect() {
    StageManager* stage = StageManager::Instance();
    Player* player = stage ? stage->player.Get() : nullptr;
    if (player) {
        if (pelto::Animator* animator = player->animator.Get()) {
            animator->SetTrigger("Deflect");
        }
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySE("se_block", 0, 1.0f, 1.0f);
    }
    // The spark is placed relative to the player, so without one only the sound plays.
    if (FxManager* fx = FxManager::Instance(); fx && player) {
        fx->CreateFx("Pt_Hit_NotEffect", player->transform().position() + Vector3(0, 0.5f, 0.75f));
    }
}

void ObstacleWall::Remove() {
    Log::Info("[ObstacleWall] Remove");
    // With the trigger off the wall no longer stops the player, and RunnerBot takes the way
    // through as clear.
    if (Collider* collider = _collider.Get()) {
        collider->SetEnabled(false);
    }
    if (const StageManager* stage = StageManager::Instance()) {
        const Player* player = stage->player.Get();
        // The blast starts at the player, so the pieces fly away from the blow; without a player
        // it starts at the wall itself.
        Explode(stage->knockBackforce, player ? player->transform().position() : transform().position(),
                stage->radius);
    }
    for (const Ref<Enemy>& ref : enemies) {
        if (Enemy* enemy = ref.Get()) {
            enemy->ActivateRagdoll(true);
        }
    }
}

void ObstacleWall::Explode(float force, Vector3 pos, float radius) {
    for (const Ref<Rigidbody>& ref : walls) {
        if (Rigidbody* piece = ref.Get()) {
            // A kinematic body ignores forces, so this must come before the push.
            piece->SetIsKinematic(false);
            piece->AddExplosionForce(force, pos, radius, 0, ForceMode::Force);
        }
    }
}

} // namespace pelto
