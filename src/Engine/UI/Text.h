#pragma once

#include "Engine/UI/Graphic.h"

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

// An interface label. With rich text on, tags such as <b>, <i>, <size=40> and <color=#ff0000>
// style parts of `text`; PlainText is what remains to be read.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;

    // `text` without its markup (when rich text is on); an unknown or unclosed tag is kept as written.
    std::string PlainText() const;
};

} // namespace pelto
