/*
 * Runs the action on a loader that lives only for the call, so an action must not keep a reference
 * to it.
 */
#include "Lib/Data/AssetBundleManager.h"

#include <stdexcept>

namespace pelto {

void AssetBundleManager::LoadAsset(const std::string& assetBundleName,
                                   const std::function<void(AssetLoader&)>& action) {
    if (!action) {
        throw std::invalid_argument("AssetBundleManager::LoadAsset needs an action");
    }
    AssetLoader loader(assetBundleName);
    action(loader);
}

} // namespace pelto
