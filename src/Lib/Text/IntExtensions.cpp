/*
 * Turns integers into display text and adds small helpers for weighted draws and picking out
 * digits. The functions are static and hold no state of their own. Overloads with simpler
 * arguments forward to the one that does the work.
 */
#include "Lib/Text/IntExtensions.h"

#include "Engine/Core/Random.h"
#include "Engine/Text/StringFormat.h"

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>

namespace pelto {

int IntExtensions::RandomPlusMinus() {
    // Maps a draw of 0 to -1 and a draw of 1 to +1.
    return Random::Range(0, 2) * 2 - 1;
}

int IntExtensions::RandomChooseRatio(std::span<const int> ratioArray) {
    SystemRandom rand;
    return RandomChooseRatio(rand, ratioArray);
}

int IntExtensions::RandomChooseRatio(SystemRandom& rand, std::span<const int> ratioArray) {
    // 64 bits wide, so adding int weights does not overflow before the range check.
    int64_t sum = 0;
    for (const int ratio : ratioArray) {
        sum += ratio;
    }
    if (sum < 0) {
        return -1; // no draw is possible; a zero sum still draws, so a seeded sequence stays in step
    }
    // INT_MAX itself is refused too, because the draw needs sum + 1 as an int.
    if (sum >= INT_MAX) {
        throw std::invalid_argument("IntExtensions::RandomChooseRatio: the weights sum to " +
                                    std::to_string(sum) + ", beyond the int range");
    }
    // Starting at 1 keeps a weight of 0 from being chosen. With weights 2, 0, 3 a draw of 3 leaves
    // 1 after the first, passes the 0 and lands on index 2.
    int a = rand.Next(1, static_cast<int>(sum) + 1);
    for (size_t i = 0; i < ratioArray.size(); ++i) {
        if (ratioArray[i] >= a) {
            return static_cast<int>(i);
        }
        a -= ratioArray[i];
    }
    return -1;
}

int IntExtensions::PickUp(int value, int i) {
    if (i < 0) {
        throw std::out_of_range("IntExtensions::PickUp: digit position " + std::to_string(i) +
                                " is negative");
    }
    if (i == 0) {
        return 0;
    }
    int64_t shifted = value;
    // Stops once nothing is left, so a huge i costs little. PickUp(1234, 3) divides twice to 12
    // and returns 2.
    for (int k = 1; k < i && shifted != 0; ++k) {
        shifted /= 10;
    }
    return static_cast<int>(shifted % 10);
}

std::string IntExtensions::ToStringWithDigitCommas(int value) {
    return StringFormat::Format("{0:#,0}", value);
}

std::string IntExtensions::ToTimeString(int value) {
    // 3725 prints as "62:05".
    return StringFormat::Format("{0:D2}:{1:D2}", value / 60, value % 60);
}

std::string IntExtensions::ToChineseNumerals(int number) {
    return ToChineseNumerals(static_cast<int64_t>(number));
}

std::string IntExtensions::ToChineseNumerals(int64_t number) {
    if (number < 0) {
        return std::to_string(number);
    }
    if (number == 0) {
        return "〇";
    }
    const std::array<const char*, 10> digits{"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const std::array<const char*, 4> places{"", "十", "百", "千"};
    // int64 reaches 10^18, so the fifth group mark is the last one needed.
    const std::array<const char*, 5> groups{"", "万", "億", "兆", "京"};
    std::string s;
    int64_t a = number;
    for (int p = 0; a > 0; ++p, a /= 10) {
        const int d = static_cast<int>(a % 10);
        if (p % 4 == 0) {
            // The mark goes in before its digit because each insertion is at the front. Testing
            // the whole group, not just d, gives 100000 its mark ("十万") and skips an empty group.
            if (a % 10000 > 0) {
                s.insert(0, groups[p / 4]);
            }
            if (d != 0) {
                s.insert(0, digits[d]);
            }
        } else if (d == 1) {
            // A one before ten, hundred or thousand is left unwritten: 10 is "十".
            s.insert(0, places[p % 4]);
        } else if (d > 1) {
            s.insert(0, std::string(digits[d]) + places[p % 4]);
        }
    }
    return s;
}

std::string IntExtensions::ToMetricPrefix(uint64_t value, int /*decimalPoint*/) {
    const std::array<const char*, 9> prefixes{"", "k", "M", "G", "T", "P", "E", "Z", "Y"};
    const std::string t = StringFormat::Format("{0:#,0}", value);
    if (t.size() < 4) {
        return t;
    }
    const auto comma = t.find(',');
    // Keeps the comma and one digit after it: "1,234,567" gives "1,2", then "1.2".
    std::string head = t.substr(0, comma + 2);
    head[comma] = '.';
    // Each comma is one step of a thousand; 64 bits give at most six, which is "E".
    const auto n = static_cast<size_t>(std::count(t.begin(), t.end(), ','));
    return StringFormat::Format("{0}{1}", head, prefixes[std::min<size_t>(n, 8)]);
}

} // namespace pelto
