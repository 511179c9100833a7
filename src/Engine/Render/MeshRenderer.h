#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"

namespace pelto {

// Draws the mesh of the MeshFilter on its object at the object's placement, lit, in one colour.
class MeshRenderer : public Behaviour {
public:
    Color color{1, 1, 1, 1};
};

} // namespace pelto
