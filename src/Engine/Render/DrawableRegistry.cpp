#include "Engine/Render/DrawableRegistry.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"

#include <algorithm>
#include <tuple>

namespace pelto {

void DrawableRegistry::Enter(Behaviour& component, DrawableKind kind) {
    component.engine().render().drawables.Add(component, kind);
}

void DrawableRegistry::Leave(Behaviour& component) {
    component.engine().render().drawables.Remove(component);
}

void DrawableRegistry::Place(Entry& e) {
    const SceneObject& o = e.component->gameObject();
    e.scene = o.scene().handle();
    e.object = o.sceneOrder();
    e.id = e.component->InstanceId();
}

bool DrawableRegistry::Before(const Entry& a, const Entry& b) {
    return std::tie(a.scene, a.object, a.id) < std::tie(b.scene, b.object, b.id);
}

void DrawableRegistry::Add(Behaviour& component, DrawableKind kind) {
    if (slots_.count(&component) > 0) {
        return;
    }
    Entry e;
    e.component = &component;
    e.kind = kind;
    Place(e);
    // Most arrive in walk order (new objects join the end of their scene), which keeps the list sorted.
    if (!entries_.empty() && Before(e, entries_.back())) {
        sorted_ = false;
    }
    slots_.emplace(&component, entries_.size());
    entries_.push_back(e);
}

void DrawableRegistry::Remove(Behaviour& component) {
    auto it = slots_.find(&component);
    if (it == slots_.end()) {
        return;
    }
    entries_[it->second].component = nullptr;
    slots_.erase(it);
    ++holes_;
    // Without a renderer nobody asks for the list: compact now and then so holes cannot pile up.
    if (holes_ > 64 && holes_ * 2 > entries_.size()) {
        Compact();
    }
}

void DrawableRegistry::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    if (!sorted_) {
        std::sort(entries_.begin(), entries_.end(), Before);
        sorted_ = true;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        slots_[entries_[i].component] = i;
    }
    holes_ = 0;
}

std::vector<DrawableRegistry::Entry>& DrawableRegistry::Ordered() {
    const uint64_t version = SceneObject::StructureVersion();
    if (!structureSeen_ || version != structureVersion_) {
        // An object moved to another scene joins the end of that scene's list, and components may
        // have come or gone beside a drawable: look again at where each one is and at missing pairs.
        structureSeen_ = true;
        structureVersion_ = version;
        for (Entry& e : entries_) {
            if (e.companionKnown && !e.companion) {
                e.companionKnown = false;
            }
            if (e.component) {
                const Entry was = e;
                Place(e);
                if (e.scene != was.scene || e.object != was.object) {
                    sorted_ = false;
                }
            }
        }
    }
    if (holes_ > 0 || !sorted_) {
        Compact();
    }
    return entries_;
}

} // namespace pelto
