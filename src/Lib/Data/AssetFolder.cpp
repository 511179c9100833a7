/*
 * Takes the first folder name that is not empty, without checking that the folder exists.
 */
#include "Lib/Data/AssetFolder.h"

#include <cstdlib>

namespace pelto {

std::filesystem::path AssetFolder::Resolve(const std::string& flag, const std::filesystem::path& builtIn) {
    if (!flag.empty()) {
        return flag;
    }
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv(EnvironmentVariable); env && *env) {
        return env;
    }
    return builtIn;
}

} // namespace pelto
