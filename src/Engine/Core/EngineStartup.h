#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pelto {

class Engine;

// Functions that every engine runs once as it is constructed, after its own set-up and before any
// scene loads: the game's start-up settings. Hooks run in the order they were registered; one that
// throws is logged and the others still run. Registering is process-wide and usually done by a
// static initialiser in the file that defines the hook.
class EngineStartup {
public:
    using Hook = std::function<void(Engine&)>;

    // False (and nothing changes) when a hook of that name is already registered. Throws
    // std::invalid_argument for an empty hook.
    static bool Register(const std::string& name, Hook hook);
    // False when no hook has that name.
    static bool Unregister(const std::string& name);
    static std::vector<std::string> Names();

    // Called by the engine's constructor.
    static void RunAll(Engine& engine);
};

} // namespace pelto
