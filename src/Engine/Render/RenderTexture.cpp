#include "Engine/Render/RenderTexture.h"

namespace pelto {

RenderTexture::RenderTexture(int width, int height)
    : width_(width), height_(height), pixels_(std::make_shared<Texture2D>(width, height)) {}

} // namespace pelto
