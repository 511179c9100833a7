/*
 * Enters the engine on construction and passes the displaced one to Leave on destruction.
 */
#include "Engine/Core/EngineScope.h"

#include "Engine/Core/Engine.h"

namespace pelto {

EngineScope::EngineScope(Engine& engine) : previous_(Engine::Enter(engine)) {}

EngineScope::~EngineScope() {
    Engine::Leave(previous_);
}

} // namespace pelto
