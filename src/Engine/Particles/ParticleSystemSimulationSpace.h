#pragma once

namespace pelto {

// Local: particles are kept in the system's node space and move with it. World: they stay where
// they were emitted.
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };

} // namespace pelto
