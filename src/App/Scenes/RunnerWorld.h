#pragma once

#include "App/Scenes/RunnerFighters.h"

#include <memory>

namespace pelto {

class Animator;
class FxManager;
class StageManager;
class StageScaler;
class Transform;
class WorldText;

// The runner's world around its fighters: sun, sky and scenery, the floor strip with its tiled
// texture, the chest, the camera, the obstacle templates (enemy groups, walls of breakable blocks,
// the goal door with its hinges and printed multipliers over the rainbow road's coloured tiles, the
// rainbow road's targets) and the effect maker with its five named effects.
class RunnerWorld {
public:
    struct Parts {
        StageScaler* scaler = nullptr;
        Transform* chest = nullptr;
        Animator* chestAnimator = nullptr;
        WorldText* chestText = nullptr;
        FxManager* fx = nullptr;
    };

    // The effect names the stage asks for, in the order the effect maker lists them.
    static const std::vector<std::string>& EffectNames();

    // Sun, sky, the camera, scenery along a run of `runLength` from z = 0, the floor and the chest,
    // and the effect maker.
    static Parts Build(const RunnerFighters::Kit& kit, float runLength);
    // The obstacle templates onto the controller, with the player's, the materials and the stage's
    // scene references (containers, floor, chest label).
    static void Fill(StageManager& manager, const std::shared_ptr<const RunnerFighters::Kit>& kit,
                     const Parts& parts);
};

} // namespace pelto
