/*
 * Looks up each target's shader by name and assigns it to the materials of the listed renderers
 * and images. Awake skips the work if Reset has already run, but destroys the component either
 * way.
 */
#include "Lib/Effects/ShaderResetter.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/UI/Image.h"

namespace pelto {

void ShaderResetter::Reset() {
    for (const ResetTarget& target : resetTargets) {
        const std::optional<ShaderKind> shader = Shader::Find(target.shaderName);
        if (!shader) {
            Log::Warning(target.shaderName + " not exists shader.");
            continue;
        }
        for (const Ref<Renderer>& r : target.renderers) {
            if (r) {
                if (const std::shared_ptr<Material> m = r->sharedMaterial()) {
                    m->shader = *shader;
                }
            }
        }
        for (const Ref<Image>& image : target.images) {
            if (image && image->material) {
                image->material->shader = *shader;
            }
        }
    }
    // Set even when some names were not found, so Awake does not repeat the attempt.
    reseted = true;
}

void ShaderResetter::Awake() {
    if (!reseted) {
        Reset();
    }
    Destroy(*this);
}

} // namespace pelto
