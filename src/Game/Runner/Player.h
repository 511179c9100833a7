#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Color.h"
#include "Game/Runner/Actor.h"
#include "Game/Runner/WeaponType.h"

#include <memory>

namespace pelto {

class Collider;
class Material;
class Obstacle;
class VirtualCamera;

// The player's fighter. It walks forward, stops at the first obstacle whose trigger it meets, attacks
// it at the weapon's interval until it is beaten and walks on. It switches weapons on request, loses
// hit points to enemy hits and drops its weapon when it dies. Touching the goal door hands it over to
// the stage's rainbow road.
class Player : public Actor {
public:
    Ref<VirtualCamera> vcam_main;
    Ref<VirtualCamera> vcam_goal;
    int crntHP = 0;
    WeaponType crntWeaponType = WeaponType::Fist;
    Ref<Obstacle> crntObstacle;
    // An attack (AttackAndWait) is under way.
    bool isAttacking = false;
    // Set at the hit moment of the attack animation.
    bool hitFlag = false;
    float walkSpd = 1;
    // The body renderer's own material, flashed through its emission.
    std::shared_ptr<Material> bodyMaterial;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    void OnWait() override;
    void OnFight() override;
    void OnRagdoll() override;
    void Run() override;
    void Fight() override;
    void TakeDamage(int num) override;
    void ActivateRagdoll(bool isActive) override;
    void DropWeapon() override;

    void ChangeWeapon(WeaponType weaponType, bool withFx);
    void FlashBody(Color color, float duration);
    void FlashWeapon(int index, Color color, float duration);
    void ShakeCam();
    // The attack animation's hit moment.
    void OnHit();
    // One swing: waits for its hit, strikes the obstacle and, once the obstacle is beaten, walks on.
    Routine AttackAndWait();
};

} // namespace pelto
