#pragma once

#include "Engine/Render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pelto {

// What a render texture's pixels hold: colour with alpha, one 8-bit channel (a mask; it reads back
// as red, the other channels zero), or the depth of what was drawn (0 near to 1 far, no colour: shown
// in a material it reads as grey, and read back its `pixels` are that grey and `depthValues` the
// exact values).
enum class RenderTextureFormat { ARGB32, R8, Depth };

// A picture a camera draws into instead of the screen (hold it in a std::shared_ptr). The drawn
// picture stays on the GPU: whatever shows `pixels` (a material, the interface) is given the GPU's
// picture, the same frame. Copying it into the CPU's `pixels` waits for the GPU, so it is done only
// when asked for: on every drawn frame while `readable`, or once after RequestReadback. A picture
// that would otherwise be lost (its renderer or its render texture goes while `pixels` lives on) is
// copied out then. A headless run without a renderer leaves `pixels` as it was.
class RenderTexture {
public:
    // Throws std::invalid_argument for a size outside [1, Texture2D::MaxDimension] or a depth outside
    // [0, 32].
    RenderTexture(int width, int height, int depth = 24,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);

    int width() const { return width_; }
    int height() const { return height_; }
    // Bits of the depth buffer asked for; the renderer gives 16 bits for up to 16, else 24.
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    // Off for a picture shown at about its own size (a mask): it then has no mipmaps, which saves making
    // them after each drawing. Read when the renderer first makes the picture.
    bool useMipMap = true;
    // The picture's handle for drawing; its CPU pixels are the last picture copied back
    // (transparent black until then).
    const std::shared_ptr<Texture2D>& pixels() const { return pixels_; }
    // Counts the frames drawn into it.
    uint64_t drawnFrames = 0;

    // A Depth picture's values as last copied back with `pixels`, bottom row first (empty until then).
    std::vector<float> depthValues;
    // The copied-back depth at a pixel, from the bottom-left; 1 (far) outside the picture or before
    // any copy.
    float DepthAt(int x, int y) const;

    // Copy every drawn picture into `pixels`.
    bool readable = false;
    // Copy the next drawn picture into `pixels`, once.
    void RequestReadback() { readbackRequested_ = true; }
    bool readbackRequested() const { return readbackRequested_; }
    // For the renderer, after drawing a picture: whether to copy it, which answers a request.
    bool TakeReadback();

private:
    int width_;
    int height_;
    int depth_;
    RenderTextureFormat format_;
    std::shared_ptr<Texture2D> pixels_;
    bool readbackRequested_ = false;
};

} // namespace pelto
