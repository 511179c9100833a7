#pragma once

namespace pelto {

// When a sub-emitter emits: at each birth or death of its parent's particles. The collision, trigger
// and manual kinds exist for settings that name them; nothing here sets them off.
enum class ParticleSystemSubEmitterType { Birth = 0, Collision = 1, Death = 2, Trigger = 3, Manual = 4 };

} // namespace pelto
