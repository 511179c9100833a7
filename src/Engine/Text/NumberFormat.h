#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelto {

// Numbers as text the way the game's runtime writes them, with one fixed culture: "," groups thousands
// and "." is the decimal point. Formats:
//   "" or "G"  general: integers in full, a float with up to 7 significant digits, a double with up
//              to 15; scientific ("1E+15", "1.5E-05") when the exponent is below -4 or reaches that
//              digit count
//   "F"k       fixed point with k decimals (k defaults to 2)
//   "N"k       like F with "," between groups of three digits
//   "D"k       integers only: at least k digits, padded with leading zeros
//   "#,0"      a whole number with "," between groups of three digits
// Floating-point values are first rounded to their 7 or 15 significant digits, and that decimal is
// then rounded half away from zero; so 1.05f with F1 gives 1.1 although the float is 1.04999995.
// A negative value whose shown digits are all zero is written without its sign ("0.00"). NaN and the
// infinities are "NaN", "Infinity" and "-Infinity" whatever the format. Letters may be lower case.
// Throws FormatError for any other format, and for D on a floating-point value.
struct NumberFormat {
    static std::string ToString(int32_t value, std::string_view format = {});
    static std::string ToString(int64_t value, std::string_view format = {});
    static std::string ToString(uint32_t value, std::string_view format = {});
    static std::string ToString(uint64_t value, std::string_view format = {});
    static std::string ToString(float value, std::string_view format = {});
    static std::string ToString(double value, std::string_view format = {});
};

} // namespace pelto
