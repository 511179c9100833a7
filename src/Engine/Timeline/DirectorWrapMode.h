#pragma once

namespace pelto {

// What a director does when its time reaches the timeline's end.
enum class DirectorWrapMode {
    Hold, // stays at the end, still playing
    Loop, // starts again from the beginning
    None, // stops, back at the start
};

} // namespace pelto
