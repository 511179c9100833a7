/*
 * Starts the fight and the swing of the enemies still present; Speed goes in before the trigger,
 * so the swing begins at that tempo.
 */
#include "Game/Runner/ObstacleAfterGoal.h"

#include "Engine/Animation/Animator.h"
#include "Game/Runner/Enemy.h"

namespace pelto {

void ObstacleAfterGoal::DoAttackMotion(float speed) {
    for (const Ref<Enemy>& ref : enemies) {
        Enemy* enemy = ref.Get();
        if (!enemy) {
            continue;
        }
        StartFighting();
        if (pelto::Animator* animator = enemy->animator.Get()) {
            animator->SetFloat("Speed", speed);
            animator->SetTrigger("Attack");
        }
    }
}

} // namespace pelto
