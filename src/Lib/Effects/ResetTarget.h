#pragma once

#include "Engine/Core/Ref.h"

#include <string>
#include <vector>

namespace pelto {

class Image;
class Renderer;

// One shader to put back by name, and where.
struct ResetTarget {
    std::string shaderName;
    std::vector<Ref<Renderer>> renderers;
    std::vector<Ref<Image>> images;
};

} // namespace pelto
