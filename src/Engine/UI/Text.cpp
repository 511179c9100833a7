#include "Engine/UI/Text.h"

#include <array>
#include <string_view>

namespace pelto {

namespace {

constexpr std::array<std::string_view, 6> kTags = {"b", "i", "size", "color", "material", "quad"};

// The length of the markup tag starting at `at` ('<'), or 0 when none starts there.
size_t TagLength(std::string_view s, size_t at) {
    const size_t close = s.find('>', at);
    if (close == std::string_view::npos) {
        return 0;
    }
    std::string_view inner = s.substr(at + 1, close - at - 1);
    if (!inner.empty() && inner.front() == '/') {
        inner.remove_prefix(1);
    }
    const size_t eq = inner.find('=');
    const std::string_view name = inner.substr(0, eq);
    if (eq != std::string_view::npos && eq + 1 == inner.size()) {
        return 0; // "<size=>" names no value
    }
    for (std::string_view tag : kTags) {
        if (name == tag) {
            return close - at + 1;
        }
    }
    return 0;
}

} // namespace

std::string Text::PlainText() const {
    if (!supportRichText) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    const std::string_view s = text;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            if (size_t n = TagLength(s, i)) {
                i += n;
                continue;
            }
        }
        out.push_back(s[i]);
        ++i;
    }
    return out;
}

} // namespace pelto
