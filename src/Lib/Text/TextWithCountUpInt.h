#pragma once

#include "Engine/Core/Routine.h"
#include "Engine/UI/Text.h"

#include <string>

namespace pelto {

// A label that remembers the whole number it shows and rolls it to a new one. `format` is a composite
// format whose {0} receives the number.
class TextWithCountUpInt : public Text {
public:
    int value = 0;

    // Stops a running count and shows `newValue` at once.
    void ChangeValue(const std::string& format, int newValue);
    // Stops a running count and rolls from `value` to `toValue` over `duration` seconds.
    void CountUpAnimation(const std::string& format, int toValue, float duration);
    // Each step sets `value` to the Lerp truncated toward zero; the last step has t = 1, so the count
    // ends on `toValue`. On an inactive object only the text shows `toValue` (the stored value stays)
    // and the handle is null.
    RoutineHandle _CountUpAnimation(const std::string& format, int oldValue, int toValue, float duration);

private:
    RoutineHandle routine_;
};

} // namespace pelto
