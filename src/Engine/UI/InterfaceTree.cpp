#include "Engine/UI/InterfaceTree.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <typeinfo>
#include <unordered_map>

namespace pelto {

namespace {

// The interface's part of the hierarchy as it stands, kept until the hierarchy changes (an object or
// component added or removed, a parent or sibling order changed): a stage has thousands of objects and
// a handful of interface trees, walked several times a frame. Only subtrees holding a graphic (active
// or not) are kept, depth first, roots in scene order, each object with the components the walk reads.
// Each engine keeps its own, as a subsystem.
struct PlanNode {
    const SceneObject* object;
    const RectTransform* rect;
    const Canvas* canvas;
    const RectMask2D* mask;
    uint32_t groupsBegin, groupsEnd;
    uint32_t graphicsBegin, graphicsEnd;
    // The index just past this node's subtree.
    uint32_t end;
};

struct InterfacePlan {
    uint64_t structureVersion = 0;
    bool built = false;
    std::vector<PlanNode> nodes;
    std::vector<const CanvasGroup*> groups;
    std::vector<Graphic*> graphics;

    // Which of the walk's kinds a component is, found once per type: the plan is rebuilt whenever
    // anything in the hierarchy changes, which in a stage is most frames, and five casts of each of
    // thousands of components cost more than the rest of the walk.
    enum : uint8_t { kGraphic = 1, kGroup = 2, kRect = 4, kCanvas = 8, kMask = 16 };
    std::unordered_map<const std::type_info*, uint8_t> kinds;

    uint8_t KindOf(const Component& c) {
        const std::type_info* type = &typeid(c);
        auto it = kinds.find(type);
        if (it == kinds.end()) {
            uint8_t kind = 0;
            kind |= dynamic_cast<const Graphic*>(&c) ? kGraphic : 0;
            kind |= dynamic_cast<const CanvasGroup*>(&c) ? kGroup : 0;
            kind |= dynamic_cast<const RectTransform*>(&c) ? kRect : 0;
            kind |= dynamic_cast<const Canvas*>(&c) ? kCanvas : 0;
            kind |= dynamic_cast<const RectMask2D*>(&c) ? kMask : 0;
            it = kinds.emplace(type, kind).first;
        }
        return it->second;
    }

    // Adds the object's subtree; false (adding nothing) when it holds no graphic.
    bool Add(const SceneObject& o) {
        const size_t index = nodes.size();
        PlanNode node{&o, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0};
        node.groupsBegin = static_cast<uint32_t>(groups.size());
        node.graphicsBegin = static_cast<uint32_t>(graphics.size());
        const int count = o.componentCount();
        for (int i = 0; i < count; ++i) {
            Component& c = o.GetComponentAt(i);
            const uint8_t kind = KindOf(c);
            if (kind == 0) {
                continue; // most components in a stage have nothing to do with the interface
            }
            if (kind & kGraphic) {
                graphics.push_back(static_cast<Graphic*>(&c));
            }
            if (kind & kGroup) {
                groups.push_back(static_cast<const CanvasGroup*>(&c));
            }
            if (!node.rect && (kind & kRect)) {
                node.rect = static_cast<const RectTransform*>(&c);
            }
            if (!node.canvas && (kind & kCanvas)) {
                node.canvas = static_cast<const Canvas*>(&c);
            }
            if (!node.mask && (kind & kMask)) {
                node.mask = static_cast<const RectMask2D*>(&c);
            }
        }
        node.groupsEnd = static_cast<uint32_t>(groups.size());
        node.graphicsEnd = static_cast<uint32_t>(graphics.size());
        nodes.push_back(node);
        bool any = node.graphicsEnd > node.graphicsBegin;
        for (const Transform* child : o.transform().children()) {
            any = Add(child->gameObject()) || any;
        }
        if (!any) {
            nodes.resize(index);
            groups.resize(node.groupsBegin);
            graphics.resize(node.graphicsBegin);
            return false;
        }
        nodes[index].end = static_cast<uint32_t>(nodes.size());
        return true;
    }
};

const InterfacePlan& PlanOf(Engine& engine) {
    InterfacePlan& plan = engine.Subsystem<InterfacePlan>();
    const uint64_t version = SceneObject::StructureVersion();
    if (!plan.built || plan.structureVersion != version) {
        plan.built = true;
        plan.structureVersion = version;
        plan.nodes.clear();
        plan.groups.clear();
        plan.graphics.clear();
        for (const auto& scene : engine.scenes().LoadedScenes()) {
            for (const SceneObject* root : scene->GetRootGameObjects()) {
                plan.Add(*root);
            }
        }
    }
    return plan;
}

// A canvas's tree, or a run of graphics outside canvases between two canvases. Each tree is walked
// whole before the next, so a layer's entries are the ones from its begin to the next layer's.
struct Layer {
    int order;
    bool canvas;
    size_t begin;
    size_t end = 0;
};

struct Walk {
    const InterfacePlan& plan;
    std::vector<Layer>& layers;
    std::vector<InterfaceTree::Entry>& entries;

    // `space` is what the nearest laying-out ancestor handed down, so nothing looks up the hierarchy.
    // The cut the masks above hand down, in screen pixels.
    struct Clip {
        bool on = false;
        Rect rect;
    };

    static Clip Cut(const Clip& above, const Rect& r) {
        if (!above.on) {
            return {true, r};
        }
        const float x0 = std::max(above.rect.xMin(), r.xMin());
        const float y0 = std::max(above.rect.yMin(), r.yMin());
        const float x1 = std::max(x0, std::min(above.rect.xMax(), r.xMax()));
        const float y1 = std::max(y0, std::min(above.rect.yMax(), r.yMax()));
        return {true, Rect::MinMaxRect(x0, y0, x1, y1)};
    }

    void Visit(size_t index, bool inCanvas, float alpha, bool blocks, const RectTransform::Placement& space,
               const Clip& clip) {
        const PlanNode& node = plan.nodes[index];
        const SceneObject& o = *node.object;
        if (!o.activeInHierarchy() || o.IsDestroyPending()) {
            return;
        }
        const RectTransform* rt = node.rect;
        const Canvas* canvas = node.canvas;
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
        for (uint32_t i = node.groupsBegin; i < node.groupsEnd; ++i) {
            const CanvasGroup* g = plan.groups[i];
            alpha = (g->ignoreParentGroups ? 1.0f : alpha) * g->alpha;
            blocks = (g->ignoreParentGroups || blocks) && g->blocksRaycasts;
        }
        for (uint32_t i = node.graphicsBegin; i < node.graphicsEnd; ++i) {
            Graphic* g = plan.graphics[i];
            if (!g->isActiveAndEnabled()) {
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
            entries.push_back({g, alpha, blocks, clip.on, clip.rect});
        }
        // A mask cuts what lies below it, not its own graphics.
        Clip childClip = clip;
        if (node.mask && placed && node.mask->enabled()) {
            childClip = Cut(clip, placed->ScreenRect());
        }
        for (size_t child = index + 1; child < node.end; child = plan.nodes[child].end) {
            Visit(child, inCanvas, alpha, blocks, childSpace, childClip);
        }
    }
};

// The walk's lists, kept between frames for their memory.
struct Scratch {
    std::vector<Layer> layers;
    std::vector<InterfaceTree::Entry> sorted;
};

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
    const InterfacePlan& plan = PlanOf(engine);
    Walk walk{plan, scratch.layers, out};
    const RectTransform::Placement screen = RectTransform::ScreenSpace(engine);
    for (size_t root = 0; root < plan.nodes.size(); root = plan.nodes[root].end) {
        walk.Visit(root, false, 1.0f, true, screen, Walk::Clip{});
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
