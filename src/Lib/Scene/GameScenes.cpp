/*
 * Maps each scene number to the text of its name through a switch, so the enum and the cases must
 * be extended together.
 */
#include "Lib/Scene/GameScenes.h"

#include <stdexcept>

namespace pelto {

std::string ToString(GameScenes scene) {
    switch (scene) {
    case GameScenes::TransitionManager:
        return "TransitionManager";
    case GameScenes::Main:
        return "Main";
    case GameScenes::AvatarDialog:
        return "AvatarDialog";
    case GameScenes::GetAvatarDialog:
        return "GetAvatarDialog";
    case GameScenes::UnableWatchVideoDialog:
        return "UnableWatchVideoDialog";
    case GameScenes::SettingsDialog:
        return "SettingsDialog";
    case GameScenes::SaveFailedDialog:
        return "SaveFailedDialog";
    case GameScenes::ApplicationExitConfirmDialog:
        return "ApplicationExitConfirmDialog";
    case GameScenes::DebugOption:
        return "DebugOption";
    }
    // Reached only by a number cast to the enum without a member, such as 9, which the message
    // then names.
    throw std::invalid_argument("no scene has the number " + std::to_string(static_cast<int>(scene)));
}

} // namespace pelto
