#pragma once

#include "Engine/Math/Color.h"

#include <string>

namespace pelto {

// A stretch of label text in one style, as the rich-text markup leaves it.
struct TextRun {
    std::string text;
    Color color;
    int size = 14;
    bool bold = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

} // namespace pelto
