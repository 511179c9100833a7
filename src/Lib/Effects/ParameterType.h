#pragma once

namespace pelto {

// The kinds of animator parameter a ResumeAnimator can remember.
enum class ParameterType : int { NONE = 0, BOOL = 1, FLOAT = 2, INT = 3, TRIGGER = 4 };

} // namespace pelto
