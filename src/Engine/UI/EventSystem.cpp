/*
 * Turns one pointer into interface events by testing it against the graphics collected each frame.
 * Process keeps a fixed order: position and delta, collecting and hit testing, enter and exit,
 * press or drag, then release. `pointer_` carries a press from frame to frame, `pressed_` tells
 * whether one is open, and `hovered_` holds the chain of objects last entered. Events go through
 * Execute, which calls the listening handlers of one object, while GetEventHandler picks that
 * object by climbing from the hit.
 */
#include "Engine/UI/EventSystem.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/IBeginDragHandler.h"
#include "Engine/UI/IDragHandler.h"
#include "Engine/UI/IEndDragHandler.h"
#include "Engine/UI/IInitializePotentialDragHandler.h"
#include "Engine/UI/IPointerClickHandler.h"
#include "Engine/UI/IPointerDownHandler.h"
#include "Engine/UI/IPointerEnterHandler.h"
#include "Engine/UI/IPointerExitHandler.h"
#include "Engine/UI/IPointerUpHandler.h"
#include "Engine/UI/InterfaceTree.h"
#include "Engine/UI/Selectable.h"

#include <algorithm>

namespace pelto {

namespace {

// Whether a component may take events now: behaviours only while active and enabled.
bool Listening(const Component& c) {
    const auto* b = dynamic_cast<const Behaviour*>(&c);
    return b ? b->isActiveAndEnabled() : c.gameObject().activeInHierarchy();
}

template <class H>
bool HasHandler(const SceneObject& o) {
    for (int i = 0; i < o.componentCount(); ++i) {
        Component& c = o.GetComponentAt(i);
        if (dynamic_cast<H*>(&c) && Listening(c)) {
            return true;
        }
    }
    return false;
}

// Calls every listening handler of type H on the object; true when there was one. Handlers are
// gathered first, so one that adds or destroys components does not upset the walk.
template <class H, class F>
bool Execute(SceneObject* o, F&& f) {
    // Null is accepted, so callers can pass the result of a search or of a Ref unchecked.
    if (!o || !o->IsAlive()) {
        return false;
    }
    std::vector<Ref<Component>> handlers;
    for (int i = 0; i < o->componentCount(); ++i) {
        Component& c = o->GetComponentAt(i);
        if (dynamic_cast<H*>(&c) && Listening(c)) {
            handlers.emplace_back(&c);
        }
    }
    for (const Ref<Component>& ref : handlers) {
        // Checked again because a handler called earlier in this loop may have destroyed or
        // disabled this one.
        if (Component* c = ref.Get(); c && Listening(*c)) {
            f(*dynamic_cast<H*>(c));
        }
    }
    return !handlers.empty();
}

// The object itself or its nearest ancestor with a listening handler of type H.
template <class H>
SceneObject* GetEventHandler(SceneObject* o) {
    // Lets a press on a label inside a button reach the button when the label has no handler of
    // its own.
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        if (HasHandler<H>(t->gameObject())) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

} // namespace

EventSystem* EventSystem::current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindObjectOfType<EventSystem>() : nullptr;
}

namespace {

void Hits(const std::vector<InterfaceTree::Entry>& entries, Vector2 position,
          std::vector<RaycastResult>& out) {
    out.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const InterfaceTree::Entry& e = entries[i];
        // A clipped graphic cannot be hit outside its clip, even where its own rectangle covers
        // the point.
        if (e.blocksRaycasts && (!e.clipped || e.clip.Contains(position)) && e.graphic->Raycast(position)) {
            // The index in drawing order serves as depth: hits at 2, 5 and 9 come out as 9, 5, 2.
            out.push_back({Ref<Graphic>(e.graphic), static_cast<int>(i), position});
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
}

} // namespace

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& raycastResults) const {
    // Refills the shared `entries_`. Process has finished reading its own list before it runs
    // handlers, which may call this.
    InterfaceTree::Collect(engine(), entries_);
    Hits(entries_, eventData.position, raycastResults);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
    PointerEventData data(this);
    data.position = screenPosition;
    std::vector<RaycastResult> out;
    RaycastAll(data, out);
    return out;
}

bool EventSystem::IsPointerOverGameObject() const {
    return over_;
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    if (selected_.Get() == object) {
        return;
    }
    auto mark = [](SceneObject* o, bool on) {
        if (!o) {
            return;
        }
        for (Selectable* s : o->GetComponents<Selectable>()) {
            // Set on inactive controls too, so the flag is right when they come back; only active
            // ones change their look now.
            s->hasSelection_ = on;
            if (s->isActiveAndEnabled()) {
                s->EvaluateAndTransition(false);
            }
        }
    };
    mark(selected_.Get(), false);
    // Assigned between the two marks, so the old control is unmarked first and the new one is
    // already current when it is marked.
    selected_ = object;
    mark(object, true);
}

void EventSystem::OnEnable() {
    // A zero id means no hook is registered, so enabling twice neither adds a second hook nor
    // counts this system twice.
    if (hookId_ == 0) {
        // The Input step runs after the platform's events are applied and before Start and Update.
        Census& census = engine().Subsystem<Census>();
        ++census.enabled;
        // The hook captures `this`, so OnDisable has to remove it.
        hookId_ = engine().AddHook(FramePhase::Input, [this, &census] {
            // With several systems enabled, only the one the search finds handles the frame, so a
            // press is not delivered twice.
            if (census.enabled == 1 || engine().FindObjectOfType<EventSystem>() == this) {
                Process();
            }
        });
    }
}

void EventSystem::OnDisable() {
    if (hookId_ != 0) {
        engine().RemoveHook(hookId_);
        hookId_ = 0;
        if (Census* census = engine().FindSubsystem<Census>()) {
            --census->enabled;
        }
    }
    // A pointer held on a control is let go, so nothing stays pressed or highlighted.
    if (pressed_) {
        // A null target sends the up and any end of drag but finds no click handler, so no click
        // is raised.
        Release(nullptr);
    }
    HandleEnterExit(nullptr);
    over_ = false;
}

void EventSystem::Process() {
    const InputState& input = engine().input();
    const bool down = input.PointerDown();
    const bool up = input.PointerUp();
    // The frame of the up counts as present; otherwise Release would get no target and could not
    // raise a click.
    const bool present = down || up || input.PointerHeld();
    const Vector2 position = input.PointerPosition();
    // Taken before the position is overwritten, since it needs last frame's value.
    pointer_.delta = Vector2(position.x - pointer_.position.x, position.y - pointer_.position.y);
    pointer_.position = position;

    // Laid out every frame, so game code reading a graphic's rectangle sees this frame's layout.
    InterfaceTree::Collect(engine(), entries_);
    SceneObject* target = nullptr;
    pointer_.pointerCurrentRaycast = RaycastResult{};
    if (present) {
        std::vector<RaycastResult> hits;
        Hits(entries_, position, hits);
        if (!hits.empty()) {
            pointer_.pointerCurrentRaycast = hits.front();
            target = hits.front().gameObject();
        }
    }
    over_ = target != nullptr;

    if (present) {
        HandleEnterExit(target);
    }
    // A down and an up in the same frame run Press and then Release, so a very quick tap still
    // clicks. Dragging waits for a later frame.
    if (down) {
        Press(target);
    } else if (pressed_) {
        HandleDrag();
    }
    if (up) {
        Release(target);
        // A lifted finger is over nothing, so this exits the whole chain; frames without a pointer
        // can then skip the hover step.
        HandleEnterExit(nullptr);
    }
}

void EventSystem::HandleEnterExit(SceneObject* target) {
    // Runs from the target up to its root. Moving between two icons in one panel exits the first
    // and enters the second, while the panel, being in both chains, gets neither event.
    std::vector<SceneObject*> chain;
    for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent()) {
        chain.push_back(&t->gameObject());
    }
    auto inChain = [&](SceneObject* o) { return std::find(chain.begin(), chain.end(), o) != chain.end(); };
    // A copy, because `hovered_` is replaced before the handlers run and the comparison still
    // needs the old chain.
    const std::vector<Ref<SceneObject>> old = hovered_;
    bool same = old.size() == chain.size();
    for (size_t i = 0; same && i < chain.size(); ++i) {
        // A destroyed object reads as null and never matches, so its chain is rebuilt.
        same = old[i].Get() == chain[i];
    }
    if (same) {
        return;
    }
    // Updated ahead of the calls, so handlers see the new hover state. Exits are sent before
    // enters.
    hovered_.assign(chain.begin(), chain.end());
    pointer_.pointerEnter = target;
    for (const Ref<SceneObject>& o : old) {
        if (SceneObject* go = o.Get(); go && !inChain(go)) {
            Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
        }
    }
    for (SceneObject* go : chain) {
        const bool wasIn =
            std::any_of(old.begin(), old.end(), [&](const Ref<SceneObject>& o) { return o.Get() == go; });
        if (!wasIn) {
            Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
        }
    }
}

void EventSystem::Press(SceneObject* target) {
    pressed_ = true;
    pointer_.pressPosition = pointer_.position;
    pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;
    pointer_.eligibleForClick = true;
    pointer_.dragging = false;
    pointer_.useDragThreshold = true;
    // The distance from where the last touch ended to this one is not a movement of the finger.
    pointer_.delta = Vector2(0, 0);

    SceneObject* selectable = GetEventHandler<Selectable>(target);
    // Pressing the control already selected keeps it selected; pressing another control or none
    // clears it before the down handlers run.
    if (selectable != selected_.Get()) {
        SetSelectedGameObject(nullptr);
    }
    SceneObject* press = GetEventHandler<IPointerDownHandler>(target);
    if (press) {
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
    } else {
        // With no down handler, the click handler's object stands as the pressed one, so Release
        // can still match it.
        press = GetEventHandler<IPointerClickHandler>(target);
    }
    pointer_.pointerPress = press;
    pointer_.rawPointerPress = target;

    SceneObject* drag = GetEventHandler<IDragHandler>(target);
    // May be an ancestor of the pressed object, such as a scroll view around a button; HandleDrag
    // then takes the press away from the button.
    pointer_.pointerDrag = drag;
    if (drag) {
        // Sent after `useDragThreshold` is reset, so a handler can turn it off for this press
        // before any movement is measured.
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer_); });
    }
    if (selectable && selectable->IsAlive()) {
        for (const Selectable* s : selectable->GetComponents<Selectable>()) {
            // One usable control on the object is enough to select it.
            if (s->isActiveAndEnabled() && s->IsInteractable()) {
                SetSelectedGameObject(selectable);
                break;
            }
        }
    }
}

void EventSystem::HandleDrag() {
    SceneObject* drag = pointer_.pointerDrag.Get();
    // A still pointer sends no drag events, even in the middle of a drag.
    if (!drag || (pointer_.delta.x == 0 && pointer_.delta.y == 0)) {
        return;
    }
    if (!pointer_.dragging) {
        const float dx = pointer_.position.x - pointer_.pressPosition.x;
        const float dy = pointer_.position.y - pointer_.pressPosition.y;
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Measured from the press, so slow movement adds up. With a threshold of 10, a move of 6
        // and 7 gives 85 and waits, while 6 and 8 gives 100 and starts the drag.
        if (pointer_.useDragThreshold && dx * dx + dy * dy < threshold * threshold) {
            return;
        }
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
        pointer_.dragging = true;
    }
    // A drag taken by another object than the press ends the press: no click comes of it.
    if (SceneObject* press = pointer_.pointerPress.Get(); press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
        pointer_.eligibleForClick = false;
        // Cleared so that neither later drag frames nor Release send this object a second up.
        pointer_.pointerPress = nullptr;
        pointer_.rawPointerPress = nullptr;
    }
    // Read again from `pointer_`, since the handlers above may have destroyed the object; Execute
    // skips null.
    Execute<IDragHandler>(pointer_.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(pointer_); });
}

void EventSystem::Release(SceneObject* target) {
    if (!pressed_) {
        return;
    }
    // Cleared before any handler runs: one that disables this event system leads to OnDisable,
    // which would otherwise release the same press again.
    pressed_ = false;
    SceneObject* press = pointer_.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    SceneObject* click = GetEventHandler<IPointerClickHandler>(target);
    // The click handler found under the pointer must sit on the object that took the press, so
    // sliding off a button before lifting raises no click.
    if (click && click == press && pointer_.eligibleForClick) {
        const float now = static_cast<float>(engine().time().unscaledTime);
        // Clicks at 5.0 and 5.2 seconds count 1 and 2; another at 5.6 comes 0.4 after the last and
        // starts again at 1. Unscaled time keeps this independent of the game's time scale.
        pointer_.clickCount = now - pointer_.clickTime < 0.3f ? pointer_.clickCount + 1 : 1;
        pointer_.clickTime = now;
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    // End of drag follows the up and any click, and goes to the dragged object wherever the
    // pointer is lifted.
    if (pointer_.dragging) {
        Execute<IEndDragHandler>(pointer_.pointerDrag.Get(),
                                 [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    }
    pointer_.eligibleForClick = false;
    pointer_.dragging = false;
    pointer_.pointerPress = nullptr;
    pointer_.rawPointerPress = nullptr;
    pointer_.pointerDrag = nullptr;
}

} // namespace pelto
