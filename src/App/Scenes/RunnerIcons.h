#pragma once

#include "Engine/Math/Color.h"
#include "Game/Runner/WeaponType.h"

#include <memory>

namespace pelto {

struct Sprite;

// The runner's interface pictures, painted in code from soft-edged shapes so they stay crisp at any
// size a phone shows them: the weapon buttons (a coloured disc with the weapon drawn on it), the coin
// and heart badges, and rounded panels. Each is painted once per process and shared.
class RunnerIcons {
public:
    // Pixels across a weapon button's picture.
    static constexpr int WeaponSize = 192;

    // The weapon on its own coloured disc with a white rim.
    static const std::shared_ptr<Sprite>& Weapon(WeaponType weapon);
    // A gold coin.
    static const std::shared_ptr<Sprite>& Coin();
    // A red heart.
    static const std::shared_ptr<Sprite>& Heart();
    // A white rounded rectangle `width` x `height` pixels with corners of `radius`, to be tinted.
    static std::shared_ptr<Sprite> Rounded(int width, int height, int radius);
    // A white disc with a soft inner shade toward its bottom, to be tinted (round buttons).
    static const std::shared_ptr<Sprite>& Button();
    // The colour a weapon's disc is painted in.
    static Color WeaponColor(WeaponType weapon);
};

} // namespace pelto
