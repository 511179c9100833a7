#pragma once

#include <filesystem>

namespace pelto {

// The folder where the game keeps what must survive between runs.
class PersistentData {
public:
    // The current engine's EngineOptions::dataFolder. Throws std::logic_error when the engine was
    // started without one: writing into the working folder by accident would scatter saves around.
    static const std::filesystem::path& Path();

    // The same check for a folder an engine was given.
    static const std::filesystem::path& Require(const std::filesystem::path& folder);
};

} // namespace pelto
