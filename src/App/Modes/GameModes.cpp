/*
 * Builds the registry on the first call, snowball before runner, and returns a reference to that
 * same instance from then on.
 */
#include "App/Modes/GameModes.h"

#include "App/Modes/RunnerMode.h"
#include "App/Modes/SnowballMode.h"
#include "Game/Stage/StageModeRegistry.h"

namespace pelto {

const StageModeRegistry& GameModes() {
    static const StageModeRegistry modes = [] {
        StageModeRegistry registry;
        registry.Register(SnowballMode::Mode());
        registry.Register(RunnerMode::Mode());
        return registry;
    }();
    return modes;
}

} // namespace pelto
