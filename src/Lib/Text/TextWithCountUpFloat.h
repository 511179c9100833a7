#pragma once

#include "Engine/Core/Routine.h"
#include "Engine/UI/Text.h"

#include <string>

namespace pelto {

// A label that remembers the number it shows and rolls it to a new one. `format` is a composite format
// whose {0} receives the number ("{0:F1} m" for one decimal).
class TextWithCountUpFloat : public Text {
public:
    float value = 0;

    // Stops a running count and shows `newValue` at once.
    void ChangeValue(const std::string& format, float newValue);
    // Stops a running count and rolls from `value` to `toValue` over `duration` seconds.
    void CountUpAnimation(const std::string& format, float toValue, float duration);
    // Each step sets `value` to the Lerp; the last step has t = 1. On an inactive object only the text
    // shows `toValue` and the handle is null.
    RoutineHandle _CountUpAnimation(const std::string& format, float oldValue, float toValue, float duration);

private:
    RoutineHandle routine_;
};

} // namespace pelto
