/*
 * Takes a tilt count and a motion flag from the pins each frame and compares them with the values
 * kept from earlier frames, so callbacks follow changes, not states. Initialize supplies the
 * listeners.
 */
#include "Game/Snowball/PinsChecker.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Rigidbody.h"

namespace pelto {

void PinsChecker::Initialize(std::function<void(int)> knockdown, std::function<void()> allStop) {
    knockdownAction = knockdown ? std::move(knockdown) : ActionExtensions::EmptyActionInt();
    allStopCallback = allStop ? std::move(allStop) : ActionExtensions::EmptyAction();
}

void PinsChecker::Update() {
    const int pinCount = static_cast<int>(pinArray.size());
    // A pin that has dropped off the lane is no longer watched for motion.
    const float floorY = transform().position().y - 1;
    int count = 0;
    bool moving = false;
    for (const Ref<Rigidbody>& ref : pinArray) {
        Rigidbody* pin = ref.Get();
        if (!pin) {
            continue;
        }
        const Transform& t = pin->transform();
        if (Vector3::Angle(t.up(), Vector3::Up()) >= knockdownAngle) {
            ++count;
        }
        if (!moving) {
            moving = t.position().y > floorY && pin->velocity().SqrMagnitude() > stopSpeed * stopSpeed;
        }
    }
    // The highest count is kept: after 4, a frame with 3 reports nothing, and a jump to 6 makes
    // one call with 6.
    if (count > knockdownCount) {
        knockdownCount = count;
        knockdownAction(count);
        if (knockdownCount >= pinCount) {
            allStopCallback();
        }
    }
    // Full knockdown was already reported above, so this handles only a partial one.
    if (!moving && isMoving && knockdownCount < pinCount) {
        allStopCallback();
    }
    isMoving = moving;
}

} // namespace pelto
