/*
 * Passes what happens to an obstacle on to the enemies standing in it. Start collects them, and
 * the other methods walk that list, skipping refs that give null. A blow enters through
 * TakeDamage, which strikes by weapon, then asks IsAlive whether anyone still stands and calls
 * Remove if nobody does. Start has to run first, because until then the list and the collider ref
 * may be empty.
 */
#include "Game/Obstacles/Obstacle.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/FxManager.h"

namespace pelto {

void Obstacle::Start() {
    _collider = GetComponent<Collider>();
    enemies.clear();
    for (Enemy* enemy : gameObject().GetComponentsInChildren<Enemy>()) {
        enemies.emplace_back(enemy);
    }
}

bool Obstacle::IsAlive() {
    for (const Ref<Enemy>& ref : enemies) {
        if (const Enemy* enemy = ref.Get(); enemy && enemy->isAlive) {
            return true;
        }
    }
    return false;
}

void Obstacle::StartFighting() {
    for (const Ref<Enemy>& ref : enemies) {
        if (Enemy* enemy = ref.Get()) {
            enemy->SetState(ActorState::Fight);
        }
    }
}

void Obstacle::HitEnemy(Enemy& enemy) {
    enemy.TakeDamage(1);
    if (FxManager* fx = FxManager::Instance()) {
        fx->CreateFx("Pt_Hit_enemy", enemy.transform().position() + Vector3::Up() * 0.5f);
    }
}

void Obstacle::TakeDamage(WeaponType weaponType) {
    switch (weaponType) {
    case WeaponType::Fist:
        for (const Ref<Enemy>& ref : enemies) {
            if (Enemy* enemy = ref.Get(); enemy && enemy->isAlive) {
                HitEnemy(*enemy);
                // Leaves only the loop, so one fist blow fells one enemy: three standing enemies
                // take three blows, and the third also clears the way.
                break;
            }
        }
        break;
    case WeaponType::Sword:
        for (const Ref<Enemy>& ref : enemies) {
            if (Enemy* enemy = ref.Get(); enemy && enemy->isAlive) {
                HitEnemy(*enemy);
            }
        }
        break;
    case WeaponType::Hammer:
        for (const Ref<Enemy>& ref : enemies) {
            if (Enemy* enemy = ref.Get()) {
                enemy->Flat();
            }
        }
        break;
    case WeaponType::Spear:
    case WeaponType::Bowgun:
        break;
    }
    // Checked after every weapon, so an obstacle without enemies is removed by the first blow of
    // any kind, even one that strikes nobody.
    if (!IsAlive()) {
        Remove();
    }
}

void Obstacle::Remove() {
    if (Collider* collider = _collider.Get()) {
        collider->SetEnabled(false);
    }
    // Runs over the fallen as well as the standing, as isAlive is not looked at here.
    for (const Ref<Enemy>& ref : enemies) {
        if (Enemy* enemy = ref.Get()) {
            enemy->ActivateRagdoll(true);
        }
    }
}

void Obstacle::Guard() {
    for (const Ref<Enemy>& ref : enemies) {
        if (Enemy* enemy = ref.Get(); enemy && enemy->isAlive) {
            enemy->Guard();
        }
    }
}

} // namespace pelto
