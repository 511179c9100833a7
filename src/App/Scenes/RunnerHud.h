#pragma once

#include "App/Scenes/RunnerContent.h"

namespace pelto {

class Scene;
class SceneObject;
class StageManager;

// A plain heads-up display for the runner: the canvas and its event system, the title panel, the
// five weapon buttons in WeaponType order, the hit-point and attack bars, the coin count, the
// result panel with its four captions and restart button, and the rainbow road's attack button,
// all wired into the controller. Laid out in the canvas's 750 x 1334 reference units.
class RunnerHud {
public:
    struct Parts {
        SceneObject* titlePanel = nullptr;
    };

    static Parts Build(Scene& scene, StageManager& manager, const RunnerContent& content);
};

} // namespace pelto
