/*
 * Emits one quad over the graphic's rectangle, its colour multiplied by the caller's tint.
 */
#include "Engine/UI/RawImage.h"

namespace pelto {

void RawImage::AppendQuads(std::vector<Quad2D>& out, Color multiply) const {
    Quad2D q;
    q.rect = DrawRect();
    q.uv = uvRect;
    q.color = color * multiply;
    q.texture = texture;
    out.push_back(std::move(q));
}

} // namespace pelto
