#pragma once

#include "Engine/UI/Font.h"
#include "Engine/UI/Graphic.h"

#include <memory>
#include <string>

namespace pelto {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// An interface label. With rich text on, tags such as <b>, <size=40> and <color=#ff0000> style parts
// of `text` (see RichText); PlainText is what remains to be read. Lines break at '\n' and wrap at spaces
// (or between Japanese characters) to fit the rectangle's width; the block is placed by `alignment`.
// `fontSize` is in layout units. A null `font` uses Font::Default().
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
};

} // namespace pelto
