#pragma once

namespace pelto {

// How an additional scene opened through the transition manager may be closed.
enum class SceneType {
    Default = 0,          // closed by the reset routine
    ManualUnloadOnly = 1, // closed only by an explicit UnloadScene
};

} // namespace pelto
