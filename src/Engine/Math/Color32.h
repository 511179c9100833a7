#pragma once

#include "Engine/Math/Color.h"

#include <cstdint>
#include <ostream>

namespace pelto {

// RGBA in bytes. Converts implicitly to and from Color, as game code mixes the two.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
    // Each channel clamped to [0, 1], scaled to 255 and rounded to nearest (halves to even); NaN gives 0.
    Color32(Color c);
    // Each byte / 255.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// "RGBA(255, 235, 4, 255)"
std::ostream& operator<<(std::ostream& os, Color32 c);

} // namespace pelto
