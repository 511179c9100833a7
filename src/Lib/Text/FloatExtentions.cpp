/*
 * Turns seconds into display texts, floors floats to a number of decimals and evaluates easing
 * curves. The time texts all go through one split into whole-millisecond parts, so they agree on
 * rounding and on which input they reject. Unit texts for elapsed time and for count-downs share
 * one builder and differ by a flag. The easing curves are pure functions that run from 0 at t = 0
 * to 1 at t = 1 and don't clamp t.
 */
#include "Lib/Text/FloatExtentions.h"

#include "Engine/Text/NumberFormat.h"
#include "Engine/Text/StringFormat.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace pelto {
namespace {

constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr int64_t kMsPerDay = 24 * kMsPerHour;
// The longest time span the runtime holds, in milliseconds (2^63 - 1 ticks of 100 ns).
constexpr double kMaxMilliseconds = 922337203685477.0;

// Parts of one time span. The hours start again with each day, while totalHours counts whole days
// in as well, for the clock texts that have no day field.
struct TimeParts {
    int64_t days = 0;
    int64_t hours = 0; // 0-23
    int64_t minutes = 0;
    int64_t seconds = 0;
    int64_t milliseconds = 0;
    int64_t totalHours = 0;
};

// Each part is the total divided by its unit, then reduced by how many of them fill the next
// larger one. 3725.5 s is 3725500 ms, which gives 1 hour, 62 % 60 = 2 minutes, 3725 % 60 = 5
// seconds and 500 ms.
TimeParts Split(float f) {
    if (std::isnan(f)) {
        throw std::invalid_argument("FloatExtentions: a time of NaN seconds");
    }
    const double ms = std::round(static_cast<double>(f) * 1000.0);
    // Infinity is rejected here too. The test must come before the cast, because converting a
    // double outside the integer's range is undefined.
    if (!(std::fabs(ms) <= kMaxMilliseconds)) {
        throw std::out_of_range("FloatExtentions: a time of " + NumberFormat::ToString(f) +
                                " seconds is beyond the range of a time span");
    }
    const auto total = static_cast<int64_t>(ms);
    TimeParts t;
    t.days = total / kMsPerDay;
    t.hours = total / kMsPerHour % 24;
    t.minutes = total / kMsPerMinute % 60;
    t.seconds = total / kMsPerSecond % 60;
    t.milliseconds = total % kMsPerSecond;
    t.totalHours = total / kMsPerHour;
    return t;
}

// Walks from days down to seconds, either appending a unit to q or folding its amount into the
// next smaller one. While q is empty, no larger unit has been written yet.
std::string UnitText(float f, std::string_view secondsStr, std::string_view minutesStr,
                     std::string_view hoursStr, std::string_view daysStr, bool isFull, bool countDown) {
    const TimeParts t = Split(f);
    int64_t hours = t.hours;
    int64_t minutes = t.minutes;
    int64_t seconds = t.seconds;
    // A count-down without isFull shows only its leading unit, rounded up by one.
    const bool leadingOnly = countDown && !isFull;
    std::string q;
    // The first unit is written plain and later ones are padded to two digits, as in 1 and then
    // 02.
    const auto append = [&q](int64_t amount, std::string_view unit) {
        q = q.empty() ? StringFormat::Format("{0}{1}", amount, unit)
                      : StringFormat::Format("{0}{1:D2}{2}", q, amount, unit);
    };

    // Folding can cascade: 1 day 2 hours becomes 26 hours, and with the hours switched off as
    // well, 1560 minutes.
    if (daysStr.empty()) {
        hours += t.days * 24;
    } else if (t.days > 0) {
        if (leadingOnly) {
            return StringFormat::Format("{0}{1}", t.days + 1, daysStr);
        }
        q = StringFormat::Format("{0}{1}", t.days, daysStr);
    }
    // A zero amount is written only in full form and after a larger unit. 1 day and 5 minutes
    // shows 00 hours in full form and otherwise goes from days straight to 05 minutes.
    if (hoursStr.empty()) {
        minutes += hours * 60;
    } else if (hours > 0 || (isFull && !q.empty())) {
        // 90 minutes has the leading amount 1 hour, so a count-down returns 2 hours here and drops
        // the rest.
        if (leadingOnly) {
            return StringFormat::Format("{0}{1}", hours + 1, hoursStr);
        }
        append(hours, hoursStr);
    }
    if (minutesStr.empty()) {
        seconds += minutes * 60;
    } else if (minutes > 0 || (isFull && !q.empty())) {
        if (leadingOnly) {
            return StringFormat::Format("{0}{1}", minutes + 1, minutesStr);
        }
        append(minutes, minutesStr);
    }
    // With no seconds unit the remaining seconds are dropped, so a time below the smallest enabled
    // unit gives an empty text.
    if (secondsStr.empty()) {
        return q;
    }
    // The test for an empty q makes a time of zero still show its seconds instead of nothing.
    if (seconds > 0 || q.empty() || isFull) {
        append(countDown ? seconds + 1 : seconds, secondsStr);
    }
    return q;
}

// 10^e in float, as the engine's float power gives it.
float Pow10(double e) {
    return static_cast<float>(std::pow(10.0, e));
}

// The engine's float trigonometry: computed in double, rounded to float.
float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

} // namespace

// 3725.5 gives 01:02'05"500. The hours come from totalHours, so they can pass 23.
std::string FloatExtentions::ToTimeString(float f) {
    const TimeParts t = Split(f);
    std::string text = StringFormat::Format("{0:D2}'{1:D2}\"{2:D3}", t.minutes, t.seconds, t.milliseconds);
    if (t.totalHours > 0) {
        text = StringFormat::Format("{0:D2}:{1}", t.totalHours, text);
    }
    return text;
}

// Milliseconds are cut off, but only after the rounding in Split: 59.9996 becomes 60000 ms and
// shows 01:00, while 59.9 shows 59.
std::string FloatExtentions::ToTimerString(float f) {
    const TimeParts t = Split(f);
    std::string text = StringFormat::Format("{0:D2}", t.seconds);
    if (t.minutes > 0 || t.totalHours > 0) {
        text = StringFormat::Format("{0:D2}:{1}", t.minutes, text);
    }
    if (t.totalHours > 0) {
        text = StringFormat::Format("{0:D2}:{1}", t.totalHours, text);
    }
    return text;
}

std::string FloatExtentions::ToTimeString(float f, std::string_view secondsStr, std::string_view minutesStr,
                                          std::string_view hoursStr, std::string_view daysStr, bool isFull) {
    return UnitText(f, secondsStr, minutesStr, hoursStr, daysStr, isFull, false);
}

std::string FloatExtentions::ToTimerString(float f, std::string_view secondsStr, std::string_view minutesStr,
                                           std::string_view hoursStr, std::string_view daysStr, bool isFull) {
    return UnitText(f, secondsStr, minutesStr, hoursStr, daysStr, isFull, true);
}

std::string FloatExtentions::ToTimeStringJ(float f, bool isFull) {
    return ToTimeString(f, "秒", "分", "時間", "日", isFull);
}

// Adds the second before the split, so it carries into the larger units: 59 shows 1 minute 00
// seconds. The count-down form above raises only the finished seconds amount and would show 60.
std::string FloatExtentions::ToTimerStringJ(float f) {
    return ToTimeStringJ(f + 1.0f, true);
}

float FloatExtentions::Floor(float f, unsigned i) {
    if (i == 0) {
        return std::floor(f);
    }
    const float scaled = std::floor(f * Pow10(i));
    // The cast comes before the minus sign because negating an unsigned value would wrap to a huge
    // exponent.
    return scaled * Pow10(-static_cast<double>(i));
}

float FloatExtentions::EaseInQuadratic(float t) {
    return t * t;
}

float FloatExtentions::EaseOutQuadratic(float t) {
    return -t * (t - 2.0f);
}

// Both halves meet at 0.5. For t = 0.75, u is 1.5 and the result is -(0.5 * -1.5 - 1) / 2 = 0.875,
// the mirror of 0.125 at t = 0.25.
float FloatExtentions::EaseInOutQuadratic(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return u * u / 2.0f;
    }
    return -((u - 1.0f) * (u - 3.0f) - 1.0f) / 2.0f;
}

float FloatExtentions::EaseInCubic(float t) {
    return t * t * t;
}

// Shifting t by -1 makes the cube run from -1 to 0, and adding 1 lifts that to 0 to 1.
float FloatExtentions::EaseOutCubic(float t) {
    const float s = t - 1.0f;
    return s * s * s + 1.0f;
}

float FloatExtentions::EaseInOutCubic(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return u * u * u / 2.0f;
    }
    const float s = u - 2.0f;
    return (s * s * s + 2.0f) / 2.0f;
}

float FloatExtentions::EaseInQuartic(float t) {
    return t * t * t * t;
}

// An even power loses the sign of s, so the curve is 1 minus the power here, where the odd powers
// add 1.
float FloatExtentions::EaseOutQuartic(float t) {
    const float s = t - 1.0f;
    return -(s * s * s * s - 1.0f);
}

float FloatExtentions::EaseInOutQuartic(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return u * u * u * u / 2.0f;
    }
    const float s = u - 2.0f;
    return -(s * s * s * s - 2.0f) / 2.0f;
}

float FloatExtentions::EaseInQuintic(float t) {
    return t * t * t * t * t;
}

float FloatExtentions::EaseOutQuintic(float t) {
    const float s = t - 1.0f;
    return s * s * s * s * s + 1.0f;
}

float FloatExtentions::EaseInOutQuintic(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return u * u * u * u * u / 2.0f;
    }
    const float s = u - 2.0f;
    return (s * s * s * s * s + 2.0f) / 2.0f;
}

float FloatExtentions::EaseInSinusoidal(float t) {
    return 1.0f - Cos(t * kHalfPi);
}

float FloatExtentions::EaseOutSinusoidal(float t) {
    return Sin(t * kHalfPi);
}

// Half a cosine wave, falling from 1 to -1, is flipped and halved to rise from 0 to 1.
float FloatExtentions::EaseInOutSinusoidal(float t) {
    return -(Cos(t * kPi) - 1.0f) / 2.0f;
}

// Follows a quarter circle. For t outside -1 to 1 the root's argument is negative and the result
// is NaN.
float FloatExtentions::EaseInCircular(float t) {
    return -(std::sqrt(1.0f - t * t) - 1.0f);
}

float FloatExtentions::EaseOutCircular(float t) {
    const float s = t - 1.0f;
    return std::sqrt(1.0f - s * s);
}

// Two quarter circles joined at 0.5. The roots stay real for t from -0.5 to 1.5.
float FloatExtentions::EaseInOutCircular(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return -(std::sqrt(1.0f - u * u) - 1.0f) / 2.0f;
    }
    const float s = u - 2.0f;
    return (std::sqrt(1.0f - s * s) + 1.0f) / 2.0f;
}

} // namespace pelto
