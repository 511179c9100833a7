/*
 * Keeps a renderer's material list, swapping in a private copy of the first material on demand,
 * and enters or leaves the drawables registry as the component is enabled or disabled.
 */
#include "Engine/Render/Renderer.h"

namespace pelto {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
    } else {
        materials_[0] = std::move(m);
    }
    ownsFirst_ = false;
}

Material& Renderer::material() {
    if (materials_.empty() || !materials_[0]) {
        SetSharedMaterial(std::make_shared<Material>());
        // Set only after SetSharedMaterial, which clears the flag.
        ownsFirst_ = true;
    } else if (!ownsFirst_) {
        materials_[0] = std::make_shared<Material>(*materials_[0]);
        ownsFirst_ = true;
    }
    return *materials_[0];
}

void Renderer::OnEnable() {
    if (kind_) {
        DrawableRegistry::Enter(*this, *kind_);
    }
}

void Renderer::OnDisable() {
    DrawableRegistry::Leave(*this);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    // The new first material counts as shared, so the next material() call copies it again.
    ownsFirst_ = false;
}

} // namespace pelto
