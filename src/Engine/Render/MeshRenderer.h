#pragma once

#include "Engine/Render/Renderer.h"

namespace pelto {

// Draws the mesh of the MeshFilter on its object at the object's placement with its material.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(DrawableKind::Mesh) {}
};

} // namespace pelto
