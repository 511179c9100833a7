#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/Renderer.h"

namespace pelto {

// Pushes up to three colour fields to the main colours of the renderer's first three materials
// whenever they change, late in the frame, so an animation clip can animate material colours through
// them. The renderer gets its own copies of those materials; a colour for a material it does not have
// is not applied.
class MaterialColorChanger : public Behaviour {
public:
    Color color1 = Color::White();
    Color color2 = Color::White();
    Color color3 = Color::White();
    Ref<Renderer> _renderer;
    Color prevColor1 = Color::White();
    Color prevColor2 = Color::White();
    Color prevColor3 = Color::White();

    void Awake() override;
    void LateUpdate() override;
};

} // namespace pelto
