/*
 * Builds resource paths: bundle "ui" and asset "coin" give "AssetBundle/ui/coin".
 */
#include "Lib/Data/AssetLoader.h"

#include <fmt/format.h>

namespace pelto {

std::string AssetLoader::AssetPath(const std::string& assetName) const {
    return fmt::format("AssetBundle/{0}/{1}", assetBundleName, assetName);
}

} // namespace pelto
