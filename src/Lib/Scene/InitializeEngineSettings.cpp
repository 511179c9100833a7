/*
 * Registers a hook that writes the frame rate and touch settings into the engine it is handed.
 */
#include "Lib/Scene/InitializeEngineSettings.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EngineStartup.h"

namespace pelto {

namespace {

// The constant exists for its initialiser, which runs Install during static initialisation.
[[maybe_unused]] const bool installed = (InitializeEngineSettings::Install(), true);

} // namespace

void InitializeEngineSettings::OnEngineStart(Engine& engine) {
    engine.screen().targetFrameRate = TargetFrameRate;
    engine.input().multiTouchEnabled = false;
}

void InitializeEngineSettings::Install() {
    EngineStartup::Register(StartupName, &InitializeEngineSettings::OnEngineStart);
}

} // namespace pelto
