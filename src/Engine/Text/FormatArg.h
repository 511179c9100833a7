#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace pelto {

// One argument of a composite format: a number (written through NumberFormat), a text, a bool
// ("True"/"False") or any value with a ToString() member, which stands for its text. Texts and such
// values ignore the format specifier, as the runtime does for values that take none.
class FormatArg {
public:
    template <std::signed_integral T>
    FormatArg(T value) : value_(static_cast<int64_t>(value)) {}
    template <std::unsigned_integral T>
    FormatArg(T value) : value_(static_cast<uint64_t>(value)) {}
    // A char would otherwise pass as its code; no caller means that.
    FormatArg(char) = delete;
    FormatArg(bool value) : value_(value) {}
    FormatArg(float value) : value_(value) {}
    FormatArg(double value) : value_(value) {}
    FormatArg(const char* text) : value_(std::string(text)) {}
    FormatArg(std::string_view text) : value_(std::string(text)) {}
    FormatArg(const std::string& text) : value_(text) {}
    template <class T>
    requires requires(const T& v) {
        { v.ToString() } -> std::convertible_to<std::string>;
    }
    FormatArg(const T& value) : value_(std::string(value.ToString())) {}

    // Throws FormatError for a specifier the value's kind cannot take.
    std::string Format(std::string_view specifier) const;

private:
    std::variant<int64_t, uint64_t, bool, float, double, std::string> value_;
};

} // namespace pelto
