#pragma once

namespace pelto {

// If / IfNot test a bool or trigger; Greater, Less, Equals and NotEqual compare an int or float with
// the condition's threshold (Equals and NotEqual are for ints).
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

} // namespace pelto
