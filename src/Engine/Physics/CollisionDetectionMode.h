#pragma once

namespace pelto {

// How a moving body meets what it would otherwise pass through in one step: Discrete tests where it
// stands after each step; Continuous also sweeps it from where it was, so a thin fast part stops at
// the floor instead of sinking in.
enum class CollisionDetectionMode { Discrete, Continuous };

} // namespace pelto
