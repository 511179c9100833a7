#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Color.h"

#include <functional>

namespace pelto {

// Tints every sprite under its object (not its own) at once, or fades them all from their colours to
// one colour over a time. A new call stops the fade under way, without its callback.
class SpriteColorChanger : public Behaviour {
public:
    RoutineHandle fadeRoutine;

    void ChangeColor(Color color);
    void ChangeColorFade(Color color, float duration);
    void ChangeColorFade(Color color, float duration, std::function<void()> callback);
};

} // namespace pelto
