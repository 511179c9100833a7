#pragma once

namespace pelto {

// What a looping tween does at the end of each loop.
enum class LoopType {
    Restart,    // jump back to the start value
    Yoyo,       // play backwards, then forwards again
    Incremental // go on from the end value by the same change each loop
};

} // namespace pelto
