/*
 * Works out where a run keeps its saved data and finds its assets, trying the sources in a fixed
 * order.
 */
#include "App/DataFolder.h"

#include "Lib/Data/AssetFolder.h"

#include <cstdlib>
#include <stdexcept>

namespace pelto {

std::filesystem::path ResolveDataFolder(const std::string& requested) {
    if (!requested.empty()) {
        return std::filesystem::path(requested);
    }
    // A variable set to an empty string counts as unset; otherwise the result would be the
    // relative path "pelto".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "pelto";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "pelto";
    }
    throw std::runtime_error("no data folder: set --data-dir, XDG_DATA_HOME or HOME");
}

std::filesystem::path ResolveAssetsFolder(const std::string& flag) {
    return AssetFolder::Resolve(flag, PELTO_ASSETS_DIR);
}

} // namespace pelto
