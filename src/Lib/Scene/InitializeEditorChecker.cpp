/*
 * Registers a start-up hook that does nothing when run.
 */
#include "Lib/Scene/InitializeEditorChecker.h"

#include "Engine/Core/EngineStartup.h"

namespace pelto {

namespace {

// Initialising this constant makes the registration; the comma expression supplies its value.
[[maybe_unused]] const bool installed = (InitializeEditorChecker::Install(), true);

} // namespace

void InitializeEditorChecker::OnEngineStart(Engine& /*engine*/) {}

void InitializeEditorChecker::Install() {
    EngineStartup::Register(StartupName, &InitializeEditorChecker::OnEngineStart);
}

} // namespace pelto
