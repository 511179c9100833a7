#pragma once

namespace pelto {

// What the runner's fighters hold. The player's weapon buttons, weapon models and speed tables are
// indexed by this value; spear and bowgun are the enemies' own.
enum class WeaponType { Fist = 0, Sword = 1, Hammer = 2, Spear = 3, Bowgun = 4 };

inline constexpr int WeaponTypeCount = 5;

} // namespace pelto
