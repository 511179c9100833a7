#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Starts the social network's SDK and reports an activation of the app to it, for the network's
// app analytics: when the component is created and each time the game comes back from the
// background (not when it goes there).
class AnalyticsInit : public Behaviour {
public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    static void Activate();
};

} // namespace pelto
