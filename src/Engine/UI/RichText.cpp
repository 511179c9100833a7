/*
 * Splits marked-up text into runs of equal style in one pass. Parse walks the bytes and offers
 * whatever stands between '<' and the next '>' to ApplyTag, which either changes the Style and
 * lets the tag vanish, or refuses it so that it is kept as plain text. The open colours and sizes
 * are stacks whose top is in force, with the label's own values used when they are empty. Strip
 * runs the same parser, so both agree on what counts as markup.
 */
#include "Engine/UI/RichText.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace pelto {

namespace {

std::optional<Color> ParseColor(std::string_view v) {
    static constexpr std::array<std::pair<std::string_view, Color>, 10> kNames = {{
        {"black", Color::Black()},
        {"blue", Color::Blue()},
        {"cyan", Color::Cyan()},
        {"gray", Color::Gray()},
        {"green", Color::Green()},
        {"grey", Color::Gray()},
        {"magenta", Color::Magenta()},
        {"red", Color::Red()},
        {"white", Color::White()},
        {"yellow", Color::Yellow()},
    }};
    // The length check keeps a lone quote mark from counting as both the opening and the closing
    // one.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        v = v.substr(1, v.size() - 2);
    }
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) {
            return std::nullopt;
        }
        // Alpha starts at 1, so six digits give an opaque colour: "#ff8000" becomes 1, about 0.5,
        // 0 and 1.
        std::array<float, 4> channels{0, 0, 0, 1};
        for (size_t i = 0; i < v.size() / 2; ++i) {
            unsigned byte = 0;
            const char* first = v.data() + i * 2;
            auto [end, ec] = std::from_chars(first, first + 2, byte, 16);
            // from_chars stops quietly at the first bad character, so "1g" would read as 1;
            // comparing the end refuses it.
            if (ec != std::errc() || end != first + 2) {
                return std::nullopt;
            }
            channels[i] = static_cast<float>(byte) / 255.0f;
        }
        return Color(channels[0], channels[1], channels[2], channels[3]);
    }
    for (const auto& [name, color] : kNames) {
        if (v == name) {
            return color;
        }
    }
    return std::nullopt;
}

std::optional<int> ParseSize(std::string_view v) {
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole value must be a positive number that fits an int: "12px", "0", "-3" and an empty
    // value are all refused.
    if (ec != std::errc() || end != v.data() + v.size() || n <= 0) {
        return std::nullopt;
    }
    return n;
}

// Each kind of tag nests by itself, so closing a size leaves open colours alone even when the tags
// overlap. Bold needs only a depth, as it has no value.
struct Style {
    std::vector<Color> colors;
    std::vector<int> sizes;
    int bold = 0;
};

// Applies the tag `inner` (between '<' and '>') to the style; false when it is not markup.
bool ApplyTag(std::string_view inner, Style& style) {
    const bool closing = !inner.empty() && inner.front() == '/';
    if (closing) {
        inner.remove_prefix(1);
    }
    const size_t eq = inner.find('=');
    const std::string_view name = inner.substr(0, eq);
    const bool hasValue = eq != std::string_view::npos;
    const std::string_view value = hasValue ? inner.substr(eq + 1) : std::string_view();
    if (hasValue && value.empty()) {
        return false;
    }
    if (name == "b") {
        if (closing) {
            style.bold = style.bold > 0 ? style.bold - 1 : 0;
        } else {
            ++style.bold;
        }
        return true;
    }
    if (name == "color") {
        if (closing) {
            if (!style.colors.empty()) {
                style.colors.pop_back();
            }
            return true;
        }
        const std::optional<Color> c = hasValue ? ParseColor(value) : std::nullopt;
        if (!c) {
            return false;
        }
        style.colors.push_back(*c);
        return true;
    }
    if (name == "size") {
        if (closing) {
            // A stray closing tag still returns true, so it disappears from the text without
            // touching the style.
            if (!style.sizes.empty()) {
                style.sizes.pop_back();
            }
            return true;
        }
        const std::optional<int> n = hasValue ? ParseSize(value) : std::nullopt;
        if (!n) {
            return false;
        }
        style.sizes.push_back(*n);
        return true;
    }
    // Read but not drawn.
    return name == "i" || name == "material" || name == "quad";
}

} // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, Color baseColor, int baseSize) {
    std::vector<TextRun> runs;
    Style style;
    auto current = [&] {
        return TextRun{{},
                       style.colors.empty() ? baseColor : style.colors.back(),
                       style.sizes.empty() ? baseSize : style.sizes.back(),
                       style.bold > 0};
    };
    auto append = [&](std::string_view chars) {
        TextRun next = current();
        // A run is opened only when a character arrives in a new style, so "a<b></b>c" gives the
        // single run "ac".
        if (runs.empty() || runs.back().color != next.color || runs.back().size != next.size ||
            runs.back().bold != next.bold) {
            runs.push_back(std::move(next));
        }
        runs.back().text.append(chars);
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos && ApplyTag(text.substr(i + 1, close - i - 1), style)) {
                i = close + 1;
                continue;
            }
        }
        // Only the '<' is taken as text and the scan goes on right behind it, so in "<<b>" the
        // second '<' still starts a bold tag.
        append(text.substr(i, 1));
        ++i;
    }
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (const TextRun& run : Parse(text, Color::White(), 1)) {
        out += run.text;
    }
    return out;
}

} // namespace pelto
