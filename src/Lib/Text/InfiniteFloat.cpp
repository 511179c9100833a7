/*
 * Computes with, compares and prints numbers held as a float mantissa times ten to a 64-bit index.
 * The operators work on the two fields separately and hand the raw pair to CreateInstance, where
 * ToShorten restores the normal form. Comparison and text output depend on that form: between
 * nonzero numbers of one sign, the index alone settles the order unless it is equal. Pow, Exp, Log
 * and Factorial are built from the operators, so their intermediate results are normalised too.
 * The public text methods only choose a table, a format and a decimal count for _ToString or
 * _ToChineseNumerals.
 */
#include "Lib/Text/InfiniteFloat.h"

#include "Engine/Core/Log.h"
#include "Engine/Text/NumberFormat.h"
#include "Engine/Text/StringFormat.h"
#include "Lib/Text/FloatExtentions.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace pelto {

// The position is the index divided by 3, so "M" at position 2 marks 10^6. The table's length
// decides where _ToString changes to the "e" form: with six entries that is index 18.
const std::array<std::string, 6> InfiniteFloat::unit{"", "K", "M", "B", "T", "Q"};
// The position is the power of ten divided by 4. The last entry doubles as the default lastUnit,
// and the length feeds kLastPower, so a change here moves the "+n" count in _ToChineseNumerals as
// well.
const std::array<std::string, 13> InfiniteFloat::unitC{"",   "万", "億", "兆", "京", "垓", "秭",
                                                       "穣", "溝", "澗", "正", "載", "極"};

namespace {

// Index arithmetic wraps like the runtime's 64-bit integers instead of being undefined.
int64_t Add(int64_t a, int64_t b) {
    // Unsigned addition is modular and so is the cast back, so INT64_MAX + 1 becomes INT64_MIN.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t Sub(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

int64_t Neg(int64_t a) {
    // Goes through Sub so that INT64_MIN, which has no positive counterpart, negates to itself.
    return Sub(0, a);
}

// 10 raised to x in float: the exponent passes through float, as the engine's float power takes it.
float P10(int64_t x) {
    // Past the float range the result is infinity for a large x and 0 for a very negative one.
    // Addition uses the 0 to let a far smaller operand vanish; AtScale has to deal with the
    // infinity.
    return static_cast<float>(std::pow(10.0, static_cast<double>(static_cast<float>(x))));
}

int Sign(float v) {
    return (v > 0.0f) - (v < 0.0f);
}

// Conversions saturate, as the phones' processors do, instead of being undefined out of range.
int SaturateToInt(float f) {
    if (std::isnan(f)) {
        return 0;
    }
    // INT_MAX has no exact float, but 2^31 does, so >= against it catches precisely the values
    // that do not fit.
    if (f >= 2147483648.0f) {
        return INT_MAX;
    }
    if (f <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(f);
}

uint64_t SaturateToULong(float f) {
    if (std::isnan(f) || f <= 0.0f) {
        return 0;
    }
    if (f >= 18446744073709551616.0f) {
        return UINT64_MAX;
    }
    return static_cast<uint64_t>(f);
}

// value x 10^r for the remainder r of index by 3, unless the mantissa would overflow: then the
// normalising loops take it down first and the remainder is moved in at their end.
void MoveRemainder(float& value, int64_t& index) {
    // The remainder takes the sign of index, so the index moves toward zero: (5, 4) becomes (50,
    // 3), and (5, -4) becomes (0.5, -3).
    const int64_t r = index % 3;
    if (r == 0) {
        return;
    }
    const float moved = value * P10(r);
    if (std::isinf(moved) && std::isfinite(value)) {
        return;
    }
    value = moved;
    index = Sub(index, r);
}

enum class Order { Less, Equal, Greater };

// Sign first, so that zero and negative numbers order correctly; then index, reversed for negative
// numbers; mantissas only decide between equal indices (Equal here means "compare the mantissas").
Order ByScale(const InfiniteFloat& a, const InfiniteFloat& b) {
    const int sa = Sign(a.Value());
    const int sb = Sign(b.Value());
    if (sa != sb) {
        return sa < sb ? Order::Less : Order::Greater;
    }
    if (sa == 0 || a.Index() == b.Index()) {
        return Order::Equal;
    }
    // With (-5, 3) and (-500, 0), a has the larger index but sa is negative, so the two sides of
    // == differ and the answer is Less: -5000 is below -500.
    return (a.Index() > b.Index()) == (sa > 0) ? Order::Greater : Order::Less;
}

// f at a's scale. 0 x infinity (a below 10^-38 against 0) is 0, not NaN.
float AtScale(const InfiniteFloat& a, float f) {
    // To compare (2, 3) with 1500, the float becomes 1500 x 10^-3 = 1.5 and is set against the
    // mantissa 2. An infinite result for a nonzero f still orders correctly against a finite
    // mantissa.
    const float scaled = f * P10(Neg(a.Index()));
    return std::isnan(scaled) && !std::isnan(f) ? 0.0f : scaled;
}

std::string NumberWithDecimals(float f, unsigned decimalCount) {
    return NumberFormat::ToString(f, "N" + std::to_string(decimalCount));
}

} // namespace

InfiniteFloat::InfiniteFloat(float value, int64_t index) {
    // Done here for negative indices too, which ToShorten leaves alone. (12345, 4) first becomes
    // (123450, 3), and ToShorten then makes it (123.45, 6).
    MoveRemainder(value, index);
    ToShorten(value, index);
    this->value = value;
    this->index = index;
}

InfiniteFloat::InfiniteFloat(uint64_t value) {
    int64_t index = 0;
    // Integer division drops low digits, but at least seven remain, about what a float can hold.
    // 1234567890123 goes to 1234567890, then to 1234567 with index 6, and is normalised to
    // (1.234567, 12).
    while (value > 1000000000) {
        value /= 1000;
        index += 3;
    }
    auto mantissa = static_cast<float>(static_cast<double>(value));
    ToShorten(mantissa, index);
    this->value = mantissa;
    this->index = index;
}

InfiniteFloat InfiniteFloat::CreateInstance(float value, int64_t index) {
    // Must run before the fields are set: the operators rely on this call to normalise what they
    // return, and they pass raw mantissas, infinities and NaN included.
    ToShorten(value, index);
    InfiniteFloat a;
    a.value = value;
    a.index = index;
    return a;
}

InfiniteFloat InfiniteFloat::Zero() {
    return CreateInstance(0.0f, 0);
}

InfiniteFloat InfiniteFloat::One() {
    return CreateInstance(1.0f, 0);
}

void InfiniteFloat::ToShorten(float& value, int64_t& index) {
    // Only the mantissa is replaced, so dividing (5, 3) by zero yields (1, 3). This has to come
    // first, because an infinite mantissa would never leave the shrinking loops below.
    if (std::isinf(value)) {
        Log::Warning("float value is Infinity.");
        value = 1.0f;
    } else if (std::isnan(value)) {
        Log::Warning("float value is NaN.");
        value = 1.0f;
    }
    // Makes a positive index a multiple of 3 up front, so the later steps of 3 land on 0 and do
    // not jump past it.
    if (index > 0) {
        MoveRemainder(value, index);
    }
    // Large mantissas shrink in steps of 3: (12345, 0) becomes (12.345, 3). A negative index then
    // climbs by ones until the mantissa is below 10 or the index is 0: (50, -1) becomes (5, 0).
    // Small mantissas use up a positive index first, (0.5, 3) becoming (500, 0), and only then go
    // negative, (0.05, 0) becoming (5, -2).
    if (value > 0.0f) {
        while (value >= 1000.0f) {
            value *= 0.001f;
            index = Add(index, 3);
        }
        while (value >= 10.0f && index < 0) {
            value *= 0.1f;
            index = Add(index, 1);
        }
        while (value > 0.0f && value < 1.0f && index > 0) {
            value *= 1000.0f;
            index = Sub(index, 3);
        }
        while (value > 0.0f && value < 1.0f && index <= 0) {
            value *= 10.0f;
            index = Sub(index, 1);
        }
    }
    // The same four steps mirrored for negative mantissas, with the same order and bounds; a
    // change to one block belongs in the other too.
    if (value < 0.0f) {
        while (value <= -1000.0f) {
            value *= 0.001f;
            index = Add(index, 3);
        }
        while (value <= -10.0f && index < 0) {
            value *= 0.1f;
            index = Add(index, 1);
        }
        while (value < 0.0f && value > -1.0f && index > 0) {
            value *= 1000.0f;
            index = Sub(index, 3);
        }
        while (value < 0.0f && value > -1.0f && index <= 0) {
            value *= 10.0f;
            index = Sub(index, 1);
        }
    }
    if (value == 0.0f) {
        value = 0.0f; // no negative zero
        index = 0;
        return;
    }
    if (index <= 0) {
        return;
    }
    // A remainder can still be here when the first loop lifted a negative index above 0, or when
    // MoveRemainder held back to avoid overflow.
    const int64_t r = index % 3;
    if (r != 0) {
        value *= P10(r);
        index = Sub(index, r);
        // A mantissa that came up from a negative index can pass 1000 here ((50000, -1) is 5000 at
        // index 0); it would then compare and display below smaller numbers.
        while (value >= 1000.0f || value <= -1000.0f) {
            value *= 0.001f;
            index = Add(index, 3);
        }
    }
}

// Prepares a double for the operators so that its cast to float cannot overflow: 1e40 comes out as
// about 10 with 39 added to index. The index is not grouped by 3 here; CreateInstance does that
// once the factor has been applied.
void InfiniteFloat::ToShorten(double& value, int64_t& index) {
    if (std::isinf(value)) {
        Log::Warning("double value is Infinity.");
        value = 1.0;
        return;
    }
    if (std::isnan(value)) {
        Log::Warning("double value is NaN.");
        value = 1.0;
        return;
    }
    if (value >= 0.0) {
        while (value >= 1000.0) {
            value *= 0.001;
            index = Add(index, 3);
        }
        while (value > 0.0 && value < 1.0) {
            value *= 10.0;
            index = Sub(index, 1);
        }
    } else {
        while (value <= -1000.0) {
            value *= 0.001;
            index = Add(index, 3);
        }
        while (value < 0.0 && value > -1.0) {
            value *= 10.0;
            index = Sub(index, 1);
        }
    }
}

void InfiniteFloat::Reset() {
    value = 0.0f;
    index = 0;
}

InfiniteFloat operator+(const InfiniteFloat& a, const InfiniteFloat& b) {
    // The operand with the smaller index is scaled to the larger one: (5, 3) + (500, 0) is 5 + 500
    // x 10^-3 = 5.5 at index 3.
    if (a.index > b.index) {
        return InfiniteFloat::CreateInstance(a.value + b.value * P10(Sub(b.index, a.index)), a.index);
    }
    if (b.index > a.index) {
        return InfiniteFloat::CreateInstance(a.value * P10(Sub(a.index, b.index)) + b.value, b.index);
    }
    return InfiniteFloat::CreateInstance(a.value + b.value, a.index);
}

InfiniteFloat operator-(const InfiniteFloat& a, const InfiniteFloat& b) {
    if (a.index > b.index) {
        return InfiniteFloat::CreateInstance(a.value - b.value * P10(Sub(b.index, a.index)), a.index);
    }
    if (b.index > a.index) {
        return InfiniteFloat::CreateInstance(a.value * P10(Sub(a.index, b.index)) - b.value, b.index);
    }
    return InfiniteFloat::CreateInstance(a.value - b.value, a.index);
}

InfiniteFloat operator*(const InfiniteFloat& a, const InfiniteFloat& b) {
    // Normal mantissas are below 1000 in magnitude, so their product stays under 10^6 and cannot
    // overflow. (5, 3) x (2, -1) gives (10, 2), which is normalised to (1, 3).
    return InfiniteFloat::CreateInstance(a.value * b.value, Add(a.index, b.index));
}

InfiniteFloat operator/(const InfiniteFloat& a, const InfiniteFloat& b) {
    return InfiniteFloat::CreateInstance(a.value / b.value, Sub(a.index, b.index));
}

InfiniteFloat operator+(const InfiniteFloat& a, float f) {
    // The float is brought to a's index: (2, 3) + 500 is 2 + 500 x 10^-3 = 2.5 at index 3.
    return InfiniteFloat::CreateInstance(a.value + f * P10(Neg(a.index)), a.index);
}

InfiniteFloat operator+(float f, const InfiniteFloat& a) {
    return a + f;
}

InfiniteFloat operator-(const InfiniteFloat& a, float f) {
    return InfiniteFloat::CreateInstance(a.value - f * P10(Neg(a.index)), a.index);
}

InfiniteFloat operator-(float f, const InfiniteFloat& a) {
    return InfiniteFloat::CreateInstance(f * P10(Neg(a.index)) - a.value, a.index);
}

InfiniteFloat operator*(const InfiniteFloat& a, float f) {
    return InfiniteFloat::CreateInstance(a.value * f, a.index);
}

InfiniteFloat operator*(float f, const InfiniteFloat& a) {
    return a * f;
}

InfiniteFloat operator/(const InfiniteFloat& a, float f) {
    return InfiniteFloat::CreateInstance(a.value / f, a.index);
}

InfiniteFloat operator/(float f, const InfiniteFloat& a) {
    // The reciprocal negates the index: 1 / (2, 3) is (0.5, -3), normalised to (5, -4).
    return InfiniteFloat::CreateInstance(f / a.value, Neg(a.index));
}

InfiniteFloat operator*(const InfiniteFloat& a, double d) {
    int64_t k = 0;
    InfiniteFloat::ToShorten(d, k);
    return InfiniteFloat::CreateInstance(a.value * static_cast<float>(d), Add(a.index, k));
}

InfiniteFloat operator*(double d, const InfiniteFloat& a) {
    return a * d;
}

InfiniteFloat operator/(const InfiniteFloat& a, double d) {
    int64_t k = 0;
    InfiniteFloat::ToShorten(d, k);
    return InfiniteFloat::CreateInstance(a.value / static_cast<float>(d), Sub(a.index, k));
}

InfiniteFloat operator/(double d, const InfiniteFloat& a) {
    int64_t k = 0;
    InfiniteFloat::ToShorten(d, k);
    return InfiniteFloat::CreateInstance(static_cast<float>(d) / a.value, Sub(k, a.index));
}

bool operator>(const InfiniteFloat& a, const InfiniteFloat& b) {
    const Order o = ByScale(a, b);
    return o == Order::Equal ? a.value > b.value : o == Order::Greater;
}

bool operator>=(const InfiniteFloat& a, const InfiniteFloat& b) {
    const Order o = ByScale(a, b);
    return o == Order::Equal ? a.value >= b.value : o == Order::Greater;
}

bool operator<(const InfiniteFloat& a, const InfiniteFloat& b) {
    const Order o = ByScale(a, b);
    return o == Order::Equal ? a.value < b.value : o == Order::Less;
}

bool operator<=(const InfiniteFloat& a, const InfiniteFloat& b) {
    const Order o = ByScale(a, b);
    return o == Order::Equal ? a.value <= b.value : o == Order::Less;
}

bool operator>(const InfiniteFloat& a, float f) {
    return a.value > AtScale(a, f);
}

bool operator>=(const InfiniteFloat& a, float f) {
    return a.value >= AtScale(a, f);
}

bool operator<(const InfiniteFloat& a, float f) {
    return a.value < AtScale(a, f);
}

bool operator<=(const InfiniteFloat& a, float f) {
    return a.value <= AtScale(a, f);
}

bool operator>(float f, const InfiniteFloat& a) {
    return a < f;
}

bool operator>=(float f, const InfiniteFloat& a) {
    return a <= f;
}

bool operator<(float f, const InfiniteFloat& a) {
    return a > f;
}

bool operator<=(float f, const InfiniteFloat& a) {
    return a >= f;
}

InfiniteFloat InfiniteFloat::Pow(int p) const {
    if (p == 0) {
        return One();
    }
    // Repeated multiplication, not squaring, so that every power rounds the same way.
    const int64_t times = p > 0 ? p : -static_cast<int64_t>(p);
    // Starts at the first power, so the loop multiplies |p| - 1 times and the cost grows linearly
    // with p. The count is 64-bit because |INT_MIN| does not fit an int.
    InfiniteFloat r = *this;
    for (int64_t i = 1; i < times; ++i) {
        r = r * *this;
    }
    return p > 0 ? r : 1.0f / r;
}

InfiniteFloat InfiniteFloat::Pow(float p) const {
    // Exp and Log are both series, so even a whole p given as a float is approximated and can
    // differ from Pow(int).
    return (Log() * p).Exp();
}

InfiniteFloat InfiniteFloat::Sqrt() const {
    if (value < 0.0f) {
        return Zero();
    }
    // Halving the index is exact only when it is even. For (4, 3) the other path gives 2 x
    // 3.1622777 x 10^1, about 63.2. For index -3 the shift gives -2, where a division would give
    // -1 and a root ten times too large.
    if (index % 2 == 0) {
        return CreateInstance(std::sqrt(value), index / 2);
    }
    // sqrt(10) carries the odd power; >> rounds the halved index toward minus infinity.
    return CreateInstance(std::sqrt(value), 0) * CreateInstance(3.1622777f, index >> 1);
}

InfiniteFloat InfiniteFloat::Exp() const {
    InfiniteFloat r = 1.0f + *this;
    // Pow and Factorial start afresh for each term, so one call costs about 2,500 multiplications.
    for (int i = 2; i <= 50; ++i) {
        r = r + Pow(i) / Factorial(static_cast<unsigned>(i));
    }
    return r;
}

InfiniteFloat InfiniteFloat::Log() const {
    InfiniteFloat x = *this;
    int64_t a = 0;
    // The series below needs x - 1 to be at most 1, so x is halved to 2 or less and each halving
    // is paid back as ln 2 at the end. 10 becomes 1.25 after 3 halvings: 0.2231 + 3 x 0.6931 =
    // 2.3026. A larger index means more halvings, about 3.3 per power of ten.
    while (x > 2.0f) {
        x = x / 2.0f;
        ++a;
    }
    const InfiniteFloat y = x - 1.0f;
    InfiniteFloat s = y;
    for (int i = 2; i <= 49; ++i) {
        const InfiniteFloat term = y.Pow(i) / static_cast<float>(i);
        s = i % 2 == 1 ? s + term : s - term;
    }
    return s + static_cast<float>(a) * 0.6931472f;
}

InfiniteFloat InfiniteFloat::Factorial(unsigned i) {
    // i x (i - 1)!, unrolled so that a large i cannot exhaust the stack.
    InfiniteFloat r = One();
    // The k != 0 test ends the loop when i is the largest unsigned value and ++k wraps to 0. For i
    // = 0 the body never runs and the result is One.
    for (unsigned k = 1; k <= i && k != 0; ++k) {
        r = static_cast<float>(k) * r;
    }
    return r;
}

InfiniteFloat InfiniteFloat::Floor() const {
    if (index > 5) {
        return *this;
    }
    // A negative index needs no special case: (5, -1) is 0.5 and floors to 0, (-5, -1) is -0.5 and
    // floors to -1.
    return CreateInstance(std::floor(value * P10(index)), 0);
}

int InfiniteFloat::FloorToInt() const {
    const InfiniteFloat f = Floor();
    return SaturateToInt(f.value * P10(f.index));
}

float InfiniteFloat::ToFloat() const {
    return value * P10(index);
}

uint64_t InfiniteFloat::ToULong() const {
    if (index <= 6) {
        return SaturateToULong(value * P10(index));
    }
    // Six digits are moved into the integer first, and the other powers are multiplied in exactly:
    // (1.5, 9) is 1500000, then three times ten, 1500000000. Each step adds a factor of 2, so at
    // most 64 steps bring the wrapped product to 0.
    uint64_t r = SaturateToULong(value * 1000000.0f);
    // Once the wrapped product is 0 it stays 0, so a huge index ends early.
    for (int64_t i = 6; i < index && r != 0; ++i) {
        r *= 10;
    }
    return r;
}

InfiniteFloat InfiniteFloat::Lerp(const InfiniteFloat& a, const InfiniteFloat& b, float t) {
    return a + (b - a) * t;
}

std::string InfiniteFloat::ToString() const {
    return _ToString(unit, false, 1, 3);
}

std::string InfiniteFloat::ToString(std::span<const std::string> unit) const {
    // The parameter hides the static table of the same name, so the caller's units are the ones
    // used.
    return _ToString(unit, false, 1, 3);
}

std::string InfiniteFloat::ToString(unsigned decimalCount, int minIndex) const {
    return _ToString(unit, false, decimalCount, minIndex);
}

std::string InfiniteFloat::ToStringInt(unsigned decimalCount, int minIndex) const {
    return _ToString(unit, true, decimalCount, minIndex);
}

std::string InfiniteFloat::ToChineseNumerals() const {
    return ToChineseNumerals(unitC, unitC.back());
}

std::string InfiniteFloat::ToChineseNumerals(std::span<const std::string> unit,
                                             const std::string& lastUnit) const {
    return _ToChineseNumerals("{0:F1}", unit, lastUnit, false);
}

std::string InfiniteFloat::ToChineseNumeralsInt() const {
    return ToChineseNumeralsInt(unitC, unitC.back());
}

std::string InfiniteFloat::ToChineseNumeralsInt(std::span<const std::string> unit,
                                                const std::string& lastUnit) const {
    return _ToChineseNumerals("{0:F0}", unit, lastUnit, true);
}

std::string InfiniteFloat::_ToString(std::span<const std::string> unit, bool isInt, unsigned decimalCount,
                                     int minIndex) const {
    // A number below 1 has a negative e, so a minIndex of 0 or more guarantees that it takes the
    // branch below. Otherwise index / 3 could become a negative position in the unit table.
    if (minIndex < 0) {
        throw std::invalid_argument("InfiniteFloat::ToString: minIndex " + std::to_string(minIndex) +
                                    " is negative");
    }
    float m = value;
    int64_t e = index;
    // m and e are the number with one digit before the point: (12.3, 3) gives 1.23 and 4. minIndex
    // is compared with this true power of ten, not with the grouped index.
    while (m >= 10.0f || m <= -10.0f) {
        m *= 0.1f;
        e = Add(e, 1);
    }
    if (e < minIndex) {
        if (index < 0) {
            if (isInt) {
                return "0";
            }
            return StringFormat::Format("{0:F2}e{1}", FloatExtentions::Floor(value, 2), index);
        }
        const float x = value * P10(index);
        if (isInt) {
            return StringFormat::Format("{0:N0}", FloatExtentions::Floor(x, 1));
        }
        return NumberWithDecimals(FloatExtentions::Floor(x, decimalCount), decimalCount);
    }
    // (12.3, 3) takes unit 1 and prints "12.3K"; (150, 18) asks for unit 6, past the default
    // table, and prints m and e as "1.5e20".
    const int64_t u = index / 3;
    if (u < static_cast<int64_t>(unit.size())) {
        return StringFormat::Format(
            "{0}{1}", NumberWithDecimals(FloatExtentions::Floor(value, decimalCount), decimalCount),
            unit[static_cast<size_t>(u)]);
    }
    return StringFormat::Format("{0}e{1}",
                                NumberWithDecimals(FloatExtentions::Floor(m, decimalCount), decimalCount), e);
}

std::string InfiniteFloat::_ToChineseNumerals(const char* zeroIndexFormat, std::span<const std::string> unit,
                                              const std::string& lastUnit, bool isInt) const {
    if (index < 0) {
        if (isInt) {
            return StringFormat::Format(zeroIndexFormat, 0);
        }
        // Below 1 the one-decimal form floors like the rest: 0.05 is "0.0", -0.05 is "-0.1".
        return StringFormat::Format(zeroIndexFormat, FloatExtentions::Floor(ToFloat(), 1));
    }
    if (index == 0) {
        return StringFormat::Format(zeroIndexFormat, FloatExtentions::Floor(value, 1));
    }
    float m = value;
    int64_t e = index;
    // The stored index counts in thousands but the units in ten thousands, so the number is first
    // reduced to one leading digit and then split again by 4.
    while (m >= 10.0f || m <= -10.0f) {
        m *= 0.1f;
        e = Add(e, 1);
    }
    const int64_t q = e / 4;
    const int64_t r = e % 4;
    if (q < static_cast<int64_t>(unit.size())) {
        // (123.45, 3) has e = 5, so q = 1 and r = 1: 12.345 x 10 floors to 123 and prints as
        // "12.3万". Flooring before the format keeps its rounding from raising the digit.
        const float x = std::floor(m * P10(r) * 10.0f) * 0.1f;
        if (q == 0) {
            return StringFormat::Format(zeroIndexFormat, x);
        }
        // The whole-number form also keeps its decimal here; zeroIndexFormat applies only below
        // the first unit.
        return StringFormat::Format("{0:F1}{1}", x, unit[static_cast<size_t>(q)]);
    }
    // The count after "+" is of powers of ten beyond the last myriad unit of the full table.
    constexpr int64_t kLastPower = 4 * static_cast<int64_t>(std::tuple_size_v<decltype(unitC)>) - 1;
    // kLastPower is 4 x 13 - 1 = 51, so 10^52 prints "+1".
    return StringFormat::Format("{0:F2}{1}+{2}", FloatExtentions::Floor(m, 2), lastUnit, Sub(e, kLastPower));
}

} // namespace pelto
