#pragma once

#include "Lib/Data/AssetBundleLoadPack.h"
#include "Lib/Data/AssetBundleTemplatePack.h"

#include <string>
#include <vector>

namespace pelto {

// What to take from one bundle.
struct AssetBundleInfo {
    // The bundle's name.
    std::string assetBundlePath;
    std::vector<AssetBundleLoadPack> loadPacks{AssetBundleLoadPack{}};
    std::vector<AssetBundleTemplatePack> templatePacks;
};

} // namespace pelto
