#pragma once

namespace pelto {

// The kinds of enemy; also the index of an enemy's weapon among its weapon models.
enum class EnemyType { Fist = 0, Warrior = 1, Archer = 2 };

} // namespace pelto
