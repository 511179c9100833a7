#pragma once

#include "Engine/Math/Vector3.h"

namespace pelto {

// Questions about the current engine's navigation mesh, for game code that places things on it.
class NavMesh {
public:
    // The point of the mesh nearest to `sourcePosition` within `maxDistance`; false when there is none
    // or no mesh.
    static bool SamplePosition(Vector3 sourcePosition, Vector3* hit, float maxDistance);
    // The length of the shortest walk between the mesh points nearest to `from` and `to`; false when
    // there is no mesh or no way.
    static bool CalculatePathLength(Vector3 from, Vector3 to, float* length);
};

} // namespace pelto
