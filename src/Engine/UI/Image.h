#pragma once

#include "Engine/Render/Sprite.h"
#include "Engine/UI/Graphic.h"

#include <memory>

namespace pelto {

// An interface picture; null draws nothing.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
};

} // namespace pelto
