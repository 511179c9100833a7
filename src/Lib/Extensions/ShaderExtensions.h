#pragma once

#include "Engine/Render/Material.h"

#include <memory>

namespace pelto {

struct ShaderExtensions {
    // A new material drawn with `shader`, flagged HideAndDontSave: no scene lists, saves or unloads it,
    // and the caller owns it.
    static std::shared_ptr<Material> CreateHiddenMaterial(ShaderKind shader);
};

} // namespace pelto
