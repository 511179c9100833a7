/*
 * Takes components from attachment through Awake, OnEnable, Start, OnDisable and OnDestroy, and
 * applies activation and destruction to whole object trees. Flags on each component record how far
 * it has got, and are checked again after hooks because a hook may change them. Work that must
 * wait sits in queues on the Engine: awakes until the outermost construction scope closes, starts
 * until RunStarts, and marked destroys until RunDeferredDestroys. Destroyed objects and components
 * move to graveyards, and EmptyGraveyard frees them later.
 */
#include "Engine/Core/Lifecycle.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/FailurePolicy.h"
#include "Engine/Core/Log.h"

#include <utility>

namespace pelto {

namespace {

// A failing hook is logged and the frame goes on, as it would for any other component.
template <class F>
void Call(Component& c, const char* hook, F&& f) {
    FailurePolicy::Hook(c, hook, std::forward<F>(f));
}

// Lists each parent before its children, so the teardown passes in DestroyNow reach a parent's
// components first.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) {
        CollectSubtree(child->gameObject(), out);
    }
}

// Hooks may add or destroy components of the object being walked, so walks go over a copy.
std::vector<Ref<Component>> ComponentsOf(const SceneObject& o) {
    std::vector<Ref<Component>> list;
    list.reserve(static_cast<size_t>(o.componentCount()));
    for (int i = 0; i < o.componentCount(); ++i) {
        list.emplace_back(&o.GetComponentAt(i));
    }
    return list;
}

} // namespace

void Lifecycle::Register(Behaviour& b) {
    Engine& e = b.engine();
    if (b.registryIndex_ >= 0) {
        return;
    }
    // The index is the behaviour's slot in behaviours_, which lets Unregister find it without a
    // search.
    b.registryIndex_ = static_cast<int>(e.behaviours_.size());
    e.behaviours_.push_back({&b, b.emptyHooks_});
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        e.pendingStart_.emplace_back(&b);
    }
}

void Lifecycle::Unregister(Behaviour& b) {
    Engine& e = b.engine();
    if (b.registryIndex_ < 0) {
        return;
    }
    // The slot is emptied, not erased: erasing would shift later entries and make their
    // registryIndex_ wrong. behavioursHoles_ records that null slots now exist.
    e.behaviours_[static_cast<size_t>(b.registryIndex_)].behaviour = nullptr;
    e.behavioursHoles_ = true;
    b.registryIndex_ = -1;
}

void Lifecycle::Enable(Component& c) {
    // Set before the hook, so an OnEnable that disables its own component is seen as enabled by
    // SetEnabled and gets its Disable.
    c.enableCalled_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        Register(*b);
    }
    Call(c, "OnEnable", [&] { c.OnEnable(); });
}

void Lifecycle::Disable(Component& c) {
    c.enableCalled_ = false;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        Unregister(*b);
    }
    Call(c, "OnDisable", [&] { c.OnDisable(); });
}

// Runs Awake at most once, even for a component that is itself disabled, and then enables it if it
// may take part. Callers first check that the object is active.
void Lifecycle::Wake(Component& c) {
    Ref<Component> ref(c);
    if (!c.awoken_) {
        c.awoken_ = true;
        Call(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have destroyed the component, deactivated its object or enabled it already, so all
    // of this is tested after the call. ref is tested first, before c is touched again.
    if (ref && !c.destroyed_ && c.gameObject().activeInHierarchy() && c.enabledSelf() && !c.enableCalled_) {
        Enable(c);
    }
}

void Lifecycle::Attached(Component& c) {
    Engine& e = c.engine();
    if (e.constructionDepth_ > 0) {
        e.pendingAwake_.emplace_back(&c);
        return;
    }
    // On an inactive object the component stays unwoken until RefreshActivation turns the object
    // on.
    if (c.gameObject().activeInHierarchy()) {
        Wake(c);
    }
}

void Lifecycle::BeginConstruction(Engine& e) {
    ++e.constructionDepth_;
}

void Lifecycle::EndConstruction(Engine& e) {
    if (--e.constructionDepth_ > 0) {
        return;
    }
    while (!e.pendingAwake_.empty()) {
        // Moved out before the walk, since an Awake may open its own scope and queue more; growing
        // the vector being iterated would invalidate the loop. Entries on inactive objects are
        // dropped here and woken on activation.
        auto batch = std::move(e.pendingAwake_);
        e.pendingAwake_.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (c && !c->destroyed_ && c->gameObject().activeInHierarchy()) {
                Wake(*c);
            }
        }
    }
}

void Lifecycle::RefreshActivation(SceneObject& root) {
    Transform* parent = root.transform().parent();
    bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy();
    bool now = parentActive && root.activeSelf_;
    if (now == root.activeInHierarchy_) {
        return;
    }
    // Update every flag first, so callbacks see the whole hierarchy in its new state.
    std::vector<Ref<SceneObject>> changed;
    auto walk = [&](auto& self, SceneObject& o, bool active) -> void {
        // A branch whose state does not change is left alone. When a parent is activated, a child
        // with activeSelf_ false computes to false, which it already is, so nothing below it is
        // visited.
        if (o.activeInHierarchy_ == active) {
            return;
        }
        o.activeInHierarchy_ = active;
        changed.emplace_back(&o);
        for (Transform* child : o.transform().children()) {
            SceneObject& co = child->gameObject();
            self(self, co, active && co.activeSelf_);
        }
    };
    walk(walk, root, now);

    bool inConstruction = root.engine().constructionDepth_ > 0;
    for (auto& ref : changed) {
        SceneObject* o = ref.Get();
        // A hook of an earlier object may have destroyed this one or switched it back; the nested
        // call has then already handled it.
        if (!o || o->destroyed_ || o->activeInHierarchy_ != now) {
            continue;
        }
        for (const Ref<Component>& ref : ComponentsOf(*o)) {
            Component* cp = ref.Get();
            if (!cp || cp->destroyed_ || o->destroyed_ || o->activeInHierarchy_ != now) {
                continue;
            }
            Component& c = *cp;
            if (now) {
                if (inConstruction && !c.awoken_) {
                    continue; // woken when the construction scope ends
                }
                Wake(c);
            } else {
                if (c.enableCalled_) {
                    Disable(c);
                }
                // Disable does not stop routines, so SetEnabled(false) does not either.
                // Deactivating the object does, even for behaviours that were already disabled.
                if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                    b->StopAllRoutines();
                }
            }
        }
    }
}

void Lifecycle::SetEnabled(Behaviour& b, bool value) {
    if (b.enabled_ == value) {
        return;
    }
    b.enabled_ = value;
    // Here only the flag changes; Wake decides about enabling once the component is woken or its
    // object becomes active.
    if (!b.awoken_ || b.destroyed_ || !b.gameObject().activeInHierarchy()) {
        return;
    }
    if (value && !b.enableCalled_) {
        Enable(b);
    } else if (!value && b.enableCalled_) {
        Disable(b);
    }
}

void Lifecycle::MarkForDestroy(SceneObject& o) {
    if (o.destroyed_ || o.destroyPending_) {
        return;
    }
    o.destroyPending_ = true;
    o.engine().pendingDestroyObjects_.emplace_back(&o);
}

void Lifecycle::MarkForDestroy(Component& c) {
    if (dynamic_cast<Transform*>(&c)) {
        Log::Errorf("cannot destroy the Transform of \"{}\" alone; destroy its object", c.name());
        return;
    }
    if (c.destroyed_ || c.destroyPending_) {
        return;
    }
    c.destroyPending_ = true;
    c.engine().pendingDestroyComponents_.emplace_back(&c);
}

void Lifecycle::DestroyNow(SceneObject& root) {
    if (root.destroyed_) {
        return;
    }
    Engine& e = root.engine();
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    // The whole subtree is flagged before any hook runs, so a hook that destroys one of these
    // objects again returns at once, and RefreshActivation skips them.
    for (SceneObject* o : subtree) {
        o->destroyed_ = true;
    }
    // Everything that was taking part stops, then everything that was woken hears of its end.
    for (SceneObject* o : subtree) {
        for (const Ref<Component>& ref : ComponentsOf(*o)) {
            Component* cp = ref.Get();
            if (!cp) {
                continue;
            }
            Component& c = *cp;
            if (c.enableCalled_) {
                Disable(c);
            }
            if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                b->StopAllRoutines();
            }
        }
    }
    for (SceneObject* o : subtree) {
        for (const Ref<Component>& ref : ComponentsOf(*o)) {
            Component* cp = ref.Get();
            if (!cp) {
                continue;
            }
            Component& c = *cp;
            // A component that never had Awake, for example on an object that was never active,
            // gets no OnDestroy.
            if (c.awoken_ && !c.destroyed_) {
                Call(c, "OnDestroy", [&] { c.OnDestroy(); });
            }
            if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                b->StopAllRoutines(); // OnDestroy may have started one
            }
            c.destroyed_ = true;
            c.EndLife();
        }
    }
    // Children made during those calls go too.
    for (SceneObject* o : subtree) {
        // DestroyNow takes the child out of this list, so i moves only past children already
        // destroyed. With children x and y where only x is flagged, i steps to 1, y is destroyed
        // there, and the size drops to 1, which ends the loop.
        for (size_t i = 0; i < o->transform().children().size();) {
            SceneObject& child = o->transform().children()[i]->gameObject();
            if (!child.destroyed_) {
                DestroyNow(child);
            } else {
                ++i;
            }
        }
    }
    // Only the root is unlinked from its parent; the objects below it go to the graveyard still
    // linked to each other.
    if (Transform* parent = root.transform().parent()) {
        parent->RemoveChild(&root.transform());
        root.transform().parent_ = nullptr;
    }
    for (SceneObject* o : subtree) {
        o->EndLife();
        // The graveyard keeps the object alive after it leaves the scene, because one of its own
        // hooks may still be on the call stack.
        e.graveyardObjects_.push_back(o->scene().Remove(*o));
    }
}

void Lifecycle::DestroyNow(Component& c) {
    if (dynamic_cast<Transform*>(&c)) {
        Log::Errorf("cannot destroy the Transform of \"{}\" alone; destroy its object", c.name());
        return;
    }
    if (c.destroyed_) {
        return;
    }
    SceneObject& o = c.gameObject();
    if (c.enableCalled_) {
        Disable(c);
    }
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b) {
        b->StopAllRoutines();
    }
    if (c.awoken_) {
        Call(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    if (b) {
        b->StopAllRoutines();
    }
    c.destroyed_ = true;
    c.EndLife();
    // Searched for after the hooks have run, since they may have added or removed components and
    // shifted positions.
    for (auto it = o.components_.begin(); it != o.components_.end(); ++it) {
        if (it->get() == &c) {
            o.engine().graveyardComponents_.push_back(std::move(*it));
            o.components_.erase(it);
            SceneObject::TouchStructure();
            break;
        }
    }
}

void Lifecycle::RunStarts(Engine& e) {
    // A Start may enable further behaviours; their Starts are queued and run in the next turn of
    // this loop, within the same call.
    while (!e.pendingStart_.empty()) {
        auto batch = std::move(e.pendingStart_);
        e.pendingStart_.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            if (!b) {
                continue;
            }
            b->startQueued_ = false;
            if (b->started_ || !b->enableCalled_) {
                continue; // queued again when it is next enabled
            }
            // Set before the call, so a Start that turns its own behaviour off and on again does
            // not make Register queue it a second time.
            b->started_ = true;
            Call(*b, "Start", [&] { b->Start(); });
        }
    }
}

void Lifecycle::RunDeferredDestroys(Engine& e) {
    // Hooks may mark more things for destruction, so this repeats until both queues are empty.
    // Within a turn components go before objects, and one already destroyed by an earlier entry is
    // skipped.
    while (!e.pendingDestroyObjects_.empty() || !e.pendingDestroyComponents_.empty()) {
        auto components = std::move(e.pendingDestroyComponents_);
        e.pendingDestroyComponents_.clear();
        for (auto& ref : components) {
            if (Component* c = ref.Get()) {
                DestroyNow(*c);
            }
        }
        auto objects = std::move(e.pendingDestroyObjects_);
        e.pendingDestroyObjects_.clear();
        for (auto& ref : objects) {
            if (SceneObject* o = ref.Get()) {
                DestroyNow(*o);
            }
        }
    }
}

void Lifecycle::EmptyGraveyard(Engine& e) {
    // Freed in a loop: a destructor could, in principle, bury something else.
    while (!e.graveyardComponents_.empty() || !e.graveyardObjects_.empty()) {
        // Moved into a local first, so anything buried by a destructor lands in the emptied member
        // and not in the vector being cleared.
        auto components = std::move(e.graveyardComponents_);
        e.graveyardComponents_.clear();
        components.clear();
        auto objects = std::move(e.graveyardObjects_);
        e.graveyardObjects_.clear();
        objects.clear();
    }
}

} // namespace pelto
