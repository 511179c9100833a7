#pragma once

#include "Engine/UI/Font.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/TextAnchor.h"
#include "Engine/UI/TextLayout.h"
#include "Engine/UI/TextRun.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

// An interface label. With rich text on, tags such as <b>, <size=40> and <color=#ff0000> style parts
// of `text` (see RichText); PlainText is what remains to be read. Lines break at '\n' and wrap at spaces
// (or between Japanese characters) to fit the rectangle's width; the block is placed by `alignment`.
// `fontSize` is in layout units. A null `font` uses Font::Default(). The parsed markup and the glyph
// layout are kept between frames and made again only when something they depend on changes.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    std::shared_ptr<Font> font;

    // `text` without its markup (when rich text is on); an unknown or unclosed tag is kept as written.
    std::string PlainText() const;

    // One quad per visible glyph, from the font's atlas.
    void AppendQuads(std::vector<Quad2D>& out, Color multiply) const override;

private:
    // The styled runs of `text`, and what they were made from.
    struct ParsedRuns {
        bool valid = false;
        std::string text;
        Color color;
        int fontSize = 0;
        bool rich = false;
        uint64_t generation = 0;
        std::vector<TextRun> runs;
    };
    // The glyphs laid out in a rectangle, and what they were laid out from.
    struct GlyphLayout {
        bool valid = false;
        uint64_t runsGeneration = 0;
        std::shared_ptr<Font> face;
        Rect area;
        float scale = 0;
        int fontSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 0;
        std::vector<TextLayout::Glyph> glyphs;
    };

    const ParsedRuns& Runs() const;
    const GlyphLayout& Layout(const std::shared_ptr<Font>& face, Rect area, float scale) const;

    mutable ParsedRuns parsed_;
    mutable GlyphLayout layout_;
};

} // namespace pelto
