/*
 * Produces at most one quad for a picture, taking its place and scale from DrawRect and its colour
 * from the graphic's own times the caller's. Without a sprite texture the quad keeps its default
 * texture and coordinates.
 */
#include "Engine/UI/Image.h"

#include <algorithm>

namespace pelto {

void Image::AppendQuads(std::vector<Quad2D>& out, Color multiply) const {
    Quad2D q;
    q.rect = DrawRect();
    q.color = color * multiply;
    if (sprite && sprite->texture) {
        const Sprite& s = *sprite;
        const float w = static_cast<float>(s.texture->width());
        const float h = static_cast<float>(s.texture->height());
        q.texture = s.texture;
        // Turns the sprite's pixel rectangle into fractions of the texture: x 64 and width 32 in a
        // 128-wide texture give 0.5 and 0.25.
        q.uv = Rect(s.rect.x / w, s.rect.y / h, s.rect.width / w, s.rect.height / h);
    }
    q.material = material;
    if (type == Type::Filled) {
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) {
            return;
        }
        // Cut the rectangle and its texture coordinates alike, keeping the origin side.
        const bool fromFar = fillOrigin == 1;
        if (fillMethod == FillMethod::Horizontal) {
            // Shifts the start before the width shrinks, as the shift needs the full width: 200
            // wide at 0.25 moves by 150 and keeps 50.
            if (fromFar) {
                q.rect.x += q.rect.width * (1 - f);
                q.uv.x += q.uv.width * (1 - f);
            }
            q.rect.width *= f;
            q.uv.width *= f;
        } else {
            if (fromFar) {
                q.rect.y += q.rect.height * (1 - f);
                q.uv.y += q.uv.height * (1 - f);
            }
            q.rect.height *= f;
            q.uv.height *= f;
        }
    }
    out.push_back(std::move(q));
}

} // namespace pelto
