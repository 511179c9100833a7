#pragma once

#include "Engine/Render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <span>

namespace pelto {

struct TextureExtensions {
    // True for a missing or destroyed texture, and for the engine's placeholder picture (an 8x8 red
    // question mark on white) that stands in for an image that failed to load.
    static bool isBogus(const std::shared_ptr<const Texture2D>& tex);
    // Same length and the same bytes in order.
    static bool Equivalent(std::span<const uint8_t> bytes1, std::span<const uint8_t> bytes2);
};

} // namespace pelto
