#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Routine.h"

namespace pelto {

// A gauge: a fraction from 0 to 1 (the percentage) drawn on an interface element, drawn at once or
// eased from one fraction to another. The kinds of gauge say how a fraction is drawn.
class GaugeParent : public Behaviour {
public:
    RoutineHandle gaugeRoutine;
    float percentage = 0;

    float Percentage() const { return percentage; }

    // Draws a fraction at once, stopping the animation under way.
    virtual void Initialize(float percentage);
    // Draws a fraction (each frame of an animation) and remembers it.
    virtual void UpdateGauge(float percentage) = 0;

    // Eases from the fraction drawn last (or from `fromPercentage`) to `toParcentage` over `duration`
    // seconds, ending exactly there. On an inactive object it draws the target at once.
    void GaugeAnimation(float toParcentage, float duration);
    void GaugeAnimation(float fromPercentage, float toParcentage, float duration);

protected:
    void StopAnimation();
};

} // namespace pelto
