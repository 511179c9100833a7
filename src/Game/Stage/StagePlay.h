#pragma once

#include "Game/Stage/StageReport.h"
#include "Game/Stage/StageSetup.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class Engine;
class Scene;
class SceneObject;
struct Sprite;

// How a stage mode plays: what a mode registers besides its name and record.
struct StagePlay {
    // Builds the mode's Main scene into the scene being built, the setup's tunables applied before
    // anything wakes; returns the object of the stage's controller.
    std::function<SceneObject&(Scene& scene, const StageSetup& setup)> buildScene;
    // The names --tune takes, in the order the usage lists them.
    std::vector<std::string> tunableNames;
    // Reads and checks what the mode's stage is made of from the asset folder, once per run; throws
    // with a message that names the file and the field. Empty for a mode with no asset.
    std::function<std::shared_ptr<const void>(const std::filesystem::path& assets)> loadContent;
    // Empty when "name=value" is a setting of this mode; else why not. With the mode's content (from
    // loadContent) the value is checked against its ranges too; with none, only the name and number.
    std::function<std::string(const std::string& text, const void* content)> checkTunable;
    // Adds the mode's bot, which plays the stage and asks the engine to quit once it has ended; called
    // while the scene is being built, with the controller's object.
    std::function<void(SceneObject& controller)> addBot;
    // The stage's state and the mode's summary fields, read from the scene at the end of the run.
    std::function<StageReport(const Engine& engine)> report;
    // A picture of the mode for the title's mode pager; empty shows the mode's name only.
    std::function<std::shared_ptr<Sprite>()> picture;
    // A short account of the stage as it stands (state, positions, counts, hit points), taken every
    // so many frames of a recorded play: a replay compares it to find the frame where it first went
    // another way. Floats go in whole, since a replay must match bit for bit.
    std::function<std::vector<SummaryField>(const Engine& engine)> digest;
};

} // namespace pelto
