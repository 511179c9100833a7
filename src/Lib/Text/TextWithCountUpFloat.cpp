/*
 * Keeps a number in `value` and shows it formatted, either at once through ChangeValue or rolled
 * through CountUpAnimation. Both stop the count in routine_ before going on, since its steps would
 * overwrite `value` and the text.
 */
#include "Lib/Text/TextWithCountUpFloat.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Text/StringFormat.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <string>
#include <utility>

namespace pelto {

void TextWithCountUpFloat::ChangeValue(const std::string& format, float newValue) {
    std::string shown = StringFormat::Format(format, newValue); // a bad format changes nothing
    TimedCallExtensions::SafeStopRoutine(*this, routine_);
    value = newValue;
    text = std::move(shown);
}

void TextWithCountUpFloat::CountUpAnimation(const std::string& format, float toValue, float duration) {
    TimedCallExtensions::SafeStopRoutine(*this, routine_);
    // The start is read after the stop, so a roll from 0 to 10 interrupted at 4 continues from 4
    // towards its new target.
    routine_ = _CountUpAnimation(format, value, toValue, duration);
}

RoutineHandle TextWithCountUpFloat::_CountUpAnimation(const std::string& format, float oldValue,
                                                      float toValue, float duration) {
    // Formatting the end first reports a bad format to the caller rather than inside the count.
    std::string end = StringFormat::Format(format, toValue);
    if (!gameObject().activeInHierarchy()) {
        text = std::move(end);
        return nullptr;
    }
    return TimedCallExtensions::CallLerpSmooth(*this, duration, [this, format, oldValue, toValue](float t) {
        // Stored at each step so that an interrupting call finds the number reached so far.
        value = Mathf::Lerp(oldValue, toValue, t);
        text = StringFormat::Format(format, value);
    });
}

} // namespace pelto
