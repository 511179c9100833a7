#include "Engine/Render/RenderTexture.h"

namespace pelto {

RenderTexture::RenderTexture(int width, int height)
    : width_(width), height_(height), pixels_(std::make_shared<Texture2D>(width, height)) {}

bool RenderTexture::TakeReadback() {
    const bool copy = readable || readbackRequested_;
    readbackRequested_ = false;
    return copy;
}

} // namespace pelto
