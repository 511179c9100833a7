#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"
#include "Game/Obstacles/Obstacle.h"

#include <vector>

namespace pelto {

class Rigidbody;

// A wall with enemies inside: fist and sword glance off it, the hammer breaks it in one blow and
// its pieces fly.
class ObstacleWall : public Obstacle {
public:
    // The wall's pieces.
    std::vector<Ref<Rigidbody>> walls;

    void TakeDamage(WeaponType weaponType) override;
    void Remove() override;

    // The player's blow glances off.
    void PlayerAttackDeflect();
    // Every piece falls free and is pushed away from `pos`.
    void Explode(float force, Vector3 pos, float radius);
};

} // namespace pelto
