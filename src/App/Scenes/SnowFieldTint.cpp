/*
 * Waits until the road's mesh has vertices, tints it once, then disables itself; it also gives up
 * at once when road or content is missing.
 */
#include "App/Scenes/SnowFieldTint.h"

#include "App/Scenes/SnowballLook.h"
#include "Engine/Render/Mesh.h"
#include "Game/Snowball/Road.h"

namespace pelto {

void SnowFieldTint::LateUpdate() {
    Road* owner = road.Get();
    if (!owner || !content) {
        SetEnabled(false);
        return;
    }
    if (!owner->mesh || owner->mesh->vertexCount() == 0) {
        return; // not made yet
    }
    SnowballLook::TintSnowField(*content, *owner->mesh, owner->xSize, owner->maxHeight);
    SetEnabled(false);
}

} // namespace pelto
