#pragma once

#include <string>

namespace pelto {

// The scenes the game loads; each member's name is the name of its scene.
enum class GameScenes {
    TransitionManager = 0,
    Main = 1,
    AvatarDialog = 2,
    GetAvatarDialog = 3,
    UnableWatchVideoDialog = 4,
    SettingsDialog = 5,
    SaveFailedDialog = 6,
    ApplicationExitConfirmDialog = 7,
    DebugOption = 8,
};

// The member's name as text. Throws std::invalid_argument for a value outside the list.
std::string ToString(GameScenes scene);

} // namespace pelto
