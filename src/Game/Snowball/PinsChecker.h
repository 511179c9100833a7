#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Lib/Extensions/ActionExtensions.h"

#include <functional>
#include <vector>

namespace pelto {

class Rigidbody;

// Watches the pins every frame: counts those tilted past knockdownAngle, reports each rise of that
// count, and reports once when the pins have come to rest after moving (or at once when all are down).
class PinsChecker : public Behaviour {
public:
    // A rack holds ten pins; all of them down is a strike.
    static constexpr int StrikeCount = 10;
    static constexpr bool IsStrikeCount(int count) { return count >= StrikeCount; }

    float knockdownAngle = 10;
    float stopSpeed = 0.1f;
    std::vector<Ref<Rigidbody>> pinArray;
    std::function<void(int)> knockdownAction = ActionExtensions::EmptyActionInt();
    std::function<void()> allStopCallback = ActionExtensions::EmptyAction();
    int knockdownCount = 0;
    bool isMoving = false;

    // Replaces both callbacks (an empty one becomes the shared do-nothing action).
    void Initialize(std::function<void(int)> knockdownAction, std::function<void()> allStopCallback);

    int KnockdownCount() const { return knockdownCount; }
    bool IsStrike() const { return IsStrikeCount(knockdownCount); }

    void Update() override;
};

} // namespace pelto
