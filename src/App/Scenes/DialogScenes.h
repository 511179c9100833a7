#pragma once

#include "Engine/Math/Vector2.h"

namespace pelto {

class BackButtonManager;
class Button;
class SceneDirector;
class Transform;

// Registers the dialog scenes the game opens over Main: "SettingsDialog" (music, effects and voice
// switches and volumes, the vibration switch) and "ApplicationExitConfirmDialog" (a yes/no question
// whose yes quits). Each builds its own canvas above the stage's.
void RegisterDialogScenes(SceneDirector& scenes);

// Adds a round gear button to a title panel that opens the settings dialog over the stage; a tap on
// it never starts the stage. Placed at the panel's top-right corner unless told otherwise (an anchor
// in shares of the panel, an offset in reference units). Call it while the scene is being built.
Button& AddSettingsButton(Transform& titlePanel, Vector2 anchor = Vector2(1, 1),
                          Vector2 offset = Vector2(-78, -78));

// Makes the back button, pressed with no dialog open, ask whether to quit (for a game played in a
// window; headless its generic action does nothing).
void AskBeforeQuitting(BackButtonManager& back);

} // namespace pelto
