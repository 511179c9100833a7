#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector2.h"
#include "Engine/UI/InterfaceTree.h"
#include "Engine/UI/PointerEventData.h"
#include "Engine/UI/RaycastResult.h"

#include <vector>

namespace pelto {

class SceneObject;

// Finds the interface pieces under a screen point and turns the primary pointer into events for them.
// Graphics are drawn canvas by canvas (by sorting order, then load order; graphics outside canvases in
// scene order among them), each depth first from its root, children in order, so later ones lie on
// top. A graphic under a CanvasGroup that does not block raycasts is never hit.
//
// While enabled, the current event system handles the pointer in the frame's Input step, after the
// platform's events are applied and before any Start or Update, so game code sees this frame's
// answers (IsPointerOverGameObject) and handlers have run. The pointer counts as a finger: it is over
// something only while held (and in the frame it is lifted). The topmost hit's object and its
// ancestors get, each from the nearest one with a handler: pointer down; up (on the object that took
// the down); click when the up comes over the object that took the down; enter and exit as the
// pointer comes and goes; begin drag, drag and end drag once the press moved past
// `pixelDragThreshold` (a drag on a different object than the press cancels the click).
class EventSystem : public Behaviour {
public:
    // The first event system on an active object in the loaded scenes, or null.
    static EventSystem* current();

    int pixelDragThreshold = 10;

    // Clears `raycastResults`, then fills it with every active raycast-target graphic covering the
    // event's position, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) const;
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;

    // Whether the pointer is over an interface graphic this frame.
    bool IsPointerOverGameObject() const;

    // The control chosen last (by a press on it); a press elsewhere clears it.
    SceneObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(SceneObject* object);

    // The pointer as last handled.
    const PointerEventData& pointerEventData() const { return pointer_; }

    // Handles this frame's pointer now (the Input step does this for the current event system).
    void Process();

    void OnEnable() override;
    void OnDisable() override;

private:
    // The enabled event systems of one engine; with only one, it is the current one and the frame
    // need not search for it.
    struct Census {
        int enabled = 0;
    };

    void HandleEnterExit(SceneObject* target);
    void Press(SceneObject* target);
    void Release(SceneObject* target);
    void HandleDrag();

    // The interface walk's list, kept for its memory; only read right after it is filled.
    mutable std::vector<InterfaceTree::Entry> entries_;
    PointerEventData pointer_{this};
    std::vector<Ref<SceneObject>> hovered_;
    Ref<SceneObject> selected_;
    bool pressed_ = false;
    bool over_ = false;
    int hookId_ = 0;
};

} // namespace pelto
