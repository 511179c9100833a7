#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Tween/Tween.h"

#include <memory>
#include <string>

namespace pelto {

class Material;

// Tweens of a material's colour properties. The material is their target (Tween::Kill(material.get())
// stops them); they hold it weakly and die quietly once nothing else keeps it.
class MaterialTween {
public:
    // "_Color".
    static Tween Color(const std::shared_ptr<Material>& material, pelto::Color end, float duration);
    static Tween Color(const std::shared_ptr<Material>& material, int propertyId, pelto::Color end,
                       float duration);
    static Tween Color(const std::shared_ptr<Material>& material, const std::string& property,
                       pelto::Color end, float duration);
    // The alpha of "_Color".
    static Tween Fade(const std::shared_ptr<Material>& material, float endAlpha, float duration);
};

} // namespace pelto
