#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/TextAnchor.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

// A label standing in the 3D scene like a sign. It reads along its node's +X and up along its node's
// +Y, and faces its node's -Z: a camera looking along the node's +Z reads it the right way round (from
// behind it shows mirrored). `fontSize` is the height of one line in the node's units; `alignment`
// places the block on the node's origin (MiddleCenter centres it there, UpperLeft hangs it down and to
// the right of it). Lines break at '\n' only. The markup is the interface labels' (RichText): colour
// tags replace `color`, and a <size=N> tag is N hundredths of `fontSize` (<size=150> is half as big
// again). A null `font` uses Font::Default(). Drawn after the opaque scene, alpha blended and depth
// tested, so walls in front of it hide it.
class WorldText : public Behaviour {
public:
    std::string text;
    float fontSize = 1;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool supportRichText = true;
    std::shared_ptr<Font> font;
    float lineSpacing = 1;

    // What a <size=N> tag is measured against: the label's own size counts this much.
    static constexpr int kSizeUnits = 100;
    // The em, in atlas pixels, the label's own size is drawn at (sharp at phone distances).
    static constexpr int kRasterPixels = 64;

    // A glyph's picture on the node's plane, in the node's units (x along +X, y along +Y).
    struct Glyph {
        Rect rect;
        Rect atlasRect; // in the atlas's pixels
        Color color;
    };

    // `text` without its markup (when rich text is on).
    std::string PlainText() const;
    // The font drawn with: `font`, else the default one.
    std::shared_ptr<Font> face() const;
    // The visible glyphs, laid out again only after something they depend on changed. Empty when there
    // is no text or no usable font.
    const std::vector<Glyph>& Glyphs();
    // Around every glyph on the node's plane; empty when there are none.
    Rect Extent();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Key {
        std::string text;
        float fontSize = 0;
        Color color;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool rich = false;
        float lineSpacing = 0;
        std::shared_ptr<Font> face;
    };

    bool laidOut_ = false;
    Key key_;
    std::vector<Glyph> glyphs_;
};

} // namespace pelto
