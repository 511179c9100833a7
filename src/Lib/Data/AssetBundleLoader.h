#pragma once

#include "Engine/Core/Behaviour.h"
#include "Lib/Data/AssetBundleInfo.h"
#include "Lib/Data/AssetLoader.h"

#include <vector>

namespace pelto {

// When created, puts the sprites of its bundles into images and sprite renderers, and puts copies of
// their templates under the given parents, named like the template.
class AssetBundleLoader : public Behaviour {
public:
    std::vector<AssetBundleInfo> assetBundleInfos{AssetBundleInfo{}};

    void Awake() override;

private:
    void Load(const AssetLoader& loader, AssetBundleInfo& info);
};

} // namespace pelto
