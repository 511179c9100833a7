#pragma once

namespace pelto {

// How Rigidbody::AddForce and its kin read their vector. Force and Acceleration act over the next
// physics step; Impulse and VelocityChange change the velocity at once. Acceleration and
// VelocityChange ignore the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

} // namespace pelto
