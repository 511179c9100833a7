/*
 * Builds a material for a shader kind, names it after that shader and sets its hide flags before
 * returning it.
 */
#include "Lib/Extensions/ShaderExtensions.h"

#include "Engine/Render/Shader.h"

#include <string>

namespace pelto {

std::shared_ptr<Material> ShaderExtensions::CreateHiddenMaterial(ShaderKind shader) {
    auto material = std::make_shared<Material>(shader, std::string(Shader::Name(shader)));
    material->hideFlags = HideFlags::HideAndDontSave;
    return material;
}

} // namespace pelto
