/*
 * Draws a label as textured quads through two caches: Runs keeps the parsed markup, and Layout
 * keeps the glyphs placed from it. AppendQuads asks for the layout each time, then derives texture
 * coordinates and tint afresh, so neither a changed `multiply` nor a larger atlas forces a new
 * layout.
 */
#include "Engine/UI/Text.h"

#include "Engine/UI/RichText.h"
#include "Engine/UI/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pelto {

std::string Text::PlainText() const {
    return supportRichText ? RichText::Strip(text) : text;
}

const Text::ParsedRuns& Text::Runs() const {
    ParsedRuns& p = parsed_;
    // These inputs are the cache key: a new field that affects parsing must be compared here and
    // stored below, or stale runs are returned.
    if (p.valid && p.rich == supportRichText && p.fontSize == fontSize && p.color == color &&
        p.text == text) {
        return p;
    }
    p.runs = supportRichText ? RichText::Parse(text, color, fontSize)
                             : std::vector<TextRun>{TextRun{text, color, fontSize, false}};
    p.valid = true;
    p.text = text;
    p.color = color;
    p.fontSize = fontSize;
    p.rich = supportRichText;
    // Tells Layout that the runs changed, so it can compare one number instead of every run.
    ++p.generation;
    return p;
}

const Text::GlyphLayout& Text::Layout(const std::shared_ptr<Font>& face, Rect area, float scale) const {
    const ParsedRuns& parsed = Runs();
    GlyphLayout& laid = layout_;
    // The area counts with its position, not just its size, because the glyph rectangles are
    // absolute: a label that moves is laid out again.
    if (laid.valid && laid.runsGeneration == parsed.generation && laid.face == face && laid.area == area &&
        laid.scale == scale && laid.fontSize == fontSize && laid.alignment == alignment &&
        laid.lineSpacing == lineSpacing) {
        return laid;
    }
    laid.valid = true;
    laid.runsGeneration = parsed.generation;
    laid.face = face;
    laid.area = area;
    laid.scale = scale;
    laid.fontSize = fontSize;
    laid.alignment = alignment;
    laid.lineSpacing = lineSpacing;
    TextLayout::Place(
        *face, parsed.runs, area,
        {.scale = scale, .fontSize = fontSize, .alignment = alignment, .lineSpacing = lineSpacing},
        laid.glyphs);
    return laid;
}

void Text::AppendQuads(std::vector<Quad2D>& out, Color multiply) const {
    const std::shared_ptr<Font> face = font ? font : Font::Default();
    if (!face || !face->valid() || text.empty()) {
        return;
    }
    const Rect area = DrawRect();
    // A hand-placed label bumped by its node's scale grows its letters with its rectangle.
    const float bump = screenRect.height > 0 ? area.height / screenRect.height : 1.0f;
    // A 20 unit high screenRect drawn 30 high gives a bump of 1.5, so the letters are laid out at
    // 1.5 times their pixel size rather than stretched.
    const GlyphLayout& laid = Layout(face, area, pixelScale.y * bump);

    // Taken after the layout's glyphs went in: growing the atlas replaces its texture. Glyphs keep their
    // place in the atlas as it grows, so only the texture coordinates follow its size.
    const std::shared_ptr<Texture2D> atlas = face->atlas();
    const float atlasW = static_cast<float>(atlas->width());
    const float atlasH = static_cast<float>(atlas->height());
    for (const TextLayout::Glyph& g : laid.glyphs) {
        Quad2D q;
        q.rect = g.rect;
        // A glyph at x = 64 has u = 0.25 in an atlas 256 wide, but 0.125 once it is 512 wide.
        q.uv = Rect(g.atlasRect.x / atlasW, g.atlasRect.y / atlasH, g.atlasRect.width / atlasW,
                    g.atlasRect.height / atlasH);
        q.color = g.color * multiply;
        q.texture = atlas;
        out.push_back(std::move(q));
    }
}

} // namespace pelto
