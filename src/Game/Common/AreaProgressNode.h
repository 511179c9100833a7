#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <memory>

namespace pelto {

class Image;
class Text;
struct Sprite;

// One stage marker of the area row: its number, and a picture for the current or a cleared stage.
class AreaProgressNode : public Behaviour {
public:
    std::shared_ptr<Sprite> currentSprite;
    std::shared_ptr<Sprite> clearedSprite;
    Ref<Image> nodeImage;
    Ref<Text> text;

    // A stage neither current nor cleared keeps the picture the scene gave it.
    void Initialize(int stage, bool isCleared, bool isCurrent);
};

} // namespace pelto
