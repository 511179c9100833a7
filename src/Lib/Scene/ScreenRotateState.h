#pragma once

namespace pelto {

// Which ways the screen may turn.
enum class ScreenRotateState {
    Free = 0,
    LandscapeOnly = 1,
    PortraitOnly = 2,
};

} // namespace pelto
