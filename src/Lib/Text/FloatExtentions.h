#pragma once

#include <string>
#include <string_view>

namespace pelto {

// Seconds as clock and unit texts, a decimal floor and the standard easing curves.
//
// The time texts first round the seconds to whole milliseconds (halves away from zero) and split them
// into days, hours (0-23), minutes, seconds and milliseconds; negative times give negative parts. They
// throw std::invalid_argument for NaN and std::out_of_range beyond about 29,000 years.
struct FloatExtentions {
    static constexpr float Epsilon = 1.192093e-7f;

    // Stopwatch text mm'ss"fff, with "hh:" in front from the first hour on; whole days count as hours.
    static std::string ToTimeString(float f);
    // Clock text ss, mm:ss from the first minute on, hh:mm:ss from the first hour on; whole days count
    // as hours.
    static std::string ToTimerString(float f);

    // The leading unit without leading zeros, each following unit with two digits ("1時間02分05秒").
    // isFull keeps the units of 0 after the leading one. An empty unit text switches that unit off and
    // folds its amount into the next smaller unit.
    static std::string ToTimeString(float f, std::string_view secondsStr, std::string_view minutesStr,
                                    std::string_view hoursStr, std::string_view daysStr, bool isFull);
    // Count-down form: the seconds are shown one higher, and without isFull only the leading unit is
    // shown, one higher (2 days 5 hours is "3日").
    static std::string ToTimerString(float f, std::string_view secondsStr, std::string_view minutesStr,
                                     std::string_view hoursStr, std::string_view daysStr, bool isFull);
    static std::string ToTimeStringJ(float f, bool isFull);
    static std::string ToTimerStringJ(float f);

    // f floored to i decimals, in float: Floor(-1.25, 1) is -1.3.
    static float Floor(float f, unsigned i);

    static float EaseInQuadratic(float t);
    static float EaseOutQuadratic(float t);
    static float EaseInOutQuadratic(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
    static float EaseInOutCubic(float t);
    static float EaseInQuartic(float t);
    static float EaseOutQuartic(float t);
    static float EaseInOutQuartic(float t);
    static float EaseInQuintic(float t);
    static float EaseOutQuintic(float t);
    static float EaseInOutQuintic(float t);
    static float EaseInSinusoidal(float t);
    static float EaseOutSinusoidal(float t);
    static float EaseInOutSinusoidal(float t);
    static float EaseInCircular(float t);
    static float EaseOutCircular(float t);
    static float EaseInOutCircular(float t);
};

} // namespace pelto
