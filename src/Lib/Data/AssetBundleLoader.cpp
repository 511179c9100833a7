/*
 * Fills a scene from asset bundles when the component wakes. Each bundle info gets a loader from
 * the scene's manager; its sprites are assigned to components that already exist, and then its
 * templates are copied under their parents. A missing asset or component is logged and passed
 * over, so the remaining packs still load.
 */
#include "Lib/Data/AssetBundleLoader.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/UI/Image.h"
#include "Lib/Data/AssetBundleManager.h"

#include <algorithm>

namespace pelto {

void AssetBundleLoader::Awake() {
    for (AssetBundleInfo& info : assetBundleInfos) {
        AssetBundleManager* manager = AssetBundleManager::Instance();
        if (!manager) {
            return; // Instance has said so in the log
        }
        // The action runs before LoadAsset returns, so the captured reference to info, an element
        // of the vector being looped over, is still valid when Load uses it.
        manager->LoadAsset(info.assetBundlePath, [this, &info](AssetLoader& loader) { Load(loader, info); });
    }
}

void AssetBundleLoader::Load(const AssetLoader& loader, AssetBundleInfo& info) {
    for (const AssetBundleLoadPack& pack : info.loadPacks) {
        // A missing sprite still goes in: the targets show nothing, as asked.
        const std::shared_ptr<Sprite> sprite = loader.LoadAsset<Sprite>(pack.assetName);
        // Empty slots do not count as targets. The default pack, with no name and one empty slot,
        // therefore logs nothing.
        const bool anyTarget =
            std::any_of(pack.targetObjects.begin(), pack.targetObjects.end(),
                        [](const Ref<SceneObject>& slot) { return slot.Get() != nullptr; });
        if (!sprite && anyTarget) {
            Log::Warningf("no sprite at {}", loader.AssetPath(pack.assetName));
        }
        for (const Ref<SceneObject>& slot : pack.targetObjects) {
            SceneObject* target = slot.Get();
            if (!target) {
                continue; // an empty slot
            }
            if (pack.targetAssetType == TargetAssetType::Image) {
                if (auto* image = target->GetComponent<Image>()) {
                    image->sprite = sprite;
                    continue;
                }
            } else if (pack.targetAssetType == TargetAssetType::SpriteRenderer) {
                if (auto* renderer = target->GetComponent<SpriteRenderer>()) {
                    renderer->sprite = sprite;
                    continue;
                }
            }
            // Reached only when the target lacks the wanted component, since both branches above
            // continue after assigning the sprite.
            Log::Warningf("{} has no {} for {}", target->name,
                          pack.targetAssetType == TargetAssetType::Image ? "Image" : "SpriteRenderer",
                          loader.AssetPath(pack.assetName));
        }
    }
    for (AssetBundleTemplatePack& pack : info.templatePacks) {
        const TemplateRef original = loader.LoadAsset<ObjectTemplate>(pack.assetName);
        if (!original) {
            // Nothing to copy; the other packs still load.
            Log::Errorf("no template at {}", loader.AssetPath(pack.assetName));
            continue;
        }
        for (AssetBundleParentPack& target : pack.parentPack) {
            SceneObject& copy = Instantiate(original, target.parent.Get());
            copy.name = original->name();
            // Raised after the copy has its parent and its name, so listeners see both in place.
            target.callback.Invoke(copy.transform());
        }
    }
}

} // namespace pelto
