#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Matrix4x4.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pelto {

class Behaviour;
class Component;

// What the renderer does with a listed component.
enum class DrawableKind : uint8_t {
    Camera,
    Light,
    Mesh,
    Sprite,
    Particles,
    Trail,
    Line,
    WorldText,
    SkinnedMesh
};

// The components one engine's renderer works with (cameras, lights, mesh and sprite renderers,
// particle systems), each listed from its OnEnable to its OnDisable, so a frame visits these and
// never the rest of the scene. They come out in the order a walk of the loaded scenes meets them
// (scenes in load order, objects in their scene's order, components in their object's order): draws
// that rank equal stay in the order they have always had, and the first light found stays the same.
class DrawableRegistry {
public:
    struct Entry {
        Behaviour* component = nullptr; // null once removed, until the list is next put in order
        DrawableKind kind = DrawableKind::Mesh;
        // Where the walk meets it: scenes load in handle order, an object's place in its scene, and
        // the components of one object are made in their order.
        int scene = 0;
        uint64_t object = 0;
        int64_t id = 0;
        // A component on the same object that the renderer pairs with this one (a mesh renderer's
        // filter, a particle system's renderer): the first of its kind there. Components are only
        // added after the others, so it stays the first while it lives; none found is looked for
        // again after the hierarchy changes.
        Ref<const Component> companion;
        bool companionKnown = false;
        // What the renderer worked out from the last world placement it saw, reused while the
        // placement stays the same (most objects never move).
        Matrix4x4 placement;
        std::array<float, 9> normalMatrix{};
        bool mirrored = false;
        bool placementKnown = false;
    };

    // What OnEnable and OnDisable of the drawables call: into and out of their engine's list.
    static void Enter(Behaviour& component, DrawableKind kind);
    static void Leave(Behaviour& component);

    // Adding twice, or removing what is not listed, does nothing.
    void Add(Behaviour& component, DrawableKind kind);
    void Remove(Behaviour& component);
    bool Contains(const Behaviour& component) const { return slots_.count(&component) > 0; }
    int count() const { return static_cast<int>(slots_.size()); }

    // Every listed component in walk order, no holes. Valid until the next Add or Remove.
    std::vector<Entry>& Ordered();

private:
    static void Place(Entry& e);
    static bool Before(const Entry& a, const Entry& b);
    // Drops the holes and puts the list in order.
    void Compact();

    std::vector<Entry> entries_;
    std::unordered_map<const Behaviour*, std::size_t> slots_;
    uint64_t structureVersion_ = 0;
    bool structureSeen_ = false;
    size_t holes_ = 0;
    bool sorted_ = true;
};

} // namespace pelto
