/*
 * Keeps a whole number in `value` and shows it formatted, at once or rolled. ChangeValue and
 * CountUpAnimation both stop the count in routine_ first, so an old count cannot write over the
 * new number.
 */
#include "Lib/Text/TextWithCountUpInt.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Text/StringFormat.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <string>
#include <utility>

namespace pelto {

void TextWithCountUpInt::ChangeValue(const std::string& format, int newValue) {
    std::string shown = StringFormat::Format(format, newValue); // a bad format changes nothing
    TimedCallExtensions::SafeStopRoutine(*this, routine_);
    value = newValue;
    text = std::move(shown);
}

void TextWithCountUpInt::CountUpAnimation(const std::string& format, int toValue, float duration) {
    TimedCallExtensions::SafeStopRoutine(*this, routine_);
    // Starts from the whole number last stored, so a roll interrupted at 3.7 continues from 3.
    routine_ = _CountUpAnimation(format, value, toValue, duration);
}

RoutineHandle TextWithCountUpInt::_CountUpAnimation(const std::string& format, int oldValue, int toValue,
                                                    float duration) {
    // Formatting the end first reports a bad format to the caller rather than inside the count.
    std::string end = StringFormat::Format(format, toValue);
    if (!gameObject().activeInHierarchy()) {
        text = std::move(end);
        return nullptr;
    }
    return TimedCallExtensions::CallLerpSmooth(*this, duration, [this, format, oldValue, toValue](float t) {
        // The cast drops the fraction on either side of zero: from 0 to 10, t = 0.37 stores 3, and
        // from 0 to -10, t = 0.25 stores -2.
        value = static_cast<int>(Mathf::Lerp(static_cast<float>(oldValue), static_cast<float>(toValue), t));
        text = StringFormat::Format(format, value);
    });
}

} // namespace pelto
