#pragma once

namespace pelto {

// Marks a field a field editor shows but does not let one change. Does nothing while the game runs.
struct ReadOnlyAttribute {};

} // namespace pelto
