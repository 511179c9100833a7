/*
 * Rolls a number in the label from one given end to another. CountUpAnimation stops the count held
 * in routine_ and stores the new one, so two counts it started do not write the text in turn.
 * _CountUpAnimation builds the routine, whose steps format the number in between and whose
 * completion writes the text made at the start.
 */
#include "Lib/Text/TextWithCountUp.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Text/StringFormat.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <string>
#include <utility>

namespace pelto {

void TextWithCountUp::CountUpAnimation(const std::string& format, int oldCount, int count, float duration) {
    if (gameObject().activeInHierarchy()) {
        TimedCallExtensions::SafeStopRoutine(*this, routine_);
        routine_ = _CountUpAnimation(format, oldCount, count, duration);
    } else {
        text = StringFormat::Format(format, count);
    }
}

void TextWithCountUp::CountUpAnimation(const std::string& format, float oldCount, float count,
                                       float duration) {
    if (gameObject().activeInHierarchy()) {
        TimedCallExtensions::SafeStopRoutine(*this, routine_);
        routine_ = _CountUpAnimation(format, oldCount, count, duration);
    } else {
        text = StringFormat::Format(format, count);
    }
}

// A direct call does not touch routine_, so stopping the returned count is up to the caller.
RoutineHandle TextWithCountUp::_CountUpAnimation(const std::string& format, int oldCount, int count,
                                                 float duration) {
    // Formatting the end first reports a bad format to the caller rather than inside the count.
    std::string end = StringFormat::Format(format, count);
    return TimedCallExtensions::CallLerpSmooth(
        *this, duration,
        [this, format, oldCount, count](float t) {
            // From 0 to 10, t = 0.25 gives 2.5 and shows 2. A float holds whole numbers exactly
            // only up to 16777216, so steps towards larger ones can be slightly off; the end text
            // is formatted from the int itself.
            const float v = Mathf::Lerp(static_cast<float>(oldCount), static_cast<float>(count), t);
            text = StringFormat::Format(format, static_cast<int>(v));
        },
        [this, end] { text = end; });
}

RoutineHandle TextWithCountUp::_CountUpAnimation(const std::string& format, float oldCount, float count,
                                                 float duration) {
    std::string end = StringFormat::Format(format, count);
    // The lambdas copy the format and both ends because they can run after this call returns, when
    // the caller's string may be gone.
    return TimedCallExtensions::CallLerpSmooth(
        *this, duration,
        [this, format, oldCount, count](float t) {
            text = StringFormat::Format(format, Mathf::Lerp(oldCount, count, t));
        },
        [this, end] { text = end; });
}

} // namespace pelto
