/*
 * Drives one number, lerp, from 0 to 1 and hands it to a stored function. Begin sets the function,
 * callback and speed and puts lerp at 0; Update then adds each frame's share, and at 1 applies the
 * end value and runs the callback.
 */
#include "Lib/UI/SomethingTo.h"

#include "Engine/Core/Engine.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Lib/Extensions/AnimationCurveExtensions.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace pelto {

SomethingTo::SomethingTo()
    : update(ActionExtensions::EmptyActionFloat()), callback(ActionExtensions::EmptyAction()) {}

void SomethingTo::SetUpdate(Act act, EasingType easingType) {
    if (!act) {
        throw std::invalid_argument("SomethingTo: the update action is empty");
    }
    if (easingType == EasingType::Smooth) {
        update = [act = std::move(act)](float t) { act(AnimationCurveExtensions::Smooth01().Evaluate(t)); };
    } else {
        update = std::move(act);
    }
}

void SomethingTo::Begin(Act act, float interval, Action done, EasingType easingType) {
    // Both null checks come before anything is stored, so a Begin that throws leaves the running
    // animation as it was.
    if (!done) {
        throw std::invalid_argument("SomethingTo: the callback is empty");
    }
    SetUpdate(std::move(act), easingType);
    callback = std::move(done);
    // An interval of 0.5 gives a speed of 2, so a frame of 0.1 seconds adds 0.2. A negative
    // interval counts as 0.
    speed = interval > 0 ? 1 / interval : std::numeric_limits<float>::infinity();
    lerp = 0;
}

void SomethingTo::Update() {
    if (lerp >= 1) {
        return;
    }
    // An infinite speed (no interval) completes whatever the frame's length, even a frame of 0.
    lerp = std::isinf(speed) ? 1.0f : lerp + static_cast<float>(engine().time().delta) * speed;
    if (lerp >= 1) {
        lerp = 1;
        update(1);
        // A copy: the callback may start the next animation, which replaces it.
        const Action done = callback;
        // Nothing touches lerp after this call, so a Begin made inside the callback keeps its
        // fresh 0.
        done();
        return;
    }
    update(lerp);
}

} // namespace pelto
