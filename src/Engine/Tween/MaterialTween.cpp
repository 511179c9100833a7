/*
 * Makes tweens that animate a material's colour property, or only the alpha of its colour. The
 * Color overloads meet in the one taking a property id, which hands Tween::To a getter and a
 * setter; Fade does the same for the alpha. The lambdas capture the material weakly and lock it on
 * each call, so a tween does not keep it alive.
 */
#include "Engine/Tween/MaterialTween.h"

#include "Engine/Render/Material.h"
#include "Engine/Render/Shader.h"

#include <stdexcept>

namespace pelto {

namespace {

// Refuses null up front, since the lambdas could not tell it from a material that has died.
std::weak_ptr<Material> Checked(const std::shared_ptr<Material>& material) {
    if (!material) {
        throw std::invalid_argument("a material tween needs a material");
    }
    return material;
}

} // namespace

Tween MaterialTween::Color(const std::shared_ptr<Material>& material, pelto::Color end, float duration) {
    return Color(material, Material::ColorId(), end, duration);
}

Tween MaterialTween::Color(const std::shared_ptr<Material>& material, int propertyId, pelto::Color end,
                           float duration) {
    std::weak_ptr<Material> weak = Checked(material);
    return Tween::To(
               [weak, propertyId] {
                   auto m = weak.lock();
                   // White comes back only when the material is gone, and then the setter writes
                   // nothing.
                   return m ? m->GetColor(propertyId) : pelto::Color::White();
               },
               [weak, propertyId](pelto::Color c) {
                   if (auto m = weak.lock()) {
                       m->SetColor(propertyId, c);
                   }
               },
               end, duration)
        .SetTarget(material.get(), std::weak_ptr<const void>(material));
}

Tween MaterialTween::Color(const std::shared_ptr<Material>& material, const std::string& property,
                           pelto::Color end, float duration) {
    return Color(material, Shader::PropertyToID(property), end, duration);
}

Tween MaterialTween::Fade(const std::shared_ptr<Material>& material, float endAlpha, float duration) {
    std::weak_ptr<Material> weak = Checked(material);
    return Tween::To(
               [weak] {
                   auto m = weak.lock();
                   return m ? m->color().a : 1.0f;
               },
               [weak](float a) {
                   if (auto m = weak.lock()) {
                       // Reads the colour afresh on each step, so changes made meanwhile to red,
                       // green or blue survive the fade.
                       pelto::Color c = m->color();
                       c.a = a;
                       m->SetColorValue(c);
                   }
               },
               endAlpha, duration)
        .SetTarget(material.get(), std::weak_ptr<const void>(material));
}

} // namespace pelto
