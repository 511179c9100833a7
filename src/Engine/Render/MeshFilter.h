#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Render/Mesh.h"

#include <memory>

namespace pelto {

// Holds the mesh a MeshRenderer on the same object draws. The mesh is shared, not copied: whoever
// edits it in place (snow, a growing ball) is seen by the renderer through the mesh's version.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

} // namespace pelto
