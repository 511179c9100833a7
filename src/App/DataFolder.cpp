#include "App/DataFolder.h"

#include <cstdlib>
#include <stdexcept>

namespace pelto {

std::filesystem::path ResolveDataFolder(const std::string& requested) {
    if (!requested.empty()) {
        return std::filesystem::path(requested);
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "pelto";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "pelto";
    }
    throw std::runtime_error("no data folder: set --data-dir, XDG_DATA_HOME or HOME");
}

} // namespace pelto
