#pragma once

#include <cstdint>

namespace pelto {

// What a camera renders besides its picture, for effects that read the scene's depth.
enum class DepthTextureMode : uint8_t { None = 0, Depth = 1 };

} // namespace pelto
