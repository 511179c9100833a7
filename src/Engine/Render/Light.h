#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/DrawableRegistry.h"

namespace pelto {

enum class LightType { Directional = 1 };

// A light shining along its node's forward. The renderer uses the first enabled directional light.
class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;

    // Lists the light with its engine's drawables while it takes part.
    void OnEnable() final { DrawableRegistry::Enter(*this, DrawableKind::Light); }
    void OnDisable() final { DrawableRegistry::Leave(*this); }
};

} // namespace pelto
