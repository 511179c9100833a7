#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <functional>
#include <string>

namespace pelto {

class SceneObject;
class TextWithCountUpInt;

// Counts a result up from 0 when its panel appears: what `value` gained since the stage started (the
// knock-downs of the shot, the coins the run paid out). Sits on an object that is active from the start,
// so it sees the value before play and the panel's showing in the frame it happens.
class ResultCountUp : public Behaviour {
public:
    Ref<SceneObject> panel;
    Ref<TextWithCountUpInt> label;
    std::string format = "{0}";
    std::function<int()> value;
    float duration = 1;
    // Hides the label when nothing was gained (a lost run pays no coins).
    bool hideWhenNone = false;

    void Start() override;
    void LateUpdate() override;

private:
    int start_ = 0;
    bool shown_ = false;
};

} // namespace pelto
