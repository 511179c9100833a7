#pragma once

namespace pelto {

// The states of a snowball stage. None is the value before the first change; Continue only records
// itself.
enum class GameState { None = 0, Title = 1, Continue = 2, Running = 3, Fail = 4, Goal = 5, Result = 6 };

// The member's name ("Title", "Result", ...); "None" for a value outside the list.
const char* ToString(GameState state);

} // namespace pelto
