#pragma once

namespace pelto {

// The sound manager's channels.
enum class SoundType : int {
    BGM = 0,
    SE = 1,
    Voice = 2,
};

} // namespace pelto
