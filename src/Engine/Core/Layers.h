#pragma once

#include "Engine/Core/LayerMask.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pelto {

// The engine's table of the 32 layer names, shared by the whole process like a project setting, and
// the collision matrix of the current engine.
// Layers 0..7 are the engine's own ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4,
// "UI" 5; 3, 6 and 7 stay unnamed); the game names its layers in 8..31.
class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int FirstGameLayer = 8;

    // Names a game layer; an empty name frees it again. Throws std::out_of_range for an index outside
    // 8..31 and std::invalid_argument for a name another layer already has (look-ups by name must
    // stay unambiguous).
    static void Define(int index, std::string_view name);

    // "" for an unnamed layer or an index outside 0..31.
    static const std::string& Name(int index);
    // The layer with this name, or -1.
    static int IndexOf(std::string_view name);

    // The current engine's collision matrix (see LayerCollisionMatrix): whether objects on two layers
    // meet in its physics world. Every pair meets until told otherwise, and the relation is
    // symmetric. Throws std::out_of_range for an index outside 0..31, std::logic_error with no engine.
    static void SetCollision(int a, int b, bool collide);
    // False for an index outside 0..31.
    static bool Collides(int a, int b);
    // Bit i is set when `layer` meets layer i; 0 for an index outside 0..31.
    static uint32_t CollisionMask(int layer);
    // Every pair meets again (std::logic_error with no engine).
    static void ResetCollisionMatrix();
    // Moves on every change of the matrix, so the physics world knows to refilter.
    static uint64_t CollisionMatrixVersion();
};

} // namespace pelto
