#pragma once

#include "Engine/Render/Material.h"

#include <optional>
#include <string>
#include <string_view>

namespace pelto {

// Names of material properties ("_MainTex", "_TexLerp") as small integers, the same for the whole
// process, so hot code can look a property up without hashing text.
class Shader {
public:
    static int PropertyToID(std::string_view name);
    // The name given to PropertyToID for that id; empty for an id never handed out.
    static std::string PropertyName(int id);

    // The program a material names by text ("Lit", "Unlit", "Transparent", "TexBlend", "Particle"), or
    // none for a name no program has.
    static std::optional<ShaderKind> Find(std::string_view name);
    static std::string_view Name(ShaderKind kind);
};

} // namespace pelto
