#include "Engine/UI/InterfaceTree.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <optional>

namespace pelto {

namespace {

struct Layer {
    int order;
    bool canvas;
    std::vector<InterfaceTree::Entry> entries;
};

struct Walk {
    std::vector<Layer> layers;

    // `space` is what the nearest laying-out ancestor handed down, so nothing looks up the hierarchy.
    void Visit(const SceneObject& o, int canvasLayer, float alpha, bool blocks,
               const RectTransform::Placement& space) {
        if (!o.activeInHierarchy() || o.IsDestroyPending()) {
            return;
        }
        const RectTransform* rt = o.GetComponent<RectTransform>();
        const Canvas* canvas = o.GetComponent<Canvas>();
        std::optional<RectTransform::Placement> placed;
        RectTransform::Placement childSpace = space;
        if (canvasLayer < 0 && canvas) {
            if (!canvas->enabled()) {
                return;
            }
            layers.push_back({canvas->sortingOrder, true, {}});
            canvasLayer = static_cast<int>(layers.size()) - 1;
            childSpace = RectTransform::CanvasSpace(*canvas, rt ? rt->pivot : Vector2(0, 0));
            if (rt) {
                placed = childSpace;
            }
        } else {
            if (canvas && !canvas->enabled()) {
                return;
            }
            if (rt) {
                placed = rt->PlaceIn(space);
                childSpace = *placed;
            }
        }
        for (const CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
            alpha = (g->ignoreParentGroups ? 1.0f : alpha) * g->alpha;
            blocks = (g->ignoreParentGroups || blocks) && g->blocksRaycasts;
        }
        for (Graphic* g : o.GetComponents<Graphic>()) {
            if (!g->isActiveAndEnabled()) {
                continue;
            }
            if (placed) {
                g->screenRect = placed->ScreenRect();
                g->pixelScale = placed->scale;
            }
            Layer* layer = nullptr;
            if (canvasLayer >= 0) {
                layer = &layers[static_cast<size_t>(canvasLayer)];
            } else {
                // Graphics outside canvases keep their place in scene order between canvases.
                if (layers.empty() || layers.back().canvas) {
                    layers.push_back({0, false, {}});
                }
                layer = &layers.back();
            }
            layer->entries.push_back({g, alpha, blocks});
        }
        for (const Transform* child : o.transform().children()) {
            Visit(child->gameObject(), canvasLayer, alpha, blocks, childSpace);
        }
    }
};

// The roots that hold any graphic (active or not), in drawing order, kept until the hierarchy changes:
// a stage has thousands of objects and a handful of interface roots, and the interface is walked
// several times a frame.
struct InterfaceRoots {
    const Engine* engine = nullptr;
    uint64_t structureVersion = 0;
    std::vector<const SceneObject*> roots;
};

const std::vector<const SceneObject*>& RootsWithGraphics(Engine& engine) {
    static InterfaceRoots cache;
    const uint64_t version = SceneObject::StructureVersion();
    if (cache.engine != &engine || cache.structureVersion != version) {
        cache.engine = &engine;
        cache.structureVersion = version;
        cache.roots.clear();
        for (const auto& scene : engine.Scenes().LoadedScenes()) {
            for (const SceneObject* root : scene->GetRootGameObjects()) {
                if (root->GetComponentInChildren<Graphic>(true)) {
                    cache.roots.push_back(root);
                }
            }
        }
    }
    return cache.roots;
}

} // namespace

std::vector<InterfaceTree::Entry> InterfaceTree::Collect(Engine& engine) {
    Walk walk;
    const RectTransform::Placement screen = RectTransform::ScreenSpace(engine);
    for (const SceneObject* root : RootsWithGraphics(engine)) {
        walk.Visit(*root, -1, 1.0f, true, screen);
    }
    std::stable_sort(walk.layers.begin(), walk.layers.end(),
                     [](const Layer& a, const Layer& b) { return a.order < b.order; });
    std::vector<Entry> out;
    for (Layer& layer : walk.layers) {
        out.insert(out.end(), layer.entries.begin(), layer.entries.end());
    }
    return out;
}

} // namespace pelto
