#pragma once

#include "Engine/Core/Routine.h"
#include "Engine/UI/Text.h"

#include <string>

namespace pelto {

// A label that rolls a number between two ends the caller gives, keeping nothing but the running count.
// `format` is a composite format whose {0} receives the number ("{0} coins"). On an inactive object the
// final text is shown at once and nothing runs.
class TextWithCountUp : public Text {
public:
    void CountUpAnimation(const std::string& format, int oldCount, int count, float duration);
    void CountUpAnimation(const std::string& format, float oldCount, float count, float duration);

    // Counts with the smoothed frame time; the steps show the truncated (int) or plain (float) Lerp,
    // the completion the exact end. Returns the routine's handle.
    RoutineHandle _CountUpAnimation(const std::string& format, int oldCount, int count, float duration);
    RoutineHandle _CountUpAnimation(const std::string& format, float oldCount, float count, float duration);

private:
    RoutineHandle routine_;
};

} // namespace pelto
