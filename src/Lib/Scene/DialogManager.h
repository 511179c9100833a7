#pragma once

#include "Engine/Core/Routine.h"
#include "Lib/Extensions/SceneSingleton.h"
#include "Lib/Scene/GameScenes.h"

#include <vector>

namespace pelto {

// Opens the game's dialog scenes over the loaded ones through the transition manager and gives each
// a back-button handler that closes it, so the back button always closes the top dialog first. A
// dialog is open from the moment it is asked for until its scene has gone; it cannot be opened twice.
// While any dialog is open the stage stands still (the time scale is 0), so a question or the settings
// never cost the player a run; the scale the stage had comes back when the last one has gone.
class DialogManager : public SceneSingleton<DialogManager> {
public:
    struct OpenDialog {
        GameScenes scene;
        // Its handler has run (or it was closed by code) and its scene is on its way out.
        bool closing = false;
    };

    // Oldest first.
    std::vector<OpenDialog> openDialogs;
    bool pauseWhileOpen = true;

    // False, opening nothing, when the dialog is already open or there is no transition or back-button
    // manager (each logs its absence).
    bool Open(GameScenes scene);
    // Closes an open dialog by code: the top one through the back-button stack, so its handler goes
    // with it; one under it directly. Nothing when it is not open.
    void Close(GameScenes scene);
    // Whether it is open and not closing.
    bool IsOpen(GameScenes scene) const;
    bool AnyOpen() const;

    // A manager that goes with dialogs open (the stage reloads) gives the time scale back.
    void OnDestroy() override;

private:
    OpenDialog* Find(GameScenes scene);
    const OpenDialog* Find(GameScenes scene) const;
    void Dismiss(GameScenes scene);
    // Waits for the scene to finish loading (a close asked for meanwhile must not leave it open),
    // then unloads it and forgets it.
    Routine UnloadWhenLoaded(GameScenes scene);
    void Forget(GameScenes scene);
    void Resume();

    bool paused_ = false;
    float resumeTimeScale_ = 1;
};

} // namespace pelto
