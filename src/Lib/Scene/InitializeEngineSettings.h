#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

class Engine;

// Fixes the frame rate at 60 and turns multi-touch off as the engine starts. Linking this file
// registers the start-up hook; Install does the same for programs that reference nothing else here.
class InitializeEngineSettings : public Behaviour {
public:
    static constexpr int TargetFrameRate = 60;
    static constexpr const char* StartupName = "InitializeEngineSettings";

    static void OnEngineStart(Engine& engine);
    // Registers OnEngineStart with the engine's start-up hooks; harmless when already registered.
    static void Install();
};

} // namespace pelto
