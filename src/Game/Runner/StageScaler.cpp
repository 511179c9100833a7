/*
 * Fits a floor strip to a run along +Z, retiles its texture to the new length and moves the chest
 * past the far end.
 */
#include "Game/Runner/StageScaler.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"

namespace pelto {

void StageScaler::Awake() {
    if (!_trn) {
        _trn = transform();
    }
    if (!_renderer) {
        _renderer = GetComponent<MeshRenderer>();
    }
}

void StageScaler::SetStageScale(float length) {
    Transform& strip = _trn ? *_trn : transform();
    const float full = margin + length;
    // With margin 10 and length 100 the strip's position is 45 past the origin and its z scale
    // 110, so a mesh one unit long, pivoted at its middle, spans -10 to 100.
    strip.SetPosition(origin + Vector3::Forward() * (length * 0.5f) + Vector3::Back() * (margin * 0.5f));
    const Vector3 scale = strip.localScale();
    strip.SetLocalScale(Vector3(scale.x, scale.y, full));
    if (MeshRenderer* renderer = _renderer.Get()) {
        if (const auto material = renderer->sharedMaterial()) {
            // The material is shared, so the tiling changes for every renderer that uses it.
            material->mainTextureScale = Vector2(1, full * textureTiling);
        }
    }
    if (Transform* box = chest.Get()) {
        const Vector3 local = box->localPosition();
        box->SetPosition(Vector3(local.x, local.y, origin.z + length + chestOffset));
    }
}

} // namespace pelto
