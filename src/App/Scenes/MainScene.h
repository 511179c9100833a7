#pragma once

#include "Game/Stage/StageSetup.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class GameManager;
class Scene;
class SceneDirector;
class StageModeRegistry;
class StageManager;
class StageProgression;

// How a run sets up the Main scene.
struct MainSceneOptions {
    // The stage mode to play, by name; empty: the registry's default.
    std::string mode;
    // The mode's bot plays the stage, and asks the engine to quit once the stage has ended.
    bool bot = false;
    // "name=value" settings of the mode's tunables, checked, set before the stage wakes, in order.
    std::vector<std::string> tunes;
    // What the mode's stage is made of, as its loadContent read it; none: the build's own asset.
    std::shared_ptr<const void> content;
    // Where a switch to another mode from a title screen reads that mode's content; empty: the
    // build's own assets.
    std::filesystem::path assets;
    // The back button, pressed with no dialog open, asks whether to quit (a game played in a window);
    // otherwise it does nothing there.
    bool askBeforeQuit = false;
    // A line at the top tells the player when progress could not be saved, and why (a game that is
    // seen: in a window, or drawn for a screenshot).
    bool showSaveProblems = false;
};

// Registers the "Main" scene, where the stage modes live, for a playable mode of `modes` (the game's
// own by default). Each load builds the mode's scene for the stage its progression holds then, with
// the engine's seed. Returns that progression, which the scene advances and saves at its result.
// Throws std::invalid_argument for a mode that is not registered or cannot be played.
std::shared_ptr<StageProgression> RegisterMainScene(SceneDirector& scenes, MainSceneOptions options = {});
std::shared_ptr<StageProgression> RegisterMainScene(SceneDirector& scenes, const StageModeRegistry& modes,
                                                    MainSceneOptions options);

// Builds the snowball stage into the scene being built: the managers it needs, the course, the ball,
// the camera rig and interface, the goal, and the stage controller wired to all of them, for the
// setup's stage. Its components wake when the outermost construction ends.
GameManager& BuildSnowballStage(Scene& scene, const StageSetup& setup = {});

// Builds the runner stage into the scene being built: the managers it needs, the world, the fighters'
// templates, the interface and the stage controller wired to all of them, for the setup's stage. The
// controller's object waits inactive behind the title until the first tap on it.
StageManager& BuildRunnerStage(Scene& scene, const StageSetup& setup = {});

} // namespace pelto
