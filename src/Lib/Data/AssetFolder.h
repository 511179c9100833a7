#pragma once

#include <filesystem>
#include <string>

namespace pelto {

// Where the stage modes' content assets are read from: the folder given on the command line, else
// the one named by the environment variable PELTO_ASSETS, else the build's own.
class AssetFolder {
public:
    static constexpr const char* EnvironmentVariable = "PELTO_ASSETS";

    static std::filesystem::path Resolve(const std::string& flag, const std::filesystem::path& builtIn);
};

} // namespace pelto
