/*
 * Turns the held value into text: strings and bools ignore the specifier, while the numeric
 * alternatives go to the NumberFormat overload of their own type, which may reject the specifier.
 */
#include "Engine/Text/FormatArg.h"

#include "Engine/Text/NumberFormat.h"

namespace pelto {

std::string FormatArg::Format(std::string_view specifier) const {
    return std::visit(
        [specifier](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else {
                return NumberFormat::ToString(v, specifier);
            }
        },
        value_);
}

} // namespace pelto
