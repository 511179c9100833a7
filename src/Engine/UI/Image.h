#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Render/Sprite.h"

#include <memory>

namespace pelto {

// An interface picture; null draws nothing.
class Image : public Behaviour {
public:
    std::shared_ptr<Sprite> sprite;
};

} // namespace pelto
