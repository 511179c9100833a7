/*
 * Runs the gauge's animation as one routine whose steps pass fractions to the subclass's
 * UpdateGauge. Starting a new one on an active object stops the old, since both would draw.
 */
#include "Lib/UI/GaugeParent.h"

#include "Engine/Core/SceneObject.h"
#include "Lib/Extensions/TimedCallExtensions.h"

namespace pelto {

void GaugeParent::StopAnimation() {
    TimedCallExtensions::SafeStopRoutine(*this, gaugeRoutine);
    gaugeRoutine = RoutineHandle();
}

void GaugeParent::Initialize(float p) {
    StopAnimation();
    UpdateGauge(p);
}

void GaugeParent::GaugeAnimation(float toParcentage, float duration) {
    GaugeAnimation(percentage, toParcentage, duration);
}

void GaugeParent::GaugeAnimation(float fromPercentage, float toParcentage, float duration) {
    if (!gameObject().activeInHierarchy()) {
        // An inactive object runs no routine.
        UpdateGauge(toParcentage);
        return;
    }
    StopAnimation();
    auto step = [this, fromPercentage, toParcentage](float t) {
        // From 0.2 to 0.8, t = 0.5 draws 0.5.
        UpdateGauge(fromPercentage + (toParcentage - fromPercentage) * t);
    };
    // Rounding in the step's sum can miss the target slightly, so the end is drawn from the target
    // itself.
    auto done = [this, toParcentage] { UpdateGauge(toParcentage); };
    gaugeRoutine = TimedCallExtensions::CallLerpSmooth(*this, duration, step, done);
}

} // namespace pelto
