/*
 * Drives the player through walking, fighting, weapon changes and death. Meeting an obstacle
 * stores it in crntObstacle and begins the fight; Fight counts the interval and starts
 * AttackAndWait, which sets off the animation and sleeps until OnHit raises hitFlag. The routine
 * then deals the blow and goes back to walking once the obstacle is down. isAttacking ties these
 * together: while it is set, neither Run nor Fight does anything.
 */
#include "Game/Runner/Player.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/ForceMode.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SkinnedMeshRenderer.h"
#include "Engine/Tween/MaterialTween.h"
#include "Engine/Tween/Tween.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Runner/FxManager.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/StageManager.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Sound/SoundManager.h"
#include "Lib/Sound/SoundType.h"

#include <stdexcept>

namespace pelto {

namespace {

constexpr const char* EmissionKeyword = "_EMISSION";
constexpr const char* EmissionColor = "_EmissionColor";
// The radius of the push that throws a dropped weapon.
constexpr float DropRadius = 50;

void PlaySe(const char* name) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySE(sound->LoadAudioClip(name, SoundType::SE), 0, 1.0f, 1.0f);
    }
}

// Sets the emission colour and fades it back to black.
void Flash(const std::shared_ptr<Material>& material, Color color, float duration) {
    // The earlier fade ends first; left running, it would write the same emission colour as the
    // new one.
    Tween::Kill(material.get(), true);
    material->SetColor(EmissionColor, color);
    MaterialTween::Color(material, EmissionColor, Color::Black(), duration);
}

} // namespace

void Player::Start() {
    if (SkinnedMeshRenderer* body = _skinnedMeshRenderer.Get()) {
        // Called for its effect: the renderer gets a material of its own, which sharedMaterial()
        // then returns, so a flash does not tint other objects using the same material.
        body->material();
        bodyMaterial = body->sharedMaterial();
        bodyMaterial->EnableKeyword(EmissionKeyword);
    }
}

void Player::OnTriggerEnter(Collider& other) {
    if (!isActive) {
        return;
    }
    Obstacle* obstacle = other.gameObject().GetComponent<Obstacle>();
    if (!obstacle) {
        return;
    }
    // Stored for the goal door too: RunnerBot learns from it that the rainbow road has begun.
    crntObstacle = obstacle;
    if (dynamic_cast<ObstacleGoal*>(obstacle)) {
        if (StageManager* stage = StageManager::Instance()) {
            stage->OnGameClear();
        }
        return;
    }
    SetState(ActorState::Fight);
    obstacle->StartFighting();
}

void Player::OnWait() {
    Actor::OnWait();
    StopAllRoutines();
}

void Player::OnFight() {
    // The first swing comes on the next frame, whatever the interval.
    attackTimer = attackSpd;
    AnimBool("RunFlag", false);
}

void Player::OnRagdoll() {
    if (crntWeaponType != WeaponType::Fist) {
        DropWeapon();
    }
}

void Player::Run() {
    if (isAttacking) {
        return;
    }
    transform().SetPosition(transform().position() + transform().forward() * (walkSpd * Time::DeltaTime()));
}

void Player::Fight() {
    // The timer stands still during a swing, so the interval counts from the end of the last one:
    // with attackSpd 1 and a hit after 0.3 seconds, swings start about 1.3 seconds apart.
    if (isAttacking) {
        return;
    }
    attackTimer += Time::DeltaTime();
    if (attackTimer >= attackSpd) {
        attackTimer = 0;
        StartRoutine(AttackAndWait());
    }
}

Routine Player::AttackAndWait() {
    isAttacking = true;
    AnimTrigger("Attack");
    co_await NextFrame();
    // Clears the flag left by the previous swing, which would otherwise end the wait at once. Only
    // a hit moment after this line counts.
    hitFlag = false;
    auto hit = [this] { return hitFlag; };
    co_await WaitUntil(hit);
    Obstacle* obstacle = crntObstacle.Get();
    if (obstacle) {
        obstacle->TakeDamage(crntWeaponType);
        // The blow may have ended the stage's last obstacle; look again.
        obstacle = crntObstacle.Get();
    }
    // A living obstacle keeps the fight state; Fight starts the next swing when the interval has
    // passed.
    if (obstacle && obstacle->IsAlive()) {
        isAttacking = false;
        co_return;
    }
    if (crntWeaponType == WeaponType::Fist) {
        AnimTrigger("Idle");
    } else {
        // isAttacking stays set through this second, so the player stands still before walking on.
        co_await WaitSeconds(1);
    }
    SetState(ActorState::Run);
    isAttacking = false;
}

void Player::ChangeWeapon(WeaponType weaponType, bool withFx) {
    const int index = static_cast<int>(weaponType);
    if (index < 0 || index >= WeaponTypeCount) {
        Log::Errorf("[Player] there is no weapon {}", index);
        return;
    }
    if (isAttacking) {
        // A swing at a living obstacle is abandoned; one that already felled it walks on.
        Obstacle* obstacle = crntObstacle.Get();
        if (obstacle && obstacle->IsAlive()) {
            // Stopping the routine skips its own reset of isAttacking; left set, it would keep Run
            // and Fight idle.
            isAttacking = false;
            StopAllRoutines();
            attackTimer = attackSpd;
        }
    } else {
        // The interval of the weapon put away: a quicker new one strikes at once, a slower one later.
        attackTimer = attackSpd;
    }
    crntWeaponType = weaponType;
    if (withFx) {
        if (FxManager* fx = FxManager::Instance()) {
            fx->CreateFx("Pt_weaponChange", transform().position());
        }
        PlaySe("se_change_weapon");
        if (weaponType == WeaponType::Fist) {
            FlashBody(Color::Cyan(), 1);
        } else {
            FlashWeapon(index, Color::Cyan(), 1);
        }
    }
    // attackSpd changes only after the timer took the old interval. Going from 0.5 to 1.2 seconds,
    // the next swing waits another 0.7; going from 1.2 to 0.5, it is due at once.
    if (const StageManager* stage = StageManager::Instance()) {
        walkSpd = stage->walkSpd[static_cast<size_t>(index)];
        attackSpd = stage->attackSpd[static_cast<size_t>(index)];
    }
    // Leaves only the chosen model active, which also brings back one that DropWeapon had hidden.
    for (size_t i = 0; i < weapons.size(); ++i) {
        if (SceneObject* weapon = weapons[i].Get()) {
            weapon->SetActive(static_cast<int>(i) == index);
        }
    }
    AnimInt("Weapon", index);
}

void Player::FlashBody(Color color, float duration) {
    if (!bodyMaterial) {
        return;
    }
    Flash(bodyMaterial, color, duration);
}

void Player::FlashWeapon(int index, Color color, float duration) {
    if (index < 0 || index >= static_cast<int>(weapons.size())) {
        return;
    }
    SceneObject* weapon = weapons[static_cast<size_t>(index)].Get();
    Renderer* renderer = weapon ? weapon->GetComponent<Renderer>() : nullptr;
    if (!renderer) {
        return;
    }
    renderer->material();
    const std::shared_ptr<Material> material = renderer->sharedMaterial();
    // Weapons get the emission keyword at their first flash, while the body gets it in Start.
    if (!material->IsKeywordEnabled(EmissionKeyword)) {
        material->EnableKeyword(EmissionKeyword);
    }
    Flash(material, color, duration);
}

void Player::TakeDamage(int num) {
    // Hits after death are ignored, so the drop and the fall below happen once.
    if (!isAlive) {
        return;
    }
    const int v = crntHP - num;
    // Hit points stop at zero: 3 left and a hit of 5 give v = -2, stored as 0, and the player
    // dies.
    crntHP = v < 0 ? 0 : v;
    isAlive = v > 0;
    if (v <= 0) {
        DropWeapon();
        AnimTrigger("Down");
    }
    FlashBody(Color::Red(), 1);
}

void Player::ShakeCam() {
    VirtualCamera* goalCam = vcam_goal.Get();
    // The goal camera is shaken only while it is active; otherwise the main one is.
    const bool atGoal = goalCam && goalCam->gameObject().activeInHierarchy();
    VirtualCamera* cam = atGoal ? goalCam : vcam_main.Get();
    CameraNoise* noise = cam ? cam->noise() : nullptr;
    if (!noise) {
        return;
    }
    // A new shake starts over rather than fighting the fade of the last one.
    Tween::Kill(static_cast<const Object*>(noise));
    // The amplitude fades to 0 from 3 over one second at the goal, or from 2 over half a second
    // before it.
    noise->amplitudeGain = atGoal ? 3.0f : 2.0f;
    Tween::To([noise] { return noise->amplitudeGain; }, [noise](float v) { noise->amplitudeGain = v; }, 0.0f,
              atGoal ? 1.0f : 0.5f)
        .SetTarget(*noise);
}

void Player::OnHit() {
    // Only wakes AttackAndWait, which deals the damage itself; the rest is vibration, sound and
    // shake for the weapon in hand.
    hitFlag = true;
    VibrationManager* vibration = nullptr;
    switch (crntWeaponType) {
    case WeaponType::Fist:
        if ((vibration = VibrationManager::Instance())) {
            vibration->PlayVibrationOnceStrong();
        }
        PlaySe("se_punch_attack");
        break;
    case WeaponType::Sword:
        if ((vibration = VibrationManager::Instance())) {
            vibration->PlayVibrationOnceStrong();
        }
        PlaySe("se_sword");
        break;
    case WeaponType::Hammer:
        ShakeCam();
        if ((vibration = VibrationManager::Instance())) {
            vibration->PlayVibrationDoubleStrong();
        }
        PlaySe("se_hammer_attack");
        break;
    case WeaponType::Spear:
    case WeaponType::Bowgun:
        break;
    }
}

void Player::ActivateRagdoll(bool active) {
    // The player's ragdoll colliders stay in the world as triggers while alive, so arrows still
    // find the body.
    SetRagdollParts(active, true);
    OnRagdoll();
}

void Player::DropWeapon() {
    const int index = static_cast<int>(crntWeaponType);
    Log::Infof("index:{0}", index);
    // The list of models may be shorter than the list of weapon types; a weapon without a model
    // drops nothing.
    if (index < 0 || index >= static_cast<int>(weapons.size())) {
        return;
    }
    SceneObject* held = weapons[static_cast<size_t>(index)].Get();
    if (!held) {
        return;
    }
    FxManager* fx = FxManager::Instance();
    Transform* container = fx ? fx->particleContainer.Get() : nullptr;
    const Transform& heldTrn = held->transform();
    SceneObject* copy = nullptr;
    if (held->origin()) {
        copy = &Instantiate(*held, heldTrn.position(), heldTrn.rotation(), container);
        held->SetActive(false);
        // The copy no longer hangs under the player's bones, so it takes the held model's world
        // scale: a local 0.5 under a parent scaled by 2 becomes 1.
        copy->transform().SetLocalScale(heldTrn.lossyScale());
    } else {
        // A model built in place has nothing to copy it from: the held one itself falls.
        Log::Warningf("[Player] the weapon \"{}\" was not made from a template; it is dropped itself",
                      held->name);
        copy = held;
        // Keeps its place in the world while it changes parents, so it falls from where it was
        // held.
        copy->transform().SetParent(container, true);
    }
    for (Collider* collider : copy->GetComponentsInChildren<Collider>(true)) {
        collider->SetEnabled(true);
    }
    const StageManager* stage = StageManager::Instance();
    if (Rigidbody* body = copy->GetComponent<Rigidbody>()) {
        // The body must stop being kinematic before the push, or the force would not move it;
        // without a stage it simply falls.
        body->SetIsKinematic(false);
        if (stage) {
            body->AddExplosionForce(stage->weaponDropforce, transform().position(), DropRadius, 0,
                                    ForceMode::Force);
        }
    }
    if (Renderer* renderer = copy->GetComponent<Renderer>(); renderer && stage && stage->actor_dead) {
        renderer->SetSharedMaterial(stage->actor_dead);
    }
}

} // namespace pelto
