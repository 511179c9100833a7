#pragma once

#include "Lib/Data/AssetBundleParentPack.h"

#include <string>
#include <vector>

namespace pelto {

// A template of a bundle and the parents that each get one copy of it.
struct AssetBundleTemplatePack {
    std::string assetName;
    std::vector<AssetBundleParentPack> parentPack;
};

} // namespace pelto
