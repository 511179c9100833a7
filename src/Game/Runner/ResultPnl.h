#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Game/Runner/Result.h"

#include <vector>

namespace pelto {

class SceneObject;

// The result panel: one caption per Result, shown over the stage at its end.
class ResultPnl : public Behaviour {
public:
    // By Result: the Clear, Great, Perfect and Failure captions.
    std::vector<Ref<SceneObject>> textImages;

    // Shows the caption and the panel; captions shown before stay shown.
    void Show(Result result);
};

} // namespace pelto
