#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Core/SceneObject.h"
#include "Lib/Data/TargetAssetType.h"

#include <string>
#include <vector>

namespace pelto {

// A sprite of a bundle and the objects whose image or sprite renderer shows it.
struct AssetBundleLoadPack {
    std::string assetName;
    std::vector<Ref<SceneObject>> targetObjects{Ref<SceneObject>{}};
    TargetAssetType targetAssetType = TargetAssetType::Image;
};

} // namespace pelto
