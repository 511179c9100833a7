#pragma once

namespace pelto {

// Sphere: from a point inside the radius, outward. Cone: from the base disc of the radius, within
// the cone's angle of the node's forward axis.
enum class ParticleSystemShapeType { Sphere = 0, Cone = 4 };

} // namespace pelto
