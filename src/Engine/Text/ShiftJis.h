#pragma once

#include <string_view>

namespace pelto {

// The Japanese Windows code page (Shift_JIS with its vendor extensions), as phones and fonts in Japan
// expect it: a backslash stays a backslash and a tilde a tilde.
struct ShiftJis {
    // Whether UTF-8 text comes back unchanged from encoding to Shift_JIS and decoding again. False
    // for characters the code page lacks (pictographs, most of the world's scripts) and for text
    // that is not valid UTF-8.
    static bool RoundTrips(std::string_view utf8);
};

} // namespace pelto
