#pragma once

#include "Engine/Storage/JsonValue.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pelto {

// Compact JSON text for the game's stored data. Floats are 32-bit on both sides: written in their
// shortest round-trip form as floats (0.1f is "0.1", not 0.10000000149011612) and read back with
// strtof, so a stored float comes back bit for bit.
class JsonText {
public:
    using Document = JsonValue;

    // Throws std::invalid_argument for NaN and infinities, which JSON cannot hold.
    static std::string Float(float value);
    static std::string Int(std::int64_t value);
    static std::string Bool(bool value) { return value ? "true" : "false"; }
    // A quoted, escaped string. Throws std::invalid_argument for text that is not UTF-8.
    static std::string String(std::string_view value);

    // Throws std::invalid_argument naming what is wrong and where (also for nesting deeper than
    // kMaxDepth, which no stored data comes near).
    static constexpr int kMaxDepth = 256;
    static Document Parse(std::string_view text);
};

} // namespace pelto
