#pragma once

#include <filesystem>
#include <string>

namespace pelto {

// The persistent data folder: the one asked for, else $XDG_DATA_HOME/pelto, else ~/.local/share/pelto.
std::filesystem::path ResolveDataFolder(const std::string& requested);

// The folder of the stage modes' content assets: `flag` (--assets), else $PELTO_ASSETS, else the
// build's own.
std::filesystem::path ResolveAssetsFolder(const std::string& flag);

} // namespace pelto
