/*
 * Defines a float colour with blends, brightness measures and channel-by-channel arithmetic. The
 * operators treat alpha like the other channels, and only Lerp clamps anything: it limits its
 * factor, then hands over to LerpUnclamped. Equality allows a small distance, so it isn't
 * transitive and doesn't suit hashing.
 */
#pragma once

#include <ostream>

namespace pelto {

// Linear RGBA in floats; channels are not clamped by arithmetic. Comparisons are approximate.
struct Color {
    // A default colour is transparent black, whereas the constructor given three channels sets
    // alpha to 1.
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    // Not pure yellow: green is 235/255 and blue 4/255.
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Grey() { return Gray(); }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // t clamped to [0, 1].
    static Color Lerp(Color from, Color to, float t);
    // A t outside 0 to 1 extrapolates: from 0.2 to 0.6 at t = 2 gives 0.2 + 0.4 * 2 = 1.0.
    static constexpr Color LerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    // Perceived brightness (Rec. 601 weights).
    constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Brightest of r, g, b (alpha not counted).
    constexpr float MaxColorComponent() const {
        float m = r > g ? r : g;
        return m > b ? m : b;
    }
};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
// Alpha is subtracted too, so the difference of two opaque colours has alpha 0.
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// Scales alpha as well: half of an opaque colour has alpha 0.5.
constexpr Color operator*(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a * f};
}
constexpr Color operator*(float f, Color c) {
    return c * f;
}
constexpr Color operator/(Color c, float f) {
    return {c.r / f, c.g / f, c.b / f, c.a / f};
}
// Equal when the squared channel distance is below 1e-10.
constexpr bool operator==(Color x, Color y) {
    // A single channel may differ by just under 0.00001, whose square is 1e-10. A NaN channel
    // makes a colour unequal even to itself.
    Color d = x - y;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 9.99999944e-11f;
}
constexpr bool operator!=(Color x, Color y) {
    return !(x == y);
}

// "RGBA(1.000, 0.922, 0.016, 1.000)"
std::ostream& operator<<(std::ostream& os, Color c);
void PrintTo(Color c, std::ostream* os);

} // namespace pelto
