#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Render/DrawableRegistry.h"
#include "Engine/Render/Material.h"

#include <memory>
#include <optional>
#include <vector>

namespace pelto {

// Base of the components that draw something of their object (meshes, sprites). The materials are
// shared until `material()` asks for the renderer's own copy, which later changes leave the shared one
// alone.
class Renderer : public Behaviour {
public:
    Renderer() = default;

    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // The renderer's own copy of its first material, made on first use (from the shared one, or a fresh
    // lit white material when there is none).
    Material& material();
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    bool castShadows = false;

    // Lists the renderer with its engine's drawables while it takes part.
    void OnEnable() final;
    void OnDisable() final;

protected:
    explicit Renderer(DrawableKind kind) : kind_(kind) {}

private:
    // What the renderer draws it as; a plain Renderer draws nothing.
    std::optional<DrawableKind> kind_;
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsFirst_ = false;
};

} // namespace pelto
