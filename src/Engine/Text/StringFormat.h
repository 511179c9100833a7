#pragma once

#include "Engine/Text/FormatArg.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace pelto {

// Composite formatting: "{0}", "{1:D2}", "{0,-6:F1}" stand for the arguments in order, with an optional
// width (negative: padded on the right) and a number format of NumberFormat. "{{" and "}}" are literal
// braces. Throws FormatError for a malformed format string or an argument index beyond the arguments.
struct StringFormat {
    template <class... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
        return FormatList(format, list);
    }

    static std::string FormatList(std::string_view format, std::span<const FormatArg> args);
};

} // namespace pelto
