#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Game/Runner/WeaponType.h"

#include <vector>

namespace pelto {

class Collider;
class Enemy;

// Something placed across a course: the root of every obstacle template. It owns the collider on its
// own object, a trigger that whoever runs into the obstacle meets, and the enemies standing in it.
// In the runner each player blow arrives as TakeDamage with the weapon in hand; the weapon rules
// decide who falls.
class Obstacle : public Behaviour {
public:
    Ref<Collider> _collider;
    // Found among the active children on the first frame, in hierarchy order.
    std::vector<Ref<Enemy>> enemies;

    void Start() override;

    // Alive while something on it still stands in the way; an obstacle with nobody on it never is.
    virtual bool IsAlive();
    // Every enemy turns to fight whoever touched the obstacle.
    virtual void StartFighting();
    // One blow: the fist fells the first enemy still standing, the sword all of them, the hammer
    // only squashes them; the enemies' own weapons do nothing. The way clears once nobody stands.
    virtual void TakeDamage(WeaponType weaponType);
    // Clears the way: whoever runs on no longer meets the obstacle, and its enemies fall limp.
    virtual void Remove();
    // Every enemy still standing blocks.
    virtual void Guard();

protected:
    // The enemy dies, is thrown and shows the hit.
    static void HitEnemy(Enemy& enemy);
};

} // namespace pelto
