/*
 * Checks a render texture's depth setting and answers for its copied-back data and pending
 * readback.
 */
#include "Engine/Render/RenderTexture.h"

#include <stdexcept>
#include <string>

namespace pelto {

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : width_(width), height_(height), depth_(depth), format_(format),
      pixels_(std::make_shared<Texture2D>(width, height)) {
    // The Texture2D made in the initialiser list has already refused a bad size.
    if (depth < 0 || depth > 32) {
        throw std::invalid_argument("a render texture's depth buffer has 0 to 32 bits, not " +
                                    std::to_string(depth));
    }
}

float RenderTexture::DepthAt(int x, int y) const {
    // The count check also covers the time before any copy, when the list is still empty.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ ||
        depthValues.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
        return 1;
    }
    return depthValues[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool RenderTexture::TakeReadback() {
    const bool copy = readable || readbackRequested_;
    // A request is used up here even when `readable` already forces the copy.
    readbackRequested_ = false;
    return copy;
}

} // namespace pelto
