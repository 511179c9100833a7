#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/UI/Text.h"

#include <memory>
#include <string>

namespace pelto {

class Font;

// A rich-text label standing in the 3D scene like a sign.
class WorldText : public Behaviour {
public:
    std::string text;
    float fontSize = 1;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool supportRichText = true;
    std::shared_ptr<Font> font;
};

} // namespace pelto
