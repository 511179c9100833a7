#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelto {

// Standard Base64 (RFC 4648 alphabet, '=' padding).
struct Base64 {
    // With insertLineBreaks, CR LF follows every 76 characters, never the last ones.
    static std::string Encode(std::span<const uint8_t> bytes, bool insertLineBreaks = false);
    static std::string Encode(std::string_view bytes, bool insertLineBreaks = false);

    // Skips CR, LF, tab and space anywhere, as texts copied around pick them up. Throws
    // std::invalid_argument for any other character outside the alphabet, a length that is not a
    // multiple of 4 or misplaced padding.
    static std::vector<uint8_t> Decode(std::string_view text);
};

} // namespace pelto
