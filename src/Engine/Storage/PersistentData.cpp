#include "Engine/Storage/PersistentData.h"

#include "Engine/Core/Engine.h"

#include <stdexcept>

namespace pelto {

const std::filesystem::path& PersistentData::Path() {
    return Require(Engine::Current().options().dataFolder);
}

const std::filesystem::path& PersistentData::Require(const std::filesystem::path& folder) {
    if (folder.empty()) {
        throw std::logic_error(
            "no persistent data folder: the engine was started without EngineOptions::dataFolder");
    }
    return folder;
}

} // namespace pelto
