#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Renderer.h"

#include <memory>
#include <vector>

namespace pelto {

class Mesh;

// A mesh bent by a hierarchy of bone nodes. Materials as on any renderer.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
};

} // namespace pelto
