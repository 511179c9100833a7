#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class RectTransform;

// A marquee on a text's rectangle: slides the text in from the parent's right edge at three times
// `speed`, holds it for 2 s, scrolls it out to the left at `speed` (units per second) until its own
// width has passed, waits 0.5 s and starts over. It runs on scaled time, so it stands still while the
// game's time is stopped, and starts over from the right each time it is enabled.
class AutoScrollText : public Behaviour {
public:
    Ref<RectTransform> rectTransform;
    float parentSizeX = 0;
    float speed = 100;

    // Finds the rectangle and measures the parent's width once. Throws std::logic_error when the object
    // has no RectTransform.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pelto
