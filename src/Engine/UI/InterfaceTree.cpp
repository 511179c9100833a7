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

// A canvas's tree, or a run of graphics outside canvases between two canvases. Each tree is walked
// whole before the next, so a layer's entries are the ones from its begin to the next layer's.
struct Layer {
    int order;
    bool canvas;
    size_t begin;
    size_t end = 0;
};

struct Walk {
    std::vector<Layer>& layers;
    std::vector<InterfaceTree::Entry>& entries;

    // `space` is what the nearest laying-out ancestor handed down, so nothing looks up the hierarchy.
    void Visit(const SceneObject& o, bool inCanvas, float alpha, bool blocks,
               const RectTransform::Placement& space) {
        if (!o.activeInHierarchy() || o.IsDestroyPending()) {
            return;
        }
        const RectTransform* rt = o.GetComponent<RectTransform>();
        const Canvas* canvas = o.GetComponent<Canvas>();
        std::optional<RectTransform::Placement> placed;
        RectTransform::Placement childSpace = space;
        if (!inCanvas && canvas) {
            if (!canvas->enabled()) {
                return;
            }
            layers.push_back({canvas->sortingOrder, true, entries.size(), 0});
            inCanvas = true;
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
        const int count = o.componentCount();
        for (int i = 0; i < count; ++i) {
            if (const auto* g = dynamic_cast<const CanvasGroup*>(&o.GetComponentAt(i))) {
                alpha = (g->ignoreParentGroups ? 1.0f : alpha) * g->alpha;
                blocks = (g->ignoreParentGroups || blocks) && g->blocksRaycasts;
            }
        }
        for (int i = 0; i < count; ++i) {
            auto* g = dynamic_cast<Graphic*>(&o.GetComponentAt(i));
            if (!g || !g->isActiveAndEnabled()) {
                continue;
            }
            if (placed) {
                g->screenRect = placed->ScreenRect();
                g->pixelScale = placed->scale;
            }
            // Inside a canvas the last layer is the canvas's own; graphics outside canvases keep their
            // place in scene order between canvases.
            if (!inCanvas && (layers.empty() || layers.back().canvas)) {
                layers.push_back({0, false, entries.size(), 0});
            }
            entries.push_back({g, alpha, blocks});
        }
        for (const Transform* child : o.transform().children()) {
            Visit(child->gameObject(), inCanvas, alpha, blocks, childSpace);
        }
    }
};

// The walk's lists, kept between frames for their memory.
struct Scratch {
    std::vector<Layer> layers;
    std::vector<InterfaceTree::Entry> sorted;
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
    std::vector<Entry> out;
    Collect(engine, out);
    return out;
}

void InterfaceTree::Collect(Engine& engine, std::vector<Entry>& out) {
    thread_local Scratch scratch;
    out.clear();
    scratch.layers.clear();
    Walk walk{scratch.layers, out};
    const RectTransform::Placement screen = RectTransform::ScreenSpace(engine);
    for (const SceneObject* root : RootsWithGraphics(engine)) {
        walk.Visit(*root, false, 1.0f, true, screen);
    }
    std::vector<Layer>& layers = scratch.layers;
    auto byOrder = [](const Layer& a, const Layer& b) { return a.order < b.order; };
    if (std::is_sorted(layers.begin(), layers.end(), byOrder)) {
        return; // already bottom first, as most frames are
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        layers[i].end = i + 1 < layers.size() ? layers[i + 1].begin : out.size();
    }
    std::stable_sort(layers.begin(), layers.end(), byOrder);
    std::vector<Entry>& sorted = scratch.sorted;
    sorted.clear();
    for (const Layer& layer : layers) {
        sorted.insert(sorted.end(), out.begin() + static_cast<std::ptrdiff_t>(layer.begin),
                      out.begin() + static_cast<std::ptrdiff_t>(layer.end));
    }
    out.swap(sorted);
}

} // namespace pelto
