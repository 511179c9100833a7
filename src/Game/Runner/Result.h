#pragma once

namespace pelto {

// How a runner stage ended, and the index of its caption on the result panel.
enum class Result { Clear = 0, Great = 1, Perfect = 2, Failure = 3 };

// The member's name ("Clear", "Failure", ...); "Clear" for a value outside the list.
const char* ToString(Result result);

} // namespace pelto
