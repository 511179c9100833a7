/*
 * Shows an InfiniteFloat through DisplayString and a caller's format, at once or rolled over time.
 * ChangeValue and CountUpAnimation stop the count in routine_ first, because its steps write both
 * `value` and the text. Jumps, steps and end text all go through DisplayString, so they share one
 * notation.
 */
#include "Lib/Text/TextWithCountUpInfiniteFloat.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Text/StringFormat.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <string>
#include <utility>

namespace pelto {

std::string TextWithCountUpInfiniteFloat::DisplayString(const InfiniteFloat& v) const {
    if (isFloat) {
        return isChineseNumerals ? v.ToChineseNumerals() : v.ToString();
    }
    // decimalCount and minUnitIndex matter only in this last case, with both flags off.
    return isChineseNumerals ? v.ToChineseNumeralsInt() : v.ToStringInt(decimalCount, minUnitIndex);
}

void TextWithCountUpInfiniteFloat::ChangeValue(const std::string& format, const InfiniteFloat& newValue) {
    std::string shown = StringFormat::Format(format, DisplayString(newValue)); // a bad format changes nothing
    TimedCallExtensions::SafeStopRoutine(*this, routine_);
    value = newValue;
    text = std::move(shown);
}

void TextWithCountUpInfiniteFloat::CountUpAnimation(const std::string& format, const InfiniteFloat& toValue,
                                                    float duration) {
    TimedCallExtensions::SafeStopRoutine(*this, routine_);
    // `value` is passed by copy, so the steps can overwrite the member while the start of the roll
    // stays fixed.
    routine_ = _CountUpAnimation(format, value, toValue, duration);
}

RoutineHandle TextWithCountUpInfiniteFloat::_CountUpAnimation(const std::string& format,
                                                              InfiniteFloat oldValue, InfiniteFloat toValue,
                                                              float duration) {
    // Formatting the end first reports a bad format to the caller rather than inside the count.
    std::string end = StringFormat::Format(format, DisplayString(toValue));
    if (!gameObject().activeInHierarchy()) {
        // Only the label is written here; `value` keeps its old number.
        text = std::move(end);
        return nullptr;
    }
    return TimedCallExtensions::CallLerpSmooth(*this, duration, [this, format, oldValue, toValue](float t) {
        value = InfiniteFloat::Lerp(oldValue, toValue, t);
        // The flags are read again at each step, so changing one during a count changes the
        // notation from the next step on.
        text = StringFormat::Format(format, DisplayString(value));
    });
}

} // namespace pelto
