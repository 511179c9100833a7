/*
 * Turns a text into coloured glyph rectangles scaled to the label's font size, and keeps them
 * until an input changes. Glyphs compares the current fields with the stored key and lays the text
 * out again on a difference. Extent goes through Glyphs too, so bounds and drawing agree. Enabling
 * and disabling enter the label in the drawable registry and take it out.
 */
#include "Engine/Render/WorldText.h"

#include "Engine/Render/DrawableRegistry.h"
#include "Engine/UI/RichText.h"
#include "Engine/UI/TextLayout.h"
#include "Engine/UI/TextRun.h"

#include <algorithm>

namespace pelto {

std::string WorldText::PlainText() const {
    return supportRichText ? RichText::Strip(text) : text;
}

std::shared_ptr<Font> WorldText::face() const {
    return font ? font : Font::Default();
}

const std::vector<WorldText::Glyph>& WorldText::Glyphs() {
    std::shared_ptr<Font> drawnWith = face();
    // Asked for by every camera each frame: compare in place rather than copy the text.
    if (laidOut_ && key_.text == text && key_.fontSize == fontSize && key_.color == color &&
        key_.alignment == alignment && key_.rich == supportRichText && key_.lineSpacing == lineSpacing &&
        key_.face == drawnWith) {
        return glyphs_;
    }
    // Set before the early return below, so an empty result is remembered as well.
    laidOut_ = true;
    // The key shares ownership of the font, so `f` stays valid and a new font cannot turn up at
    // the compared address.
    key_ = Key{text, fontSize, color, alignment, supportRichText, lineSpacing, std::move(drawnWith)};
    glyphs_.clear();
    Font* f = key_.face.get();
    if (!f || !f->valid() || text.empty() || !(fontSize > 0)) {
        return glyphs_;
    }
    const std::vector<TextRun> runs = supportRichText
                                          ? RichText::Parse(text, color, kSizeUnits)
                                          : std::vector<TextRun>{TextRun{text, color, kSizeUnits, false}};
    // Laid out in atlas pixels around the origin, then brought down to one line per fontSize.
    std::vector<TextLayout::Glyph> placed;
    TextLayout::Place(*f, runs, Rect(0, 0, 0, 0),
                      {.scale = static_cast<float>(kRasterPixels) / kSizeUnits,
                       .fontSize = kSizeUnits,
                       .alignment = alignment,
                       .lineSpacing = lineSpacing,
                       .wrap = false},
                      placed);
    const float lineHeight = f->LineHeight(kRasterPixels);
    // With a line height of 40 pixels and fontSize 2, s is 0.05 and a glyph 20 pixels wide becomes
    // 1 unit wide.
    const float s = lineHeight > 0 ? fontSize / lineHeight : 0.0f;
    glyphs_.reserve(placed.size());
    for (const TextLayout::Glyph& g : placed) {
        glyphs_.push_back(
            {Rect(g.rect.x * s, g.rect.y * s, g.rect.width * s, g.rect.height * s), g.atlasRect, g.color});
    }
    return glyphs_;
}

Rect WorldText::Extent() {
    const std::vector<Glyph>& glyphs = Glyphs();
    if (glyphs.empty()) {
        return Rect(0, 0, 0, 0);
    }
    // Starts from the first glyph rather than zero, since the glyphs need not surround the origin.
    float x0 = glyphs[0].rect.xMin(), y0 = glyphs[0].rect.yMin();
    float x1 = glyphs[0].rect.xMax(), y1 = glyphs[0].rect.yMax();
    for (const Glyph& g : glyphs) {
        x0 = std::min(x0, g.rect.xMin());
        y0 = std::min(y0, g.rect.yMin());
        x1 = std::max(x1, g.rect.xMax());
        y1 = std::max(y1, g.rect.yMax());
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void WorldText::OnEnable() {
    DrawableRegistry::Enter(*this, DrawableKind::WorldText);
}

void WorldText::OnDisable() {
    DrawableRegistry::Leave(*this);
}

} // namespace pelto
