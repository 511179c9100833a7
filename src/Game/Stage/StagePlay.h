#pragma once

#include "Game/Stage/StageReport.h"
#include "Game/Stage/StageSetup.h"

#include <functional>
#include <string>
#include <vector>

namespace pelto {

class Engine;
class Scene;
class SceneObject;

// How a stage mode plays: what a mode registers besides its name and record.
struct StagePlay {
    // Builds the mode's Main scene into the scene being built, the setup's tunables applied before
    // anything wakes; returns the object of the stage's controller.
    std::function<SceneObject&(Scene& scene, const StageSetup& setup)> buildScene;
    // The names --tune takes, in the order the usage lists them.
    std::vector<std::string> tunableNames;
    // Empty when "name=value" is a setting of this mode; else why not.
    std::function<std::string(const std::string& text)> checkTunable;
    // Adds the mode's bot, which plays the stage and asks the engine to quit once it has ended; called
    // while the scene is being built, with the controller's object.
    std::function<void(SceneObject& controller)> addBot;
    // The stage's state and the mode's summary fields, read from the scene at the end of the run.
    std::function<StageReport(const Engine& engine)> report;
};

} // namespace pelto
