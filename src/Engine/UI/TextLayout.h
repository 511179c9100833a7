#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/TextAnchor.h"
#include "Engine/UI/TextRun.h"

#include <vector>

namespace pelto {

// Places styled runs of text as glyph pictures from a font's atlas, in pixels with y up. Interface
// labels and labels in the world share it, so both break and align lines alike.
class TextLayout {
public:
    // A glyph's picture placed in the area, before any tint is multiplied in.
    struct Glyph {
        Rect rect;
        Rect atlasRect; // in the atlas's pixels
        Color color;
    };
    struct Settings {
        // Layout units to pixels: a run of size s is drawn at an em of round(s * scale) pixels.
        float scale = 1;
        // The size of lines with nothing in them.
        int fontSize = 14;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 1;
        // Break lines that would leave the area's width (at spaces, or between Japanese characters);
        // without it lines break only at '\n'.
        bool wrap = true;
    };

    // Lines break at '\n' (and where wrapping asks); the block is placed in `area` by the alignment (an
    // empty area places it around a point). Replaces `out`.
    static void Place(Font& face, const std::vector<TextRun>& runs, Rect area, const Settings& settings,
                      std::vector<Glyph>& out);
};

} // namespace pelto
