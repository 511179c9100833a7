/*
 * Compares three colour fields with the values last applied and writes those that differ to the
 * material in the same slot. Awake records the materials' present colours as the applied ones, so
 * the first LateUpdate already writes a field that differs from its material.
 */
#include "Lib/UI/MaterialColorChanger.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Material.h"

#include <memory>
#include <vector>

namespace pelto {

void MaterialColorChanger::Awake() {
    _renderer = GetComponent<Renderer>();
    Renderer* r = _renderer.Get();
    if (!r) {
        Log::Errorf("MaterialColorChanger on '{}' has no renderer to colour", gameObject().name);
        return;
    }
    // The renderer's own copies, so a shared material keeps its colour elsewhere.
    std::vector<std::shared_ptr<Material>> own = r->sharedMaterials();
    // Slot 0 is left out because it is reached through material() instead, here and in LateUpdate.
    // Slots from 3 on keep their shared material, as no field colours them.
    for (size_t i = 1; i < own.size() && i < 3; ++i) {
        if (own[i]) {
            own[i] = std::make_shared<Material>(*own[i]);
        }
    }
    r->SetSharedMaterials(own);
    const std::vector<std::shared_ptr<Material>>& materials = r->sharedMaterials();
    // A slot without a material records the field's own value, so nothing counts as changed there
    // until the field moves.
    prevColor1 = !materials.empty() && materials[0] ? r->material().color() : color1;
    prevColor2 = materials.size() > 1 && materials[1] ? materials[1]->color() : color2;
    prevColor3 = materials.size() > 2 && materials[2] ? materials[2]->color() : color3;
}

void MaterialColorChanger::LateUpdate() {
    Renderer* r = _renderer.Get();
    if (!r) {
        return;
    }
    const Color* colors[] = {&color1, &color2, &color3};
    Color* applied[] = {&prevColor1, &prevColor2, &prevColor3};
    for (size_t i = 0; i < 3; ++i) {
        if (*colors[i] == *applied[i]) {
            continue;
        }
        const std::vector<std::shared_ptr<Material>>& materials = r->sharedMaterials();
        // The applied value is not updated here, so the colour is tried again each frame and lands
        // once the slot has a material.
        if (i >= materials.size() || !materials[i]) {
            continue;
        }
        Material& m = i == 0 ? r->material() : *materials[i];
        m.SetColorValue(*colors[i]);
        *applied[i] = *colors[i];
    }
}

} // namespace pelto
