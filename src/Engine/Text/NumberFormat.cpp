#include "Engine/Text/NumberFormat.h"

#include "Engine/Text/FormatError.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace pelto {
namespace {

constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;
constexpr int kMaxPrecision = 99;

enum class Kind { General, Fixed, Number, Decimal, Grouped };

struct Specifier {
    Kind kind = Kind::General;
    bool lower = false; // "g" writes its exponent with a lower-case "e"
    int precision = -1; // -1 when the specifier has no digits
};

// A decimal number 0.d1d2d3... x 10^scale; digits has no leading or trailing zeros and is empty for 0.
struct Decimal {
    bool negative = false;
    std::string digits;
    int scale = 0;
};

std::string Quoted(std::string_view format) {
    return "\"" + std::string(format) + "\"";
}

Specifier ParseSpecifier(std::string_view format) {
    Specifier specifier;
    if (format.empty()) {
        return specifier;
    }
    if (format == "#,0") {
        specifier.kind = Kind::Grouped;
        return specifier;
    }
    switch (format[0]) {
    case 'G':
    case 'g':
        specifier.kind = Kind::General;
        break;
    case 'F':
    case 'f':
        specifier.kind = Kind::Fixed;
        break;
    case 'N':
    case 'n':
        specifier.kind = Kind::Number;
        break;
    case 'D':
    case 'd':
        specifier.kind = Kind::Decimal;
        break;
    default:
        throw FormatError("unknown number format " + Quoted(format));
    }
    specifier.lower = format[0] == 'g';
    const std::string_view digits = format.substr(1);
    if (digits.empty()) {
        return specifier;
    }
    int precision = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), precision);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits[0] == '-' || digits[0] == '+') {
        throw FormatError("unknown number format " + Quoted(format));
    }
    if (precision > kMaxPrecision) {
        throw FormatError("precision above " + std::to_string(kMaxPrecision) + " in number format " +
                          Quoted(format));
    }
    if (specifier.kind == Kind::General) {
        // Only the default digit counts are written; "G" with digits is not a format the game uses.
        throw FormatError("general format with a digit count " + Quoted(format) + " is not supported");
    }
    specifier.precision = precision;
    return specifier;
}

void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.scale = 0;
    }
}

// Adds one unit in the last place of d.digits; a carry out of every digit gives "1" one place higher.
void Increment(Decimal& d) {
    for (auto i = d.digits.size(); i-- > 0;) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return;
        }
        d.digits[i] = '0';
    }
    d.digits.insert(d.digits.begin(), '1');
    ++d.scale;
}

Decimal FromInteger(bool negative, uint64_t magnitude) {
    Decimal d;
    if (magnitude == 0) {
        return d;
    }
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    d.scale = static_cast<int>(d.digits.size());
    StripTrailingZeros(d);
    return d;
}

uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// "d.ddde+XX" from std::to_chars into its digits and its decimal exponent.
void SplitScientific(std::string_view text, std::string& digits, int& exponent) {
    const auto e = text.find('e');
    digits.clear();
    for (const char c : text.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    const std::string_view exp = text.substr(e + 1);
    const char* first = exp.data() + (exp[0] == '+' ? 1 : 0);
    std::from_chars(first, exp.data() + exp.size(), exponent);
}

// Whether x (positive, finite) is exactly t x 10^j. Only called for t of at most 16 digits ending in 5,
// so t is odd: an exact match needs the odd part of x, below 2^53, to hold 5^|j|, which bounds |j|.
bool IsExactly(double x, uint64_t t, int j) {
    if (j >= 0) {
        if (j > 22 || x >= 0x1p127 || x != std::floor(x)) {
            return false;
        }
        unsigned __int128 v = t;
        for (int i = 0; i < j; ++i) {
            v *= 10;
        }
        return static_cast<unsigned __int128>(x) == v;
    }
    const int n = -j;
    if (n > 23) {
        return false;
    }
    uint64_t five = 1;
    for (int i = 0; i < n; ++i) {
        five *= 5;
    }
    if (t % five != 0) {
        return false;
    }
    // x = (t / 5^n) / 2^n; scaling by a power of two is exact, and t / 5^n is below 2^53.
    return std::ldexp(x, n) == static_cast<double>(t / five);
}

// |x| to `significant` digits, rounded half away from zero. std::to_chars rounds correctly but sends an
// exact tie to the even neighbour, so a tie is found first and rounded up by hand.
Decimal FromFloating(double x, int significant) {
    Decimal d;
    if (x == 0) {
        return d;
    }
    d.negative = std::signbit(x);
    const double a = std::fabs(x);
    char buf[64];
    std::string digits;
    int exponent = 0;

    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, significant);
    SplitScientific(std::string_view(buf, r.ptr - buf), digits, exponent);
    uint64_t t = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), t);
    if (digits.back() == '5' && IsExactly(a, t, exponent - significant)) {
        d.digits = digits.substr(0, significant);
        d.scale = exponent + 1;
        Increment(d);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, significant - 1);
        SplitScientific(std::string_view(buf, r.ptr - buf), d.digits, exponent);
        d.scale = exponent + 1;
    }
    StripTrailingZeros(d);
    return d;
}

// Rounds half away from zero to `decimals` places after the point.
void RoundToDecimals(Decimal& d, int decimals) {
    const int pos = d.scale + decimals; // index of the first digit that goes
    if (pos >= static_cast<int>(d.digits.size())) {
        return;
    }
    if (pos < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    const bool up = d.digits[pos] >= '5';
    d.digits.resize(pos);
    if (up) {
        Increment(d);
    }
    StripTrailingZeros(d);
}

std::string IntegerPart(const Decimal& d) {
    if (d.scale <= 0) {
        return "0";
    }
    std::string s = d.digits.substr(0, d.scale);
    s.append(d.scale - s.size(), '0');
    return s;
}

std::string FractionPart(const Decimal& d, int decimals) {
    std::string s;
    for (int i = 0; i < decimals; ++i) {
        const int pos = d.scale + i;
        s.push_back(pos >= 0 && pos < static_cast<int>(d.digits.size()) ? d.digits[pos] : '0');
    }
    return s;
}

std::string Grouped(const std::string& integer) {
    std::string s;
    const auto n = integer.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            s.push_back(',');
        }
        s.push_back(integer[i]);
    }
    return s;
}

std::string Sign(const Decimal& d) {
    return d.negative && !d.digits.empty() ? "-" : "";
}

std::string FixedOrNumber(Decimal d, const Specifier& specifier) {
    const int decimals = specifier.precision < 0 ? 2 : specifier.precision;
    RoundToDecimals(d, decimals);
    std::string integer = IntegerPart(d);
    if (specifier.kind == Kind::Number) {
        integer = Grouped(integer);
    }
    std::string s = Sign(d) + integer;
    if (decimals > 0) {
        s += "." + FractionPart(d, decimals);
    }
    return s;
}

std::string GroupedWhole(Decimal d) {
    RoundToDecimals(d, 0);
    return Sign(d) + Grouped(IntegerPart(d));
}

// d already holds at most `significant` digits.
std::string General(const Decimal& d, int significant, bool lower) {
    if (d.digits.empty()) {
        return "0";
    }
    const int exponent = d.scale - 1;
    std::string s = Sign(d);
    if (exponent >= significant || exponent < -4) {
        s.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            s += "." + d.digits.substr(1);
        }
        s += lower ? "e" : "E";
        s += exponent < 0 ? "-" : "+";
        const std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        s += (e.size() < 2 ? "0" : "") + e;
        return s;
    }
    s += IntegerPart(d);
    if (static_cast<int>(d.digits.size()) > d.scale) {
        s += ".";
        if (d.scale < 0) {
            s.append(-d.scale, '0');
        }
        s += d.digits.substr(d.scale > 0 ? d.scale : 0);
    }
    return s;
}

std::string FormatInteger(bool negative, uint64_t magnitude, std::string_view format) {
    const Specifier specifier = ParseSpecifier(format);
    const Decimal d = FromInteger(negative, magnitude);
    switch (specifier.kind) {
    case Kind::General:
        return Sign(d) + IntegerPart(d);
    case Kind::Decimal: {
        std::string digits = IntegerPart(d);
        if (static_cast<int>(digits.size()) < specifier.precision) {
            digits.insert(0, specifier.precision - digits.size(), '0');
        }
        return Sign(d) + digits;
    }
    case Kind::Grouped:
        return GroupedWhole(d);
    case Kind::Fixed:
    case Kind::Number:
        return FixedOrNumber(d, specifier);
    }
    return {};
}

std::string FormatFloating(double value, int significant, std::string_view format) {
    const Specifier specifier = ParseSpecifier(format);
    if (specifier.kind == Kind::Decimal) {
        throw FormatError("format " + Quoted(format) + " is for integers only");
    }
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    const Decimal d = FromFloating(value, significant);
    switch (specifier.kind) {
    case Kind::General:
        return General(d, significant, specifier.lower);
    case Kind::Grouped:
        return GroupedWhole(d);
    case Kind::Fixed:
    case Kind::Number:
        return FixedOrNumber(d, specifier);
    case Kind::Decimal:
        break;
    }
    return {};
}

} // namespace

std::string NumberFormat::ToString(int32_t value, std::string_view format) {
    return ToString(static_cast<int64_t>(value), format);
}

std::string NumberFormat::ToString(int64_t value, std::string_view format) {
    return FormatInteger(value < 0, Magnitude(value), format);
}

std::string NumberFormat::ToString(uint32_t value, std::string_view format) {
    return ToString(static_cast<uint64_t>(value), format);
}

std::string NumberFormat::ToString(uint64_t value, std::string_view format) {
    return FormatInteger(false, value, format);
}

std::string NumberFormat::ToString(float value, std::string_view format) {
    // Every float is exactly a double, so the float's own digits are what is rounded.
    return FormatFloating(static_cast<double>(value), kFloatDigits, format);
}

std::string NumberFormat::ToString(double value, std::string_view format) {
    return FormatFloating(value, kDoubleDigits, format);
}

} // namespace pelto
