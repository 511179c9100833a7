#pragma once

#include "Game/Stage/StageContext.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

class StageProgression;

// What a stage mode's scene builder is handed for one load of the Main scene.
struct StageSetup {
    StageContext context;
    // Advances and saves the stage at the result; empty: the result saves nothing.
    std::shared_ptr<StageProgression> progression;
    // "name=value" settings of the mode's tunables, already checked, in the order given.
    std::vector<std::string> tunes;
    // What the mode's loadContent read; empty: the build's own asset.
    std::shared_ptr<const void> content;
};

} // namespace pelto
