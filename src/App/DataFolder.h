#pragma once

#include <filesystem>
#include <string>

namespace pelto {

// The persistent data folder: the one asked for, else $XDG_DATA_HOME/pelto, else ~/.local/share/pelto.
std::filesystem::path ResolveDataFolder(const std::string& requested);

} // namespace pelto
