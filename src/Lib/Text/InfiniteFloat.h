#pragma once

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace pelto {

// A number far beyond float range: a float mantissa times ten to a 64-bit index. Every result is kept
// in one normal form: zero is (0, 0); magnitudes of 1 and more have an index that is a multiple of 3
// and a mantissa in [1, 1000); smaller ones a negative index and a mantissa in [1, 10). Arithmetic never
// throws: an infinite or NaN mantissa is logged and replaced by 1, keeping the index.
class InfiniteFloat {
public:
    // Unit letters per power 10^(3k), and Japanese myriad units per power 10^(4k).
    static const std::array<std::string, 6> unit;
    static const std::array<std::string, 13> unitC;

    InfiniteFloat() = default;
    // Moves the remainder of index modulo 3 into the mantissa first, then normalises.
    InfiniteFloat(float value, int64_t index);
    explicit InfiniteFloat(uint64_t value);

    static InfiniteFloat CreateInstance(float value, int64_t index);
    static InfiniteFloat Zero();
    static InfiniteFloat One();

    // Brings a mantissa and index to the normal form.
    static void ToShorten(float& value, int64_t& index);
    // Splits a double into a mantissa below 1000 in magnitude and a power of ten added to index.
    static void ToShorten(double& value, int64_t& index);

    void Reset();
    float Value() const { return value; }
    int64_t Index() const { return index; }

    friend InfiniteFloat operator+(const InfiniteFloat& a, const InfiniteFloat& b);
    friend InfiniteFloat operator-(const InfiniteFloat& a, const InfiniteFloat& b);
    friend InfiniteFloat operator*(const InfiniteFloat& a, const InfiniteFloat& b);
    friend InfiniteFloat operator/(const InfiniteFloat& a, const InfiniteFloat& b);

    friend InfiniteFloat operator+(const InfiniteFloat& a, float f);
    friend InfiniteFloat operator+(float f, const InfiniteFloat& a);
    friend InfiniteFloat operator-(const InfiniteFloat& a, float f);
    friend InfiniteFloat operator-(float f, const InfiniteFloat& a);
    friend InfiniteFloat operator*(const InfiniteFloat& a, float f);
    friend InfiniteFloat operator*(float f, const InfiniteFloat& a);
    friend InfiniteFloat operator/(const InfiniteFloat& a, float f);
    friend InfiniteFloat operator/(float f, const InfiniteFloat& a);

    // No + or - with a double: a double only scales.
    friend InfiniteFloat operator*(const InfiniteFloat& a, double d);
    friend InfiniteFloat operator*(double d, const InfiniteFloat& a);
    friend InfiniteFloat operator/(const InfiniteFloat& a, double d);
    friend InfiniteFloat operator/(double d, const InfiniteFloat& a);

    InfiniteFloat& operator+=(const InfiniteFloat& b) { return *this = *this + b; }
    InfiniteFloat& operator-=(const InfiniteFloat& b) { return *this = *this - b; }
    InfiniteFloat& operator*=(const InfiniteFloat& b) { return *this = *this * b; }
    InfiniteFloat& operator/=(const InfiniteFloat& b) { return *this = *this / b; }
    InfiniteFloat& operator+=(float f) { return *this = *this + f; }
    InfiniteFloat& operator-=(float f) { return *this = *this - f; }
    InfiniteFloat& operator*=(float f) { return *this = *this * f; }
    InfiniteFloat& operator/=(float f) { return *this = *this / f; }

    // Ordered by sign, then index, then mantissa. There is no equality: the mantissa is a float.
    friend bool operator>(const InfiniteFloat& a, const InfiniteFloat& b);
    friend bool operator>=(const InfiniteFloat& a, const InfiniteFloat& b);
    friend bool operator<(const InfiniteFloat& a, const InfiniteFloat& b);
    friend bool operator<=(const InfiniteFloat& a, const InfiniteFloat& b);
    // The float is brought to the value's scale and compared with the mantissa.
    friend bool operator>(const InfiniteFloat& a, float f);
    friend bool operator>=(const InfiniteFloat& a, float f);
    friend bool operator<(const InfiniteFloat& a, float f);
    friend bool operator<=(const InfiniteFloat& a, float f);
    friend bool operator>(float f, const InfiniteFloat& a);
    friend bool operator>=(float f, const InfiniteFloat& a);
    friend bool operator<(float f, const InfiniteFloat& a);
    friend bool operator<=(float f, const InfiniteFloat& a);

    // p = 0 gives One; a negative p gives 1 divided by the |p|-th power.
    InfiniteFloat Pow(int p) const;
    // Exp(Log() x p), by the series of each.
    InfiniteFloat Pow(float p) const;
    // Zero for a negative number.
    InfiniteFloat Sqrt() const;
    // 1 + x + x^2/2! + ... + x^50/50!.
    InfiniteFloat Exp() const;
    // The natural logarithm by halving and a 49-term series; meant for positive numbers.
    InfiniteFloat Log() const;
    static InfiniteFloat Factorial(unsigned i);
    // Whole part (toward minus infinity); numbers from 10^6 up are returned as they are.
    InfiniteFloat Floor() const;
    // Floor() as an int; beyond the int range it saturates.
    int FloorToInt() const;
    // Infinite beyond float range.
    float ToFloat() const;
    // From 10^7 up, the digits past the seventh are zeros and a result beyond 64 bits wraps; a negative
    // number gives 0.
    uint64_t ToULong() const;
    // a + (b - a) x t; t is not clamped.
    static InfiniteFloat Lerp(const InfiniteFloat& a, const InfiniteFloat& b, float t);

    // Short form with unit letters: "12.3K", "123.4M", "1.5e20"; below 10^3 the plain number, one
    // decimal floored; below 1 "5.00e-2".
    std::string ToString() const;
    std::string ToString(std::span<const std::string> unit) const;
    // decimalCount decimals, floored; numbers below 10^minIndex are written without a unit.
    std::string ToString(unsigned decimalCount, int minIndex) const;
    // As ToString(decimalCount, minIndex), but the number without a unit is a whole number and
    // anything below 1 is "0".
    std::string ToStringInt(unsigned decimalCount, int minIndex) const;
    // Japanese form with one decimal, floored: "1234.0", "1.2万", "1.5垓", "1.00極+1".
    std::string ToChineseNumerals() const;
    std::string ToChineseNumerals(std::span<const std::string> unit, const std::string& lastUnit) const;
    // As ToChineseNumerals, with whole numbers below 10^4.
    std::string ToChineseNumeralsInt() const;
    std::string ToChineseNumeralsInt(std::span<const std::string> unit, const std::string& lastUnit) const;

    friend std::ostream& operator<<(std::ostream& out, const InfiniteFloat& a) { return out << a.ToString(); }

private:
    std::string _ToString(std::span<const std::string> unit, bool isInt, unsigned decimalCount,
                          int minIndex) const;
    std::string _ToChineseNumerals(const char* zeroIndexFormat, std::span<const std::string> unit,
                                   const std::string& lastUnit, bool isInt) const;

    float value = 0.0f;
    int64_t index = 0;
};

} // namespace pelto

template <>
struct fmt::formatter<pelto::InfiniteFloat> : fmt::formatter<std::string> {
    auto format(const pelto::InfiniteFloat& a, format_context& ctx) const {
        return fmt::formatter<std::string>::format(a.ToString(), ctx);
    }
};
