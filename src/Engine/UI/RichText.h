#pragma once

#include "Engine/UI/TextRun.h"

#include <string_view>
#include <vector>

namespace pelto {

// The label markup: <color=#rrggbb>, <color=#rrggbbaa> (or a colour name such as "red") ... </color>,
// <b> ... </b>, <size=N> ... </size>; <i>, <material> and <quad> are read and have no effect. Tags nest;
// a closing tag with nothing open is dropped. A tag that is unknown, unclosed or has a bad value stays
// in the text as written.
class RichText {
public:
    // Splits `text` into runs of one style (adjacent runs differ), starting from the label's own colour
    // and size. Empty text gives no runs.
    static std::vector<TextRun> Parse(std::string_view text, Color baseColor, int baseSize);
    // The text without its markup.
    static std::string Strip(std::string_view text);
};

} // namespace pelto
