#pragma once

#include "Engine/Render/Texture2D.h"

#include <cstdint>
#include <memory>

namespace pelto {

// A picture a camera draws into instead of the screen (hold it in a std::shared_ptr). After each
// frame the renderer leaves the drawn pixels in `pixels`, so the game (or a test) can read them; a
// headless run without a renderer leaves them as they were.
class RenderTexture {
public:
    // Throws std::invalid_argument for a size outside [1, Texture2D::MaxDimension].
    RenderTexture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The last drawn picture (transparent black until drawn).
    const std::shared_ptr<Texture2D>& pixels() const { return pixels_; }
    // Counts the frames drawn into it.
    uint64_t drawnFrames = 0;

private:
    int width_;
    int height_;
    std::shared_ptr<Texture2D> pixels_;
};

} // namespace pelto
