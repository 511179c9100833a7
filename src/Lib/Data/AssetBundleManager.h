#pragma once

#include "Lib/Data/AssetLoader.h"
#include "Lib/Extensions/SceneSingleton.h"

#include <functional>
#include <string>

namespace pelto {

// Hands out loaders of asset bundles to the scene.
class AssetBundleManager : public SceneSingleton<AssetBundleManager> {
public:
    // Calls `action` at once with a loader of that bundle. Throws std::invalid_argument for an empty action.
    void LoadAsset(const std::string& assetBundleName, const std::function<void(AssetLoader&)>& action);
};

} // namespace pelto
