#pragma once

namespace pelto {

// Which clock moves a playing director.
enum class DirectorUpdateMode {
    GameTime,         // scaled frame time
    UnscaledGameTime, // unscaled frame time
    Manual,           // only Evaluate() and SetTime() move it
};

} // namespace pelto
