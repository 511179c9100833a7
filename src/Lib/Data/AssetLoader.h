#pragma once

#include "Engine/Resources/Resources.h"

#include <string>

namespace pelto {

// Loads the assets of one bundle from the built-in resources, at "AssetBundle/<bundle>/<asset>".
class AssetLoader {
public:
    explicit AssetLoader(std::string assetBundleName) : assetBundleName(std::move(assetBundleName)) {}

    std::string assetBundleName;

    // Null when the bundle has no such asset, or it is not a T.
    template <class T>
    ResourcePtr<T> LoadAsset(const std::string& assetName) const {
        return Resources::Load<T>(AssetPath(assetName));
    }

    std::string AssetPath(const std::string& assetName) const;
};

} // namespace pelto
