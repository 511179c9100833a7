#pragma once

#include "Engine/Core/SystemRandom.h"

#include <cstdint>
#include <span>
#include <string>

namespace pelto {

// Integers as display text (kanji numerals, digit commas, minutes and seconds, metric prefixes) and a
// few small integer tools.
struct IntExtensions {
    // -1 or +1 with equal chance, from the engine's random source.
    static int RandomPlusMinus();

    // An index drawn with the chance weight / sum of all weights, from a new clock-seeded generator.
    static int RandomChooseRatio(std::span<const int> ratioArray);
    // An index drawn with the chance weight / sum of all weights: a weight of 0 is never chosen, and -1
    // means nothing could be (the weights sum to 0 or less). Throws std::invalid_argument when the
    // weights sum beyond the generator's int range.
    static int RandomChooseRatio(SystemRandom& rand, std::span<const int> ratioArray);

    // The i-th decimal digit from the right (1 is the ones digit), with the sign of value; 0 for i = 0
    // and past the highest digit. Throws std::out_of_range for a negative i.
    static int PickUp(int value, int i);

    // "1,234,567".
    static std::string ToStringWithDigitCommas(int value);
    // A count of seconds as "mm:ss"; the minutes go on past 59.
    static std::string ToTimeString(int value);

    static std::string ToChineseNumerals(int number);
    // Kanji numerals ("千二百三十四", "一億一"); 0 is "〇" and a negative number is its plain decimal text.
    static std::string ToChineseNumerals(int64_t number);

    // The leading group of three digits, a point, the next digit and the prefix: 1234567 is "1.2M";
    // below 1000 the plain number. The digits are cut, not rounded. decimalPoint takes no part.
    static std::string ToMetricPrefix(uint64_t value, int decimalPoint);
};

} // namespace pelto
