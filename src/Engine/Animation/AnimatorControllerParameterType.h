/*
 * The kinds of parameter; their values have gaps, so don't index by them.
 */
#pragma once

namespace pelto {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

} // namespace pelto
