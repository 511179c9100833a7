#pragma once

#include "App/Scenes/SnowballTuning.h"

#include <memory>
#include <vector>

namespace pelto {

class GameManager;
class Scene;
class SceneDirector;

// How a run sets up the Main scene.
struct MainSceneOptions {
    // A bot plays the stage, and asks the engine to quit once the stage has ended.
    bool bot = false;
    // Tuning values set on the stage's components, in order, before they wake.
    std::vector<SnowballTuning::Entry> tuning;
    // What the stage is made of; none: the build's own asset folder's.
    std::shared_ptr<const SnowballContent> content;
};

// Registers the "Main" scene, where the stage modes live.
void RegisterMainScene(SceneDirector& scenes, MainSceneOptions options = {});

// Builds the snowball stage into the scene being built: the managers it needs, the course, the ball,
// the camera rig and interface, the goal, and the stage controller wired to all of them. Its
// components wake when the outermost construction ends.
GameManager& BuildSnowballStage(Scene& scene, const MainSceneOptions& options = {});

} // namespace pelto
